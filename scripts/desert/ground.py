"""Ground pictures of the Desert's pieces: sand over red rock strata, drawn with curves."""
import math
import random

from svg import Svg, smooth_path, f, wobble, mix

# World depth of the ground pictures below y = 0 (units).
DEPTH = 5.0

STYLES = {
    # top sand, sand body, sand shadow, strata colours (from the top down), deep colour
    "dunes": dict(lip="#fbe3ad", sand="#efc27e", sand2="#e2ab65", sandline="#c98f4c",
                  strata=["#d9954f", "#c9773f", "#d88a4c", "#b8613a", "#a8532f"], deep="#5a2a1a", sandDepth=1.1),
    "canyon": dict(lip="#f6d29a", sand="#e4ad6c", sand2="#d39556", sandline="#b87a42",
                   strata=["#c8653e", "#dc8451", "#b4552f", "#cf7344", "#9b4529", "#b9603a"], deep="#4e2015", sandDepth=0.32),
    "refinery": dict(lip="#e9d3a8", sand="#cdb187", sand2="#b99a70", sandline="#8d7554",
                     strata=["#b8744a", "#c98757", "#a45e3a", "#b96f45", "#8c4a2e"], deep="#3f2318", sandDepth=0.42),
    "scrap": dict(lip="#f1d49e", sand="#dcac70", sand2="#c8935a", sandline="#a87544",
                  strata=["#c57a48", "#b0643b", "#c9804e", "#9d5433", "#8a4a2e"], deep="#45241a", sandDepth=0.6),
    "temple": dict(lip="#fae2b0", sand="#e9c48a", sand2="#d9ab6e", sandline="#b98b52",
                   strata=["#d6a066", "#c98e57", "#b97b49", "#d0975f", "#a86b3e"], deep="#4d2c1a", sandDepth=0.3),
    "nest": dict(lip="#e8c48e", sand="#cf9c62", sand2="#b9834f", sandline="#8e5e36",
                 strata=["#a9543a", "#8f432e", "#b35d3d", "#7c3826", "#9a4a31"], deep="#2e130d", sandDepth=0.5),
}


def sample_curve(points, step=0.25):
    """Points along the Catmull-Rom curve through `points` (world units), about `step` apart."""
    n = len(points)
    if n == 2:
        return list(points)
    out = []
    for i in range(n - 1):
        p0 = points[i - 1] if i > 0 else points[i]
        p1, p2 = points[i], points[i + 1]
        p3 = points[i + 2] if i + 2 < n else p2
        seg = math.hypot(p2[0] - p1[0], p2[1] - p1[1])
        k = max(1, int(seg / step))
        for j in range(k):
            t = j / k
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(points[-1])
    return out


def top_at(samples, x):
    for (x1, y1), (x2, y2) in zip(samples, samples[1:]):
        if x1 <= x <= x2:
            t = 0 if x2 == x1 else (x - x1) / (x2 - x1)
            return y1 + (y2 - y1) * t
    return samples[-1][1] if x > samples[-1][0] else samples[0][1]


def envelope(x, x0, x1, ramp=100.0):
    return max(0.0, min(1.0, (x - x0) / ramp, (x1 - x) / ramp))


def draw_solid(s, top, style, rng, left_cliff=False, right_cliff=False, depth=DEPTH, curvy=False, bottom_round=False):
    """One piece of ground: `top` the world points of its surface from left to right (a polyline, or
    a curve's knots when `curvy`), down to `depth` below y 0 (or, with bottom_round, a slab whose
    underside is rounded). Adds its shapes to `s` (hundredths, y down)."""
    st = STYLES[style]
    samples = sample_curve(top) if curvy else list(top)
    # Where ground goes on into the next piece, it reaches a little into it, so that the two
    # pictures overlap instead of meeting on a seam.
    if not left_cliff:
        samples = [(samples[0][0] - 0.04, samples[0][1])] + samples
    if not right_cliff:
        samples = samples + [(samples[-1][0] + 0.04, samples[-1][1])]
    x0, x1 = samples[0][0] * 100, samples[-1][0] * 100
    T = [(x * 100, -y * 100) for x, y in samples]
    bottom = depth * 100 if not bottom_round else None
    inset_l = 14 if left_cliff else 0
    inset_r = 14 if right_cliff else 0

    def top_svg(x):
        return -top_at(samples, x / 100) * 100

    # The body outline: the top, then the sides (rough cliffs where a gap follows) and the bottom.
    if curvy:
        d = smooth_path(T)
    else:
        d = "M" + " L".join(f(x) + "," + f(y) for x, y in T)
    if right_cliff:
        ys = [T[-1][1] + i * (depth * 100 - T[-1][1]) / 6 for i in range(1, 7)]
        d += "C%s,%s %s,%s %s,%s" % (f(x1 + 3), f(T[-1][1] + 6), f(x1 - 2), f(T[-1][1] + 18), f(x1 - 8), f(T[-1][1] + 30))
        for i, y in enumerate(ys[1:]):
            d += " L%s,%s" % (f(x1 - 6 - rng.uniform(0, 8) - (i % 2) * 4), f(y))
        d += " L%s,%s" % (f(x1 - 12), f(depth * 100))
    else:
        d += " L%s,%s" % (f(x1), f(depth * 100))
    if left_cliff:
        d += " L%s,%s" % (f(x0 + 12), f(depth * 100))
        ys = [T[0][1] + i * (depth * 100 - T[0][1]) / 6 for i in range(5, 0, -1)]
        for i, y in enumerate(ys):
            d += " L%s,%s" % (f(x0 + 6 + rng.uniform(0, 8) + (i % 2) * 4), f(y))
        d += " C%s,%s %s,%s %s,%s" % (f(x0 + 2), f(T[0][1] + 18), f(x0 - 3), f(T[0][1] + 6), f(T[0][0]), f(T[0][1]))
        d += "Z"
    else:
        d += " L%s,%s Z" % (f(x0), f(depth * 100))
    body = s.grad([(0, st["sand2"]), (0.35, st["strata"][0]), (1, st["deep"])], 0, -50, 0, DEPTH * 100)
    s.path(d, fill=body)

    xa, xb = x0 + inset_l + 4, x1 - inset_r - 4
    if xb - xa < 30:
        return

    # Strata: wavy horizontal bands at fixed depths, meeting the neighbours' at the ends.
    n = max(6, int((xb - xa) / 130))
    xs = [xa + (xb - xa) * i / (n - 1) for i in range(n)]
    # strata start below the solid's own lowest top (raised blocks carry their own)
    ref = -min(y for _, y in samples) * 100
    base = st["sandDepth"] * 100 + 40 + ref
    # the band depths are the style's own, so that neighbouring pieces' bands meet
    srng = random.Random(style)
    edges = [base]
    while edges[-1] < depth * 100 - 40:
        edges.append(edges[-1] + srng.uniform(38, 70))
    wob = [wobble(rng, n, 9) for _ in edges]
    for k in range(len(edges) - 1):
        col = st["strata"][k % len(st["strata"])]
        topline = [(x, max(edges[k] + wob[k][i] * envelope(x, x0, x1), top_svg(x) + 30)) for i, x in enumerate(xs)]
        botline = [(x, max(edges[k + 1] + wob[k + 1][i] * envelope(x, x0, x1), top_svg(x) + 34)) for i, x in enumerate(xs)]
        botline = [(x, min(y, depth * 100 - 2)) for x, y in botline]
        dd = smooth_path(topline) + " L" + " L".join(f(x) + "," + f(y) for x, y in reversed(botline)) + "Z"
        shade = k / max(1, len(edges) - 2)
        s.path(dd, fill=mix(col, st["deep"], 0.55 * shade))
        # a fine darker line along the band's top
        s.path(smooth_path(topline), stroke=mix(col, st["deep"], 0.35 + 0.5 * shade), sw=3, opacity=0.7)
    # the deeper rock fades into shadow
    if depth * 100 > 260:
        dark = s.grad([(0, "#000000", 0), (1, "#1a0a05", 0.55)], 0, 200, 0, depth * 100)
        s.rect(xa - 4, 200, xb - xa + 8, depth * 100 - 202, fill=dark)

    # Pebbles and cracks in the rock.
    for _ in range(int((xb - xa) / 90) if depth * 100 - 60 > base + 30 else 0):
        px = rng.uniform(xa + 20, xb - 20)
        py = rng.uniform(max(base + 20, top_svg(px) + 60), depth * 100 - 60)
        r = rng.uniform(5, 12)
        s.ellipse(px, py, r * 1.5, r, fill=mix(st["strata"][0], "#ffffff", 0.25), opacity=0.8)
        s.ellipse(px + 2, py + 2, r * 1.2, r * 0.55, fill=mix(st["deep"], st["strata"][1], 0.4), opacity=0.5)
    for _ in range(int((xb - xa) / 260) if depth * 100 > base + 100 else 0):
        cx = rng.uniform(xa + 40, xb - 40)
        cy = base + rng.uniform(10, 60)
        s.curve([(cx, cy), (cx + rng.uniform(-20, 20), cy + 40), (cx + rng.uniform(-30, 30), cy + 90)], stroke=mix(st["deep"], "#000000", 0.2), sw=4, opacity=0.55)

    # The sand on top: a band along the surface with a lit lip, ripples and a shadow line.
    sd = st["sandDepth"] * 100
    m = max(8, int((x1 - x0) / (45 if curvy or len(samples) > 2 else 110)))
    sx = [x0 + inset_l * 0.5 + (x1 - x0 - inset_l * 0.5 - inset_r * 0.5) * i / (m - 1) for i in range(m)]
    sw_ = wobble(rng, m, 7)
    upper = [(x, top_svg(x) - 1) for x in sx]
    lower = [(x, top_svg(x) + sd + sw_[i] * envelope(x, x0, x1, 60)) for i, x in enumerate(sx)]
    if right_cliff:
        lower[-1] = (lower[-1][0] - 6, top_svg(lower[-1][0]) + min(sd, 24))
        upper[-1] = (upper[-1][0] - 2, upper[-1][1] + 2)
    if left_cliff:
        lower[0] = (lower[0][0] + 6, top_svg(lower[0][0]) + min(sd, 24))
        upper[0] = (upper[0][0] + 2, upper[0][1] + 2)
    sand = s.grad([(0, st["sand"]), (1, st["sand2"])], 0, -120, 0, sd + 40)
    dd = smooth_path(upper) + " L" + " L".join(f(x) + "," + f(y) for x, y in reversed(lower)) + "Z"
    s.path(dd, fill=sand)
    s.path(smooth_path(lower), stroke=st["sandline"], sw=5, opacity=0.6)
    # ripples
    for _ in range(int((x1 - x0) / 80)):
        rx = rng.uniform(x0 + 30 + inset_l, x1 - 50 - inset_r)
        ry = top_svg(rx) + rng.uniform(10, max(12, sd - 10))
        w = rng.uniform(24, 46)
        s.curve([(rx, ry), (rx + w * 0.5, ry - 4), (rx + w, ry)], stroke=st["sandline"], sw=3, opacity=0.45)
    # grains
    for _ in range(int((x1 - x0) / 110)):
        gx = rng.uniform(x0 + 10 + inset_l, x1 - 10 - inset_r)
        gy = top_svg(gx) + rng.uniform(6, max(8, sd - 4))
        s.circle(gx, gy, rng.uniform(2, 3.5), fill=st["lip"], opacity=0.7)
    # the lit lip
    lip = [(x, top_svg(x) + 3) for x in sx]
    s.path(smooth_path(lip), stroke=st["lip"], sw=7)
    if right_cliff:
        s.path(smooth_path([(x1 - 4, top_svg(x1) + 6), (x1 - 9, top_svg(x1) + 40), (x1 - 12, top_svg(x1) + 90)]),
               stroke=mix(st["deep"], "#000000", 0.3), sw=5, opacity=0.5)
    if left_cliff:
        s.path(smooth_path([(x0 + 4, top_svg(x0) + 6), (x0 + 9, top_svg(x0) + 40), (x0 + 12, top_svg(x0) + 90)]),
               stroke=mix(st["deep"], "#000000", 0.3), sw=5, opacity=0.5)


def ground_picture(name, solids, style, seed, extra=None, under=None):
    """A piece's ground picture. `solids`: dicts with `top` (world points), optional `curvy`,
    `left_cliff`, `right_cliff`, `style`. The frame spans the solids with a margin."""
    rng = random.Random(seed)
    xs = [p[0] for sd in solids for p in sd["top"]]
    ys = [p[1] for sd in solids for p in sd["top"]]
    x0 = min(xs) * 100 - 16
    x1 = max(xs) * 100 + 16
    ytop = -max(ys) * 100 - 40
    s = Svg(x0, ytop, x1 - x0, DEPTH * 100 + 6 - ytop)
    if under:
        under(s, rng)
    for sd in solids:
        draw_solid(s, sd["top"], sd.get("style", style), rng, sd.get("left_cliff", False), sd.get("right_cliff", False),
                   depth=sd.get("depth", DEPTH), curvy=sd.get("curvy", False))
    if extra:
        extra(s, rng)
    return s.save(name)
