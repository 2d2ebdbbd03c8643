#!/usr/bin/env python3
"""Converts shape pictures (assets/pictures/NAME.json) into SVG pictures (NAME.svg).

A JSON picture lists rectangles, circles, ellipses, polygons and lines in world
units from the picture's centre, y up, with fills (a colour or a top/bottom,
left/right or inner/outer gradient over the shape's bounds) and outlines that
lie inside the shape's edge. The SVG drawn from it looks the same: the viewBox
is in hundredths of a world unit and its origin is the picture's pivot (see the
README's section on data), outlines are stroked along the edge moved inwards by
half their width, and gradients are written in user space so that they render.

    scripts/pictures_to_svg.py                 convert every JSON picture in assets/pictures
    scripts/pictures_to_svg.py FILE.json ...   convert these
    scripts/pictures_to_svg.py --check         list the JSON pictures left; exit 1 if any

A picture is converted once: its JSON file is removed when the SVG is written
(--keep-json keeps it). Where an SVG of the same name exists already the JSON
is left alone and reported, since the SVG may have been redrawn by hand;
--force replaces it. Running the script again changes nothing.

Python 3 standard library only.
"""

import argparse
import json
import math
import os
import sys

SCALE = 100.0  # SVG user units per world unit


class PictureError(Exception):
    pass


def num(v):
    """A number as SVG text: at most two decimals (a ten-thousandth of a unit), no trailing zeros."""
    s = "%.2f" % v
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s in ("-0", ""):
        s = "0"
    return s


def parse_color(v, where):
    """(r, g, b, a) in 0..1 from "#rrggbb", "#rrggbbaa" or a list of 3 or 4 numbers."""
    if isinstance(v, str):
        if len(v) not in (7, 9) or v[0] != "#":
            raise PictureError('%s: expected a colour "#rrggbb" or "#rrggbbaa"' % where)
        try:
            ch = [int(v[i:i + 2], 16) / 255.0 for i in range(1, len(v), 2)]
        except ValueError:
            raise PictureError('%s: expected a colour "#rrggbb" or "#rrggbbaa"' % where)
        if len(ch) == 3:
            ch.append(1.0)
        return tuple(ch)
    if isinstance(v, list) and len(v) in (3, 4) and all(isinstance(x, (int, float)) for x in v):
        ch = [float(x) for x in v]
        if len(ch) == 3:
            ch.append(1.0)
        return tuple(ch)
    raise PictureError("%s: expected a colour" % where)


def hex_rgb(c):
    return "#%02x%02x%02x" % tuple(int(round(max(0.0, min(1.0, x)) * 255)) for x in c[:3])


def opacity_attr(name, a):
    a = max(0.0, min(1.0, a))
    return "" if a >= 0.9995 else ' %s="%s"' % (name, ("%.3f" % a).rstrip("0").rstrip(".") or "0")


def parse_paint(v, where):
    """('solid', c) or ('vertical'|'horizontal'|'radial', c1, c2)."""
    if isinstance(v, dict):
        for k1, k2, kind in (("top", "bottom", "vertical"), ("left", "right", "horizontal"), ("inner", "outer", "radial")):
            if k1 in v or k2 in v:
                if k1 not in v or k2 not in v:
                    raise PictureError('%s: a gradient needs both "%s" and "%s"' % (where, k1, k2))
                return (kind, parse_color(v[k1], where + "." + k1), parse_color(v[k2], where + "." + k2))
        raise PictureError("%s: expected a colour or a gradient" % where)
    return ("solid", parse_color(v, where))


class Converter:
    def __init__(self, name, desc):
        self.name = name
        self.desc = desc
        self.defs = []
        self.body = []
        size = desc.get("size")
        if not (isinstance(size, list) and len(size) == 2 and all(isinstance(x, (int, float)) for x in size)):
            raise PictureError("size: expected the picture's size [width, height] in world units")
        self.w, self.h = float(size[0]), float(size[1])
        if not (self.w > 0 and self.h > 0):
            raise PictureError("size: expected a width and height above 0")
        pivot = desc.get("pivot", [0.5, 0.5])
        self.px, self.py = float(pivot[0]), float(pivot[1])
        # The pivot's place relative to the picture's centre, in world units.
        self.ox = (self.px - 0.5) * self.w
        self.oy = (self.py - 0.5) * self.h

    def pt(self, x, y):
        """World units from the centre (y up) to SVG user units from the pivot (y down)."""
        return ((x - self.ox) * SCALE, -(y - self.oy) * SCALE)

    def gradient(self, paint, bounds, inverse=None):
        """Defines a gradient over bounds (x0, y0, x1, y1 in user units) and returns its url().
        `inverse` maps a user-space point into the element's own frame (a rotated rect)."""
        kind, c1, c2 = paint
        gid = "g%d" % (len(self.defs) + 1)
        x0, y0, x1, y1 = bounds
        f = inverse or (lambda x, y: (x, y))
        stops = '<stop offset="0" stop-color="%s"%s/><stop offset="1" stop-color="%s"%s/>' % (
            hex_rgb(c1), opacity_attr("stop-opacity", c1[3]), hex_rgb(c2), opacity_attr("stop-opacity", c2[3]))
        if kind == "radial":
            cx, cy = f((x0 + x1) / 2, (y0 + y1) / 2)
            r = max((x1 - x0) / 2, (y1 - y0) / 2)
            self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                             % (gid, num(cx), num(cy), num(r), stops))
        else:
            if kind == "vertical":
                a, b = f((x0 + x1) / 2, y0), f((x0 + x1) / 2, y1)
            else:
                a, b = f(x0, (y0 + y1) / 2), f(x1, (y0 + y1) / 2)
            self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                             % (gid, num(a[0]), num(a[1]), num(b[0]), num(b[1]), stops))
        return "url(#%s)" % gid

    def paint_attrs(self, attr, paint, bounds, inverse=None):
        if paint is None:
            return ' %s="none"' % attr
        if paint[0] == "solid":
            return ' %s="%s"%s' % (attr, hex_rgb(paint[1]), opacity_attr(attr + "-opacity", paint[1][3]))
        return ' %s="%s"' % (attr, self.gradient(paint, bounds, inverse))

    def shape(self, s, where):
        if not isinstance(s, dict) or not isinstance(s.get("type"), str):
            raise PictureError("%s.type: expected a shape type (rect, circle, ellipse, polygon, line)" % where)
        t = s["type"]
        if t not in ("rect", "circle", "ellipse", "polygon", "line"):
            raise PictureError("%s.type: unknown shape type %s" % (where, t))
        fill = None
        if "fill" in s:
            fill = parse_paint(s["fill"], where + ".fill")
        if t == "line":
            fill = parse_paint(s["color"], where + ".color") if "color" in s else ("solid", (0.0, 0.0, 0.0, 1.0))
        outline = parse_color(s["outline"], where + ".outline") if "outline" in s else None
        ow = float(s.get("outlineWidth", 0.04 if outline else 0.0)) * SCALE
        if outline is None or outline[3] <= 0 or ow <= 0:
            outline = None
        cx, cy = self.pt(*s.get("center", [0, 0]))
        if t == "line":
            self.line(s, fill)
        elif t == "polygon":
            self.polygon(s, fill, outline, ow)
        elif t == "circle":
            r = float(s.get("radius", 0)) * SCALE
            self.round_shape(cx, cy, r, r, fill, outline, ow, circle=True)
        elif t == "ellipse":
            size = s.get("size", [1, 1])
            self.round_shape(cx, cy, float(size[0]) * SCALE / 2, float(size[1]) * SCALE / 2, fill, outline, ow, circle=False)
        else:
            self.rect(s, cx, cy, fill, outline, ow)

    def emit(self, element, geometry, fill, outline, ow, bounds, inset_geometry=None, transform="", inverse=None, extra=""):
        """One element, or two when the outline is translucent (the fill then reaches the edge
        beneath it, as the outline is drawn over the fill)."""
        if fill is None and outline is None:
            return
        tr = ' transform="%s"' % transform if transform else ""
        if outline is None:
            self.body.append("<%s %s%s%s%s/>" % (element, geometry, extra, self.paint_attrs("fill", fill, bounds, inverse), tr))
            return
        stroke = ' stroke="%s"%s stroke-width="%s"' % (hex_rgb(outline), opacity_attr("stroke-opacity", outline[3]), num(ow))
        if inset_geometry is None:
            # The outline covers the whole shape.
            if fill is not None:
                self.body.append("<%s %s%s%s%s/>" % (element, geometry, extra, self.paint_attrs("fill", fill, bounds, inverse), tr))
            self.body.append("<%s %s%s%s%s/>" % (element, geometry, extra,
                                                  ' fill="%s"%s' % (hex_rgb(outline), opacity_attr("fill-opacity", outline[3])), tr))
            return
        if fill is not None and outline[3] < 0.9995:
            self.body.append("<%s %s%s%s%s/>" % (element, geometry, extra, self.paint_attrs("fill", fill, bounds, inverse), tr))
            fill = None
        self.body.append("<%s %s%s%s%s%s/>" % (element, inset_geometry, extra, self.paint_attrs("fill", fill, bounds, inverse), stroke, tr))

    def round_shape(self, cx, cy, rx, ry, fill, outline, ow, circle):
        if rx <= 0 or ry <= 0:
            return
        bounds = (cx - rx, cy - ry, cx + rx, cy + ry)
        if circle:
            geo = 'cx="%s" cy="%s" r="%s"' % (num(cx), num(cy), num(rx))
            inset = 'cx="%s" cy="%s" r="%s"' % (num(cx), num(cy), num(rx - ow / 2)) if rx - ow / 2 > 0 else None
            self.emit("circle", geo, fill, outline, ow, bounds, inset)
        else:
            geo = 'cx="%s" cy="%s" rx="%s" ry="%s"' % (num(cx), num(cy), num(rx), num(ry))
            inset = None
            if rx - ow / 2 > 0 and ry - ow / 2 > 0:
                inset = 'cx="%s" cy="%s" rx="%s" ry="%s"' % (num(cx), num(cy), num(rx - ow / 2), num(ry - ow / 2))
            self.emit("ellipse", geo, fill, outline, ow, bounds, inset)

    def rect(self, s, cx, cy, fill, outline, ow):
        size = s.get("size", [1, 1])
        hx, hy = float(size[0]) * SCALE / 2, float(size[1]) * SCALE / 2
        if hx <= 0 or hy <= 0:
            return
        rr = min(float(s.get("radius", 0)) * SCALE, hx, hy)
        rot = float(s.get("rotation", 0))
        a = math.radians(rot)
        ex = abs(hx * math.cos(a)) + abs(hy * math.sin(a))
        ey = abs(hx * math.sin(a)) + abs(hy * math.cos(a))
        bounds = (cx - ex, cy - ey, cx + ex, cy + ey)
        transform, inverse = "", None
        if rot % 360 != 0:
            # Anticlockwise with y up is anticlockwise on the screen: a negative SVG rotation.
            transform = "rotate(%s %s %s)" % (num(-rot), num(cx), num(cy))
            ca, sa = math.cos(a), math.sin(a)

            def inverse(x, y, ca=ca, sa=sa):
                # Undo rotate(-rot) about the centre (y down): rotate by +rot on the screen.
                dx, dy = x - cx, y - cy
                return (cx + dx * ca - dy * sa, cy + dx * sa + dy * ca)

        def geo(h_x, h_y, r):
            g = 'x="%s" y="%s" width="%s" height="%s"' % (num(cx - h_x), num(cy - h_y), num(2 * h_x), num(2 * h_y))
            if r > 0:
                g += ' rx="%s"' % num(r)
            return g

        inset = None
        if hx - ow / 2 > 0 and hy - ow / 2 > 0:
            inset = geo(hx - ow / 2, hy - ow / 2, max(rr - ow / 2, 0))
        self.emit("rect", geo(hx, hy, rr), fill, outline, ow, bounds, inset, transform, inverse)

    def polygon(self, s, fill, outline, ow):
        pts = [self.pt(float(p[0]), float(p[1])) for p in s["points"]]
        if len(pts) < 3:
            return
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        bounds = (min(xs), min(ys), max(xs), max(ys))

        def points(ps):
            return 'points="%s"' % " ".join("%s,%s" % (num(x), num(y)) for x, y in ps)

        rule = ' fill-rule="evenodd"'
        if outline is not None and outline[3] >= 0.9995:
            # An opaque outline: the whole shape in its colour, the fill inside the inset edge.
            # (A stroke would mitre out of sharp notches.)
            self.body.append("<polygon %s%s fill=\"%s\"/>" % (points(pts), rule, hex_rgb(outline)))
            moved = inset_polygon(pts, ow)
            if fill is not None and moved:
                self.body.append("<polygon %s%s%s/>" % (points(moved), rule, self.paint_attrs("fill", fill, bounds)))
            return
        inset = None
        if outline is not None:
            moved = inset_polygon(pts, ow / 2)
            inset = points(moved) if moved else None
        self.emit("polygon", points(pts), fill, outline, ow, bounds, inset, extra=rule + ' stroke-linejoin="round"')

    def line(self, s, paint):
        pts = [self.pt(float(p[0]), float(p[1])) for p in s["points"]]
        width = float(s.get("width", 0.05)) * SCALE
        if len(pts) < 2 or width <= 0 or paint is None:
            return
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        bounds = (min(xs) - width / 2, min(ys) - width / 2, max(xs) + width / 2, max(ys) + width / 2)
        element = "polygon" if s.get("closed") and len(pts) > 2 else "polyline"
        geo = 'points="%s"' % " ".join("%s,%s" % (num(x), num(y)) for x, y in pts)
        self.body.append('<%s %s fill="none"%s stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>'
                         % (element, geo, self.paint_attrs("stroke", paint, bounds), num(width)))

    def svg(self):
        shapes = self.desc.get("shapes", [])
        if not isinstance(shapes, list):
            raise PictureError("shapes: expected a list of shapes")
        for i, s in enumerate(shapes):
            self.shape(s, "shapes[%d]" % i)
        W, H = self.w * SCALE, self.h * SCALE
        minx, miny = -self.px * W, -(1 - self.py) * H
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">'
               % (num(W), num(H), num(minx), num(miny), num(W), num(H))]
        if self.defs:
            out.append("<defs>")
            out.extend(self.defs)
            out.append("</defs>")
        out.extend(self.body)
        out.append("</svg>")
        return "\n".join(out) + "\n"


def inset_polygon(pts, d):
    """The polygon with each edge moved inwards by d (corners mitred, long mitres cut back)."""
    area = 0.0
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        area += x0 * y1 - x1 * y0
    if abs(area) < 1e-9:
        return None
    # y is down: a positive area runs clockwise on the screen, and its inside is on the right of each edge.
    sign = 1.0 if area > 0 else -1.0
    normals = []
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        if length < 1e-9:
            normals.append(None)
            continue
        # The inward normal: the edge's direction turned towards the inside.
        normals.append((-dy / length * sign, dx / length * sign))
    out = []
    for i in range(n):
        a = normals[i - 1]
        b = normals[i]
        if a is None:
            a = b
        if b is None:
            b = a
        if a is None:
            out.append(pts[i])
            continue
        bx, by = a[0] + b[0], a[1] + b[1]
        k = 1 + a[0] * b[0] + a[1] * b[1]  # 1 + cos of the turn
        px, py = pts[i - 1]
        qx, qy = pts[(i + 1) % n]
        cx, cy = pts[i]
        convex = ((cx - px) * (qy - cy) - (cy - py) * (qx - cx)) * sign > 0
        if k < 1e-6:
            mx, my = a[0] * d, a[1] * d
        else:
            f = d / k
            mx, my = bx * f, by * f
            m = math.hypot(mx, my)
            # A very sharp corner gets a short mitre; a notch none (its mitre would cross
            # whatever edge closes the notch).
            limit = 4 * d if convex else d
            if m > limit:
                mx, my = mx / m * limit, my / m * limit
        out.append((pts[i][0] + mx, pts[i][1] + my))
    return out


def convert_text(name, text):
    try:
        desc = json.loads(text)
    except ValueError as e:
        raise PictureError("not JSON: %s" % e)
    if not isinstance(desc, dict):
        raise PictureError('expected a picture object with "size" and "shapes"')
    return Converter(name, desc).svg()


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_dir = os.path.join(os.path.dirname(here), "assets", "pictures")
    ap = argparse.ArgumentParser(description="Convert JSON shape pictures to SVG pictures.")
    ap.add_argument("files", nargs="*", help="JSON pictures (default: every one in assets/pictures)")
    ap.add_argument("--dir", default=default_dir, help="the pictures folder (default: %(default)s)")
    ap.add_argument("--check", action="store_true", help="only list the JSON pictures left; exit 1 if any")
    ap.add_argument("--keep-json", action="store_true", help="keep the JSON files")
    ap.add_argument("--force", action="store_true", help="replace an SVG that exists already")
    args = ap.parse_args(argv)

    files = args.files or sorted(os.path.join(args.dir, f) for f in os.listdir(args.dir) if f.endswith(".json"))
    if args.check:
        for f in files:
            print(f)
        return 1 if files else 0
    failed = skipped = converted = 0
    for path in files:
        name = os.path.splitext(os.path.basename(path))[0]
        target = os.path.splitext(path)[0] + ".svg"
        if os.path.exists(target) and not args.force:
            print("%s: %s exists already (it is the one drawn); left as it is (--force replaces it)" % (path, os.path.basename(target)))
            skipped += 1
            continue
        try:
            with open(path, encoding="utf-8") as f:
                svg = convert_text(name, f.read())
        except (OSError, PictureError) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            failed += 1
            continue
        tmp = target + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(svg)
        os.replace(tmp, target)
        if not args.keep_json:
            os.remove(path)
        converted += 1
    print("%d converted, %d left as they were, %d failed" % (converted, skipped, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
