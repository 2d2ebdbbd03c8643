# Small SVG builder in world units (y up); writes viewBox in hundredths, pivot (0,0).
import math, os

def f(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s

class Pic:
    def __init__(self, name):
        self.name = name
        self.defs = []
        self.body = []
        self.minx = self.miny = 1e9
        self.maxx = self.maxy = -1e9
        self.gid = 0

    def _pt(self, x, y, m):
        X, Y = x * 100, -y * 100
        self.minx = min(self.minx, X - m); self.maxx = max(self.maxx, X + m)
        self.miny = min(self.miny, Y - m); self.maxy = max(self.maxy, Y + m)
        return '%s,%s' % (f(X), f(Y))

    def grad(self, x1, y1, x2, y2, stops):
        self.gid += 1
        gid = 'g%d' % self.gid
        st = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (f(o), c[:7], (' stop-opacity="%s"' % f(int(c[7:9], 16) / 255)) if len(c) > 7 else '') for o, c in stops)
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, f(x1 * 100), f(-y1 * 100), f(x2 * 100), f(-y2 * 100), st))
        return 'url(#%s)' % gid

    def rgrad(self, cx, cy, r, stops):
        self.gid += 1
        gid = 'g%d' % self.gid
        st = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (f(o), c[:7], (' stop-opacity="%s"' % f(int(c[7:9], 16) / 255)) if len(c) > 7 else '') for o, c in stops)
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                         % (gid, f(cx * 100), f(-cy * 100), f(r * 100), st))
        return 'url(#%s)' % gid

    def _paint(self, fill, stroke, sw, op, extra=''):
        a = ' fill="%s"' % (fill or 'none')
        if fill and fill.startswith('#') and len(fill) == 9:
            a = ' fill="%s" fill-opacity="%s"' % (fill[:7], f(int(fill[7:9], 16) / 255))
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke[:7], f(sw * 100))
            if len(stroke) == 9:
                a += ' stroke-opacity="%s"' % f(int(stroke[7:9], 16) / 255)
        if op is not None and op < 1:
            a += ' opacity="%s"' % f(op)
        return a + extra

    def path(self, cmds, fill=None, stroke=None, sw=0.04, op=None):
        """cmds: list like ('M',x,y), ('L',x,y), ('C',x1,y1,x2,y2,x,y), ('Q',x1,y1,x,y), ('Z',)"""
        m = (sw / 2 * 100 + 2) if stroke else 2
        d = []
        for c in cmds:
            k = c[0]
            pts = c[1:]
            d.append(k + ' '.join(self._pt(pts[i], pts[i + 1], m) for i in range(0, len(pts), 2)))
        self.body.append('<path d="%s"%s/>' % (' '.join(d), self._paint(fill, stroke, sw, op)))

    def poly(self, pts, fill=None, stroke=None, sw=0.04, op=None, close=True):
        cmds = [('M',) + tuple(pts[0])] + [('L',) + tuple(p) for p in pts[1:]]
        if close: cmds.append(('Z',))
        self.path(cmds, fill, stroke, sw, op)

    def smooth(self, pts, fill=None, stroke=None, sw=0.04, op=None, close=True, t=0.5):
        """A closed (or open) curve through the points (Catmull-Rom as cubic Beziers)."""
        n = len(pts)
        cmds = [('M',) + tuple(pts[0])]
        rng = range(n) if close else range(n - 1)
        for i in rng:
            p0 = pts[(i - 1) % n] if (close or i > 0) else pts[0]
            p1 = pts[i]
            p2 = pts[(i + 1) % n]
            p3 = pts[(i + 2) % n] if (close or i + 2 < n) else pts[-1]
            c1 = (p1[0] + (p2[0] - p0[0]) * t / 3, p1[1] + (p2[1] - p0[1]) * t / 3)
            c2 = (p2[0] - (p3[0] - p1[0]) * t / 3, p2[1] - (p3[1] - p1[1]) * t / 3)
            cmds.append(('C',) + c1 + c2 + tuple(p2))
        if close: cmds.append(('Z',))
        self.path(cmds, fill, stroke, sw, op)

    def rect(self, x, y, w, h, fill=None, stroke=None, sw=0.04, r=0, op=None):
        """x,y: bottom-left in world units."""
        m = (sw / 2 * 100 + 2) if stroke else 2
        self._pt(x, y, m); self._pt(x + w, y + h, m)
        self.body.append('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
            f(x * 100), f(-(y + h) * 100), f(w * 100), f(h * 100), (' rx="%s"' % f(r * 100)) if r else '', self._paint(fill, stroke, sw, op)))

    def circle(self, cx, cy, r, fill=None, stroke=None, sw=0.04, op=None):
        m = (sw / 2 * 100 + 2) if stroke else 2
        self._pt(cx - r, cy - r, m); self._pt(cx + r, cy + r, m)
        self.body.append('<circle cx="%s" cy="%s" r="%s"%s/>' % (f(cx * 100), f(-cy * 100), f(r * 100), self._paint(fill, stroke, sw, op)))

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, sw=0.04, op=None, rot=0):
        m = (sw / 2 * 100 + 2) if stroke else 2
        rr = max(rx, ry)
        self._pt(cx - rr, cy - rr, m); self._pt(cx + rr, cy + rr, m)
        tr = (' transform="rotate(%s %s %s)"' % (f(-rot), f(cx * 100), f(-cy * 100))) if rot else ''
        self.body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s%s/>' % (f(cx * 100), f(-cy * 100), f(rx * 100), f(ry * 100), self._paint(fill, stroke, sw, op), tr))

    def line(self, pts, stroke, sw=0.04, op=None):
        self.poly(pts, None, stroke, sw, op, close=False)

    def curve(self, pts, stroke, sw=0.04, op=None, t=0.5):
        self.smooth(pts, None, stroke, sw, op, close=False, t=t)

    def frame(self, x0=None, y0=None, x1=None, y1=None):
        """Force the canvas to include these bounds (world units)."""
        if x0 is not None: self._pt(x0, y0, 0); self._pt(x1, y1, 0)

    canvas = None  # (x, y, w, h) in hundredths: a fixed canvas instead of the drawing's bounds

    def svg(self):
        if self.canvas:
            x0, y0, w, h = self.canvas
        else:
            x0, y0 = math.floor(self.minx), math.floor(self.miny)
            w, h = math.ceil(self.maxx) - x0, math.ceil(self.maxy) - y0
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%d %d %d %d">' % (w, h, x0, y0, w, h)]
        if self.defs:
            out.append('<defs>')
            out += self.defs
            out.append('</defs>')
        out += self.body
        out.append('</svg>')
        return '\n'.join(out) + '\n'

    def save(self, root):
        p = os.path.join(root, 'assets/pictures', self.name + '.svg')
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, 'w') as fh:
            fh.write(self.svg())
        return self.name
