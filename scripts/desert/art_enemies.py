"""Pictures of the Desert's enemies, their shots and the drops: machine greys with amber lights,
dark outlines, drawn with curves. Pivot: the foot of each enemy (its ground point), or the centre
of flying and small things."""
from svg import Svg, f

D = "Desert/"
OUT = "#16191d"
G1, G2, G3, G4 = "#a9b2bc", "#87909b", "#5e666f", "#3a4047"
AMBER, AMBER_HI, AMBER_LO = "#ffb22e", "#ffe08a", "#c7701a"
RUST, RUST_LO = "#a4582f", "#6e3519"
HAZ = "#f2c230"


def lamp(s, x, y, r, on=True):
    if on:
        s.circle(x, y, r * 2.2, fill=s.rgrad([(0, AMBER_HI, 0.8), (1, AMBER, 0)], x, y, r * 2.2))
        s.circle(x, y, r, fill=AMBER, stroke=OUT, sw=3)
        s.circle(x - r * 0.3, y - r * 0.3, r * 0.35, fill=AMBER_HI)
    else:
        s.circle(x, y, r, fill="#5a4a33", stroke=OUT, sw=3)


def wheel(s, x, y, r, spin=0):
    s.circle(x, y, r, fill="#25292e", stroke=OUT, sw=4)
    s.circle(x, y, r * 0.55, fill=G2, stroke=OUT, sw=3)
    for k in range(4):
        import math
        a = math.radians(spin + k * 90)
        s.circle(x + math.cos(a) * r * 0.32, y + math.sin(a) * r * 0.32, r * 0.09, fill=G4)
    s.circle(x, y, r * 0.16, fill=G4)


def dust(s, x, y, n=3, scale=1.0):
    for i in range(n):
        s.ellipse(x + i * 14 * scale, y - i * 5 * scale, (14 - i * 3) * scale, (9 - i * 2) * scale, fill="#e8c48c", opacity=0.65 - i * 0.15)


# ---------------------------------------------------------------- Forklift
def forklift(name, forks_up=0, beacon=True, charge=False, dead=False, spin=0):
    s = Svg(-150, -215, 265, 225)
    if dead:
        inner = Svg(0, 0, 1, 1)
        _forklift_body(inner, forks_up=-4, beacon=False, spin=0, dead=True)
        s.add(s.group("".join(inner.body), transform="translate(6 -12) rotate(-9 0 0)"))
        s.defs = inner.defs
        for i in range(3):
            s.circle(10 + i * 18, -170 - i * 14, 14 + i * 5, fill="#4a4d52", opacity=0.5 - i * 0.12)
        return s.save(name)
    if charge:
        dust(s, 50, -6, 3)
        for i in range(3):
            s.line([(70 + i * 8, -60 - i * 26), (100 + i * 8, -60 - i * 26)], "#f6e2b8", 5, opacity=0.6)
    _forklift_body(s, forks_up, beacon, spin)
    return s.save(name)


def _forklift_body(s, forks_up, beacon, spin, dead=False):
    fy = -forks_up
    # mast rails with hazard stripes
    s.path("M-64,-6 L-64,-186 L-48,-186 L-48,-6 Z", fill=G3, stroke=OUT, sw=4)
    for i in range(6):
        y = -30 - i * 28
        s.path("M-64,%s L-48,%s L-48,%s L-64,%s Z" % (f(y), f(y - 10), f(y - 2), f(y + 8)), fill=HAZ)
    # carriage and forks: an L of steel in front of the mast
    s.path("M-80,%s L-56,%s L-56,%s L-80,%s Z" % (f(-84 + fy), f(-84 + fy), f(-30 + fy), f(-30 + fy)), fill=G2, stroke=OUT, sw=4)
    s.line([(-78, -70 + fy), (-58, -70 + fy)], G3, 4)
    s.line([(-78, -50 + fy), (-58, -50 + fy)], G3, 4)
    s.path("M-86,%s L-74,%s L-74,%s L-136,%s C-142,%s -144,%s -140,%s L-86,%s Z" % (
        f(-80 + fy), f(-80 + fy), f(-2 + fy), f(-2 + fy), f(-2 + fy), f(-8 + fy), f(-12 + fy), f(-14 + fy)), fill=G1, stroke=OUT, sw=4)
    s.line([(-134, -7 + fy), (-90, -7 + fy)], "#d6dde4", 3, opacity=0.7)
    # body: rounded hull with a counterweight
    s.path("M-48,-28 C-50,-70 -40,-98 -10,-100 L60,-100 C88,-100 100,-80 100,-54 L100,-32 C100,-20 92,-14 80,-14 L-40,-14 C-46,-14 -48,-20 -48,-28 Z",
           fill=s.grad([(0, G1), (1, G3)], 0, -100, 0, -14), stroke=OUT, sw=5)
    s.path("M56,-98 C84,-96 98,-78 98,-54 L98,-34 L64,-34 C60,-60 58,-80 56,-98 Z", fill=RUST, opacity=0.9)
    s.line([(-30, -60), (40, -60)], G3, 4, opacity=0.8)
    # cab cage and the robot driver
    s.path("M-36,-100 L-28,-176 L62,-176 L70,-100", fill="none", stroke=OUT, sw=12)
    s.path("M-36,-100 L-28,-176 L62,-176 L70,-100", fill="none", stroke=G2, sw=6)
    s.path("M-40,-182 C-40,-188 -36,-190 -30,-190 L66,-190 C72,-190 74,-186 74,-182 L74,-174 L-40,-174 Z", fill=G3, stroke=OUT, sw=4)
    s.path("M4,-102 C0,-122 6,-146 24,-148 C44,-150 50,-128 48,-102 Z", fill=G2, stroke=OUT, sw=4)
    s.path("M8,-140 C10,-150 40,-152 44,-140 C44,-128 12,-126 8,-140 Z", fill=AMBER if not dead else "#5a4a33", stroke=OUT, sw=3)
    if not dead:
        s.ellipse(20, -141, 10, 4, fill=AMBER_HI)
    # exhaust
    s.path("M84,-100 L84,-150 C84,-156 94,-156 94,-150 L94,-100 Z", fill=G3, stroke=OUT, sw=4)
    # wheels
    wheel(s, -22, -26, 25, spin)
    wheel(s, 66, -24, 22, spin)
    # beacon on the roof
    s.path("M36,-190 C36,-206 56,-206 56,-190 Z", fill=AMBER if beacon else "#7a5d2e", stroke=OUT, sw=3)
    if beacon:
        s.circle(46, -198, 22, fill=s.rgrad([(0, AMBER_HI, 0.7), (1, AMBER, 0)], 46, -198, 22))


# ---------------------------------------------------------------- Bulldozer
def bulldozer(name, blade_down=0, tread=0, push=False, dead=False, smoke=0):
    s = Svg(-165, -215, 320, 225)
    if push:
        dust(s, -150, -8, 3, 1.2)
        dust(s, 120, -6, 2, 1.0)
    g = Svg(0, 0, 1, 1)
    _dozer(g, blade_down, tread, dead)
    s.defs = g.defs
    if dead:
        s.add(s.group("".join(g.body), transform="rotate(4 0 0)"))
        for i in range(4):
            s.circle(70 + i * 10, -170 - i * 10, 12 + i * 4, fill="#3c3f44", opacity=0.55 - i * 0.1)
    else:
        s.body += g.body
        for i in range(2):
            s.circle(72 + i * 12 + smoke * 6, -172 - i * 16 - smoke * 4, 9 + i * 5, fill="#6a6d72", opacity=0.45 - i * 0.15)
    return s.save(name)


def _dozer(s, bd, tread, dead):
    # tracks
    s.path("M-88,-4 C-108,-4 -110,-46 -88,-46 L112,-46 C134,-46 134,-4 112,-4 Z", fill="#23272c", stroke=OUT, sw=5)
    for i in range(11):
        x = -94 + i * 20 + (tread % 2) * 10
        s.line([(x, -4), (x, -10)], "#555b63", 5)
        s.line([(x, -46), (x, -40)], "#555b63", 5)
    for x in (-84, -50, -16, 18, 52, 86, 112):
        s.circle(x if x != 112 else 110, -25, 13 if x in (-84, 110) else 9, fill=G3, stroke=OUT, sw=3)
    # hull and engine hood
    s.path("M-70,-46 C-72,-80 -62,-96 -40,-96 L30,-96 C42,-96 46,-90 46,-80 L46,-46 Z", fill=s.grad([(0, G1), (1, G3)], 0, -96, 0, -46), stroke=OUT, sw=5)
    for i in range(4):
        s.line([(-52 + i * 20, -88), (-52 + i * 20, -56)], G3, 5)
    # cab
    s.path("M28,-46 L28,-148 C28,-158 36,-162 46,-162 L108,-162 C118,-162 124,-156 124,-146 L124,-46 Z", fill=s.grad([(0, G2), (1, G4)], 0, -162, 0, -46), stroke=OUT, sw=5)
    s.path("M40,-150 L86,-150 C92,-150 94,-146 94,-140 L94,-104 L40,-104 Z", fill=AMBER if not dead else "#4f3f2b", stroke=OUT, sw=4)
    if not dead:
        s.path("M46,-144 L70,-144 L52,-110 L44,-110 Z", fill=AMBER_HI, opacity=0.7)
    s.path("M98,-150 L118,-150 L118,-104 L98,-104 Z", fill=G3, stroke=OUT, sw=3)
    s.path("M26,-92 L124,-92 L124,-80 L26,-80 Z", fill=RUST, opacity=0.85)
    # exhaust stack
    s.path("M64,-162 L64,-190 C64,-196 76,-196 76,-190 L76,-162 Z", fill=G4, stroke=OUT, sw=4)
    # beacon
    s.path("M100,-162 C100,-178 118,-178 118,-162 Z", fill=AMBER if not dead else "#6b5230", stroke=OUT, sw=3)
    if not dead:
        s.circle(109, -170, 20, fill=s.rgrad([(0, AMBER_HI, 0.7), (1, AMBER, 0)], 109, -170, 20))
    # push arms and the curved blade
    s.path("M-66,-66 L-112,%s L-104,%s L-60,-44 Z" % (f(-60 + bd), f(-40 + bd)), fill=G3, stroke=OUT, sw=4)
    s.circle(-64, -56, 8, fill=G2, stroke=OUT, sw=3)
    s.path("M-106,%s C-136,%s -154,%s -146,%s L-112,%s C-118,%s -116,%s -100,%s Z" % (
        f(-116 + bd), f(-104 + bd), f(-46 + bd), f(-2 + bd), f(-2 + bd), f(-36 + bd), f(-78 + bd), f(-104 + bd)),
        fill=s.grad([(0, "#c0703a"), (1, RUST_LO)], 0, -116 + bd, 0, bd), stroke=OUT, sw=5)
    s.curve([(-112, -106 + bd), (-136, -80 + bd), (-140, -30 + bd)], stroke="#e09a62", sw=5, opacity=0.6)
    for i in range(5):
        y = -2 + bd
        x = -146 + i * 7
        s.path("M%s,%s L%s,%s L%s,%s Z" % (f(x), f(y), f(x + 3.5), f(y + 7), f(x + 7), f(y)), fill=G2, stroke=OUT, sw=2)


# ---------------------------------------------------------------- Antlion
def antlion(name, mand=0.0, rise=0, dead=False, eyes=True):
    """Side view, facing left, half buried in its sand pit. mand: 0 jaws wide open, 1 snapped
    shut; rise: how far the head comes up out of the sand."""
    s = Svg(-135, -150, 250, 157)
    y0 = -rise
    chit = s.grad([(0, "#9c8462"), (1, "#4b3b29")], 0, -90 + y0, 0, -10)
    # the abdomen, mostly in the sand, and the legs
    s.path("M-6,-20 C-4,-54 30,-66 62,-58 C92,-50 100,-24 92,-6 L0,-6 Z", fill=chit, stroke=OUT, sw=5)
    for i in range(3):
        x = 24 + i * 20
        s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(x), f(-58 + i * 4), f(x + 4), f(-48 + i * 4), f(x + 4), f(-30), f(x), f(-14)), stroke="#2d2318", sw=4)
    for lx, k in ((-30, -1), (6, 1), (40, 1)):
        s.path("M%s,-24 L%s,%s L%s,-10" % (f(lx), f(lx + k * 26 - 12), f(-52 + y0 * 0.3), f(lx + k * 34 - 20)), stroke=OUT, sw=9)
        s.path("M%s,-24 L%s,%s L%s,-10" % (f(lx), f(lx + k * 26 - 12), f(-52 + y0 * 0.3), f(lx + k * 34 - 20)), stroke="#6e5a40", sw=4)
    # thorax and head
    s.path("M-40,-16 C-44,%s -20,%s 4,%s C20,%s 22,-30 16,-14 Z" % (f(-40 + y0 * 0.5), f(-58 + y0 * 0.6), f(-56 + y0 * 0.6), f(-50 + y0 * 0.5)),
           fill=chit, stroke=OUT, sw=5)
    hy = -58 + y0
    s.path("M-66,%s C-70,%s -48,%s -26,%s C-4,%s 4,%s 0,%s C-4,%s -46,%s -66,%s Z" % (
        f(hy + 4), f(hy - 22), f(hy - 34), f(hy - 30), f(hy - 26), f(hy - 6), f(hy + 10), f(hy + 26), f(hy + 28), f(hy + 4)),
        fill=s.grad([(0, "#a48b66"), (1, "#54422e")], 0, hy - 34, 0, hy + 28), stroke=OUT, sw=5)
    s.path("M-50,%s C-36,%s -18,%s -6,%s" % (f(hy - 18), f(hy - 26), f(hy - 24), f(hy - 14)), stroke="#d3bb8d", sw=4, opacity=0.7)
    for ex, er in ((-38, 9), (-22, 7)):
        if eyes and not dead:
            s.circle(ex, hy - 6, er * 1.9, fill=s.rgrad([(0, AMBER_HI, 0.55), (1, AMBER, 0)], ex, hy - 6, er * 1.9))
            s.ellipse(ex, hy - 6, er, er * 0.75, fill=AMBER, stroke=OUT, sw=2.5)
            s.circle(ex - 2, hy - 8, er * 0.3, fill=AMBER_HI)
        else:
            s.ellipse(ex, hy - 6, er, er * 0.55, fill="#3b3024", stroke=OUT, sw=2.5)
    # the jaws: two sickles that snap shut
    t = mand
    jx, jy = -64, hy + 2
    for up in (True, False):
        sg = -1 if up else 1
        ox, oy = -120, jy + sg * 46
        cx_, cy_ = -112, jy + sg * 4
        tx, ty = ox + (cx_ - ox) * t, oy + (cy_ - oy) * t
        if dead:
            tx, ty = -104, jy + sg * 34 + 24
        d = "M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
            f(jx + 6), f(jy + sg * 10), f(jx - 24), f(jy + sg * 26), f(tx + 26), f(ty - sg * 2), f(tx), f(ty),
            f(tx + 22), f(ty - sg * 14), f(jx - 14), f(jy + sg * 6), f(jx + 4), f(jy - sg * 4))
        s.path(d, fill=s.grad([(0, "#8b6f45"), (1, "#eadab0")], jx, 0, tx, 0), stroke=OUT, sw=4)
        s.circle(tx + 2, ty, 3, fill="#3a2a18")
    # the sand of the pit, in front
    s.path("M-132,0 C-104,-8 -84,-22 -56,-24 C-20,-28 30,-26 60,-20 C84,-14 98,-6 112,0 Z", fill=s.grad([(0, "#f2cc8c"), (1, "#d29a58")], 0, -28, 0, 0))
    s.path("M-80,-16 C-50,-22 -10,-22 20,-18", stroke="#fbe3ad", sw=4, opacity=0.8)
    for gx in (-96, -30, 40, 80):
        s.circle(gx, -8, 2.5, fill="#b98346")
    if dead:
        for i in range(2):
            s.circle(-30 + i * 24, -110 - i * 10, 9 + i * 3, fill="#5c534a", opacity=0.4)
    return s.save(name)


# ---------------------------------------------------------------- Flamethrower
def flamethrower(name, step=0, shoot=False, dead=False):
    s = Svg(-170, -185, 255, 192)
    g = Svg(0, 0, 1, 1)
    _flamer(g, step, shoot, dead)
    s.defs = g.defs
    if dead:
        s.add(s.group("".join(g.body), transform="translate(0 6) rotate(10 0 0)"))
        s.circle(30, -150, 16, fill="#4b4b4f", opacity=0.45)
        s.circle(44, -168, 11, fill="#4b4b4f", opacity=0.3)
    else:
        s.body += g.body
    return s.save(name)


def _flamer(s, step, shoot, dead):
    # legs
    for lx, k in ((-16, 0), (18, 1)):
        lift = 3 if (step + k) % 2 else 0
        s.path("M%s,-50 L%s,-16 L%s,-16 L%s,-50 Z" % (f(lx - 9), f(lx - 10), f(lx + 10), f(lx + 9)), fill=G3, stroke=OUT, sw=4)
        s.path("M%s,%s C%s,%s %s,%s %s,%s L%s,%s Z" % (f(lx - 22), f(-2 - lift), f(lx - 22), f(-18 - lift), f(lx + 18), f(-18 - lift), f(lx + 20), f(-2 - lift), f(lx - 22), f(-2 - lift)),
               fill=G4, stroke=OUT, sw=4)
    # fuel tank on the back
    s.path("M26,-136 C26,-148 58,-148 58,-136 L58,-64 C58,-52 26,-52 26,-64 Z", fill=s.grad([(0, "#c4463a"), (1, "#7e2219")], 26, 0, 58, 0), stroke=OUT, sw=5)
    s.path("M26,-112 L58,-112 L58,-102 L26,-102 Z", fill=HAZ)
    s.path("M40,-146 L40,-156 L50,-156", stroke=OUT, sw=5)
    # torso
    s.path("M-36,-56 C-40,-96 -30,-124 0,-126 C30,-124 38,-96 34,-56 C20,-46 -22,-46 -36,-56 Z", fill=s.grad([(0, G1), (1, G3)], 0, -126, 0, -48), stroke=OUT, sw=5)
    s.path("M-24,-100 C-10,-108 12,-108 24,-100", stroke=G4, sw=4)
    lamp(s, 6, -80, 6, on=not dead)
    # head with a visor
    s.path("M-24,-126 C-26,-156 24,-160 24,-128 Z", fill=G2, stroke=OUT, sw=4)
    s.path("M-22,-138 C-18,-148 2,-150 8,-140 L6,-132 L-20,-132 Z", fill=AMBER if not dead else "#4f4130", stroke=OUT, sw=3)
    # the flame arm: a nozzle pointing at the runner
    s.path("M-20,-78 C-30,-84 -44,-82 -50,-76 L-50,-58 C-44,-52 -30,-52 -20,-58 Z", fill=G2, stroke=OUT, sw=4)
    s.path("M-50,-74 L-82,-72 L-82,-60 L-50,-58 Z", fill=G4, stroke=OUT, sw=4)
    s.path("M-82,-76 L-92,-78 L-92,-54 L-82,-56 Z", fill=G3, stroke=OUT, sw=4)
    s.path("M-60,-58 C-60,-44 -30,-40 -14,-52", stroke="#2f3338", sw=6)
    if shoot and not dead:
        s.path("M-92,-66 C-110,-90 -140,-86 -164,-70 C-140,-62 -140,-50 -164,-44 C-136,-36 -108,-40 -92,-66 Z",
               fill=s.grad([(0, "#ff3d6a"), (0.5, "#ff7a3a"), (1, "#ffd86b", 0.2)], -92, 0, -164, 0))
        s.path("M-92,-66 C-104,-78 -120,-74 -130,-66 C-118,-60 -104,-56 -92,-66 Z", fill="#fff0b0", opacity=0.85)
    elif not dead:
        s.path("M-92,-66 C-96,-72 -100,-70 -104,-66 C-100,-62 -96,-60 -92,-66 Z", fill="#6fc6ff", opacity=0.9)


# ---------------------------------------------------------------- Drone
def drone(name, blades=0, shoot=False, dead=False):
    s = Svg(-78, -62, 156, 118)
    g = Svg(0, 0, 1, 1)
    # rotors
    for rx in (-34, 34):
        g.path("M%s,-22 L%s,-34" % (f(rx), f(rx)), stroke=OUT, sw=6)
        if dead:
            g.line([(rx - 26, -38), (rx + 24, -32)], G4, 5)
        else:
            w = 34 if blades == 0 else 26
            g.ellipse(rx, -38, w, 5, fill="#cfd6dd", opacity=0.55, stroke="#8d959e", sw=2)
            g.line([(rx - w * 0.7, -38 - (2 if blades else -2)), (rx + w * 0.7, -38 + (2 if blades else -2))], G3, 4)
        g.circle(rx, -36, 5, fill=G3, stroke=OUT, sw=2)
    # hull: a sand-worn saucer
    g.path("M-56,0 C-56,-22 -30,-30 0,-30 C34,-30 58,-22 58,-2 C58,16 30,22 0,22 C-30,22 -56,16 -56,0 Z",
           fill=g.grad([(0, "#d9c7a6"), (0.55, "#a69377"), (1, "#6c5f4d")], 0, -30, 0, 22), stroke=OUT, sw=5)
    g.path("M-46,-6 C-20,-2 24,-2 50,-6", stroke="#5d5143", sw=4)
    g.path("M10,-26 C14,-20 30,-20 40,-24", stroke="#efe2c8", sw=4, opacity=0.8)
    # the eye, looking ahead (left)
    if dead:
        g.circle(-32, 0, 12, fill="#3d342b", stroke=OUT, sw=4)
    else:
        g.circle(-32, 0, 20, fill=g.rgrad([(0, AMBER_HI, 0.6), (1, AMBER, 0)], -32, 0, 20))
        g.circle(-32, 0, 12, fill=AMBER, stroke=OUT, sw=4)
        g.circle(-35, -3, 4, fill=AMBER_HI)
    # gun
    g.path("M-44,12 L-62,12 L-62,22 L-44,22 Z", fill=G4, stroke=OUT, sw=3)
    if shoot and not dead:
        g.path("M-62,17 C-66,6 -74,6 -76,17 C-74,28 -66,28 -62,17 Z", fill="#ff4d7a")
        g.circle(-66, 17, 4, fill="#ffe0ea")
    s.defs = g.defs
    if dead:
        s.add(s.group("".join(g.body), transform="rotate(-18 0 0)"))
        s.circle(20, -46, 10, fill="#4b4b4f", opacity=0.4)
    else:
        s.body += g.body
    return s.save(name)


# ---------------------------------------------------------------- shots and drops
def flame_shot(name, k):
    s = Svg(-34, -28, 90, 56)
    wob = [0, 3, -3][k]
    s.path("M-22,0 C-22,-14 -6,-18 8,%s C22,%s 38,%s 52,%s C38,%s 26,%s 8,%s C-6,18 -22,14 -22,0 Z" % (
        f(-16 + wob), f(-14 + wob), f(-12 - wob), f(-2 + wob), f(6 - wob), f(10 + wob), f(16 - wob)),
        fill=s.grad([(0, "#ff2f6d"), (0.45, "#ff6a3a"), (1, "#ffc46b", 0.1)], -22, 0, 52, 0))
    s.path("M-16,0 C-16,-9 -4,-10 6,-6 C16,-2 16,4 6,7 C-4,10 -16,9 -16,0 Z", fill="#ffe1a6")
    s.circle(-8, -2, 4, fill="#ffffff", opacity=0.8)
    return s.save(name)


def drone_bolt(name):
    s = Svg(-24, -14, 60, 28)
    s.path("M-18,0 C-18,-8 -8,-10 0,-8 L32,-3 C34,-2 34,2 32,3 L0,8 C-8,10 -18,8 -18,0 Z", fill=s.grad([(0, "#ff3d7f"), (1, "#ff3d7f", 0.05)], -18, 0, 34, 0))
    s.circle(-8, 0, 7, fill="#ffd4e3")
    return s.save(name)


def health_drop(name):
    s = Svg(-48, -48, 96, 96)
    s.circle(0, 0, 46, fill=s.rgrad([(0, "#a6ff8f", 0.55), (1, "#58c93f", 0)], 0, 0, 46))
    # a canteen with a cross
    s.path("M-24,-14 C-28,-34 28,-34 24,-14 L26,18 C26,32 -26,32 -26,18 Z", fill=s.grad([(0, "#4fbf3e"), (1, "#1f7a24")], 0, -30, 0, 30), stroke="#0f3d12", sw=4)
    s.path("M-8,-32 L8,-32 L8,-24 L-8,-24 Z", fill="#7b5a36", stroke="#0f3d12", sw=3)
    s.path("M-5,-12 L5,-12 L5,-2 L15,-2 L15,8 L5,8 L5,18 L-5,18 L-5,8 L-15,8 L-15,-2 L-5,-2 Z", fill="#ffffff")
    s.path("M-18,-12 C-14,-20 -4,-22 4,-22", stroke="#b9f0a8", sw=4, opacity=0.8)
    return s.save(name)


def powerup_drop(name):
    s = Svg(-48, -48, 96, 96)
    s.circle(0, 0, 46, fill=s.rgrad([(0, "#d9b3ff", 0.6), (1, "#9b59ff", 0)], 0, 0, 46))
    # a violet crystal
    s.path("M0,-34 L20,-10 L12,28 L-12,28 L-20,-10 Z", fill=s.grad([(0, "#c79bff"), (1, "#6a2bd1")], 0, -34, 0, 28), stroke="#2c0f5c", sw=4)
    s.path("M0,-34 L6,-8 L0,28 L-6,-8 Z", fill="#e8d6ff", opacity=0.55)
    s.path("M-20,-10 L20,-10", stroke="#2c0f5c", sw=3, opacity=0.6)
    s.circle(-9, -14, 4, fill="#ffffff", opacity=0.9)
    return s.save(name)


def make():
    forklift(D + "ForkliftIdle")
    forklift(D + "ForkliftIdle2", beacon=False, spin=45)
    forklift(D + "ForkliftCharge1", forks_up=14, charge=True, spin=20)
    forklift(D + "ForkliftCharge2", forks_up=18, charge=True, beacon=False, spin=65)
    forklift(D + "ForkliftDead", dead=True)
    bulldozer(D + "BulldozerIdle")
    bulldozer(D + "BulldozerIdle2", tread=1, smoke=1)
    bulldozer(D + "BulldozerPush1", blade_down=6, push=True)
    bulldozer(D + "BulldozerPush2", blade_down=8, tread=1, push=True, smoke=1)
    bulldozer(D + "BulldozerDead", dead=True)
    antlion(D + "AntlionIdle", mand=0.2)
    antlion(D + "AntlionIdle2", mand=0.35, rise=2)
    antlion(D + "AntlionSnap1", mand=0.0, rise=22)
    antlion(D + "AntlionSnap2", mand=1.0, rise=30)
    antlion(D + "AntlionDead", mand=0.0, dead=True)
    flamethrower(D + "FlamethrowerIdle")
    flamethrower(D + "FlamethrowerIdle2", step=1)
    flamethrower(D + "FlamethrowerShoot", shoot=True)
    flamethrower(D + "FlamethrowerDead", dead=True)
    drone(D + "DroneIdle1", 0)
    drone(D + "DroneIdle2", 1)
    drone(D + "DroneShoot", 0, shoot=True)
    drone(D + "DroneDead", dead=True)
    for k in range(3):
        flame_shot(D + "FlameShot%d" % (k + 1), k)
    drone_bolt(D + "DroneBolt")
    health_drop(D + "HealthDrop")
    powerup_drop(D + "PowerupDrop")
