"""Small helpers for writing the game's SVG art: colours, shaded shapes, soft shadows, text."""
import colorsys
import math
import os


def hex_rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) / 255 for i in (0, 2, 4))


def rgb_hex(r, g, b):
    return '#%02X%02X%02X' % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


def shade(c, amount):
    """Lighter (amount > 0, towards white) or darker (amount < 0) in lightness."""
    h, l, s = colorsys.rgb_to_hls(*hex_rgb(c))
    l = l + (1 - l) * amount if amount > 0 else l * (1 + amount)
    return rgb_hex(*colorsys.hls_to_rgb(h, l, s))


def mix(a, b, t):
    ra, rb = hex_rgb(a), hex_rgb(b)
    return rgb_hex(*(x + (y - x) * t for x, y in zip(ra, rb)))


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix='d'):
        self._ids += 1
        return '%s%d' % (prefix, self._ids)

    def add(self, *parts):
        self.body.extend(parts)
        return self

    def radial(self, base, light=0.45, dark=-0.3, cx=0.35, cy=0.3, r=0.75):
        """Top-left light: a highlight at the top left fading to a shade at the bottom right."""
        i = self.uid('r')
        self.defs.append(
            f'<radialGradient id="{i}" cx="{cx}" cy="{cy}" r="{r}" fx="{cx}" fy="{cy}">'
            f'<stop offset="0" stop-color="{shade(base, light)}"/>'
            f'<stop offset="0.55" stop-color="{base}"/>'
            f'<stop offset="1" stop-color="{shade(base, dark)}"/></radialGradient>')
        return f'url(#{i})'

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        i = self.uid('l')
        s = ''.join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else '') + '/>'
                    for o, c, a in [(st + (None,))[:3] for st in stops])
        self.defs.append(f'<linearGradient id="{i}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')
        return f'url(#{i})'

    def blur(self, std, x=-50, y=-50):
        """A Gaussian blur; its region starts at x, y percent of the box (negative: outside it) and is symmetric about it."""
        i = self.uid('b')
        self.defs.append(f'<filter id="{i}" x="{x}%" y="{y}%" width="{100 - 2 * x}%" height="{100 - 2 * y}%">'
                         f'<feGaussianBlur stdDeviation="{std}"/></filter>')
        return f'url(#{i})'

    def shadow(self, cx, cy, rx, ry, opacity=0.22):
        self.add(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#3A2410" opacity="{opacity}" '
                 f'filter="{self.blur(2.2)}"/>')

    def spec(self, cx, cy, rx, ry, rot=-35, opacity=0.75):
        """The small specular dot of glossy things."""
        self.add(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#FFFFFF" opacity="{opacity}" '
                 f'transform="rotate({rot} {cx} {cy})"/>')

    def text(self, x, y, s, size, fill='#FFFFFF', stroke='#4A2C17', width=6, anchor='middle', weight='bold',
             extra=''):
        esc = s.replace('&', '&amp;').replace('<', '&lt;')
        self.add(f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-weight="{weight}" font-size="{size}" '
                 f'text-anchor="{anchor}" fill="{fill}" stroke="{stroke}" stroke-width="{width}" '
                 f'stroke-linejoin="round" paint-order="stroke" {extra}>{esc}</text>')

    def render(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n<defs>{"".join(self.defs)}</defs>\n' +
                '\n'.join(self.body) + '\n</svg>\n')


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180 / n)
        pts.append('%.2f,%.2f' % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return ' '.join(pts)


def write(root, rel, svg):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(svg.render())
