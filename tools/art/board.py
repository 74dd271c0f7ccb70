"""Marks, overlays, tiles and effects of the board."""
import math

from svgkit import Svg, shade, star_points, mix

S = 70


def stripes(s, lines):
    """Glowing line-power stripes: an orange glow, a dark orange edge and a bright core."""
    glow = s.blur(2.5)
    for d in lines:
        s.add(f'<path d="{d}" stroke="#FF6D00" stroke-width="11" stroke-linecap="round" opacity="0.9" filter="{glow}"/>')
        s.add(f'<path d="{d}" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>')


def power_row():
    # 110x70, its centre on the gem: glowing stripes across with arrow tips past the cell.
    s = Svg(110, 70)
    stripes(s, ['M18 28 H92', 'M18 42 H92'])
    for x, d in ((4, 1), (106, -1)):
        s.add(f'<path d="M{x} 35 L{x + 14 * d} 22 L{x + 14 * d} 48 Z" fill="#FFFFFF" stroke="#FF6D00" stroke-width="3" stroke-linejoin="round"/>')
    return s


def power_col():
    # 10x66, a narrow single stripe drawn about its anchor (5, 33), where the gem view centres it on the piece.
    s = Svg(10, 66)
    s.add(f'<path d="M5 11 V55" stroke="#FF6D00" stroke-width="7" stroke-linecap="round" opacity="0.9" filter="{s.blur(1.2, y=-10)}"/>')
    s.add('<path d="M5 11 V55" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>')
    for y, d in ((1.5, 1), (64.5, -1)):
        s.add(f'<path d="M5 {y} L1.5 {y + 9.5 * d:g} L8.5 {y + 9.5 * d:g} Z" fill="#FFFFFF" stroke="#FF6D00" stroke-width="1.5" '
              f'stroke-linejoin="round"/>')
    return s


def power_zone():
    s = Svg(92, 92)
    s.add(f'<circle cx="46" cy="46" r="36" fill="none" stroke="#FF9800" stroke-width="9" opacity="0.75" filter="{s.blur(3)}"/>')
    s.add('<circle cx="46" cy="46" r="36" fill="none" stroke="#FFF8E1" stroke-width="2.5" stroke-dasharray="5 7"/>')
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        x, y = 46 + 37 * math.cos(a), 46 + 37 * math.sin(a)
        s.add(f'<polygon points="{star_points(x, y, 7, 2.2, 4, k * 11)}" fill="#FFFFFF" stroke="#FFB300" stroke-width="1"/>')
    return s


def bubble():
    s = Svg(72, 72)
    rim = s.linear([(0, '#FF8A80'), (0.25, '#FFE57F'), (0.5, '#B9F6CA'), (0.75, '#80D8FF'), (1, '#EA80FC')], 0, 0, 1, 1)
    s.add(f'<circle cx="36" cy="36" r="33" fill="#E1F5FE" fill-opacity="0.18" stroke="{rim}" stroke-width="3.5"/>')
    s.add('<circle cx="36" cy="36" r="30" fill="none" stroke="#FFFFFF" stroke-width="1.5" opacity="0.6"/>')
    s.add('<path d="M16 24 A24 24 0 0 1 30 11" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" fill="none" opacity="0.85"/>')
    s.spec(50, 52, 3, 2, 0, 0.6)
    return s


def flame():
    s = Svg(S, S)
    fire = s.linear([(0, '#FFF176'), (0.5, '#FFA726'), (1, '#E53935')], 0, 1, 0, 0)
    core = s.linear([(0, '#FFFFFF'), (1, '#FFEB3B')], 0, 1, 0, 0)
    for (x, h, w) in [(18, 20, 8), (35, 26, 10), (52, 20, 8), (26, 15, 6), (44, 15, 6)]:
        s.add(f'<path d="M{x - w} 66 C{x - w} {66 - h * 0.5} {x - 2} {66 - h * 0.6} {x} {66 - h} C{x + 3} {66 - h * 0.6} {x + w} {66 - h * 0.5} '
              f'{x + w} 66 Z" fill="{fire}" stroke="#D84315" stroke-width="1.2" stroke-linejoin="round"/>')
        s.add(f'<path d="M{x - w / 2.5} 66 C{x - w / 2.5} {66 - h * 0.3} {x} {66 - h * 0.45} {x} {66 - h * 0.55} C{x + 1} {66 - h * 0.4} '
              f'{x + w / 2.5} {66 - h * 0.3} {x + w / 2.5} 66 Z" fill="{core}"/>')
    return s


def wrapper():
    s = Svg(S, S)
    s.add('<rect x="4" y="4" width="62" height="62" rx="10" fill="#E3F2FD" fill-opacity="0.32" stroke="#FFFFFF" stroke-width="2" stroke-opacity="0.85"/>')
    s.add('<path d="M4 46 L46 4" stroke="#FFFFFF" stroke-width="2.5" opacity="0.8"/>')
    s.add('<path d="M46 4 L66 4 L66 24 Z" fill="#FFFFFF" fill-opacity="0.55" stroke="#B3E5FC" stroke-width="1.5"/>')
    s.add('<path d="M10 14 Q20 8 30 10 M40 62 Q52 60 60 52" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" fill="none" opacity="0.75"/>')
    s.add('<path d="M8 60 L20 60 M60 30 L60 40" stroke="#B3E5FC" stroke-width="1.5" opacity="0.8"/>')
    return s


def ticking_timer():
    # 38x58; the dial's centre at (19, 38), where the countdown number stands.
    s = Svg(38, 58)
    red = '#E53935'
    s.add(f'<rect x="14" y="6" width="10" height="8" rx="2" fill="{s.radial("#FFCA28", 0.4, -0.3)}" stroke="#8D6E00" stroke-width="1.5"/>')
    s.add(f'<rect x="11" y="2" width="16" height="6" rx="3" fill="{s.radial(red, 0.4, -0.3)}" stroke="{shade(red, -0.45)}" stroke-width="1.5"/>')
    s.add(f'<circle cx="19" cy="37" r="18" fill="{s.radial(red, 0.45, -0.3)}" stroke="{shade(red, -0.45)}" stroke-width="2"/>')
    s.add('<circle cx="19" cy="38" r="13" fill="#FFF8E1" stroke="#B71C1C" stroke-width="1.2"/>')
    for k in range(12):
        a = math.radians(k * 30)
        s.add(f'<path d="M{19 + 11 * math.cos(a):.2f} {38 + 11 * math.sin(a):.2f} L{19 + 13 * math.cos(a):.2f} {38 + 13 * math.sin(a):.2f}" '
              f'stroke="#B71C1C" stroke-width="1.2"/>')
    s.spec(10, 28, 3, 1.5, -50, 0.8)
    return s


def bomb_thread(n):
    # 14x80: hangs from the middle of its top edge; stretched from the gem to the colour bomb.
    s = Svg(14, 80)
    wig = [(3, -3), (-3, 3), (4, 2), (-2, -4), (2, 4)][n]
    path = f'M7 1 C{7 + wig[0]} 20 {7 + wig[1]} 40 7 52 C{7 - wig[0]} 62 {7 + wig[1] / 2} 72 7 79'
    s.add(f'<path d="{path}" stroke="{["#FFD54F", "#80D8FF", "#FF8A80", "#B9F6CA", "#EA80FC"][n]}" stroke-width="8" stroke-linecap="round" '
          f'fill="none" opacity="0.6" filter="{s.blur(1.8)}"/>')
    s.add(f'<path d="{path}" stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round" fill="none"/>')
    return s


def cell_ice(layers):
    s = Svg(S, S)
    top = '#E1F5FE' if layers == 1 else '#F5FBFF'
    s.add(f'<rect x="2" y="2" width="66" height="66" rx="8" fill="{s.linear([(0, top), (1, "#81D4FA" if layers == 1 else "#B3E5FC")], 0, 0, 1, 1)}" '
          f'fill-opacity="{0.55 if layers == 1 else 0.8}" stroke="#FFFFFF" stroke-width="{2 if layers == 1 else 3.5}"/>')
    s.add('<path d="M10 22 L22 10 M10 34 L34 10" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" opacity="0.8"/>')
    if layers >= 2:
        s.add('<rect x="8" y="8" width="54" height="54" rx="5" fill="none" stroke="#FFFFFF" stroke-width="2" opacity="0.8"/>')
        s.add('<path d="M44 60 L60 44 M52 60 L60 52" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" opacity="0.8"/>')
    return s


def cell_ice_broken_simple():
    s = cell_ice(1)
    s.add('<path d="M35 2 L31 20 L40 30 L28 42 L36 56 L33 68 M40 30 L60 26 L68 34 M28 42 L10 48 L2 44 M31 20 L16 14" '
          'stroke="#4FC3F7" stroke-width="2" fill="none" stroke-linejoin="round"/>')
    return s


def cell_ice_broken():
    """The ice objective: a cracked ice block with a shard knocked off."""
    s = Svg(64, 64)
    s.add(f'<path d="M6 14 L30 6 L30 24 L24 34 L30 44 L30 58 L6 52 Z" fill="{s.linear([(0, "#F5FBFF"), (1, "#81D4FA")], 0, 0, 1, 1)}" '
          f'stroke="#4FC3F7" stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<path d="M36 10 L58 16 L58 54 L36 60 L36 46 L30 36 L36 26 Z" fill="{s.linear([(0, "#F5FBFF"), (1, "#4FC3F7")], 0, 0, 1, 1)}" '
          f'stroke="#0288D1" stroke-width="2" stroke-linejoin="round" transform="rotate(8 46 36)"/>')
    s.add('<path d="M10 20 L22 14 M42 20 L52 24" stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round"/>')
    return s


def tile(kind):
    s = Svg(S, S)
    s.add(f'<rect x="1" y="1" width="68" height="68" rx="7" fill="{s.linear([(0, "#FFF8E8"), (1, "#F7E6C4")], 0, 0, 1, 1)}" '
          f'stroke="#E2C79A" stroke-width="1.5"/>')
    s.add('<path d="M6 4 H62" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" opacity="0.8"/>')
    if kind in ('generator', 'conveyor_generator'):
        # A hatch at the top edge where new pieces come in.
        s.add('<rect x="14" y="3" width="42" height="9" rx="4" fill="#A86B3C" stroke="#6D4322" stroke-width="1.2"/>')
        s.add('<path d="M28 5 L35 10 L42 5" stroke="#FFF4DC" stroke-width="2" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    if kind in ('conveyor', 'conveyor_generator'):
        # Belt arrows pointing east (the view turns and mirrors the tile for other directions).
        s.add('<rect x="3" y="18" width="64" height="34" rx="5" fill="#D7C2A0" opacity="0.6"/>')
        for x in (10, 30, 50):
            s.add(f'<path d="M{x} 26 L{x + 10} 35 L{x} 44" stroke="#A86B3C" stroke-width="5" fill="none" stroke-linecap="round" '
                  f'stroke-linejoin="round" opacity="0.85"/>')
    return s


def funnel(colour):
    s = Svg(60, 40)
    s.add(f'<path d="M3 4 L57 4 L40 26 L40 37 L20 37 L20 26 Z" fill="{s.radial(colour, 0.45, -0.3)}" stroke="{shade(colour, -0.45)}" '
          f'stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<ellipse cx="30" cy="5" rx="27" ry="3.5" fill="{shade(colour, -0.4)}" stroke="{shade(colour, -0.55)}" stroke-width="1.5"/>')
    s.add('<path d="M10 9 L22 9" stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>')
    return s


def arrow_down():
    s = Svg(40, 40)
    green = '#4CAF50'
    s.add(f'<path d="M13 3 H27 V19 H36 L20 37 L4 19 H13 Z" fill="{s.radial(green, 0.45, -0.3)}" stroke="{shade(green, -0.45)}" '
          f'stroke-width="2.5" stroke-linejoin="round"/>')
    s.add('<path d="M16 7 V19" stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>')
    return s


def score_image(points):
    s = Svg(90, 56)
    fill = s.linear([(0, '#FFFFFF'), (1, '#FFD54F')])
    s.text(45, 44, str(points), 40, fill=fill, stroke='#4A2C17', width=7)
    return s


def effect_bomb_center():
    s = Svg(128, 128)
    s.add(f'<circle cx="64" cy="64" r="46" fill="#FFF59D" opacity="0.55" filter="{s.blur(8)}"/>')
    s.add(f'<polygon points="{star_points(64, 64, 60, 22, 12, 0)}" fill="#FFFFFF" opacity="0.75"/>')
    s.add(f'<polygon points="{star_points(64, 64, 40, 16, 8, 22)}" fill="#FFE082"/>')
    s.add('<circle cx="64" cy="64" r="14" fill="#FFFFFF"/>')
    return s


def explosion():
    # A ticking bomb's blast: a soft orange glow, a jagged fire ring and a hot white core.
    s = Svg(100, 100)
    s.add(f'<circle cx="50" cy="50" r="44" fill="#FF7043" opacity="0.6" filter="{s.blur(6)}"/>')
    s.add(f'<polygon points="{star_points(50, 50, 48, 30, 14, 0)}" fill="{s.radial("#FFA726", 0.6, -0.25, 0.5, 0.5)}" stroke="#E64A19" '
          f'stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<polygon points="{star_points(50, 50, 32, 20, 10, 18)}" fill="#FFEB3B"/>')
    s.add(f'<circle cx="50" cy="50" r="13" fill="#FFFFFF" filter="{s.blur(2)}"/>')
    return s


def effect_line_center():
    # A beam, its pivot at the middle of its left edge.
    s = Svg(256, 44)
    s.add(f'<rect x="0" y="8" width="256" height="28" rx="14" fill="{s.linear([(0, "#FFF59D", 0.9), (1, "#FFF59D", 0)], 0, 0, 1, 0)}" filter="{s.blur(3)}"/>')
    s.add(f'<rect x="0" y="17" width="256" height="10" rx="5" fill="{s.linear([(0, "#FFFFFF", 1), (1, "#FFFFFF", 0)], 0, 0, 1, 0)}"/>')
    return s


def knife(vertical):
    # 110x70 (the row knife, its centre at (55, 35)); the column knife is the same turned upright.
    w, h = (70, 110) if vertical else (110, 70)
    s = Svg(w, h)
    g = '<g transform="translate(70 0) rotate(90)">' if vertical else '<g>'
    s.add(g)
    steel = s.linear([(0, '#FFFFFF'), (0.5, '#CFD8DC'), (1, '#90A4AE')])
    s.add(f'<path d="M8 28 L70 24 L104 34 Q106 36 102 38 L70 46 L8 44 Z" fill="{steel}" stroke="#546E7A" stroke-width="2" stroke-linejoin="round"/>')
    s.add('<path d="M12 31 L70 28" stroke="#FFFFFF" stroke-width="2" opacity="0.9"/>')
    s.add(f'<rect x="0" y="26" width="32" height="20" rx="6" fill="{s.radial("#8D5524", 0.4, -0.3)}" stroke="#4E2E12" stroke-width="2"/>')
    s.add('<circle cx="10" cy="36" r="2" fill="#F2C94C"/><circle cx="22" cy="36" r="2" fill="#F2C94C"/>')
    s.add('</g>')
    return s


def effect_zone_pan():
    # A frying pan seen from above, its pan centred on (90, 125), the handle up.
    s = Svg(180, 180)
    s.add(f'<rect x="82" y="4" width="16" height="74" rx="7" fill="{s.radial("#6D4C41", 0.4, -0.3)}" stroke="#3E2723" stroke-width="2"/>')
    s.add(f'<circle cx="90" cy="125" r="52" fill="{s.radial("#546E7A", 0.35, -0.4)}" stroke="#263238" stroke-width="3"/>')
    s.add(f'<circle cx="90" cy="125" r="42" fill="{s.radial("#37474F", 0.25, -0.3)}"/>')
    s.add('<path d="M60 104 A38 38 0 0 1 84 88" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" fill="none" opacity="0.5"/>')
    return s


def effect_light():
    s = Svg(256, 48)
    s.add(f'<path d="M0 24 L256 4 L256 44 Z" fill="{s.linear([(0, "#FFFFFF", 1), (1, "#FFF59D", 0)], 0, 0, 1, 0)}" filter="{s.blur(2)}"/>')
    s.add(f'<path d="M0 24 L256 18 L256 30 Z" fill="{s.linear([(0, "#FFFFFF", 1), (1, "#FFFFFF", 0)], 0, 0, 1, 0)}"/>')
    return s


def effect_pin(n):
    colour = ['#E53935', '#FBC02D', '#7CB342', '#3F6FD8', '#EC407A'][n - 1]
    s = Svg(22, 10)
    s.add(f'<rect x="1" y="1" width="20" height="8" rx="4" fill="{s.radial(colour, 0.45, -0.3)}" stroke="{shade(colour, -0.4)}" stroke-width="1"/>')
    return s


def effect_ring():
    s = Svg(110, 110)
    s.add(f'<circle cx="55" cy="55" r="42" fill="none" stroke="#FFF59D" stroke-width="12" opacity="0.7" filter="{s.blur(4)}"/>')
    s.add('<circle cx="55" cy="55" r="42" fill="none" stroke="#FFFFFF" stroke-width="4"/>')
    return s


def effect_sieve():
    s = Svg(140, 140)
    s.add(f'<circle cx="70" cy="70" r="60" fill="{s.radial("#B0BEC5", 0.5, -0.35)}" stroke="#455A64" stroke-width="4"/>')
    s.add('<circle cx="70" cy="70" r="50" fill="#ECEFF1" stroke="#78909C" stroke-width="2"/>')
    for y in range(26, 116, 8):
        half = math.sqrt(max(0, 50 ** 2 - (y - 70) ** 2))
        s.add(f'<path d="M{70 - half:.1f} {y} H{70 + half:.1f}" stroke="#90A4AE" stroke-width="1.2"/>')
    for x in range(26, 116, 8):
        half = math.sqrt(max(0, 50 ** 2 - (x - 70) ** 2))
        s.add(f'<path d="M{x} {70 - half:.1f} V{70 + half:.1f}" stroke="#90A4AE" stroke-width="1.2"/>')
    s.spec(44, 38, 10, 4, -40, 0.6)
    return s


def sieve_door(side):
    # Half-lids of the sieve: the closed one hinged at its left edge, the open one at its right.
    s = Svg(60, 120)
    d = 'M0 0 A60 60 0 0 1 0 120 Z' if side == 'close' else 'M60 0 A60 60 0 0 0 60 120 Z'
    s.add(f'<path d="{d}" fill="{s.radial("#90A4AE", 0.45, -0.35)}" stroke="#37474F" stroke-width="3"/>')
    x = 12 if side == 'close' else 48
    s.add(f'<circle cx="{x}" cy="60" r="6" fill="{s.radial("#F2C94C", 0.4, -0.3)}" stroke="#8D6E00" stroke-width="1.5"/>')
    return s


def effect_star(i):
    colour = ['#FFD54F', '#FF8A80', '#80D8FF', '#B9F6CA', '#EA80FC'][i]
    s = Svg(28, 28)
    s.add(f'<polygon points="{star_points(14, 14, 13, 5.5)}" fill="{s.radial(colour, 0.6, -0.2)}" stroke="{shade(colour, -0.4)}" '
          f'stroke-width="1.2" stroke-linejoin="round"/>')
    return s


def box_piece(i):
    s = Svg(44, 22)
    wood = '#B9804A'
    pts = ['2,6 40,2 42,14 6,20', '4,4 38,6 40,18 2,16', '2,2 30,4 42,12 8,20'][i - 1]
    s.add(f'<polygon points="{pts}" fill="{s.linear([(0, shade(wood, 0.3)), (1, shade(wood, -0.15))])}" stroke="{shade(wood, -0.45)}" '
          f'stroke-width="1.5" stroke-linejoin="round"/>')
    return s


def plate_piece(i):
    s = Svg(36, 62)
    d = 'M34 2 A29 29 0 0 0 34 60 L28 48 L34 36 L26 24 L33 12 Z' if i == 1 else 'M2 2 A29 29 0 0 1 2 60 L8 48 L2 36 L10 24 L3 12 Z'
    s.add(f'<path d="{d}" fill="{s.radial("#FFFFFF", 0, -0.12)}" stroke="#90A4AE" stroke-width="2" stroke-linejoin="round"/>')
    arc = 'M30 6 A25 25 0 0 0 30 56' if i == 1 else 'M6 6 A25 25 0 0 1 6 56'
    s.add(f'<path d="{arc}" stroke="#3F6FD8" stroke-width="2.5" fill="none"/>')
    return s


def wrapper_piece(i):
    s = Svg(34, 30)
    pts = ['2,4 30,2 26,26 6,22', '4,2 32,10 20,28 2,20', '6,2 28,6 32,24 2,28'][i - 1]
    s.add(f'<polygon points="{pts}" fill="#E3F2FD" fill-opacity="0.6" stroke="#FFFFFF" stroke-width="2" stroke-linejoin="round"/>')
    s.add('<path d="M8 8 L22 10" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/>')
    return s


def overlays():
    out = {
        'power_row': power_row(), 'power_col': power_col(), 'power_zone': power_zone(), 'bubble': bubble(),
        'flame': flame(), 'wrapper': wrapper(), 'bomb': ticking_timer(),
        'cell_ice': cell_ice(1), 'cell_ice_2': cell_ice(2), 'cell_ice_broken_simple': cell_ice_broken_simple(),
        'cell_ice_broken': cell_ice_broken(), 'funnel_blue': funnel('#2F80ED'), 'funnel_red': funnel('#E53935'),
        'arrow_down': arrow_down(), 'effect_bomb_center': effect_bomb_center(), 'explosion': explosion(), 'effect_line_center': effect_line_center(),
        'effect_row_knife': knife(False), 'effect_col_knife': knife(True), 'effect_zone_pan': effect_zone_pan(),
        'effect_light': effect_light(), 'effect_ring': effect_ring(), 'effect_sieve': effect_sieve(),
        'effect_sieve_close': sieve_door('close'), 'effect_sieve_open': sieve_door('open'),
    }
    for k in ('normal', 'generator', 'conveyor', 'conveyor_generator'):
        out[f'grid_background_{k}'] = tile(k)
    for n in range(5):
        out[f'gem_bomb_thread_{n}'] = bomb_thread(n)
        out[f'effect_star_color_{n}'] = effect_star(n)
    for n in range(1, 6):
        out[f'effect_pin_{n}'] = effect_pin(n)
    for p in (20, 40, 60, 80):
        out[f'score_{p}'] = score_image(p)
    for i in (1, 2, 3):
        out[f'gem_box_broken_{i}'] = box_piece(i)
        out[f'wrapper_broken{i}'] = wrapper_piece(i)
    for i in (1, 2):
        out[f'gem_plate_broken_{i}'] = plate_piece(i)
    return out
