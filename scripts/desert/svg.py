"""Small helpers to write the Desert's SVG pictures (units: hundredths of a world unit,
y down as in SVG; world up is -y)."""
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def f(v):
    s = ("%.1f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f(x) + "," + f(y) for x, y in points)


def smooth_path(points, closed=False, tension=1.0):
    """A path through the points with Catmull-Rom curves (as cubic Beziers)."""
    n = len(points)
    if n < 2:
        return ""
    d = ["M" + f(points[0][0]) + "," + f(points[0][1])]
    rng = range(n if closed else n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if (closed or i > 0) else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if (closed or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d.append("C" + " ".join(f(a) + "," + f(b) for a, b in (c1, c2, p2)))
    if closed:
        d.append("Z")
    return "".join(d)


def curve_through(points, tension=1.0):
    """The curve part (no M) of a smooth path through points, starting at points[0]."""
    p = smooth_path(points, False, tension)
    return p[p.index("C"):] if "C" in p else ""


_GID = [0]


class Svg:
    def __init__(self, x0, y0, w, h):
        self.vb = (x0, y0, w, h)
        self.defs = []
        self.body = []
        self.gid = 0

    def grad(self, stops, x1, y1, x2, y2):
        _GID[0] += 1
        gid = "g%d" % _GID[0]
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (f(o), c, (' stop-opacity="%s"' % f(a)) if a is not None else "")
                    for o, c, a in [(st + (None,))[:3] for st in stops])
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), s))
        return "url(#%s)" % gid

    def rgrad(self, stops, cx, cy, r):
        _GID[0] += 1
        gid = "g%d" % _GID[0]
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (f(o), c, (' stop-opacity="%s"' % f(a)) if a is not None else "")
                    for o, c, a in [(st + (None,))[:3] for st in stops])
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), s))
        return "url(#%s)" % gid

    def add(self, s):
        self.body.append(s)

    def path(self, d, fill="none", stroke=None, sw=None, opacity=None, extra=""):
        a = 'd="%s" fill="%s"' % (d, fill)
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (stroke, f(sw or 1))
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        self.body.append("<path %s%s/>" % (a, extra))

    def poly(self, points, fill, stroke=None, sw=None, opacity=None):
        self.path("M" + " L".join(f(x) + "," + f(y) for x, y in points) + "Z", fill, stroke, sw, opacity)

    def line(self, points, stroke, sw, opacity=None):
        self.path("M" + " L".join(f(x) + "," + f(y) for x, y in points), "none", stroke, sw, opacity)

    def curve(self, points, stroke, sw, opacity=None, tension=1.0):
        self.path(smooth_path(points, False, tension), "none", stroke, sw, opacity)

    def blob(self, points, fill, stroke=None, sw=None, opacity=None, tension=1.0):
        self.path(smooth_path(points, True, tension), fill, stroke, sw, opacity)

    def circle(self, cx, cy, r, fill, stroke=None, sw=None, opacity=None):
        a = 'cx="%s" cy="%s" r="%s" fill="%s"' % (f(cx), f(cy), f(r), fill)
        if stroke:
            a += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        self.body.append("<circle %s/>" % a)

    def ellipse(self, cx, cy, rx, ry, fill, stroke=None, sw=None, opacity=None, rot=None):
        a = 'cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (f(cx), f(cy), f(rx), f(ry), fill)
        if stroke:
            a += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        if rot:
            a += ' transform="rotate(%s %s %s)"' % (f(rot), f(cx), f(cy))
        self.body.append("<ellipse %s/>" % a)

    def rect(self, x, y, w, h, fill, rx=0, stroke=None, sw=None, opacity=None, rot=None):
        a = 'x="%s" y="%s" width="%s" height="%s" fill="%s"' % (f(x), f(y), f(w), f(h), fill)
        if rx:
            a += ' rx="%s"' % f(rx)
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw))
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        if rot:
            a += ' transform="rotate(%s %s %s)"' % (f(rot[0]), f(rot[1]), f(rot[2]))
        self.body.append("<rect %s/>" % a)

    def group(self, inner, transform=None, opacity=None):
        a = ""
        if transform:
            a += ' transform="%s"' % transform
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        return "<g%s>%s</g>" % (a, inner)

    def text(self, pad=0):
        x0, y0, w, h = self.vb
        x0, y0, w, h = x0 - pad, y0 - pad, w + 2 * pad, h + 2 * pad
        head = '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">\n' % (f(w), f(h), f(x0), f(y0), f(w), f(h))
        defs = ("<defs>\n" + "\n".join(self.defs) + "\n</defs>\n") if self.defs else ""
        return head + defs + "\n".join(self.body) + "\n</svg>\n"

    def save(self, name, pad=12):
        """Writes the picture. World pictures get a margin round their frame (it changes neither
        their scale nor their pivot) so that round caps and joins stay on the canvas; pictures
        stretched over a screen rectangle are saved with pad=0."""
        path = os.path.join(ROOT, "pictures", name + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as fh:
            fh.write(self.text(pad))
        return name


def wobble(rng, n, amp):
    """n smooth random offsets in [-amp, amp]."""
    knots = [rng.uniform(-amp, amp) for _ in range(n // 6 + 3)]
    out = []
    for i in range(n):
        t = i / max(1, n - 1) * (len(knots) - 1)
        k = int(t)
        fr = t - k
        a, b = knots[k], knots[min(k + 1, len(knots) - 1)]
        s = fr * fr * (3 - 2 * fr)
        out.append(a + (b - a) * s)
    return out


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % int(round(lerp(x, y, t))) for x, y in zip(a, b))
