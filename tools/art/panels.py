"""The panels, buttons, marks and texts around the board (atlas "grid")."""
import math

from svgkit import Svg, shade, star_points

CREAM, WOOD, BROWN, GREEN, BLUE, RED, GOLD = '#FFF4DC', '#A86B3C', '#4A2C17', '#4CAF50', '#2F80ED', '#E53935', '#F2C94C'


def round_button(pressed):
    s = Svg(104, 104)
    base = '#FFE9B8'
    if not pressed:
        s.add(f'<circle cx="52" cy="56" r="46" fill="{shade(WOOD, -0.2)}"/>')
    y = 54 if pressed else 50
    s.add(f'<circle cx="52" cy="{y}" r="46" fill="{s.radial(base, 0.6 if not pressed else 0.3, -0.2)}" stroke="{WOOD}" stroke-width="4"/>')
    s.add(f'<circle cx="52" cy="{y}" r="38" fill="none" stroke="#FFFFFF" stroke-width="2" opacity="{0.7 if not pressed else 0.3}"/>')
    return s


def booster_icon(kind):
    s = Svg(70, 70)
    if kind == 'moves':
        s.add(f'<circle cx="35" cy="35" r="26" fill="{s.radial(GREEN, 0.45, -0.3)}" stroke="{shade(GREEN, -0.45)}" stroke-width="2.5"/>')
        s.text(35, 46, '+5', 28, fill='#FFFFFF', stroke=shade(GREEN, -0.5), width=4)
    elif kind == 'fork':
        steel = s.linear([(0, '#FFFFFF'), (0.5, '#CFD8DC'), (1, '#78909C')], 0, 0, 1, 0)
        s.add('<g transform="rotate(30 35 35)">')
        s.add(f'<path d="M25 6 V24 Q25 32 32 34 V62 Q35 66 38 62 V34 Q45 32 45 24 V6" fill="none" stroke="#455A64" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>')
        s.add(f'<path d="M25 6 V24 Q25 32 32 34 V62 Q35 66 38 62 V34 Q45 32 45 24 V6" fill="none" stroke="{steel}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')
        s.add(f'<path d="M31.5 6 V22 M38.5 6 V22" stroke="#455A64" stroke-width="3" stroke-linecap="round"/>')
        s.add('</g>')
    elif kind == 'knife':
        steel = s.linear([(0, '#FFFFFF'), (0.5, '#CFD8DC'), (1, '#90A4AE')])
        s.add('<g transform="rotate(-40 35 35)">')
        s.add(f'<path d="M4 30 L46 28 L66 35 L46 42 L4 40 Z" fill="{steel}" stroke="#546E7A" stroke-width="2" stroke-linejoin="round"/>')
        s.add(f'<rect x="-2" y="29" width="22" height="13" rx="4" fill="{s.radial("#8D5524", 0.4, -0.3)}" stroke="#4E2E12" stroke-width="2"/>')
        s.add('</g>')
    elif kind == 'sieve':
        s.add(f'<path d="M44 40 L64 60" stroke="#5D4037" stroke-width="7" stroke-linecap="round"/>')
        s.add(f'<circle cx="30" cy="30" r="22" fill="{s.radial("#B0BEC5", 0.5, -0.35)}" stroke="#455A64" stroke-width="3"/>')
        s.add('<circle cx="30" cy="30" r="16" fill="#ECEFF1" stroke="#78909C" stroke-width="1.5"/>')
        for k in range(-12, 14, 6):
            s.add(f'<path d="M{30 + k} 15 V45 M15 {30 + k} H45" stroke="#90A4AE" stroke-width="1" clip-path="none"/>')
        s.add('<circle cx="30" cy="30" r="16" fill="none" stroke="#78909C" stroke-width="1.5"/>')
    return s


def badge(kind):
    # The plus badge is round; the stock badge is a pill of the same height. The number's box is as
    # wide as the plus badge (36), so a number shrunk to that width keeps clear of the pill's ends.
    colour = RED if kind == 'stock' else GREEN
    if kind == 'stock':
        s = Svg(50, 36)
        s.add(f'<rect x="2" y="2" width="46" height="32" rx="16" fill="{s.radial(colour, 0.45, -0.3)}" stroke="#FFFFFF" stroke-width="3"/>')
        return s
    s = Svg(36, 36)
    s.add(f'<circle cx="18" cy="18" r="16" fill="{s.radial(colour, 0.45, -0.3)}" stroke="#FFFFFF" stroke-width="3"/>')
    s.add('<path d="M18 10 V26 M10 18 H26" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>')
    return s


def gear():
    s = Svg(64, 64)
    teeth = []
    for k in range(16):
        r = 29 if k % 2 == 0 else 22
        for d in (-9, 9):
            a = math.radians(k * 22.5 + d * (1 if k % 2 == 0 else -1) * 0.6)
            teeth.append('%.2f,%.2f' % (32 + r * math.cos(a), 32 + r * math.sin(a)))
    s.add(f'<polygon points="{" ".join(teeth)}" fill="{s.radial("#FFE9B8", 0.6, -0.25)}" stroke="{WOOD}" stroke-width="3" stroke-linejoin="round"/>')
    s.add(f'<circle cx="32" cy="32" r="9" fill="{shade(WOOD, -0.1)}" stroke="{shade(WOOD, -0.4)}" stroke-width="2"/>')
    return s


def gauge_wood():
    # The left half of the score bar (the view mirrors it for the right half): a wooden rail with a
    # groove from y 16 to 62 that the fill runs in.
    s = Svg(320, 78)
    s.add(f'<path d="M36 4 H320 V74 H36 A35 35 0 0 1 36 4 Z" fill="{s.linear([(0, shade(WOOD, 0.25)), (1, shade(WOOD, -0.2))])}" '
          f'stroke="{shade(WOOD, -0.45)}" stroke-width="3"/>')
    s.add(f'<path d="M38 14 H320 V64 H38 A25 25 0 0 1 38 14 Z" fill="{shade(WOOD, -0.45)}"/>')
    s.add('<path d="M40 8 H316" stroke="#FFFFFF" stroke-width="2.5" opacity="0.35" stroke-linecap="round"/>')
    return s


def gauge_fill():
    # The fill: a checked kitchen cloth in the groove (y 16 to 62); the gauge clips it to the score.
    s = Svg(300, 62)
    s.add(f'<path d="M40 16 H300 V62 H40 A23 23 0 0 1 40 16 Z" fill="#E53935"/>')
    for x in range(48, 300, 16):
        s.add(f'<rect x="{x}" y="16" width="8" height="46" fill="#FFFFFF" opacity="0.35"/>')
    for y in (16, 32, 48):
        s.add(f'<rect x="40" y="{y}" width="260" height="8" fill="#FFFFFF" opacity="0.35"/>')
    s.add('<path d="M40 20 H298" stroke="#FFFFFF" stroke-width="2" opacity="0.5"/>')
    return s


def gauge_glass():
    s = Svg(300, 62)
    s.add(f'<path d="M40 16 H300 V62 H40 A23 23 0 0 1 40 16 Z" fill="{s.linear([(0, "#FFFFFF", 0.6), (0.5, "#FFFFFF", 0.1), (1, "#FFFFFF", 0.25)])}"/>')
    return s


def graduation():
    s = Svg(6, 30)
    s.add(f'<rect x="1" y="1" width="4" height="28" rx="2" fill="{CREAM}" stroke="{BROWN}" stroke-width="1"/>')
    return s


def threshold_star(n):
    s = Svg(48, 48)
    colour = ['#F2C94C', '#FFB300', '#FF8F00'][n]
    s.add(f'<polygon points="{star_points(24, 25, 22, 10)}" fill="{s.radial(colour, 0.55, -0.25)}" stroke="{shade(colour, -0.5)}" '
          f'stroke-width="2.5" stroke-linejoin="round"/>')
    s.spec(18, 16, 4, 2)
    return s


def gauge_bubble(n):
    r = 6 if n == 1 else 4
    s = Svg(2 * r + 2, 2 * r + 2)
    s.add(f'<circle cx="{r + 1}" cy="{r + 1}" r="{r}" fill="#FFFFFF" fill-opacity="0.35" stroke="#FFFFFF" stroke-width="1.2"/>')
    return s


def cloth_tip():
    # The cloth's loose front corner, hanging over the groove from above the bar.
    s = Svg(30, 80)
    s.add('<path d="M2 8 Q16 0 24 10 L28 68 Q16 80 2 72 Z" fill="#E53935" stroke="#8E1A17" stroke-width="2"/>')
    s.add('<path d="M8 12 L10 70 M16 8 L19 72" stroke="#FFFFFF" stroke-width="3.5" opacity="0.6"/>')
    return s


def moves_background():
    s = Svg(180, 130)
    s.shadow(90, 122, 80, 6, 0.25)
    s.add(f'<rect x="6" y="6" width="168" height="114" rx="22" fill="{s.linear([(0, "#FFFBF0"), (1, "#F3DEB4")])}" stroke="{WOOD}" stroke-width="5"/>')
    s.add(f'<rect x="16" y="16" width="148" height="94" rx="15" fill="none" stroke="#E2C79A" stroke-width="2"/>')
    return s


def moves_title():
    s = Svg(130, 40)
    s.add(f'<rect x="2" y="4" width="126" height="32" rx="14" fill="{s.radial(RED, 0.4, -0.3)}" stroke="{shade(RED, -0.45)}" stroke-width="2.5"/>')
    s.text(65, 28, 'Moves', 21, fill='#FFFFFF', stroke=shade(RED, -0.5), width=3)
    return s


def moves_cloud(n):
    w = [90, 110, 130][n - 1]
    s = Svg(w, 64)
    puffs = [(0.25, 38, 18), (0.5, 26, 24), (0.75, 36, 19), (0.5, 44, 18)]
    for (fx, y, r) in puffs:
        s.add(f'<circle cx="{fx * w:.1f}" cy="{y}" r="{r}" fill="#FFFFFF" stroke="#B3E5FC" stroke-width="2"/>')
    for (fx, y, r) in puffs:
        s.add(f'<circle cx="{fx * w:.1f}" cy="{y}" r="{r - 2}" fill="#FFFFFF"/>')
    s.text(w / 2, 45, '+' + str([5, 10, 15][n - 1]), 22, fill=GREEN, stroke='#FFFFFF', width=3)
    return s


def moves_button(n):
    s = Svg(100, 52)
    s.add(f'<rect x="3" y="7" width="94" height="42" rx="16" fill="{shade(GREEN, -0.4)}"/>')
    s.add(f'<rect x="3" y="3" width="94" height="42" rx="16" fill="{s.linear([(0, shade(GREEN, 0.35)), (1, GREEN)])}" stroke="{shade(GREEN, -0.4)}" stroke-width="2"/>')
    s.add('<path d="M16 10 H84" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" opacity="0.5"/>')
    s.text(50, 34, '+' + str([5, 10, 15][n - 1]), 24, fill='#FFFFFF', stroke=shade(GREEN, -0.5), width=3)
    return s


def mark(success):
    # Shown at scale 1, 16 pixels right of the centre of a row's 40-pixel icon whose counter starts
    # 30 pixels right of it: at most 28 wide, so that the count stays clear.
    s = Svg(26, 26)
    colour = GREEN if success else RED
    s.add(f'<circle cx="13" cy="13" r="11" fill="{s.radial(colour, 0.45, -0.3)}" stroke="#FFFFFF" stroke-width="2.5"/>')
    if success:
        s.add('<path d="M7.5 13.5 L11.5 17.5 L19 9" stroke="#FFFFFF" stroke-width="3.5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    else:
        s.add('<path d="M9 9 L17 17 M17 9 L9 17" stroke="#FFFFFF" stroke-width="3.5" stroke-linecap="round"/>')
    return s


def fork_animation():
    s = Svg(60, 170)
    steel = s.linear([(0, '#FFFFFF'), (0.5, '#CFD8DC'), (1, '#78909C')], 0, 0, 1, 0)
    path = 'M12 100 V130 Q12 144 26 148 V160 M48 100 V130 Q48 144 34 148 V160 M24 100 V138 M36 100 V138'
    s.add(f'<rect x="22" y="4" width="16" height="96" rx="8" fill="{s.radial("#8D5524", 0.4, -0.3)}" stroke="#4E2E12" stroke-width="2"/>')
    s.add(f'<path d="M30 96 V150 M12 132 Q12 150 30 152 Q48 150 48 132" stroke="#455A64" stroke-width="8" fill="none" stroke-linecap="round"/>')
    s.add(f'<path d="M30 96 V150 M12 132 Q12 150 30 152 Q48 150 48 132" stroke="{steel}" stroke-width="5" fill="none" stroke-linecap="round"/>')
    for x in (12, 24, 36, 48):
        s.add(f'<path d="M{x} 132 V{166 if x in (24, 36) else 164}" stroke="#455A64" stroke-width="6" stroke-linecap="round"/>'
              f'<path d="M{x} 132 V{166 if x in (24, 36) else 164}" stroke="{steel}" stroke-width="3" stroke-linecap="round"/>')
    return s


def knife_animation():
    # Tip up: the animation holds the knife by the middle of its top edge, where it cuts.
    s = Svg(70, 180)
    steel = s.linear([(0, '#FFFFFF'), (0.5, '#CFD8DC'), (1, '#90A4AE')], 0, 0, 1, 0)
    s.add(f'<path d="M20 110 L52 110 L54 30 L35 4 L18 30 Z" fill="{steel}" stroke="#546E7A" stroke-width="2.5" stroke-linejoin="round"/>')
    s.add('<path d="M26 104 L28 30" stroke="#FFFFFF" stroke-width="3" opacity="0.8"/>')
    s.add(f'<rect x="17" y="106" width="38" height="70" rx="10" fill="{s.radial("#8D5524", 0.4, -0.3)}" stroke="#4E2E12" stroke-width="2.5"/>')
    for y in (122, 140, 160):
        s.add(f'<circle cx="36" cy="{y}" r="3" fill="{GOLD}" stroke="#8D6E00" stroke-width="1"/>')
    return s


def smoke():
    s = Svg(64, 64)
    b = s.blur(2)
    for (x, y, r) in [(22, 36, 16), (38, 28, 18), (44, 42, 14), (30, 46, 12)]:
        s.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#FFFFFF" opacity="0.75" filter="{b}"/>')
    return s


def text_image(label, width):
    s = Svg(width, 96)
    fill = s.linear([(0, '#FFFFFF'), (0.55, '#FFE082'), (1, '#FFB300')])
    s.text(width / 2, 68, label, 58, fill=fill, stroke=BROWN, width=10)
    return s


def card_left():
    # The instruction card's left end (the view mirrors it for the right end); tall enough for the
    # text and the objectives row under it. The outline stays open where the middle joins.
    s = Svg(60, 300)
    edge = 'M60 6 H30 Q6 6 6 30 V270 Q6 294 30 294 H60'
    s.add(f'<path d="{edge} Z" fill="{s.linear([(0, "#FFFDF7"), (1, "#F3E0BA")])}"/>')
    s.add(f'<path d="{edge}" fill="none" stroke="{WOOD}" stroke-width="4"/>')
    s.add(f'<path d="M60 14 H32 Q14 14 14 32 V268 Q14 286 32 286 H60" fill="none" stroke="#E2C79A" stroke-width="2"/>')
    return s


def card_middle():
    s = Svg(8, 300)
    s.add(f'<rect x="0" y="6" width="8" height="288" fill="{s.linear([(0, "#FFFDF7"), (1, "#F3E0BA")])}"/>')
    s.add(f'<rect x="0" y="4" width="8" height="4" fill="{WOOD}"/><rect x="0" y="292" width="8" height="4" fill="{WOOD}"/>')
    s.add(f'<rect x="0" y="13" width="8" height="2" fill="#E2C79A"/><rect x="0" y="285" width="8" height="2" fill="#E2C79A"/>')
    return s


def wood_top():
    # Above and below the frame round the board, one per quarter: as wide as the quarter (336).
    s = Svg(336, 110)
    s.add(f'<rect x="0" y="0" width="336" height="110" fill="{s.linear([(0, shade(WOOD, 0.15)), (1, shade(WOOD, -0.15))])}"/>')
    for y in (22, 48, 74, 100):
        s.add(f'<path d="M0 {y} H336" stroke="{shade(WOOD, -0.35)}" stroke-width="2"/>')
    s.add(f'<path d="M20 12 q30 -4 60 0 M90 36 q40 5 80 0 M10 62 q40 -5 70 0 M190 10 q50 -4 100 0 M220 60 q40 5 90 0 '
          f'M140 88 q50 -5 110 0" stroke="{shade(WOOD, -0.2)}" stroke-width="1.5" fill="none"/>')
    return s


def wood_left():
    s = Svg(40, 40)
    s.add(f'<rect x="0" y="0" width="40" height="40" fill="{s.linear([(0, shade(WOOD, 0.1)), (1, shade(WOOD, -0.15))], 0, 0, 1, 0)}"/>')
    s.add(f'<path d="M12 0 V40 M28 0 V40" stroke="{shade(WOOD, -0.35)}" stroke-width="1.5"/>')
    return s


def wood_center():
    # The top-left quarter of the frame round the board; the view mirrors it for the others. The
    # outline is left open on the right and bottom edges, where the quarter meets its mirrors.
    s = Svg(336, 336)
    s.add(f'<path d="M0 24 Q0 0 24 0 H336 V22 H30 Q22 22 22 30 V336 H0 Z" fill="{s.linear([(0, shade(WOOD, 0.25)), (1, shade(WOOD, -0.15))])}"/>')
    s.add(f'<path d="M336 1 H24 Q1 1 1 24 V336 M336 22 H30 Q22 22 22 30 V336" fill="none" stroke="{shade(WOOD, -0.45)}" stroke-width="2"/>')
    s.add('<path d="M8 30 Q8 8 30 8 H336" stroke="#FFFFFF" stroke-width="2" opacity="0.35" fill="none"/>')
    s.add(f'<rect x="22" y="22" width="314" height="314" fill="{shade(WOOD, -0.5)}" opacity="0.35"/>')
    return s


def panels():
    out = {
        'booster_button_up': round_button(False), 'booster_button_down': round_button(True),
        'booster_state_stock': badge('stock'), 'booster_state_add': badge('add'), 'button_menu': gear(),
        'score_background_wood': gauge_wood(), 'score_background_water': gauge_fill(), 'score_background_glass': gauge_glass(),
        'score_graduation': graduation(), 'score_cloth_tip': cloth_tip(),
        'moves_background': moves_background(), 'moves_title': moves_title(),
        'objective_success': mark(True), 'objective_failure': mark(False),
        'booster_fork_animation': fork_animation(), 'booster_knife_animation': knife_animation(), 'booster_knife_smoke': smoke(),
        'text_bonappetit': text_image('Bon appétit!', 420), 'text_delicious': text_image('Delicious!', 360),
        'text_tasty': text_image('Tasty!', 240), 'text_recipecomplete': text_image('Recipe complete!', 560),
        'instructions_left': card_left(), 'instructions_tiled': card_middle(),
        'grid_wood_background_top': wood_top(), 'grid_wood_background_left': wood_left(),
        'grid_wood_background_center': wood_center(),
    }
    for kind in ('moves', 'fork', 'knife', 'sieve'):
        out[f'booster_icon_{kind}'] = booster_icon(kind)
    for n in range(3):
        out[f'score_threshold_{n}'] = threshold_star(n)
    for n in (1, 2):
        out[f'score_background_bubble_{n}'] = gauge_bubble(n)
    for n in (1, 2, 3):
        out['booster_moves_cloud' + ('' if n == 1 else f'_{n}')] = moves_cloud(n)
        out[f'booster_moves_button_{n}'] = moves_button(n)
    return out
