"""The main atlas (faces, buttons, icons) and the single textures (board backdrops, recipes)."""
import math

from svgkit import Svg, shade, star_points

CREAM, WOOD, BROWN, GREEN, BLUE, RED, GOLD = '#FFF4DC', '#A86B3C', '#4A2C17', '#4CAF50', '#2F80ED', '#E53935', '#F2C94C'


def granny(angry):
    s = Svg(160, 160)
    skin = '#F5C9A0'
    s.add(f'<circle cx="80" cy="46" r="30" fill="{s.radial("#ECEFF1", 0.4, -0.25)}" stroke="#90A4AE" stroke-width="2.5"/>')  # bun
    s.add(f'<ellipse cx="80" cy="88" rx="52" ry="56" fill="{s.radial("#ECEFF1", 0.4, -0.25)}" stroke="#90A4AE" stroke-width="2.5"/>')  # hair
    s.add(f'<ellipse cx="80" cy="96" rx="42" ry="46" fill="{s.radial(skin, 0.35, -0.2)}" stroke="{shade(skin, -0.4)}" stroke-width="2.5"/>')
    s.add(f'<path d="M40 70 Q80 40 120 70 Q110 58 80 56 Q50 58 40 70 Z" fill="#ECEFF1" stroke="#90A4AE" stroke-width="2"/>')
    for x in (62, 98):
        s.add(f'<circle cx="{x}" cy="94" r="13" fill="#FFFFFF" fill-opacity="0.4" stroke="#6D4C41" stroke-width="3"/>')
        s.add(f'<circle cx="{x}" cy="95" r="4" fill="#3E2723"/>')
    s.add('<path d="M75 94 H85" stroke="#6D4C41" stroke-width="3"/>')
    if angry:
        s.add('<path d="M50 76 L72 84 M110 76 L88 84" stroke="#6D4C41" stroke-width="4" stroke-linecap="round"/>')
        s.add('<path d="M64 126 Q80 116 96 126" stroke="#8D3B2B" stroke-width="4" fill="none" stroke-linecap="round"/>')
    else:
        s.add('<path d="M52 78 Q62 72 72 78 M88 78 Q98 72 108 78" stroke="#9E9E9E" stroke-width="3.5" fill="none" stroke-linecap="round"/>')
        s.add('<path d="M62 118 Q80 134 98 118" stroke="#8D3B2B" stroke-width="4" fill="none" stroke-linecap="round"/>')
        for x in (50, 110):
            s.add(f'<circle cx="{x}" cy="112" r="7" fill="#F48FB1" opacity="0.55"/>')
    return s


def avatar():
    s = Svg(64, 64)
    s.add(f'<rect x="1" y="1" width="62" height="62" rx="10" fill="{s.linear([(0, "#BBDEFB"), (1, "#90CAF9")])}" stroke="#5C8FD6" stroke-width="2"/>')
    s.add('<circle cx="32" cy="25" r="11" fill="#FFFFFF"/><path d="M12 58 Q12 38 32 38 Q52 38 52 58 Z" fill="#FFFFFF"/>')
    return s


def check_unchecked():
    # A text field's box: 12 px corners around an 18 x 19 stretchable centre, edge to edge so
    # that packing trims nothing.
    s = Svg(42, 43)
    s.add(f'<rect x="1.5" y="1.5" width="39" height="40" rx="10" fill="{s.linear([(0, "#FFFDF7"), (1, CREAM)])}" stroke="{WOOD}" stroke-width="3"/>')
    s.add(f'<path d="M11 6 H31" stroke="{shade(CREAM, -0.12)}" stroke-width="2" stroke-linecap="round"/>')
    return s


def game_type_score():
    s = Svg(110, 110)
    s.add(f'<path d="M30 16 H80 V44 Q80 70 55 72 Q30 70 30 44 Z" fill="{s.radial(GOLD, 0.5, -0.3)}" stroke="{shade(GOLD, -0.5)}" stroke-width="3"/>')
    s.add(f'<path d="M30 24 H16 Q16 48 34 52 M80 24 H94 Q94 48 76 52" stroke="{shade(GOLD, -0.3)}" stroke-width="6" fill="none"/>')
    s.add(f'<rect x="47" y="72" width="16" height="14" fill="{shade(GOLD, -0.2)}"/><rect x="32" y="86" width="46" height="14" rx="4" fill="{s.radial(WOOD, 0.4, -0.3)}" stroke="{shade(WOOD, -0.45)}" stroke-width="2"/>')
    s.add(f'<polygon points="{star_points(55, 40, 15, 6)}" fill="#FFFFFF" opacity="0.9"/>')
    return s


def popup_button(style):
    # 56 px caps and a 160 px stretchable middle.
    face, edge = {'green': (GREEN, None), 'blue': (BLUE, None), 'beige': ('#F3DDB0', WOOD), 'white': ('#FFFFFF', '#B0BEC5'),
                  'fb': ('#4267B2', None)}[style]
    edge = edge or shade(face, -0.4)
    s = Svg(272, 92)
    s.add(f'<rect x="4" y="12" width="264" height="76" rx="34" fill="{shade(face, -0.45)}"/>')
    s.add(f'<rect x="4" y="6" width="264" height="76" rx="34" fill="{s.linear([(0, shade(face, 0.35)), (1, face)])}" stroke="{edge}" stroke-width="3"/>')
    s.add('<path d="M36 18 H236" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.55"/>')
    if style == 'fb':
        s.add('<rect x="20" y="26" width="36" height="36" rx="8" fill="#FFFFFF"/>'
              '<path d="M44 34 h-5 q-4 0 -4 4 v6 h-4 v6 h4 v12 h6 v-12 h5 l1 -6 h-6 v-4 q0 -2 2 -2 h3 Z" fill="#4267B2"/>')
    return s


def backdrop(episode):
    wall, tile = {0: ('#FCE4D6', '#F8D3BD'), 1: ('#DFF1E3', '#C9E7D0'), 10000: ('#E3E9FB', '#CDD8F5')}[episode]
    s = Svg(720, 1280)
    s.add(f'<rect width="720" height="1280" fill="{wall}"/>')
    for y in range(0, 1280, 80):
        for x in range(0, 720, 80):
            if (x + y) // 80 % 2 == 0:
                s.add(f'<rect x="{x + 2}" y="{y + 2}" width="76" height="76" rx="6" fill="{tile}"/>')
    s.add(f'<rect y="1080" width="720" height="200" fill="{s.linear([(0, shade(WOOD, 0.1)), (1, shade(WOOD, -0.3))])}"/>')
    s.add(f'<rect y="1070" width="720" height="16" fill="{shade(WOOD, -0.35)}"/>')
    s.add(f'<rect width="720" height="1280" fill="{s.linear([(0, "#FFFFFF", 0.25), (0.5, "#FFFFFF", 0), (1, "#000000", 0.12)])}"/>')
    return s


def recipe(name):
    s = Svg(200, 200)
    s.shadow(100, 176, 76, 10, 0.25)
    s.add(f'<ellipse cx="100" cy="160" rx="88" ry="24" fill="{s.radial("#FFFFFF", 0, -0.1)}" stroke="#B0BEC5" stroke-width="3"/>')
    dough, icing = '#E0A96D', None
    draw = {
        'muffin': lambda: (s.add(f'<path d="M52 110 L148 110 L136 160 L64 160 Z" fill="{s.radial("#EF9A9A", 0.4, -0.3)}" stroke="#B24A4A" stroke-width="3"/>'),
                           s.add(f'<path d="M42 112 Q40 60 100 56 Q160 60 158 112 Z" fill="{s.radial("#8D5524", 0.4, -0.3)}" stroke="#4E2E12" stroke-width="3"/>'),
                           [s.add(f'<circle cx="{x}" cy="{y}" r="5" fill="#3E2723"/>') for x, y in ((74, 86), (104, 74), (128, 92), (92, 98))]),
        'cake': lambda: (s.add(f'<rect x="40" y="86" width="120" height="70" rx="10" fill="{s.radial("#F8BBD0", 0.4, -0.25)}" stroke="#C2185B" stroke-width="3"/>'),
                         s.add('<path d="M40 100 Q60 116 80 100 Q100 116 120 100 Q140 116 160 100 V94 H40 Z" fill="#FFFFFF"/>'),
                         s.add(f'<circle cx="100" cy="74" r="14" fill="{s.radial(RED, 0.5, -0.3)}"/><path d="M100 60 q4 -10 12 -12" stroke="#43A047" stroke-width="3" fill="none"/>')),
        'donut': lambda: (s.add(f'<circle cx="100" cy="118" r="58" fill="{s.radial("#E0A96D", 0.35, -0.3)}" stroke="#8D5524" stroke-width="3"/>'),
                          s.add(f'<path d="M50 110 Q52 68 100 66 Q150 68 152 112 Q140 130 120 124 Q100 140 80 126 Q60 132 50 110 Z" fill="{s.radial("#F06292", 0.4, -0.2)}"/>'),
                          s.add('<circle cx="100" cy="114" r="18" fill="#FFFFFF" stroke="#8D5524" stroke-width="3"/>'),
                          [s.add(f'<rect x="{x}" y="{y}" width="10" height="3" rx="1.5" fill="{c}" transform="rotate({a} {x} {y})"/>')
                           for x, y, c, a in ((70, 90, "#FFF176", 20), (122, 86, "#81D4FA", -30), (132, 108, "#FFFFFF", 60), (64, 112, "#AED581", -10), (100, 80, "#FFFFFF", 0))]),
        'cookie': lambda: (s.add(f'<circle cx="100" cy="118" r="56" fill="{s.radial("#D9A066", 0.35, -0.3)}" stroke="#8D5524" stroke-width="3"/>'),
                           [s.add(f'<circle cx="{x}" cy="{y}" r="7" fill="#4E342E"/>') for x, y in ((76, 100), (118, 94), (96, 126), (130, 130), (70, 140), (104, 150))]),
        'pie': lambda: (s.add(f'<path d="M36 130 Q100 60 164 130 Z" fill="{s.radial("#E0A96D", 0.35, -0.3)}" stroke="#8D5524" stroke-width="3"/>'),
                        s.add(f'<rect x="34" y="128" width="132" height="26" rx="10" fill="{s.radial("#C68642", 0.3, -0.3)}" stroke="#8D5524" stroke-width="3"/>'),
                        [s.add(f'<path d="M{x} 126 Q{x + 10} 104 {x + 20} 126" stroke="#8D5524" stroke-width="3" fill="none"/>') for x in (60, 90, 120)]),
        'tart': lambda: (s.add(f'<ellipse cx="100" cy="132" rx="70" ry="28" fill="{s.radial("#E0A96D", 0.35, -0.3)}" stroke="#8D5524" stroke-width="3"/>'),
                         s.add('<ellipse cx="100" cy="124" rx="58" ry="20" fill="#FFE082"/>'),
                         [s.add(f'<circle cx="{x}" cy="{y}" r="10" fill="{s.radial(c, 0.5, -0.3)}"/>') for x, y, c in ((74, 122, RED), (100, 116, "#8E44AD"), (126, 124, RED), (100, 132, "#3F6FD8"))]),
        'eclair': lambda: (s.add(f'<rect x="30" y="100" width="140" height="46" rx="23" fill="{s.radial("#E0A96D", 0.35, -0.3)}" stroke="#8D5524" stroke-width="3"/>'),
                           s.add(f'<rect x="34" y="96" width="132" height="26" rx="13" fill="{s.radial("#5D4037", 0.4, -0.3)}"/>')),
        'waffle': lambda: (s.add(f'<rect x="44" y="70" width="112" height="90" rx="12" fill="{s.radial(GOLD, 0.3, -0.3)}" stroke="#A0701C" stroke-width="3"/>'),
                           [s.add(f'<path d="M{x} 74 V156" stroke="#C9932E" stroke-width="5"/>') for x in (72, 100, 128)],
                           [s.add(f'<path d="M48 {y} H152" stroke="#C9932E" stroke-width="5"/>') for y in (96, 120, 144)]),
        'bagel': lambda: (s.add(f'<circle cx="100" cy="120" r="56" fill="{s.radial("#C68642", 0.4, -0.3)}" stroke="#7A4A1E" stroke-width="3"/>'),
                          s.add('<circle cx="100" cy="120" r="16" fill="#FFFFFF" stroke="#7A4A1E" stroke-width="3"/>'),
                          [s.add(f'<ellipse cx="{100 + 36 * math.cos(a):.1f}" cy="{120 + 36 * math.sin(a):.1f}" rx="3" ry="1.6" fill="#FFF8E1"/>') for a in [k * 0.7 for k in range(9)]]),
        'pretzel': lambda: (s.add('<path d="M100 150 C40 150 40 70 80 76 C110 80 120 130 100 150 C80 130 90 80 120 76 C160 70 160 150 100 150" '
                                  'stroke="#7A4A1E" stroke-width="20" fill="none" stroke-linecap="round"/>'),
                            s.add('<path d="M100 150 C40 150 40 70 80 76 C110 80 120 130 100 150 C80 130 90 80 120 76 C160 70 160 150 100 150" '
                                  'stroke="#B5763A" stroke-width="14" fill="none" stroke-linecap="round"/>')),
        'scone': lambda: (s.add(f'<path d="M48 154 Q44 96 100 90 Q156 96 152 154 Z" fill="{s.radial("#E6B673", 0.35, -0.3)}" stroke="#8D5524" stroke-width="3"/>'),
                          s.add('<path d="M56 118 Q100 100 144 118 Q140 104 100 100 Q60 104 56 118 Z" fill="#FFFFFF"/>'),
                          s.add(f'<circle cx="100" cy="96" r="12" fill="{s.radial(RED, 0.5, -0.3)}"/>')),
        'strudel': lambda: (s.add(f'<rect x="30" y="96" width="140" height="56" rx="20" fill="{s.radial("#E6B673", 0.35, -0.3)}" stroke="#8D5524" stroke-width="3"/>'),
                            [s.add(f'<path d="M{x} 100 L{x - 14} 148" stroke="#8D5524" stroke-width="3"/>') for x in (70, 100, 130, 160)],
                            [s.add(f'<circle cx="{x}" cy="{y}" r="2" fill="#FFFFFF"/>') for x, y in ((50, 104), (80, 110), (110, 104), (140, 112), (96, 120))]),
        'brioche': lambda: (s.add(f'<path d="M44 156 Q40 110 100 104 Q160 110 156 156 Z" fill="{s.radial("#D9903F", 0.4, -0.3)}" stroke="#7A4A1E" stroke-width="3"/>'),
                            s.add(f'<circle cx="100" cy="92" r="24" fill="{s.radial("#D9903F", 0.45, -0.3)}" stroke="#7A4A1E" stroke-width="3"/>')),
        'crumble': lambda: (s.add(f'<path d="M40 120 H160 L150 160 H50 Z" fill="{s.radial("#FFFFFF", 0, -0.15)}" stroke="#90A4AE" stroke-width="3"/>'),
                            [s.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{s.radial("#E6B673", 0.4, -0.3)}" stroke="#8D5524" stroke-width="1.5"/>')
                             for x, y, r in ((60, 116, 12), (84, 108, 14), (110, 110, 13), (136, 116, 12), (72, 124, 9), (122, 124, 10), (98, 122, 10))]),
    }
    draw[name]()
    return s
