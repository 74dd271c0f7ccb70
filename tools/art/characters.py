"""The shop's characters: body parts in the atlas "characters/characters", one skeleton per character
(characters/skeleton_<n>.xml) and the head and seat anchors of characters.json.

Every character shares one rig, standing on its origin (y grows downwards, so the figure lies above
0): legs from the hips, a torso on the hips, a head on the torso's neck, arms at the shoulders, and
face parts (eyes, brows, mouth) on the head that the animations swap. Character 0 is the seller.
"""
import json

from svgkit import Svg, shade

BROWN = '#4A2C17'
SKINS = {'light': '#F5C9A0', 'fair': '#F1C27D', 'tan': '#C68642', 'dark': '#8D5524'}

# type: (armature name, skin, hair colour, hair style, top, bottom, shoe, hat, details, size)
CHARACTERS = [
    ('seller', 'light', '#6D4C41', 'short', '#FFFFFF', '#5D6D7E', '#4E342E', 'chef', ('apron', 'mustache'), 1.05),
    ('young_woman', 'fair', '#8D5A2B', 'long', '#EC6F9A', '#EC6F9A', '#B0415F', None, ('dress', 'blush'), 1.0),
    ('old_man', 'light', '#CFD8DC', 'bald', '#6E9E4F', '#6D5A47', '#3E2723', 'flatcap', ('glasses', 'buttons'), 0.97),
    ('girl', 'fair', '#F2C14E', 'pigtails', '#FBC02D', '#3F6FD8', '#C62828', None, ('skirt', 'freckles'), 0.84),
    ('businessman', 'tan', '#2B2B2B', 'short', '#34495E', '#34495E', '#1B1B1B', None, ('tie',), 1.07),
    ('granny', 'light', '#ECEFF1', 'bun', '#8E44AD', '#7D5BA6', '#5D4037', None, ('shawl', 'glasses', 'blush'), 0.92),
    ('boy', 'dark', '#2B1B12', 'short', '#FB8C00', '#546E7A', '#263238', 'cap', ('hoodie',), 0.86),
    ('lady', 'fair', '#C0392B', 'long', '#1E9C8F', '#1E9C8F', '#5D4037', 'brim', ('coat', 'blush'), 1.0),
]
HAT_COLOURS = {'chef': '#FFFFFF', 'flatcap': '#78909C', 'cap': '#2F80ED', 'brim': '#F3DDB0'}

# The rig, in the figure's points.
HIP_Y, LEG_X, SHOULDER_X, SHOULDER_Y, NECK_Y = -108, 15, 42, -86, -94
EYES_Y, BROWS_Y, MOUTH_Y = -56, -76, -30


def outline(c):
    return shade(c, -0.4)


def leg(ch):
    _, skin, _, _, top, bottom, shoe, _, details, _ = ch
    s = Svg(34, 122)
    if 'dress' in details or 'skirt' in details or 'coat' in details:
        # Bare legs under a dress or skirt, dark tights under a coat.
        c = '#5D4037' if 'coat' in details else SKINS[skin]
        s.add(f'<rect x="8" y="4" width="18" height="96" rx="9" fill="{s.radial(c, 0.3, -0.2)}" stroke="{outline(c)}" stroke-width="2"/>')
    else:
        s.add(f'<rect x="6" y="2" width="22" height="98" rx="10" fill="{s.radial(bottom, 0.35, -0.3)}" stroke="{outline(bottom)}" stroke-width="2"/>')
    s.add(f'<path d="M4 116 Q4 100 17 100 Q31 100 32 110 Q33 118 26 118 H8 Q4 118 4 116 Z" fill="{s.radial(shoe, 0.5, -0.3)}" stroke="{outline(shoe)}" stroke-width="2"/>')
    s.add('<ellipse cx="12" cy="105" rx="4" ry="2" fill="#FFFFFF" opacity="0.5"/>')
    return s


def arm(ch):
    _, skin, _, _, top, _, _, _, details, _ = ch
    s = Svg(30, 98)
    sleeve = top
    s.add(f'<rect x="4" y="2" width="22" height="70" rx="11" fill="{s.radial(sleeve, 0.35, -0.3)}" stroke="{outline(sleeve)}" stroke-width="2"/>')
    if 'hoodie' in details or 'coat' in details:
        s.add(f'<rect x="4" y="60" width="22" height="10" rx="4" fill="{shade(sleeve, -0.15)}"/>')
    s.add(f'<circle cx="15" cy="83" r="11" fill="{s.radial(SKINS[skin], 0.35, -0.2)}" stroke="{outline(SKINS[skin])}" stroke-width="2"/>')
    return s


def body(ch):
    _, skin, _, _, top, bottom, _, _, details, _ = ch
    s = Svg(110, 122)
    flare = 'dress' in details or 'coat' in details
    if flare:
        path = 'M28 14 Q55 6 82 14 Q94 18 94 34 L102 112 Q55 124 8 112 L16 34 Q16 18 28 14 Z'
    else:
        path = 'M26 14 Q55 6 84 14 Q94 18 94 34 V104 Q94 114 84 114 H26 Q16 114 16 104 V34 Q16 18 26 14 Z'
    s.add(f'<path d="{path}" fill="{s.radial(top, 0.35, -0.3)}" stroke="{outline(top)}" stroke-width="2.5"/>')
    if not flare:
        s.add(f'<path d="M16 92 H94 V104 Q94 114 84 114 H26 Q16 114 16 104 Z" fill="{s.radial(bottom, 0.3, -0.3)}" stroke="{outline(bottom)}" stroke-width="2"/>')
        if 'skirt' in details:
            s.add(f'<path d="M14 90 H96 L104 116 Q55 124 6 116 Z" fill="{s.radial(bottom, 0.35, -0.3)}" stroke="{outline(bottom)}" stroke-width="2"/>')
    s.add(f'<path d="M44 10 Q55 22 66 10" fill="{s.radial(SKINS[skin], 0.3, -0.2)}" stroke="{outline(SKINS[skin])}" stroke-width="2"/>')
    if 'apron' in details:
        s.add('<path d="M34 36 H76 V110 Q55 116 34 110 Z" fill="#F5F5F5" stroke="#B0BEC5" stroke-width="2"/>')
        s.add('<rect x="44" y="70" width="22" height="14" rx="3" fill="none" stroke="#B0BEC5" stroke-width="2"/>')
        s.add('<path d="M42 14 L55 28 L68 14 L62 30 H48 Z" fill="#E53935" stroke="#8E1F1C" stroke-width="1.5"/>')
    if 'tie' in details:
        s.add('<path d="M42 12 L55 30 L68 12" fill="#FFFFFF" stroke="#B0BEC5" stroke-width="1.5"/>')
        s.add('<path d="M51 22 H59 L62 28 L57 70 L55 74 L53 70 L48 28 Z" fill="#E53935" stroke="#8E1F1C" stroke-width="1.5"/>')
        s.add(f'<path d="M40 14 L50 60 M70 14 L60 60" stroke="{shade(top, -0.35)}" stroke-width="3" fill="none"/>')
    if 'buttons' in details:
        s.add(f'<path d="M55 26 V92" stroke="{shade(top, -0.35)}" stroke-width="2"/>')
        for y in (40, 58, 76):
            s.add(f'<circle cx="60" cy="{y}" r="3" fill="{shade(top, -0.45)}"/>')
    if 'shawl' in details:
        s.add('<path d="M18 26 Q55 60 92 26 Q94 40 86 46 Q55 74 24 46 Q16 40 18 26 Z" fill="#F3DDB0" stroke="#A86B3C" stroke-width="2"/>')
        s.add('<path d="M50 56 L46 78 M60 56 L64 78" stroke="#A86B3C" stroke-width="2"/>')
    if 'hoodie' in details:
        s.add(f'<path d="M30 74 H80 L76 92 H34 Z" fill="{shade(top, -0.12)}" stroke="{outline(top)}" stroke-width="2"/>')
        s.add('<path d="M48 18 L46 40 M62 18 L64 40" stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round"/>')
    if 'dress' in details:
        s.add(f'<path d="M22 60 Q55 70 88 60" stroke="{shade(top, 0.5)}" stroke-width="5" fill="none"/>')
        for x in (36, 55, 74):
            s.add(f'<circle cx="{x}" cy="90" r="4" fill="#FFFFFF" opacity="0.8"/>')
    if 'coat' in details:
        s.add(f'<path d="M55 20 V114" stroke="{shade(top, -0.35)}" stroke-width="2"/>')
        for y in (44, 66, 88):
            s.add(f'<circle cx="49" cy="{y}" r="3.2" fill="#F2C94C" stroke="#A07B16" stroke-width="1"/>')
        s.add(f'<path d="M40 14 L55 36 L70 14" fill="{shade(top, 0.25)}" stroke="{outline(top)}" stroke-width="2"/>')
    s.add('<ellipse cx="36" cy="30" rx="10" ry="5" fill="#FFFFFF" opacity="0.25" transform="rotate(-25 36 30)"/>')
    return s


def head(ch):
    _, skin, hair, style, _, _, _, hat, details, _ = ch
    sk = SKINS[skin]
    s = Svg(110, 122)
    for x in (13, 97):
        s.add(f'<ellipse cx="{x}" cy="64" rx="9" ry="11" fill="{s.radial(sk, 0.3, -0.2)}" stroke="{outline(sk)}" stroke-width="2"/>')
    s.add(f'<ellipse cx="55" cy="62" rx="42" ry="46" fill="{s.radial(sk, 0.35, -0.2)}" stroke="{outline(sk)}" stroke-width="2.5"/>')
    if style in ('short', 'long', 'pigtails', 'bun'):
        s.add(f'<path d="M13 62 Q10 14 55 14 Q100 14 97 62 Q92 40 76 34 Q60 44 34 36 Q18 42 13 62 Z" fill="{s.radial(hair, 0.35, -0.3)}" stroke="{outline(hair)}" stroke-width="2"/>')
    elif style == 'bald':
        s.add(f'<path d="M12 64 Q12 44 22 40 Q18 56 20 70 Z M98 64 Q98 44 88 40 Q92 56 90 70 Z" fill="{hair}" stroke="{outline(hair)}" stroke-width="1.5"/>')
        s.add('<ellipse cx="40" cy="30" rx="10" ry="5" fill="#FFFFFF" opacity="0.4" transform="rotate(-20 40 30)"/>')
    if 'freckles' in details:
        for x, y in ((32, 80), (37, 84), (28, 86), (78, 80), (73, 84), (82, 86)):
            s.add(f'<circle cx="{x}" cy="{y}" r="1.6" fill="#B5651D" opacity="0.7"/>')
    if 'blush' in details or 'freckles' in details:
        for x in (30, 80):
            s.add(f'<ellipse cx="{x}" cy="80" rx="8" ry="5" fill="#F48FB1" opacity="0.5"/>')
    s.add(f'<path d="M52 68 Q55 76 58 68" stroke="{outline(sk)}" stroke-width="2.5" fill="none" stroke-linecap="round"/>')
    if 'mustache' in details:
        s.add(f'<path d="M55 84 Q44 76 34 84 Q40 92 55 87 Q70 92 76 84 Q66 76 55 84 Z" fill="{hair}" stroke="{outline(hair)}" stroke-width="1.5"/>')
    if 'glasses' in details:
        for x in (38, 72):
            s.add(f'<circle cx="{x}" cy="62" r="12" fill="#FFFFFF" fill-opacity="0.25" stroke="#5D4037" stroke-width="2.5"/>')
        s.add('<path d="M50 62 H60" stroke="#5D4037" stroke-width="2.5"/>')
    return s


def hair_back(ch):
    """Long hair, pigtails or a bun behind the head; none for the other styles."""
    _, _, hair, style, *_ = ch
    if style == 'long':
        s = Svg(130, 150)
        s.add(f'<path d="M18 60 Q14 14 65 12 Q116 14 112 60 L118 132 Q90 146 65 140 Q40 146 12 132 Z" fill="{s.radial(hair, 0.3, -0.3)}" stroke="{outline(hair)}" stroke-width="2"/>')
    elif style == 'pigtails':
        s = Svg(170, 110)
        for cx in (22, 148):
            s.add(f'<ellipse cx="{cx}" cy="60" rx="20" ry="30" fill="{s.radial(hair, 0.35, -0.3)}" stroke="{outline(hair)}" stroke-width="2"/>')
            s.add(f'<circle cx="{cx + (14 if cx < 85 else -14)}" cy="38" r="7" fill="#E53935" stroke="#8E1F1C" stroke-width="1.5"/>')
    elif style == 'bun':
        s = Svg(70, 60)
        s.add(f'<circle cx="35" cy="32" r="24" fill="{s.radial(hair, 0.4, -0.25)}" stroke="{outline(hair)}" stroke-width="2"/>')
    else:
        return None
    return s


def hat(ch):
    kind = ch[7]
    if not kind:
        return None
    c = HAT_COLOURS[kind]
    if kind == 'chef':
        s = Svg(100, 84)
        s.add(f'<path d="M22 60 Q6 50 12 32 Q18 16 34 22 Q40 4 56 8 Q72 4 76 22 Q94 18 92 38 Q92 54 78 60 Z" fill="{s.radial(c, 0.2, -0.15)}" stroke="#B0BEC5" stroke-width="2.5"/>')
        s.add('<rect x="22" y="56" width="56" height="22" rx="6" fill="#F5F5F5" stroke="#B0BEC5" stroke-width="2.5"/>')
    elif kind == 'flatcap':
        s = Svg(110, 50)
        s.add(f'<path d="M10 38 Q14 10 55 8 Q94 10 98 30 L108 40 Q70 48 10 44 Z" fill="{s.radial(c, 0.3, -0.3)}" stroke="{outline(c)}" stroke-width="2"/>')
    elif kind == 'cap':
        s = Svg(130, 56)
        s.add(f'<path d="M14 44 Q14 6 58 6 Q100 6 100 44 Z" fill="{s.radial(c, 0.35, -0.3)}" stroke="{outline(c)}" stroke-width="2"/>')
        s.add(f'<path d="M90 40 Q112 38 126 46 Q110 52 88 48 Z" fill="{shade(c, -0.2)}" stroke="{outline(c)}" stroke-width="2"/>')
        s.add('<circle cx="58" cy="8" r="4" fill="#FFFFFF"/>')
    else:  # brim
        s = Svg(150, 64)
        s.add(f'<ellipse cx="75" cy="46" rx="72" ry="14" fill="{s.radial(c, 0.3, -0.3)}" stroke="{outline(c)}" stroke-width="2"/>')
        s.add(f'<path d="M38 46 Q38 8 75 8 Q112 8 112 46 Z" fill="{s.radial(c, 0.35, -0.25)}" stroke="{outline(c)}" stroke-width="2"/>')
        s.add('<path d="M40 38 Q75 46 110 38 V44 Q75 52 40 44 Z" fill="#E53935"/>')
        s.add('<circle cx="100" cy="36" r="8" fill="#F48FB1" stroke="#C2185B" stroke-width="1.5"/><circle cx="100" cy="36" r="3" fill="#F2C94C"/>')
    return s


# Where a hat sits on the head bone: (x, y) of the hat's pivot, the pivot within its picture.
HAT_PLACES = {'chef': ((0, -88), (50, 74)), 'flatcap': ((0, -92), (55, 40)), 'cap': ((6, -88), (58, 44)),
              'brim': ((0, -92), (75, 46))}
HAIR_PLACES = {'long': ((0, -50), (65, 60)), 'pigtails': ((0, -52), (85, 50)), 'bun': ((0, -102), (35, 32))}


def face_parts():
    eye = BROWN
    parts = {}
    s = Svg(70, 30)
    for x in (18, 52):
        s.add(f'<ellipse cx="{x}" cy="15" rx="6" ry="8" fill="{eye}"/><circle cx="{x - 2}" cy="11" r="2.2" fill="#FFFFFF"/>')
    parts['face_eyes_open'] = s
    s = Svg(70, 30)
    s.add(f'<path d="M10 16 Q18 22 26 16 M44 16 Q52 22 60 16" stroke="{eye}" stroke-width="3.5" fill="none" stroke-linecap="round"/>')
    parts['face_eyes_closed'] = s
    s = Svg(70, 30)
    s.add(f'<path d="M10 19 Q18 8 26 19 M44 19 Q52 8 60 19" stroke="{eye}" stroke-width="4" fill="none" stroke-linecap="round"/>')
    parts['face_eyes_happy'] = s
    s = Svg(74, 20)
    s.add(f'<path d="M8 12 Q18 5 28 10 M46 10 Q56 5 66 12" stroke="{BROWN}" stroke-width="3.5" fill="none" stroke-linecap="round"/>')
    parts['face_brows_normal'] = s
    s = Svg(74, 20)
    s.add(f'<path d="M8 4 L30 14 M66 4 L44 14" stroke="{BROWN}" stroke-width="4.5" fill="none" stroke-linecap="round"/>')
    parts['face_brows_angry'] = s
    s = Svg(74, 20)
    s.add(f'<path d="M8 14 L28 6 M66 14 L46 6" stroke="{BROWN}" stroke-width="3.5" fill="none" stroke-linecap="round"/>')
    parts['face_brows_sad'] = s
    s = Svg(44, 26)
    s.add('<path d="M8 8 Q22 22 36 8" stroke="#8D3B2B" stroke-width="3.5" fill="none" stroke-linecap="round"/>')
    parts['face_mouth_smile'] = s
    s = Svg(44, 26)
    s.add('<path d="M6 5 Q22 6 38 5 Q36 24 22 24 Q8 24 6 5 Z" fill="#8D3B2B" stroke="#5D1F15" stroke-width="2" stroke-linejoin="round"/>')
    s.add('<path d="M13 18 Q22 12 31 18 Q28 23 22 23 Q16 23 13 18 Z" fill="#F06292"/>')
    s.add('<path d="M9 6 H35 V9 H9 Z" fill="#FFFFFF"/>')
    parts['face_mouth_open'] = s
    s = Svg(44, 26)
    s.add('<path d="M8 20 Q22 6 36 20" stroke="#8D3B2B" stroke-width="3.5" fill="none" stroke-linecap="round"/>')
    parts['face_mouth_sad'] = s
    s = Svg(44, 26)
    s.add('<rect x="7" y="7" width="30" height="12" rx="5" fill="#FFFFFF" stroke="#5D1F15" stroke-width="2.5"/>')
    s.add('<path d="M14 8 V18 M22 8 V18 M30 8 V18" stroke="#5D1F15" stroke-width="1.5"/>')
    parts['face_mouth_angry'] = s
    s = Svg(44, 26)
    s.add('<path d="M12 14 H32" stroke="#8D3B2B" stroke-width="3.5" stroke-linecap="round"/>')
    parts['face_mouth_flat'] = s
    s = Svg(120, 30)
    s.add(f'<ellipse cx="60" cy="15" rx="54" ry="10" fill="#3A2410" opacity="0.3" filter="{s.blur(3)}"/>')
    parts['shadow'] = s
    return parts


def level_request():
    """The speech bubble: the recipe picture sits centred at (120, 72)."""
    s = Svg(240, 178)
    s.add(f'<path d="M30 6 H210 Q234 6 234 30 V114 Q234 138 210 138 H120 L92 172 L96 138 H30 Q6 138 6 114 V30 Q6 6 30 6 Z" '
          f'fill="{shade("#A86B3C", -0.2)}" opacity="0.25" transform="translate(2 4)"/>')
    s.add('<path d="M30 6 H210 Q234 6 234 30 V114 Q234 138 210 138 H120 L92 172 L96 138 H30 Q6 138 6 114 V30 Q6 6 30 6 Z" '
          'fill="#FFF4DC" stroke="#A86B3C" stroke-width="4" stroke-linejoin="round"/>')
    s.add('<path d="M30 16 H150" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.8"/>')
    return s


def level_play():
    s = Svg(150, 150)
    green = '#4CAF50'
    s.add(f'<circle cx="75" cy="80" r="66" fill="{shade(green, -0.45)}"/>')
    s.add(f'<circle cx="75" cy="74" r="66" fill="{s.radial(green, 0.5, -0.25)}" stroke="{shade(green, -0.4)}" stroke-width="4"/>')
    s.add('<path d="M58 42 L108 74 L58 106 Z" fill="#FFFFFF" stroke="#2E7D32" stroke-width="4" stroke-linejoin="round"/>')
    s.add('<path d="M36 44 Q50 22 78 18" stroke="#FFFFFF" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.6"/>')
    return s


def pictures():
    """Every picture of the atlas "characters/characters", by region name."""
    out = dict(face_parts())
    out['level_request'] = level_request()
    out['level_play'] = level_play()
    for n, ch in enumerate(CHARACTERS):
        out[f'c{n}_leg'] = leg(ch)
        out[f'c{n}_arm'] = arm(ch)
        out[f'c{n}_body'] = body(ch)
        out[f'c{n}_head'] = head(ch)
        if (h := hair_back(ch)) is not None:
            out[f'c{n}_hair'] = h
        if (h := hat(ch)) is not None:
            out[f'c{n}_hat'] = h
    return out


# Animations: (name, duration, fadeInTime, playTimes, {bone: [(time, attrs, ease)]}, {slot: [(time, region)]}).
def _f(t, ease='inOut', **attrs):
    return (t, attrs, ease)


ANIMATIONS = [
    ('idle', 2.0, 0.25, 0, {
        'body': [_f(0), _f(1, scaleY=1.02), _f(2)],
        'head': [_f(0), _f(1, y=-2, rotation=-2), _f(2)],
        'arm_front': [_f(0), _f(1, rotation=-4), _f(2)],
        'arm_back': [_f(0), _f(1, rotation=4), _f(2)],
    }, {
        'eyes': [(0, 'face_eyes_open'), (1.7, 'face_eyes_closed'), (1.82, 'face_eyes_open')],
        'mouth': [(0, 'face_mouth_smile')],
        'brows': [(0, 'face_brows_normal')],
    }),
    ('walk', 0.8, 0.2, 0, {
        'hips': [_f(0), _f(0.2, y=-6), _f(0.4), _f(0.6, y=-6), _f(0.8)],
        'leg_front': [_f(0, rotation=-14), _f(0.4, rotation=14), _f(0.8, rotation=-14)],
        'leg_back': [_f(0, rotation=14), _f(0.4, rotation=-14), _f(0.8, rotation=14)],
        'arm_front': [_f(0, rotation=16), _f(0.4, rotation=-16), _f(0.8, rotation=16)],
        'arm_back': [_f(0, rotation=-16), _f(0.4, rotation=16), _f(0.8, rotation=-16)],
        'head': [_f(0), _f(0.2, rotation=2), _f(0.4), _f(0.6, rotation=-2), _f(0.8)],
    }, {
        'eyes': [(0, 'face_eyes_open')],
        'mouth': [(0, 'face_mouth_smile')],
        'brows': [(0, 'face_brows_normal')],
    }),
    ('happy', 1.2, 0.3, 1, {
        'hips': [_f(0), _f(0.15, y=8), _f(0.45, 'out', y=-46), _f(0.75, 'in', y=4), _f(0.9), _f(1.2)],
        'body': [_f(0), _f(0.15, scaleY=0.94), _f(0.45, scaleY=1.04), _f(0.75, scaleY=0.96), _f(0.9), _f(1.2)],
        'arm_front': [_f(0), _f(0.3, rotation=-150), _f(0.9, rotation=-140), _f(1.2)],
        'arm_back': [_f(0), _f(0.3, rotation=150), _f(0.9, rotation=140), _f(1.2)],
        'leg_front': [_f(0), _f(0.45, rotation=-12), _f(0.75), _f(1.2)],
        'leg_back': [_f(0), _f(0.45, rotation=12), _f(0.75), _f(1.2)],
        'head': [_f(0), _f(0.45, rotation=-6, y=-3), _f(0.9, rotation=4), _f(1.2)],
    }, {
        'eyes': [(0, 'face_eyes_happy')],
        'mouth': [(0, 'face_mouth_open')],
        'brows': [(0, 'face_brows_normal')],
    }),
    ('sad', 1.6, 0.3, 1, {
        'body': [_f(0), _f(0.5, scaleY=0.96, rotation=2), _f(1.6, scaleY=0.97, rotation=2)],
        'head': [_f(0), _f(0.5, y=5, rotation=10), _f(1.0, y=5, rotation=6), _f(1.6, y=4, rotation=9)],
        'arm_front': [_f(0), _f(0.5, rotation=8), _f(1.6, rotation=6)],
        'arm_back': [_f(0), _f(0.5, rotation=-8), _f(1.6, rotation=-6)],
    }, {
        'eyes': [(0, 'face_eyes_open'), (0.6, 'face_eyes_closed'), (0.8, 'face_eyes_open')],
        'mouth': [(0, 'face_mouth_sad')],
        'brows': [(0, 'face_brows_sad')],
    }),
    ('angry', 1.2, 0.3, 1, {
        'hips': [_f(0), _f(0.2, y=-10), _f(0.3, 'in', y=4), _f(0.4), _f(0.8, y=-10), _f(0.9, 'in', y=4), _f(1.0), _f(1.2)],
        'body': [_f(0), _f(0.1, rotation=-4), _f(0.3, rotation=4), _f(0.5, rotation=-4), _f(0.7, rotation=4), _f(0.9, rotation=-3), _f(1.2)],
        'head': [_f(0), _f(0.2, rotation=-8), _f(0.4, rotation=8), _f(0.6, rotation=-8), _f(0.8, rotation=8), _f(1.2)],
        'arm_front': [_f(0), _f(0.2, rotation=-60), _f(0.4, rotation=-35), _f(0.6, rotation=-60), _f(0.8, rotation=-35), _f(1.2)],
        'arm_back': [_f(0), _f(0.2, rotation=60), _f(0.4, rotation=35), _f(0.6, rotation=60), _f(0.8, rotation=35), _f(1.2)],
    }, {
        'eyes': [(0, 'face_eyes_open')],
        'mouth': [(0, 'face_mouth_angry')],
        'brows': [(0, 'face_brows_angry')],
    }),
    ('wait', 2.4, 0.3, 0, {
        'leg_front': [_f(0), _f(0.3, rotation=-16), _f(0.6), _f(0.9, rotation=-16), _f(1.2), _f(2.4)],
        'head': [_f(0), _f(0.6, rotation=-8), _f(1.2, rotation=-8), _f(1.8, rotation=8), _f(2.4)],
        'arm_front': [_f(0, rotation=-30), _f(1.2, rotation=-34), _f(2.4, rotation=-30)],
        'arm_back': [_f(0, rotation=30), _f(1.2, rotation=34), _f(2.4, rotation=30)],
    }, {
        'eyes': [(0, 'face_eyes_open'), (1.9, 'face_eyes_closed'), (2.02, 'face_eyes_open')],
        'mouth': [(0, 'face_mouth_flat')],
        'brows': [(0, 'face_brows_normal')],
    }),
]


def _num(v):
    return ('%.3f' % v).rstrip('0').rstrip('.')


def skeleton(n):
    name, *_, size = CHARACTERS[n]
    ch = CHARACTERS[n]
    style, hat_kind = ch[3], ch[7]
    lines = [f'<skeleton name="skeleton_{n}">', f'  <armature name="{name}">']
    bones = [('root', None, 0, 0, f' scaleX="{_num(size)}" scaleY="{_num(size)}"' if size != 1 else ''),
             ('hips', 'root', 0, HIP_Y, ''), ('body', 'hips', 0, 0, ''), ('head', 'body', 0, NECK_Y, ''),
             ('leg_back', 'hips', -LEG_X, -2, ''), ('leg_front', 'hips', LEG_X, -2, ''),
             ('arm_back', 'body', -SHOULDER_X, SHOULDER_Y, ''), ('arm_front', 'body', SHOULDER_X, SHOULDER_Y, '')]
    for b, parent, x, y, extra in bones:
        attrs = f'name="{b}"' + (f' parent="{parent}"' if parent else '')
        attrs += (f' x="{_num(x)}"' if x else '') + (f' y="{_num(y)}"' if y else '') + extra
        lines.append(f'    <bone {attrs}/>')
    slots = [('shadow', 'root', 'shadow', 0, 0, 60, 15)]
    if style in HAIR_PLACES:
        (hx, hy), (px, py) = HAIR_PLACES[style]
        slots.append(('hair', 'head', f'c{n}_hair', hx, hy, px, py))
    slots += [('arm_back', 'arm_back', f'c{n}_arm', 0, 0, 15, 8), ('leg_back', 'leg_back', f'c{n}_leg', 0, 0, 17, 8),
              ('leg_front', 'leg_front', f'c{n}_leg', 0, 0, 17, 8), ('body', 'body', f'c{n}_body', 0, 0, 55, 112),
              ('head', 'head', f'c{n}_head', 0, 0, 55, 112), ('eyes', 'head', 'face_eyes_open', 0, EYES_Y, 35, 15),
              ('brows', 'head', 'face_brows_normal', 0, BROWS_Y, 37, 10),
              ('mouth', 'head', 'face_mouth_smile', 0, MOUTH_Y, 22, 13)]
    if hat_kind:
        (hx, hy), (px, py) = HAT_PLACES[hat_kind]
        slots.append(('hat', 'head', f'c{n}_hat', hx, hy, px, py))
    slots.append(('arm_front', 'arm_front', f'c{n}_arm', 0, 0, 15, 8))
    for s, bone, region, x, y, px, py in slots:
        attrs = f'name="{s}" bone="{bone}" region="{region}"'
        attrs += (f' x="{_num(x)}"' if x else '') + (f' y="{_num(y)}"' if y else '')
        lines.append(f'    <slot {attrs} pivotX="{_num(px)}" pivotY="{_num(py)}"/>')
    for anim, duration, fade, plays, bone_tl, slot_tl in ANIMATIONS:
        lines.append(f'    <animation name="{anim}" duration="{_num(duration)}" fadeInTime="{_num(fade)}" playTimes="{plays}">')
        for bone, frames in bone_tl.items():
            lines.append(f'      <bone name="{bone}">')
            for t, attrs, ease in frames:
                a = ''.join(f' {k}="{_num(v)}"' for k, v in attrs.items())
                lines.append(f'        <frame time="{_num(t)}"{a} ease="{ease}"/>')
            lines.append('      </bone>')
        for slot, frames in slot_tl.items():
            lines.append(f'      <slot name="{slot}">')
            for t, region in frames:
                lines.append(f'        <frame time="{_num(t)}" region="{region}"/>')
            lines.append('      </slot>')
        lines.append('    </animation>')
    lines += ['  </armature>', '</skeleton>', '']
    return '\n'.join(lines)


def anchors():
    """characters.json: per type, the head offset for standing and sitting, and the seat anchor of the
    body picture (its bottom centre) for sitting."""
    head = {'headX': 0, 'headY': 22}
    return {str(n): {'stand': dict(head), 'sit': dict(head, bottomX=55, bottomY=62)} for n in range(len(CHARACTERS))}


def anchors_json():
    return json.dumps(anchors(), indent=2) + '\n'
