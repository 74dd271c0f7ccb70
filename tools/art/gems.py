"""The pieces of the board: the level colours, the fixed kinds and their animation frames."""
import math

from svgkit import Svg, shade, star_points, mix

S = 70  # cell size
C = 35  # cell centre


def outline(c):
    return shade(c, -0.45)


def tomato():
    """Squat and ribbed, its leafy green star spreading over the top."""
    s = Svg(S, S)
    base = '#E53935'
    s.shadow(C, 62, 24, 4)
    s.add(f'<path d="M35 17 C41 13 49 13 55 17 C63 22 67 31 65 41 C63 53 51 61 35 61 C19 61 7 53 5 41 C3 31 7 22 15 17 '
          f'C21 13 29 13 35 17 Z" fill="{s.radial(base)}" stroke="{outline(base)}" stroke-width="2"/>')
    rib = shade(base, -0.3)
    s.add(f'<path d="M25 19 C18 30 18 46 26 58 M45 19 C52 30 52 46 44 58" stroke="{rib}" stroke-width="2" fill="none" opacity="0.55"/>')
    leaf = '#43A047'
    s.add(f'<polygon points="{star_points(35, 18, 17, 4, 5, -90)}" fill="{s.radial(leaf, 0.3, -0.2)}" '
          f'stroke="{outline(leaf)}" stroke-width="1.5" stroke-linejoin="round"/>')
    s.add(f'<path d="M35 16 C35 10 37 7 41 5" stroke="{shade(leaf, -0.3)}" stroke-width="3.5" stroke-linecap="round" fill="none"/>')
    s.spec(18, 31, 5, 3.5)
    return s


def blueberry():
    """Perfectly round with a dusty bloom and a deep crown-shaped dimple."""
    s = Svg(S, S)
    base = '#3F6FD8'
    s.shadow(C, 62, 21, 4)
    s.add(f'<circle cx="35" cy="37" r="25" fill="{s.radial(base, 0.5)}" stroke="{outline(base)}" stroke-width="2"/>')
    for (x, y) in [(24, 44), (30, 52), (41, 50), (48, 42), (45, 31), (20, 34), (36, 44), (28, 38), (52, 50), (38, 57)]:
        s.add(f'<circle cx="{x}" cy="{y}" r="1.3" fill="#DDE7FF" opacity="0.65"/>')
    s.add(f'<polygon points="{star_points(35, 21, 11, 5, 5, -90)}" fill="{shade(base, -0.6)}" '
          f'stroke="{shade(base, -0.7)}" stroke-width="1" stroke-linejoin="round"/>')
    s.add(f'<circle cx="35" cy="21" r="3" fill="{shade(base, -0.8)}"/>')
    s.spec(22, 31, 6, 3.5)
    return s


def lime():
    s = Svg(S, S)
    base = '#7CB342'
    s.shadow(C, 63, 22, 4)
    s.add(f'<circle cx="35" cy="35" r="27" fill="{s.radial(base, 0.2, -0.35)}" stroke="{outline(base)}" stroke-width="2"/>')
    s.add(f'<circle cx="35" cy="35" r="23" fill="#F1F8C8"/>')
    flesh = s.radial('#B5DA5B', 0.35, -0.15)
    for k in range(8):
        a0 = math.radians(k * 45 + 4)
        a1 = math.radians(k * 45 + 41)
        r = 20
        p0 = (35 + 3 * math.cos((a0 + a1) / 2), 35 + 3 * math.sin((a0 + a1) / 2))
        s.add(f'<path d="M{p0[0]:.2f} {p0[1]:.2f} L{35 + r * math.cos(a0):.2f} {35 + r * math.sin(a0):.2f} '
              f'A{r} {r} 0 0 1 {35 + r * math.cos(a1):.2f} {35 + r * math.sin(a1):.2f} Z" fill="{flesh}" '
              f'stroke="#DCEFA0" stroke-width="1" stroke-linejoin="round"/>')
    s.add('<circle cx="35" cy="35" r="3" fill="#F1F8C8"/>')
    s.spec(22, 20, 6, 3)
    return s


def cheese():
    s = Svg(S, S)
    base = '#FBC02D'
    s.shadow(C, 61, 25, 4)
    s.add(f'<path d="M9 56 L58 56 Q62 56 61 52 L39 12 Q36 8 33 11 L8 51 Q6 56 9 56 Z" fill="{s.radial(base, 0.5, -0.2)}" '
          f'stroke="{outline(base)}" stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<path d="M9 56 L58 56 L58 49 L12 49 Z" fill="{shade(base, -0.15)}" opacity="0.6"/>')
    hole = shade(base, -0.28)
    for (x, y, r) in [(34, 30, 5), (24, 44, 4), (45, 44, 3.5), (36, 50, 2.5), (29, 21, 2)]:
        s.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{hole}"/><path d="M{x - r * 0.7:.1f} {y - r * 0.2:.1f} '
              f'A{r} {r} 0 0 1 {x + r * 0.7:.1f} {y - r * 0.2:.1f}" stroke="{shade(base, -0.45)}" stroke-width="1.2" fill="none"/>')
    s.spec(27, 27, 4, 2.5, -60)
    return s


def grapes():
    s = Svg(S, S)
    base = '#8E44AD'
    s.shadow(C, 63, 18, 3.5)
    grape = s.radial(base, 0.5, -0.3)
    for (x, y) in [(22, 22), (35, 21), (48, 22), (28, 33), (42, 33), (16, 32), (54, 32), (35, 44), (23, 43), (47, 43), (35, 55),
                   (29, 53), (41, 53)]:
        s.add(f'<circle cx="{x}" cy="{y}" r="8" fill="{grape}" stroke="{outline(base)}" stroke-width="1.5"/>')
        s.spec(x - 3, y - 3, 2.2, 1.3, -35, 0.7)
    leaf = '#689F38'
    s.add(f'<path d="M35 14 C33 9 34 6 36 3" stroke="#6D4C41" stroke-width="3" stroke-linecap="round" fill="none"/>')
    s.add(f'<path d="M36 10 C42 3 52 4 56 9 C50 13 42 14 36 10 Z" fill="{s.radial(leaf, 0.3, -0.2)}" '
          f'stroke="{outline(leaf)}" stroke-width="1.3"/>')
    return s


def carrot():
    s = Svg(S, S)
    base = '#FB8C00'
    s.shadow(C, 63, 20, 3.5)
    g = s.add
    g('<g transform="rotate(35 35 35)">')
    leaf = '#4CAF50'
    for (dx, a) in [(-5, -22), (0, 0), (5, 22)]:
        g(f'<path d="M35 16 C{33 + dx} 8 {35 + dx * 2} 2 {36 + dx * 2.2} 0 C{38 + dx * 1.6} 6 {37 + dx * 0.6} 12 35 16 Z" '
          f'fill="{s.radial(leaf, 0.3, -0.2)}" stroke="{outline(leaf)}" stroke-width="1.3" transform="rotate({a * 0.4} 35 16)"/>')
    g(f'<path d="M22 17 C28 12 42 12 48 17 C50 30 41 52 36 66 Q35 68 34 66 C29 52 20 30 22 17 Z" '
      f'fill="{s.linear([(0, shade(base, 0.35)), (0.45, base), (1, shade(base, -0.3))], 0, 0, 1, 0)}" '
      f'stroke="{outline(base)}" stroke-width="2" stroke-linejoin="round"/>')
    for y, w in [(26, 9), (36, 7), (46, 5), (55, 3)]:
        g(f'<path d="M{35 - w} {y} q{w / 2} 2 {w} 0" stroke="{shade(base, -0.35)}" stroke-width="1.4" fill="none" stroke-linecap="round"/>')
    g('</g>')
    s.spec(28, 24, 4, 2, -60)
    return s


def fly_gem():
    s = Svg(S, S)
    base = '#26A69A'
    s.shadow(C, 62, 18, 3.5)
    wing = '#E0F7FA'
    s.add(f'<ellipse cx="20" cy="24" rx="13" ry="9" fill="{wing}" opacity="0.9" stroke="#80DEEA" stroke-width="1.5" transform="rotate(-30 20 24)"/>')
    s.add(f'<ellipse cx="50" cy="24" rx="13" ry="9" fill="{wing}" opacity="0.9" stroke="#80DEEA" stroke-width="1.5" transform="rotate(30 50 24)"/>')
    s.add(f'<ellipse cx="35" cy="40" rx="17" ry="19" fill="{s.radial(base, 0.45, -0.35)}" stroke="{outline(base)}" stroke-width="2"/>')
    for y in (40, 48):
        s.add(f'<path d="M21 {y} Q35 {y + 5} 49 {y}" stroke="{shade(base, -0.35)}" stroke-width="2" fill="none"/>')
    for x in (28, 42):
        s.add(f'<circle cx="{x}" cy="29" r="6" fill="#FFFFFF" stroke="{outline(base)}" stroke-width="1.3"/>'
              f'<circle cx="{x + 1}" cy="30" r="3" fill="#263238"/><circle cx="{x + 2}" cy="29" r="1" fill="#FFFFFF"/>')
    s.spec(25, 42, 3, 2)
    return s


def worm():
    s = Svg(S, S)
    base = '#F48FB1'
    s.shadow(C, 62, 20, 3.5)
    s.add(f'<path d="M12 52 C12 38 28 38 30 48 C32 58 46 58 48 44 C49 34 56 28 60 30" stroke="{outline(base)}" '
          f'stroke-width="17" stroke-linecap="round" fill="none"/>')
    s.add(f'<path d="M12 52 C12 38 28 38 30 48 C32 58 46 58 48 44 C49 34 56 28 60 30" stroke="{base}" '
          f'stroke-width="13" stroke-linecap="round" fill="none"/>')
    s.add(f'<path d="M12 49 C13 40 26 40 28 46" stroke="{shade(base, 0.5)}" stroke-width="4" stroke-linecap="round" fill="none"/>')
    s.add('<circle cx="58" cy="27" r="2.2" fill="#3E2723"/><circle cx="62" cy="30" r="2.2" fill="#3E2723"/>')
    return s


def snail():
    s = Svg(S, S)
    shell = '#A1887F'
    body = '#C5E1A5'
    s.shadow(C, 62, 24, 3.5)
    s.add(f'<path d="M8 58 L56 58 C62 58 64 52 60 48 L58 40 C58 34 54 30 54 26 L56 16" stroke="{outline(body)}" '
          f'stroke-width="3" fill="{s.radial(body, 0.3, -0.2)}" stroke-linejoin="round"/>')
    s.add(f'<circle cx="56" cy="14" r="3" fill="#3E2723"/><circle cx="49" cy="16" r="2.5" fill="#3E2723"/>'
          f'<path d="M53 28 L49 18" stroke="{outline(body)}" stroke-width="2.5"/>')
    s.add(f'<circle cx="30" cy="38" r="20" fill="{s.radial(shell, 0.45, -0.3)}" stroke="{outline(shell)}" stroke-width="2"/>')
    s.add(f'<path d="M30 38 m0 -3 a3 3 0 1 1 -3 3 a6 6 0 1 1 6 6 a10 10 0 1 1 -10 -10 a14 14 0 1 1 14 14" '
          f'stroke="{shade(shell, -0.4)}" stroke-width="2.5" fill="none" stroke-linecap="round"/>')
    s.spec(21, 28, 4, 2.5)
    return s


def any_gem():
    """Any colour: a swirl sweet showing every level colour."""
    s = Svg(S, S)
    s.shadow(C, 62, 20, 4)
    cols = ['#E53935', '#FB8C00', '#FBC02D', '#7CB342', '#3F6FD8', '#8E44AD']
    for k, c in enumerate(cols):
        a0, a1 = math.radians(k * 60 - 90), math.radians(k * 60 - 30)
        r = 25
        s.add(f'<path d="M35 35 L{35 + r * math.cos(a0):.2f} {35 + r * math.sin(a0):.2f} A{r} {r} 0 0 1 '
              f'{35 + r * math.cos(a1):.2f} {35 + r * math.sin(a1):.2f} Z" fill="{c}"/>')
    s.add('<circle cx="35" cy="35" r="25" fill="none" stroke="#5D4037" stroke-width="2"/>')
    s.add(f'<circle cx="35" cy="35" r="25" fill="{s.radial("#FFFFFF", 0, 0, 0.3, 0.25, 0.8)}" opacity="0.35"/>')
    s.add('<circle cx="35" cy="35" r="9" fill="#FFFFFF" stroke="#5D4037" stroke-width="1.5"/>')
    s.text(35, 40, '?', 14, fill='#5D4037', stroke='none', width=0)
    s.spec(23, 22, 6, 3)
    return s


SPRINKLES = ['#E53935', '#FBC02D', '#7CB342', '#3F6FD8', '#FFFFFF', '#FB8C00', '#EC407A', '#8E44AD']


def colour_bomb(frame):
    """The colour bomb: a dark glazed ball with sprinkles; the frames turn the sprinkles and move a glint."""
    s = Svg(S, S)
    base = '#4E342E'
    s.shadow(C, 63, 22, 4)
    s.add(f'<circle cx="35" cy="36" r="26" fill="{s.radial(base, 0.35, -0.45)}" stroke="#2B1B17" stroke-width="2"/>')
    s.add(f'<path d="M12 30 C16 14 30 9 42 11 C54 14 61 24 60 33 C56 29 52 33 48 30 C44 27 40 32 35 29 C30 26 26 31 21 29 C17 27 15 32 12 30 Z" '
          f'fill="{shade("#6D4C41", 0.1)}" opacity="0.9"/>')
    turn = frame * 12
    k = 0
    for ring, n in [(9, 5), (18, 9)]:
        for i in range(n):
            a = math.radians(i * 360 / n + turn + ring * 3)
            x, y = 35 + ring * math.cos(a), 36 + ring * math.sin(a) * 0.95
            c = SPRINKLES[k % len(SPRINKLES)]
            k += 1
            s.add(f'<rect x="{x - 3.5:.2f}" y="{y - 1.3:.2f}" width="7" height="2.6" rx="1.3" fill="{c}" '
                  f'transform="rotate({(i * 67 + frame * 20) % 180} {x:.2f} {y:.2f})"/>')
    glint = [(-0.9, 20, 24), (0.6, 22, 22), (1.0, 26, 21), (0.6, 30, 21), (0.3, 34, 22)][frame]
    s.spec(glint[1], glint[2], 6 if frame else 5, 3)
    if frame:
        s.add(f'<polygon points="{star_points(48 - frame * 2, 20 + frame, 4 + frame % 2 * 1.5, 1.2, 4, -90)}" fill="#FFFFFF" opacity="0.9"/>')
    return s


def crate(stage):
    """Wooden crates: box_5 is whole with iron corners, each lower stage has boards broken away."""
    s = Svg(S, S)
    wood = '#B9804A'
    dark = shade(wood, -0.45)
    s.shadow(C, 64, 27, 3.5)
    s.add(f'<rect x="6" y="6" width="58" height="58" rx="5" fill="{shade(wood, -0.55)}"/>')
    boards = [(10, 6), (24, 6), (38, 6), (52, 6)]
    keep = {5: 4, 4: 4, 3: 3, 2: 2, 1: 1}[stage]  # one board fewer per stage below 4
    fill = s.linear([(0, shade(wood, 0.3)), (1, shade(wood, -0.1))])
    for idx, (y, _) in enumerate(boards[:keep]):
        broken = stage <= 2 and idx == keep - 1
        w = 44 if broken else 58
        s.add(f'<rect x="6" y="{y - 4}" width="{w}" height="13" rx="2.5" fill="{fill}" stroke="{dark}" stroke-width="1.5"/>')
        if broken:
            s.add(f'<path d="M50 {y - 4} l-4 6 l5 3 l-3 4" stroke="{dark}" stroke-width="1.5" fill="none"/>')
        s.add(f'<path d="M12 {y + 1} h20 M36 {y + 4} h18" stroke="{shade(wood, -0.2)}" stroke-width="1" opacity="0.7"/>')
    # The frame.
    s.add(f'<rect x="6" y="6" width="58" height="58" rx="5" fill="none" stroke="{dark}" stroke-width="2.5"/>')
    if stage >= 3:
        s.add(f'<path d="M10 60 L60 10" stroke="{shade(wood, 0.15)}" stroke-width="7" stroke-linecap="round"/>'
              f'<path d="M10 60 L60 10" stroke="{dark}" stroke-width="1.3" stroke-linecap="round" opacity="0.8"/>')
    if stage == 5:
        for (x, y) in [(6, 6), (52, 6), (6, 52), (52, 52)]:
            s.add(f'<rect x="{x}" y="{y}" width="12" height="12" rx="3" fill="{s.radial("#90A4AE", 0.4, -0.3)}" stroke="#455A64" stroke-width="1.2"/>'
                  f'<circle cx="{x + 6}" cy="{y + 6}" r="1.6" fill="#37474F"/>')
    if stage <= 3:
        s.add(f'<path d="M22 {20 + stage * 3} l5 7 l-3 6 l6 5" stroke="{dark}" stroke-width="1.6" fill="none" stroke-linejoin="round"/>')
    return s


def iron_box():
    s = Svg(S, S)
    base = '#78909C'
    s.shadow(C, 64, 27, 3.5)
    s.add(f'<rect x="6" y="6" width="58" height="58" rx="6" fill="{s.radial(base, 0.4, -0.35)}" stroke="#37474F" stroke-width="2.5"/>')
    s.add(f'<rect x="13" y="13" width="44" height="44" rx="4" fill="none" stroke="{shade(base, -0.3)}" stroke-width="2"/>')
    for (x, y) in [(11, 11), (59, 11), (11, 59), (59, 59), (35, 11), (35, 59), (11, 35), (59, 35)]:
        s.add(f'<circle cx="{x}" cy="{y}" r="2.4" fill="{shade(base, 0.4)}" stroke="#37474F" stroke-width="1"/>')
    s.add(f'<path d="M28 31 v-4 a7 7 0 0 1 14 0 v4" stroke="#37474F" stroke-width="3" fill="none"/>'
          f'<rect x="25" y="31" width="20" height="15" rx="3" fill="{s.radial("#FFCA28", 0.4, -0.3)}" stroke="#8D6E00" stroke-width="1.5"/>'
          f'<circle cx="35" cy="37" r="2" fill="#5D4037"/><rect x="34" y="37" width="2" height="5" fill="#5D4037"/>')
    s.spec(16, 14, 6, 2.5, -20, 0.5)
    return s


def plate():
    s = Svg(S, S)
    s.shadow(C, 63, 26, 4)
    s.add(f'<circle cx="35" cy="35" r="28" fill="{s.radial("#FFFFFF", 0, -0.12)}" stroke="#90A4AE" stroke-width="2"/>')
    s.add('<circle cx="35" cy="35" r="24" fill="none" stroke="#3F6FD8" stroke-width="2.5"/>')
    s.add('<circle cx="35" cy="35" r="16" fill="#F5F7FA" stroke="#CFD8DC" stroke-width="1.5"/>')
    for k in range(12):
        a = math.radians(k * 30)
        s.add(f'<circle cx="{35 + 20.5 * math.cos(a):.2f}" cy="{35 + 20.5 * math.sin(a):.2f}" r="1.4" fill="#3F6FD8"/>')
    s.spec(22, 19, 7, 3)
    return s


def soap():
    s = Svg(S, S)
    base = '#F48FB1'
    s.shadow(C, 62, 26, 4)
    s.add(f'<rect x="9" y="24" width="52" height="32" rx="12" fill="{s.radial(base, 0.5, -0.25)}" stroke="{outline(base)}" stroke-width="2"/>')
    s.add(f'<rect x="15" y="29" width="40" height="20" rx="8" fill="none" stroke="{shade(base, 0.45)}" stroke-width="2"/>')
    for (x, y, r) in [(20, 20, 8), (31, 16, 10), (44, 19, 8), (53, 24, 5), (13, 26, 5)]:
        s.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{s.radial("#FFFFFF", 0, -0.08)}" stroke="#D7E3EC" stroke-width="1"/>')
    s.spec(28, 13, 3, 1.5)
    return s


def ice_gem():
    s = Svg(S, S)
    base = '#81D4FA'
    s.shadow(C, 63, 24, 4)
    s.add(f'<path d="M14 22 L35 11 L57 22 L57 48 L35 60 L14 48 Z" fill="{s.radial(base, 0.6, -0.2)}" stroke="{shade(base, -0.4)}" '
          f'stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<path d="M14 22 L35 33 L57 22 M35 33 L35 60" stroke="#FFFFFF" stroke-width="1.8" opacity="0.7" fill="none"/>')
    s.add(f'<path d="M35 11 L57 22 L35 33 L14 22 Z" fill="#FFFFFF" opacity="0.45"/>')
    s.add('<path d="M42 40 l6 -3 M44 46 l4 -2" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" opacity="0.8"/>')
    s.spec(25, 20, 5, 2, -25)
    return s


def herb_pot():
    s = Svg(S, S)
    pot = '#D5703A'
    s.shadow(C, 64, 20, 3.5)
    leaf = '#43A047'
    for (x, y, a) in [(24, 24, -40), (46, 24, 40), (35, 16, 0), (29, 30, -15), (41, 30, 15), (18, 30, -65), (52, 30, 65)]:
        s.add(f'<ellipse cx="{x}" cy="{y}" rx="6" ry="11" fill="{s.radial(leaf, 0.35, -0.25)}" stroke="{outline(leaf)}" '
              f'stroke-width="1.3" transform="rotate({a} {x} {y})"/>')
    s.add(f'<path d="M17 38 L53 38 L48 62 L22 62 Z" fill="{s.radial(pot, 0.35, -0.25)}" stroke="{outline(pot)}" stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<rect x="13" y="34" width="44" height="9" rx="3" fill="{s.radial(pot, 0.45, -0.15)}" stroke="{outline(pot)}" stroke-width="2"/>')
    s.spec(21, 37, 4, 1.5, 0, 0.6)
    return s


def jam():
    s = Svg(S, S)
    base = '#8E1E3C'
    s.shadow(C, 62, 25, 4, 0.3)
    s.add(f'<path d="M12 44 C6 30 16 16 30 17 C38 10 54 14 57 26 C66 32 64 48 54 52 C52 60 40 62 34 56 C26 62 14 58 14 52 C8 52 8 46 12 44 Z" '
          f'fill="{s.radial(base, 0.4, -0.35)}" stroke="{shade(base, -0.45)}" stroke-width="2"/>')
    s.add(f'<path d="M18 54 q2 8 6 6 M46 56 q1 7 5 5" stroke="{base}" stroke-width="4" stroke-linecap="round" fill="none"/>')
    s.add(f'<ellipse cx="28" cy="30" rx="8" ry="4" fill="#FFFFFF" opacity="0.35" transform="rotate(-25 28 30)"/>')
    s.spec(24, 27, 3, 1.6)
    s.spec(45, 23, 2, 1.2)
    return s


def jam_jar():
    s = Svg(S, S)
    glass = '#8E1E3C'
    s.shadow(C, 64, 20, 3.5)
    s.add(f'<path d="M18 22 L52 22 Q56 22 56 28 L56 56 Q56 62 50 62 L20 62 Q14 62 14 56 L14 28 Q14 22 18 22 Z" '
          f'fill="{s.radial(glass, 0.4, -0.35)}" stroke="{shade(glass, -0.45)}" stroke-width="2"/>')
    s.add(f'<rect x="15" y="8" width="40" height="14" rx="3" fill="{s.radial("#E53935", 0.4, -0.3)}" stroke="#8E1A17" stroke-width="2"/>')
    for x in range(19, 55, 8):
        s.add(f'<path d="M{x} 8 l4 14" stroke="#FFFFFF" stroke-width="3" opacity="0.7"/>')
    s.add(f'<rect x="22" y="34" width="26" height="16" rx="3" fill="#FFF4DC" stroke="#A86B3C" stroke-width="1.2"/>'
          f'<path d="M27 42 h16" stroke="#A86B3C" stroke-width="2" stroke-linecap="round"/>')
    s.add('<rect x="18" y="27" width="5" height="28" rx="2.5" fill="#FFFFFF" opacity="0.35"/>')
    return s


def old_shoe(frame):
    s = Svg(S, S)
    base = '#8D6E63'
    s.shadow(C, 64, 24, 3.5)
    s.add(f'<g transform="rotate({[0, 5, 10, 15][frame] - 7} 35 60)">')
    s.add(f'<path d="M16 14 L34 14 L36 36 C46 36 60 40 62 50 L62 56 L10 56 L12 36 Z" fill="{s.radial(base, 0.35, -0.35)}" '
          f'stroke="{outline(base)}" stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<rect x="8" y="54" width="56" height="7" rx="3" fill="#4E342E"/>')
    s.add(f'<path d="M16 14 L34 14 L34 19 L16 19 Z" fill="{shade(base, -0.3)}"/>')
    for y in (24, 30, 36):
        s.add(f'<path d="M20 {y} L31 {y + 2} M20 {y + 2} L31 {y}" stroke="#FFF4DC" stroke-width="1.6"/>')
    s.add(f'<path d="M40 44 q4 3 9 1" stroke="{shade(base, -0.4)}" stroke-width="1.5" fill="none"/>'
          f'<circle cx="48" cy="49" r="2.5" fill="{shade(base, -0.4)}" opacity="0.5"/>')
    s.spec(20, 25, 2, 4, 0, 0.5)
    s.add('</g>')
    return s


def old_sock(frame):
    s = Svg(S, S)
    base = '#E0E0E0'
    s.shadow(C, 64, 20, 3.5)
    s.add(f'<g transform="rotate({[0, 5, 10, 15][frame] - 7} 30 10)">')
    path = 'M20 8 L40 8 L40 40 C40 46 44 48 52 50 C60 52 60 62 52 63 L30 63 C22 63 20 56 20 50 Z'
    s.add(f'<path d="{path}" fill="{s.radial(base, 0.4, -0.2)}" stroke="#757575" stroke-width="2" stroke-linejoin="round"/>')
    for y, c in [(14, '#E53935'), (24, '#3F6FD8'), (34, '#E53935')]:
        s.add(f'<rect x="21" y="{y}" width="18" height="5" fill="{c}" opacity="0.85"/>')
    s.add(f'<rect x="18" y="5" width="24" height="7" rx="2" fill="{s.radial("#BDBDBD", 0.3, -0.2)}" stroke="#757575" stroke-width="1.5"/>')
    s.add('<circle cx="47" cy="55" r="3.5" fill="#FFE0B2" stroke="#9E9E9E" stroke-width="1"/>')
    s.add('</g>')
    return s


def shoe(colour):
    s = Svg(S, S)
    base = colour
    s.shadow(C, 64, 26, 3.5)
    s.add(f'<path d="M8 40 C8 33 16 32 22 38 C30 46 40 46 48 38 L58 30 C62 28 64 32 63 36 L63 48 L58 48 L56 42 C50 50 40 56 26 56 '
          f'L12 56 C9 56 8 52 8 48 Z" fill="{s.radial(base, 0.45, -0.35)}" stroke="{outline(base) if base != "#263238" else "#000000"}" '
          f'stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<path d="M57 44 L59 62 L55 62 Z" fill="{shade(base, -0.3)}" stroke="{shade(base, -0.5)}" stroke-width="1.5"/>')
    s.add(f'<path d="M12 54 L30 54" stroke="{shade(base, -0.35)}" stroke-width="2"/>')
    s.add(f'<circle cx="24" cy="40" r="3.5" fill="#F2C94C" stroke="#8D6E00" stroke-width="1"/>')
    s.spec(15, 41, 4, 2, -20, 0.7)
    s.spec(50, 37, 3, 1.5, -40, 0.6)
    return s


def ring(frame):
    s = Svg(S, S)
    gold = '#F2C94C'
    s.shadow(C, 64, 20, 3.5)
    s.add(f'<ellipse cx="35" cy="44" rx="20" ry="17" fill="none" stroke="{shade(gold, -0.45)}" stroke-width="9"/>')
    s.add(f'<ellipse cx="35" cy="44" rx="20" ry="17" fill="none" stroke="{s.linear([(0, shade(gold, 0.5)), (0.5, gold), (1, shade(gold, -0.3))], 0, 0, 1, 1)}" stroke-width="6"/>')
    gem = '#E91E63'
    s.add(f'<path d="M25 22 L29 14 L41 14 L45 22 L35 32 Z" fill="{s.radial(gem, 0.6, -0.3)}" stroke="{shade(gem, -0.5)}" stroke-width="1.5" stroke-linejoin="round"/>')
    s.add(f'<path d="M25 22 L45 22 M29 14 L33 22 L35 32 M41 14 L37 22" stroke="#FFFFFF" stroke-width="0.8" opacity="0.6" fill="none"/>')
    s.spec(19, 36, 3, 1.5, -60, 0.8)
    if frame:
        x, y = [(0, 0), (31, 17), (40, 40), (52, 48)][frame]
        s.add(f'<polygon points="{star_points(x, y, 9, 1.6, 4, -90)}" fill="#FFFFFF"/><circle cx="{x}" cy="{y}" r="2.5" fill="#FFFFFF"/>')
    return s


def machine(stage):
    """A stand mixer whose lamps count the stages left (machine has none lit)."""
    s = Svg(S, S)
    body = '#4FC3F7' if stage == 0 else '#EF5350'
    body = ['#4FC3F7', '#66BB6A', '#FFCA28', '#FFA726', '#EF5350', '#AB47BC'][stage]
    s.shadow(C, 64, 26, 3.5)
    s.add(f'<path d="M14 58 L14 22 C14 12 22 8 32 8 L52 8 C58 8 60 12 60 18 L60 24 L28 24 L28 58 Z" '
          f'fill="{s.radial(body, 0.45, -0.3)}" stroke="{outline(body)}" stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<path d="M30 36 L58 36 L54 56 L34 56 Z" fill="{s.radial("#CFD8DC", 0.5, -0.25)}" stroke="#607D8B" stroke-width="2" stroke-linejoin="round"/>')
    s.add(f'<path d="M44 24 L44 34 M40 34 q4 6 8 0" stroke="#607D8B" stroke-width="2.5" fill="none" stroke-linecap="round"/>')
    s.add(f'<rect x="10" y="56" width="52" height="7" rx="3" fill="{shade(body, -0.35)}"/>')
    for i in range(5):
        lit = i < stage
        s.add(f'<circle cx="{19}" cy="{48 - i * 6}" r="2.3" fill="{"#FFF59D" if lit else shade(body, -0.35)}" '
              f'stroke="{shade(body, -0.5)}" stroke-width="0.8"/>')
    s.spec(22, 15, 5, 2.5, -30, 0.7)
    return s


def pieces():
    out = {
        'gem_red': tomato(), 'gem_blue': blueberry(), 'gem_green': lime(), 'gem_yellow': cheese(),
        'gem_purple': grapes(), 'gem_orange': carrot(), 'gem_fly': fly_gem(), 'gem_worm': worm(), 'gem_snail': snail(),
        'gem_any': any_gem(), 'gem_box_99': iron_box(), 'gem_plate': plate(), 'gem_soap': soap(), 'gem_ice': ice_gem(),
        'gem_bush': herb_pot(), 'gem_spreader': jam(), 'gem_spreader_lock': jam_jar(),
        'gem_shoe_black': shoe('#263238'), 'gem_shoe_red': shoe('#C62828'),
    }
    out['gem_bomb'] = colour_bomb(0)
    for f in range(1, 5):
        out[f'gem_bomb_{f}'] = colour_bomb(f)
    for n in range(1, 6):
        out[f'gem_box_{n}'] = crate(n)
    out['gem_oldshoes'] = old_shoe(0)
    out['gem_oldsock1'] = old_sock(0)
    out['gem_ring'] = ring(0)
    for f in range(1, 4):
        out[f'gem_oldshoes_{f}'] = old_shoe(f)
        out[f'gem_oldsock1_{f}'] = old_sock(f)
        out[f'gem_ring_{f}'] = ring(f)
    out['gem_machine'] = machine(0)
    for n in range(1, 6):
        out[f'gem_machine_{n}'] = machine(n)
    return out
