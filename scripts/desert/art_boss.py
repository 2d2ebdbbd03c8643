"""The Desert boss, a great machine scorpion (side view, facing left), its shots, its health bar,
and the props of its lair. Pivot: the boss's foot point on the ground."""
import math
import random

from svg import Svg, f, smooth_path, mix

D = "Desert/"
OUT = "#1f140c"
A_HI, A, A_MID, A_LO, A_DEEP = "#f0c987", "#d9a054", "#b57a34", "#82511f", "#4a2c14"
JOINT = "#3a3f46"
CY, CY_HI, CY_LO = "#4ff3ff", "#d8feff", "#1aa6c8"
AMB = "#ffb22e"

# Where the shots leave (world units from the pivot): a cannon under the head, the launcher in the
# head's snout, the pod on its back, and the tail's sting.
SPAWN_LOW = (-1.78, 0.45)
SPAWN_MID = (-1.7, 1.3)
SPAWN_HIGH = (0.42, 3.62)
POD = (-0.42, 2.15)
SPAWN_TAIL = (-0.78, 3.02)


def limb(s, pts, w0, w1, col, joints=True):
    """A tapering armoured limb through the points (width w0 at the first, w1 at the last)."""
    n = len(pts)
    for i in range(n - 1):
        a, b = pts[i], pts[i + 1]
        wa = w0 + (w1 - w0) * i / (n - 1)
        wb = w0 + (w1 - w0) * (i + 1) / (n - 1)
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy) or 1
        nx, ny = -dy / L, dx / L
        quad = [(a[0] + nx * wa / 2, a[1] + ny * wa / 2), (b[0] + nx * wb / 2, b[1] + ny * wb / 2),
                (b[0] - nx * wb / 2, b[1] - ny * wb / 2), (a[0] - nx * wa / 2, a[1] - ny * wa / 2)]
        s.poly(quad, fill=s.grad([(0, mix(col, "#ffffff", 0.25)), (1, mix(col, "#000000", 0.25))], a[0] + nx * wa, a[1] + ny * wa, a[0] - nx * wa, a[1] - ny * wa),
               stroke=OUT, sw=4)
    if joints:
        for i, p in enumerate(pts[1:-1]):
            s.circle(p[0], p[1], (w0 + (w1 - w0) * (i + 1) / (n - 1)) * 0.55, fill=JOINT, stroke=OUT, sw=3)


def legs(s, phase, far, dead=False):
    hips = [-70, -22, 26, 74]
    feet = [-150, -70, 40, 130]
    col = A_LO if far else A_MID
    ox = 16 if far else 0
    for i, hx in enumerate(hips):
        k = (i + (1 if far else 0)) % 2
        swing = (14 if (phase + k) % 2 else -14) if phase >= 0 else 0
        lift = 12 if (phase >= 0 and (phase + k) % 2) else 0
        fx = feet[i] + ox + swing
        if dead:
            pts = [(hx + ox, -30), ((hx + fx) / 2 + ox, -44), (fx * 1.15 + ox, -4)]
        else:
            knee = ((hx + fx) / 2 + ox + (-10 if i < 2 else 10), -112 - (4 if far else 0) - lift * 0.3)
            pts = [(hx + ox, -64), knee, (fx, -2 - lift)]
        limb(s, pts, 26 if not far else 22, 10, col)


def tail(s, glow, dead=False, sway=0):
    if dead:
        pts = [(104, -70), (134, -60), (156, -48), (164, -34), (150, -22), (126, -16)]
        rs = [34, 31, 28, 25, 22, 20]
    else:
        pts = [(100, -150), (118, -192 + sway * 0.3), (122, -238 + sway * 0.6), (110, -282 + sway), (84, -316 + sway), (46, -336 + sway), (4, -340 + sway)]
        rs = [40, 36, 33, 30, 27, 25, 23]
    for i, ((x, y), r) in enumerate(zip(pts, rs)):
        s.ellipse(x, y, r * 1.02, r * 0.92, fill=s.grad([(0, A_HI), (0.55, A), (1, A_LO)], x - r * 0.4, y - r, x + r * 0.4, y + r), stroke=OUT, sw=5)
        s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(x - r * 0.6), f(y - r * 0.3), f(x - r * 0.2), f(y - r * 0.75), f(x + r * 0.2), f(y - r * 0.75), f(x + r * 0.6), f(y - r * 0.3)),
               stroke="#fbe3ad", sw=4, opacity=0.75)
        s.circle(x + r * 0.35, y + r * 0.25, 3.5, fill=A_DEEP)
    if not dead:
        hx, hy = SPAWN_HIGH[0] * 100, -SPAWN_HIGH[1] * 100 + sway
        s.path("M%s,%s L%s,%s" % (f(hx + 40), f(hy + 12), f(hx + 52), f(hy + 34)), stroke=OUT, sw=12)
        s.path("M%s,%s L%s,%s C%s,%s %s,%s %s,%s L%s,%s Z" % (
            f(hx + 2), f(hy - 13), f(hx + 56), f(hy - 17), f(hx + 66), f(hy - 6), f(hx + 66), f(hy + 6), f(hx + 56), f(hy + 17), f(hx + 2), f(hy + 13)),
            fill=s.grad([(0, "#9aa3ad"), (1, "#4f565e")], 0, hy - 17, 0, hy + 17), stroke=OUT, sw=4)
        s.rect(hx - 6, hy - 10, 14, 20, fill="#22262b", rx=4, stroke=OUT, sw=3)
    # the sting: a bulb of plasma with a hooked point
    if dead:
        bx, by = pts[-1][0] + 30, pts[-1][1]
    else:
        bx, by = pts[-1][0] - 40, pts[-1][1] + 10
    if glow > 0 and not dead:
        s.circle(bx, by, 40 + 22 * glow, fill=s.rgrad([(0, CY_HI, 0.75 * glow), (1, CY, 0)], bx, by, 40 + 22 * glow))
    s.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(bx + 30), f(by - 22), f(bx - 4), f(by - 40), f(bx - 36), f(by - 20), f(bx - 36), f(by + 4),
        f(bx - 30), f(by + 30), f(bx + 12), f(by + 34), f(bx + 30), f(by - 22)), fill=s.grad([(0, A), (1, A_LO)], 0, by - 40, 0, by + 34), stroke=OUT, sw=5)
    core = CY if not dead else "#2b4b52"
    s.ellipse(bx - 4, by + 2, 18 + 5 * glow, 15 + 5 * glow, fill=core, stroke=OUT, sw=3)
    if not dead:
        s.ellipse(bx - 9, by - 3, 7, 4.5, fill=CY_HI)
    tx, ty = bx - 44, by + 34
    s.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(bx - 28), f(by + 4), f(bx - 36), f(by + 12), f(bx - 40), f(by + 20), f(tx), f(ty),
        f(bx - 30), f(by + 30), f(bx - 22), f(by + 26), f(bx - 16), f(by + 20)), fill=A_DEEP, stroke=OUT, sw=3)


def body(s, dead=False, crack=0):
    y0 = 60 if dead else 0
    # the back: overlapping armour plates, rear first
    for i in range(5):
        x = 112 - i * 42
        top = -166 + y0 + (4 if i in (0, 4) else 0)
        d = "M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
            f(x - 44), f(top + 16), f(x - 38), f(top - 6), f(x + 14), f(top - 12), f(x + 38), f(top + 10),
            f(x + 40), f(-58 + y0), f(x + 22), f(-44 + y0), f(x - 26), f(-44 + y0), f(x - 44), f(-60 + y0))
        s.path(d, fill=s.grad([(0, A_HI), (0.4, A), (1, A_LO)], 0, top - 12, 0, -44 + y0), stroke=OUT, sw=5)
        s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(x - 34), f(top + 12), f(x - 12), f(top), f(x + 10), f(top - 2), f(x + 30), f(top + 10)), stroke="#fbe3ad", sw=5, opacity=0.7)
        s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(x - 36), f(-96 + y0), f(x - 10), f(-90 + y0), f(x + 14), f(-90 + y0), f(x + 36), f(-96 + y0)), stroke=A_LO, sw=4, opacity=0.8)
        for k in (-18, 0, 18):
            s.circle(x + k, -70 + y0, 3.5, fill=A_DEEP)
    # the missile pod on its back
    px, py = POD[0] * 100, -POD[1] * 100 + y0
    s.path("M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
        f(px + 4), f(py - 26), f(px + 30), f(py - 36), f(px + 96), f(py - 34), f(px + 110), f(py - 14),
        f(px + 104), f(py + 42), f(px + 70), f(py + 50), f(px + 20), f(py + 48), f(px + 4), f(py + 30)),
        fill=s.grad([(0, "#9aa3ad"), (1, "#4f565e")], 0, py - 36, 0, py + 50), stroke=OUT, sw=5)
    for k in range(3):
        s.ellipse(px + 14, py - 14 + k * 16, 6, 5, fill=CY_LO, stroke=OUT, sw=2)
    s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(px + 24), f(py - 26), f(px + 50), f(py - 32), f(px + 80), f(py - 30), f(px + 100), f(py - 16)), stroke="#e6ebf0", sw=4, opacity=0.6)
    s.rect(px + 40, py + 6, 50, 10, fill=CY if not dead else "#2b4b52", rx=4, opacity=0.9)
    # the head: a broad shell with a snout that carries the launcher
    d = "M-170,%s C-182,%s -160,%s -118,%s C-86,%s -54,%s -46,%s L-48,%s C-76,%s -138,%s -166,%s Z" % (
        f(-96 + y0), f(-146 + y0), f(-178 + y0), f(-182 + y0), f(-184 + y0), f(-172 + y0), f(-140 + y0), f(-52 + y0), f(-40 + y0), f(-42 + y0), f(-66 + y0))
    s.path(d, fill=s.grad([(0, A_HI), (0.45, A), (1, A_LO)], 0, -184 + y0, 0, -40 + y0), stroke=OUT, sw=6)
    s.path("M-156,%s C-126,%s -84,%s -56,%s" % (f(-158 + y0), f(-174 + y0), f(-172 + y0), f(-152 + y0)), stroke="#fbe3ad", sw=6, opacity=0.7)
    s.path("M-160,%s C-120,%s -80,%s -50,%s" % (f(-100 + y0), f(-92 + y0), f(-92 + y0), f(-98 + y0)), stroke=A_LO, sw=4, opacity=0.8)
    # eyes: a cluster of cyan lenses
    for (ex, ey, r) in ((-136, -146, 10), (-116, -154, 8), (-146, -126, 6.5), (-100, -148, 6)):
        if dead:
            s.circle(ex, ey + y0, r, fill="#26373b", stroke=OUT, sw=2.5)
        else:
            s.circle(ex, ey + y0, r * 2.3, fill=s.rgrad([(0, CY_HI, 0.55), (1, CY, 0)], ex, ey + y0, r * 2.3))
            s.circle(ex, ey + y0, r, fill=CY, stroke=OUT, sw=2.5)
            s.circle(ex - r * 0.3, ey + y0 - r * 0.3, r * 0.35, fill="#ffffff")
    if crack:
        for (x, y) in ((-110, -120), (10, -120), (80, -110))[:crack]:
            s.path("M%s,%s L%s,%s L%s,%s L%s,%s" % (f(x), f(y - 40 + y0), f(x + 10), f(y - 10 + y0), f(x - 6), f(y + 10 + y0), f(x + 8), f(y + 30 + y0)), stroke="#2a1205", sw=5)
            s.path("M%s,%s L%s,%s" % (f(x + 2), f(y - 20 + y0), f(x + 20), f(y - 30 + y0)), stroke="#2a1205", sw=4)


def launchers(s, tell, dead=False):
    y0 = 60 if dead else 0
    # the launcher in the snout, and the cannon slung under the head
    for (sx, sy), w in ((SPAWN_MID, 34),) + (((SPAWN_LOW, 30),) if not dead else ()):
        mx, my = sx * 100, -sy * 100 + y0
        s.path("M%s,%s L%s,%s C%s,%s %s,%s %s,%s L%s,%s Z" % (
            f(mx + 4), f(my - w / 2), f(mx + 60), f(my - w / 2 - 4), f(mx + 70), f(my - 6), f(mx + 70), f(my + 6), f(mx + 60), f(my + w / 2 + 4), f(mx + 4), f(my + w / 2)),
            fill=s.grad([(0, "#9aa3ad"), (1, "#4f565e")], 0, my - w / 2, 0, my + w / 2), stroke=OUT, sw=4)
        s.rect(mx - 6, my - w / 2 + 4, 16, w - 8, fill="#22262b", rx=4, stroke=OUT, sw=3)
        s.line([(mx + 20, my - w / 2 + 2), (mx + 58, my - w / 2)], "#e6ebf0", 3)
    if tell and not dead:
        for (sx, sy) in (SPAWN_MID, SPAWN_LOW, SPAWN_HIGH):
            x, y = sx * 100, -sy * 100 + y0
            s.circle(x, y, 22 + 10 * tell, fill=s.rgrad([(0, "#fff1c2", 0.95), (0.5, AMB, 0.65), (1, AMB, 0)], x, y, 22 + 10 * tell))


def claw(s, opening, tell, dead=False, lift=0):
    y0 = 60 if dead else 0
    sh = (-150, -92 + y0)
    el = (-196, -118 + y0 - lift * 0.6)
    wr = (-222, -86 + y0 - lift)
    limb(s, [sh, el, wr], 34, 26, A_MID)
    # the chela: a heavy palm and two curved fingers that close on each other
    px, py = wr[0] - 22, wr[1] - 2
    s.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(px + 34), f(py - 34), f(px - 12), f(py - 48), f(px - 52), f(py - 26), f(px - 56), f(py + 4),
        f(px - 50), f(py + 34), f(px + 8), f(py + 40), f(px + 34), f(py - 34)), fill=s.grad([(0, A_HI), (0.5, A), (1, A_LO)], 0, py - 48, 0, py + 40), stroke=OUT, sw=6)
    s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(px - 36), f(py - 28), f(px - 14), f(py - 40), f(px + 10), f(py - 38), f(px + 24), f(py - 26)), stroke="#fbe3ad", sw=5, opacity=0.7)
    fixed = "M0,0 C-18,4 -44,10 -70,2 C-62,-4 -40,-6 -2,-14 Z"
    mov = "M0,0 C-18,-4 -44,-10 -70,-2 C-62,4 -40,6 -2,14 Z"
    ang = 8 + 20 * opening
    s.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round" transform="translate(%s %s) rotate(%s)"/>' % (
        fixed, A, OUT, f(px - 46), f(py + 16), f(-ang * 0.4)))
    s.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round" transform="translate(%s %s) rotate(%s)"/>' % (
        mov, A_MID, OUT, f(px - 46), f(py - 12), f(ang)))


def scorpion(name, phase=0, tell_missile=0, tell_plasma=0, dying=0, wreck=False):
    s = Svg(-370, -410, 560, 416)
    dead = wreck
    sway = [0, -5, 0, 5][phase % 4] if phase >= 0 else 0
    legs(s, phase if not dead else -1, far=True, dead=dead)
    tail(s, glow=tell_plasma if not dead else 0, dead=dead, sway=sway)
    body(s, dead=dead, crack=dying)
    legs(s, phase if not dead else -1, far=False, dead=dead)
    launchers(s, tell_missile, dead=dead)
    claw(s, opening=0.5 + 0.5 * tell_missile if not dead else 0.1, tell=tell_missile, dead=dead, lift=12 * tell_missile)
    if dying:
        rng = random.Random(dying)
        for _ in range(6):
            x, y = rng.uniform(-150, 120), rng.uniform(-200, -70)
            r = rng.uniform(16, 32)
            s.circle(x, y, r, fill=s.rgrad([(0, "#fff3c0"), (0.5, "#ffb347", 0.8), (1, "#ff4d5e", 0)], x, y, r))
        for _ in range(3):
            x, y = rng.uniform(-100, 80), rng.uniform(-300, -210)
            s.circle(x, y, rng.uniform(18, 30), fill="#4a4d52", opacity=0.45)
    if wreck:
        for i in range(4):
            s.circle(-40 + i * 40, -150 - i * 24, 18 + i * 6, fill="#3c3f44", opacity=0.45 - i * 0.08)
    if dying:
        shake = [(0, 0), (6, -3), (-5, 2), (3, 4)][dying % 4]
        s.body = [s.group("".join(s.body), transform="translate(%s %s)" % (f(shake[0]), f(shake[1])))]
    return s.save(name)


def missile(name, k):
    s = Svg(-40, -20, 100, 40)
    # it flies left: nose at the left, exhaust at the right
    if k == 0:
        s.path("M24,0 C34,-10 50,-8 58,0 C50,8 34,10 24,0 Z", fill=s.grad([(0, "#fff1c2"), (0.5, AMB), (1, "#ff4d5e", 0)], 24, 0, 58, 0))
    else:
        s.path("M24,0 C36,-12 52,-6 58,2 C48,10 34,8 24,0 Z", fill=s.grad([(0, "#fff1c2"), (0.5, "#ff8a3a"), (1, "#ff3d7f", 0)], 24, 0, 58, 0))
    s.path("M-32,0 C-30,-8 -22,-12 -12,-12 L20,-12 L26,-6 L26,6 L20,12 L-12,12 C-22,12 -30,8 -32,0 Z", fill=s.grad([(0, "#ff6a8a"), (1, "#b3142c")], 0, -12, 0, 12), stroke=OUT, sw=3)
    s.path("M-20,-8 C-12,-10 4,-10 14,-9", stroke="#ffd0da", sw=3)
    s.path("M12,-12 L24,-18 L24,-10 Z M12,12 L24,18 L24,10 Z", fill="#5e1020", stroke=OUT, sw=2)
    s.rect(2, -12, 6, 24, fill="#ffd23f")
    return s.save(name)


def plasma(name, k):
    s = Svg(-42, -42, 84, 84)
    r = 30 + (3 if k else 0)
    s.circle(0, 0, 40, fill=s.rgrad([(0, CY_HI, 0.8), (0.5, CY, 0.45), (1, CY, 0)], 0, 0, 40))
    s.circle(0, 0, r * 0.6, fill=s.rgrad([(0, "#ffffff"), (0.6, CY_HI), (1, CY)], -4, -4, r * 0.6))
    rng = random.Random(k + 3)
    for _ in range(4):
        a = rng.uniform(0, math.pi * 2)
        x1, y1 = math.cos(a) * 12, math.sin(a) * 12
        x2, y2 = math.cos(a + 0.4) * 30, math.sin(a + 0.4) * 30
        s.path("M%s,%s L%s,%s L%s,%s" % (f(x1), f(y1), f((x1 + x2) / 2 + 5), f((y1 + y2) / 2 - 5), f(x2), f(y2)), stroke="#ffffff", sw=2.5, opacity=0.8)
    return s.save(name)


def plasma_wave(name, k):
    # a sheet of plasma running along the ground; its pivot is the ball's centre, 0.22 above the ground
    s = Svg(-72, -52, 144, 76)
    g = 22
    h = 44 + 6 * k
    d = "M-66,%s C-60,%s -40,%s -22,%s C-8,%s 4,%s 16,%s C30,%s 48,%s 66,%s Z" % (
        f(g), f(g - h * 0.7), f(g - h), f(g - h * 0.85 + 6 * k), f(g - h * 0.6), f(g - h * 0.95), f(g - h * 0.5), f(g - h * 0.6), f(g - h * 0.25), f(g))
    s.path(d, fill=s.grad([(0, CY_HI, 0.95), (0.5, CY, 0.8), (1, CY_LO, 0.2)], 0, g - h, 0, g))
    s.path("M-50,%s C-36,%s -20,%s -6,%s C8,%s 26,%s 44,%s" % (f(g - 8), f(g - h * 0.8), f(g - h * 0.5), f(g - h * 0.7), f(g - h * 0.4), f(g - h * 0.5), f(g - 10)),
           stroke="#ffffff", sw=4, opacity=0.8)
    for i in range(3):
        x = -40 + i * 36 + k * 6
        s.path("M%s,%s L%s,%s L%s,%s" % (f(x), f(g - 2), f(x + 6), f(g - 18), f(x - 2), f(g - 30)), stroke="#ff5ad0", sw=3, opacity=0.7)
    s.ellipse(0, g - 2, 64, 6, fill=CY, opacity=0.5)
    return s.save(name)


def health_back(name):
    s = Svg(-200, -25, 400, 50)
    s.rect(-197.5, -22.5, 395, 45, fill="#1c0d06", rx=7.5, opacity=0.9, stroke="#000000", sw=5)
    s.rect(-193.25, -18.25, 386.5, 36.5, fill="none", rx=6.25, stroke="#7a1a2a", sw=3.5)
    return s.save(name, pad=0)


def health_fill(name):
    s = Svg(-200, -25, 400, 50)
    s.rect(-200, -25, 400, 50, fill=s.grad([(0, "#ff5a6a"), (1, "#b3142c")], 0, -25, 0, 25), rx=10)
    s.rect(-190, -17, 380, 8, fill="#ffffff", rx=4, opacity=0.33)
    for i in range(9):
        s.rect(-180 + i * 42, 6, 24, 6, fill="#ffcf5a", rx=3, opacity=0.35)
    return s.save(name, pad=0)


def nest_ribs(name):
    s = Svg(-330, -420, 720, 426)
    for k in range(7):
        x = -260 + k * 86
        h = 380 - abs(k - 3) * 50
        d = "M%s,0 C%s,%s %s,%s %s,%s" % (f(x), f(x - 20), f(-h * 0.7), f(x + 60), f(-h), f(x + 130), f(-h * 0.92))
        s.path(d, stroke="#5b4636", sw=30)
        s.path(d, stroke="#e9dcc2", sw=20)
        s.path(d, stroke="#fff6e6", sw=6, opacity=0.6)
    s.path("M-320,0 C-200,-18 200,-18 320,0 Z", fill="#cf9c62")
    return s.save(name)


def nest_spire(name):
    s = Svg(-90, -430, 180, 436)
    s.path("M-80,0 C-70,-120 -40,-260 -12,-400 C-6,-424 6,-424 12,-400 C40,-260 70,-120 80,0 Z", fill=s.grad([(0, "#7c3826"), (0.5, "#b35d3d"), (1, "#7c3826")], -80, 0, 80, 0), stroke="#2e130d", sw=5)
    for y in (-80, -170, -260, -340):
        w = 70 * (1 + y / 430)
        s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(-w), f(y), f(-w / 2), f(y - 10), f(w / 2), f(y + 6), f(w), f(y - 4)), stroke="#4e2015", sw=4, opacity=0.6)
    s.path("M-20,-360 C-30,-260 -40,-140 -50,-20", stroke="#e08a55", sw=5, opacity=0.5)
    return s.save(name)


def burrow(name):
    s = Svg(-110, -50, 220, 56)
    s.path("M-104,2 C-90,-30 -50,-44 0,-44 C50,-44 90,-30 104,2 Z", fill=s.grad([(0, "#cf9c62"), (1, "#8e5e36")], 0, -44, 0, 0))
    s.path("M-60,0 C-50,-22 50,-22 60,0 Z", fill="#1a0a05")
    s.path("M-70,-6 C-56,-30 56,-30 70,-6", stroke="#e8c48e", sw=4, opacity=0.7)
    return s.save(name)


def make():
    nest_ribs(D + "NestRibs")
    nest_spire(D + "NestSpire")
    burrow(D + "Burrow")
    scorpion(D + "BossIdle", phase=-1)
    for k in range(4):
        scorpion(D + "BossWalk%d" % (k + 1), phase=k)
    scorpion(D + "BossMissileTell1", phase=0, tell_missile=0.6)
    scorpion(D + "BossMissileTell2", phase=1, tell_missile=1.0)
    scorpion(D + "BossPlasmaTell1", phase=0, tell_plasma=0.6)
    scorpion(D + "BossPlasmaTell2", phase=1, tell_plasma=1.0)
    for k in range(3):
        scorpion(D + "BossDying%d" % (k + 1), phase=k, dying=k + 1)
    scorpion(D + "BossWreck", wreck=True)
    missile(D + "BossMissile1", 0)
    missile(D + "BossMissile2", 1)
    plasma(D + "BossPlasma1", 0)
    plasma(D + "BossPlasma2", 1)
    for k in range(3):
        plasma_wave(D + "BossPlasmaWave%d" % (k + 1), k)
    health_back(D + "BossHealthBack")
    health_fill(D + "BossHealthFill")
