"""Small helpers for writing SVG by hand in Python: shapes, gradients, colours and the house outline style.

Everything the game shows is flat vector art with one soft plum outline, a light rim on top and a shade at
the bottom; these helpers keep that look in one place.
"""

import colorsys
import math

OUTLINE = "#3d2b4f"   # one outline colour for the whole game
FONT = "Noto Sans CJK KR"


# ---------------------------------------------------------------- colours

def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def _hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


def mix(a, b, t):
    """Colour between a and b (t = 0 gives a)."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex(*(x + (y - x) * t for x, y in zip(ra, rb)))


def shade(c, k=0.25):
    """Darker and a little more saturated, for shadows and outlines of a fill."""
    h, l, s = colorsys.rgb_to_hls(*_rgb(c))
    return _hex(*colorsys.hls_to_rgb(h, max(0.0, l * (1 - k)), min(1.0, s * (1 + k * 0.3))))


def tint(c, k=0.35):
    """Lighter, for highlights."""
    return mix(c, "#ffffff", k)


def grey(c, k=1.0):
    """Desaturated copy (k = 1 fully grey), used by the locked and unowned looks."""
    r, g, b = _rgb(c)
    y = 0.3 * r + 0.59 * g + 0.11 * b
    y = 0.35 + y * 0.5  # grey looks stay light and flat
    return _hex(r + (y - r) * k, g + (y - g) * k, b + (y - b) * k)


def hue_shift(c, deg):
    h, l, s = colorsys.rgb_to_hls(*_rgb(c))
    return _hex(*colorsys.hls_to_rgb((h + deg / 360.0) % 1.0, l, s))


# ---------------------------------------------------------------- document

class Defs:
    """Collects gradient and filter definitions with unique ids inside one SVG."""

    _serial = 0  # ids stay unique across documents, so previews can nest many of them

    def __init__(self, prefix="g"):
        self.items = []
        self.prefix = prefix

    def _id(self):
        Defs._serial += 1
        return "%s%d" % (self.prefix, Defs._serial)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self._id()
        s = "".join('<stop offset="%g" stop-color="%s"%s/>' % (o, c, ' stop-opacity="%g"' % a if a != 1 else "")
                    for o, c, a in _stops(stops))
        self.items.append('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g" gradientUnits="%s">%s'
                          '</linearGradient>' % (gid, x1, y1, x2, y2, units, s))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self._id()
        s = "".join('<stop offset="%g" stop-color="%s"%s/>' % (o, c, ' stop-opacity="%g"' % a if a != 1 else "")
                    for o, c, a in _stops(stops))
        self.items.append('<radialGradient id="%s" cx="%g" cy="%g" r="%g" fx="%g" fy="%g" gradientUnits="%s">%s'
                          '</radialGradient>' % (gid, cx, cy, r, cx if fx is None else fx, cy if fy is None else fy,
                                                 units, s))
        return "url(#%s)" % gid

    def blur(self, sd):
        fid = self._id()
        self.items.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                          '<feGaussianBlur stdDeviation="%g"/></filter>' % (fid, sd))
        return "url(#%s)" % fid

    def clip(self, body):
        cid = self._id()
        self.items.append('<clipPath id="%s">%s</clipPath>' % (cid, body))
        return "url(#%s)" % cid

    def render(self):
        return "<defs>%s</defs>" % "".join(self.items) if self.items else ""


def _stops(stops):
    for st in stops:
        if len(st) == 2:
            yield st[0], st[1], 1
        else:
            yield st


def doc(w, h, body, defs=None):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
            % (w, h, w, h, defs.render() if defs else "", body))


# ---------------------------------------------------------------- shapes

def _style(fill, stroke, sw, opacity=1.0, extra=""):
    s = 'fill="%s"' % (fill or "none")
    if stroke and sw:
        s += ' stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"' % (stroke, sw)
    if opacity != 1.0:
        s += ' opacity="%g"' % opacity
    return s + extra


def rect(x, y, w, h, r=0, fill="#fff", stroke=None, sw=0, opacity=1.0, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" %s/>' % (x, y, w, h, r,
                                                                          _style(fill, stroke, sw, opacity, extra))


def circle(cx, cy, r, fill="#fff", stroke=None, sw=0, opacity=1.0, extra=""):
    return '<circle cx="%g" cy="%g" r="%g" %s/>' % (cx, cy, r, _style(fill, stroke, sw, opacity, extra))


def ellipse(cx, cy, rx, ry, fill="#fff", stroke=None, sw=0, opacity=1.0, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" %s/>' % (cx, cy, rx, ry, _style(fill, stroke, sw, opacity, extra))


def path(d, fill="#fff", stroke=None, sw=0, opacity=1.0, extra=""):
    return '<path d="%s" %s/>' % (d, _style(fill, stroke, sw, opacity, extra))


def poly(points, fill="#fff", stroke=None, sw=0, opacity=1.0):
    pts = " ".join("%g,%g" % p for p in points)
    return '<polygon points="%s" %s/>' % (pts, _style(fill, stroke, sw, opacity))


def line(x1, y1, x2, y2, stroke=OUTLINE, sw=3, opacity=1.0):
    return '<line x1="%g" y1="%g" x2="%g" y2="%g" %s/>' % (x1, y1, x2, y2, _style(None, stroke, sw, opacity))


def group(body, transform=None, opacity=1.0, extra=""):
    t = ' transform="%s"' % transform if transform else ""
    o = ' opacity="%g"' % opacity if opacity != 1.0 else ""
    return "<g%s%s%s>%s</g>" % (t, o, extra, body)


def text(x, y, s, size, fill="#fff", weight="bold", anchor="middle", stroke=None, sw=0, family=FONT,
         spacing=0, extra=""):
    """Text with an optional outline drawn underneath (paint-order keeps the fill crisp)."""
    st = ""
    if stroke:
        st = ' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (stroke, sw)
    ls = ' letter-spacing="%g"' % spacing if spacing else ""
    return ('<text x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" text-anchor="%s" fill="%s"%s%s%s>'
            '%s</text>' % (x, y, family, size, weight, anchor, fill, st, ls, extra, s))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r_out, r_in=None, n=5, fill="#ffd23f", stroke=OUTLINE, sw=3, rot=-90):
    return poly(star_points(cx, cy, r_out, r_in or r_out * 0.48, n, rot), fill, stroke, sw)


def rounded_star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    """A star with softened tips (quadratic corners), friendlier than a sharp one."""
    pts = star_points(cx, cy, r_out, r_in, n, rot)
    d = ""
    m = len(pts)
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = (p1[0] + (p0[0] - p1[0]) * 0.18, p1[1] + (p0[1] - p1[1]) * 0.18)
        b = (p1[0] + (p2[0] - p1[0]) * 0.18, p1[1] + (p2[1] - p1[1]) * 0.18)
        d += ("M%g,%g" if i == 0 else "L%g,%g") % a + "Q%g,%g %g,%g" % (p1[0], p1[1], b[0], b[1])
    return d + "Z"


def blob_path(cx, cy, rx, ry, wobble=0.0, n=8, phase=0.0):
    """A closed smooth blob through n points around an ellipse (Catmull-Rom turned into cubic curves)."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + phase
        k = 1 + wobble * math.sin(3 * a + phase * 2)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    d = "M%g,%g" % pts[0]
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += "C%g,%g %g,%g %g,%g" % (c1 + c2 + p2)
    return d + "Z"


def smooth_path(pts, closed=True):
    """Catmull-Rom spline through the given points."""
    n = len(pts)
    d = "M%g,%g" % pts[0]
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[i - 1] if (closed or i > 0) else pts[0]
        p1, p2 = pts[i], pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += "C%g,%g %g,%g %g,%g" % (c1 + c2 + p2)
    return d + ("Z" if closed else "")


def soft_shadow(cx, cy, rx, ry, opacity=0.25):
    return ellipse(cx, cy, rx, ry, fill=OUTLINE, opacity=opacity)


def glossy_panel(defs, x, y, w, h, r, color, sw=4, rim=True, stroke=OUTLINE):
    """The house look of a plate or button: outline, body gradient, bottom lip and a light rim on top."""
    body = defs.linear([(0, tint(color, 0.18)), (1, shade(color, 0.08))])
    out = rect(x, y, w, h, r, fill=shade(color, 0.35), stroke=stroke, sw=sw)              # lip
    out += rect(x, y, w, h - max(5, h * 0.12), r, fill=body)                              # face
    if rim:
        out += rect(x + r * 0.5 + 3, y + 4, w - r - 6, max(3, h * 0.14), min(r, h * 0.07) + 1,
                    fill="#ffffff", opacity=0.35)
    return out
