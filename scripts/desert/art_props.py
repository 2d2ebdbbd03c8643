"""Pictures of the Desert's hazards and scenery props. Pivot: the foot of each thing on the
ground (y 0), unless said otherwise."""
import math
import random

from svg import Svg, f, smooth_path, mix

D = "Desert/"
OUT = "#16191d"
ROCK = ["#c8653e", "#dc8451", "#b4552f", "#e39a62", "#9b4529"]
SAND, SAND_HI, SAND_LO = "#efc27e", "#fbe3ad", "#c98f4c"
STONE, STONE_HI, STONE_LO = "#e0bb82", "#f5dcaa", "#a9804e"
STEEL, STEEL_HI, STEEL_LO = "#8f98a3", "#c3cad2", "#4f565e"
RUSTC = "#a4582f"
WOOD, WOOD_HI, WOOD_LO = "#b7834c", "#dcae74", "#6d4826"
HAZ = "#f2c230"


# ---------------------------------------------------------------- hazards
def spike_trap(name, sprung):
    s = Svg(-52, -44, 104, 52)
    s.path("M-46,0 C-46,-8 -40,-10 -34,-10 L34,-10 C40,-10 46,-8 46,0 Z", fill=s.grad([(0, STEEL_HI), (1, STEEL_LO)], 0, -10, 0, 0), stroke=OUT, sw=4)
    if sprung:
        for i in range(6):
            x = -34 + i * 13.6
            s.path("M%s,-8 L%s,-38 L%s,-8 Z" % (f(x - 6), f(x), f(x + 6)), fill=s.grad([(0, "#f1f4f7"), (1, STEEL)], 0, -38, 0, -8), stroke=OUT, sw=3)
        s.circle(0, -6, 4, fill="#ff3d5a")
    else:
        for i in range(6):
            x = -34 + i * 13.6
            s.path("M%s,-9 L%s,-15 L%s,-9 Z" % (f(x - 4), f(x), f(x + 4)), fill=STEEL_HI, stroke=OUT, sw=2)
        # sand drifted over the plate
        s.path("M-50,0 C-40,-6 -24,-8 -12,-4 C0,-9 20,-9 30,-5 C40,-8 46,-4 50,0 Z", fill=SAND)
    return s.save(name)


def cactus(name, state):
    s = Svg(-60, -130, 120, 136)
    body = s.grad([(0, "#7fae5a"), (0.5, "#5b8d3e"), (1, "#3d6a2a")], -20, 0, 20, 0)

    def arm(d):
        s.path(d, fill=body, stroke="#1d3315", sw=4)

    if state == 2:
        s.path("M-16,0 L-14,-30 L-6,-22 L0,-34 L6,-24 L14,-32 L16,0 Z", fill=body, stroke="#1d3315", sw=4)
        for x in (-30, 24, 34):
            s.ellipse(x, -6, 9, 5, fill="#5b8d3e", stroke="#1d3315", sw=3)
        return s.save(name)
    # trunk
    top = -118 if state == 0 else -92
    s.path("M-16,0 L-16,%s C-16,%s 16,%s 16,%s L16,0 Z" % (f(top + 14), f(top - 4), f(top - 4), f(top + 14)), fill=body, stroke="#1d3315", sw=4)
    if state == 1:
        s.path("M-16,%s L-8,%s L0,%s L8,%s L16,%s" % (f(top + 14), f(top + 2), f(top + 10), f(top), f(top + 14)), stroke="#1d3315", sw=4)
    # arms
    arm("M-14,-50 C-30,-50 -40,-54 -40,-66 L-40,-88 C-40,-98 -26,-98 -26,-88 L-26,-70 C-26,-66 -20,-64 -14,-64 Z")
    if state == 0:
        arm("M14,-64 C30,-64 40,-68 40,-80 L40,-100 C40,-110 26,-110 26,-100 L26,-84 C26,-80 20,-78 14,-78 Z")
    else:
        s.ellipse(20, -70, 7, 5, fill="#b7d88e", stroke="#1d3315", sw=3)
    # ribs and spines
    for x in (-8, 0, 8):
        s.line([(x, top + 8), (x, -4)], "#2f5222", 2.5, opacity=0.7)
    rng = random.Random(len(name))
    for _ in range(16):
        x = rng.uniform(-14, 14)
        y = rng.uniform(top + 10, -8)
        s.line([(x, y), (x + rng.choice([-6, 6]), y - 3)], "#f3ecd0", 1.8)
    if state == 0:
        s.circle(0, top - 2, 6, fill="#ff5a7a", stroke="#7a1d30", sw=2)
    return s.save(name)


def crate(name, state):
    """A crate of blasting charges, 0.96 wide and 1.15 tall."""
    s = Svg(-56, -124, 112, 130)
    if state == 2:
        for i, (x, y, r) in enumerate([(-30, -8, -12), (6, -6, 8), (28, -14, 22), (-6, -20, -4)]):
            s.rect(x - 24, y - 6, 48, 12, fill=WOOD, stroke=WOOD_LO, sw=3, rot=(r, x, y))
        s.rect(-8, -30, 16, 24, fill=WOOD_HI, stroke=WOOD_LO, sw=3, rot=(30, 0, -18))
        s.circle(18, -34, 14, fill="#5a5550", opacity=0.45)
        s.circle(-10, -48, 10, fill="#5a5550", opacity=0.3)
        return s.save(name)
    s.rect(-48, -115, 96, 115, fill=s.grad([(0, WOOD_HI), (1, WOOD)], 0, -115, 0, 0), rx=4, stroke=WOOD_LO, sw=5)
    for y in (-86, -58, -30):
        s.line([(-44, y), (44, y)], WOOD_LO, 3, opacity=0.7)
    s.rect(-48, -115, 14, 115, fill=WOOD_LO, opacity=0.35)
    s.rect(34, -115, 14, 115, fill=WOOD_LO, opacity=0.35)
    # a band of hazard stripes and a burst mark
    s.rect(-44, -80, 88, 22, fill=HAZ)
    for i in range(5):
        x = -44 + i * 20
        s.path("M%s,-80 L%s,-80 L%s,-58 L%s,-58 Z" % (f(x), f(x + 10), f(x + 2), f(x - 8)), fill="#2a1a0c")
    s.rect(-46, -80, 92, 22, fill="none", stroke=WOOD_LO, sw=3)
    s.path("M0,-50 L6,-38 L18,-40 L10,-30 L16,-18 L4,-24 L0,-12 L-4,-24 L-16,-18 L-10,-30 L-18,-40 L-6,-38 Z", fill="#c2442f", stroke="#4a1a0c", sw=2)
    s.path("M-30,-104 L-6,-104 M6,-104 L30,-104", stroke="#4a2c16", sw=5, opacity=0.6)
    if state == 1:
        s.path("M-12,-115 L-2,-92 L-20,-70 L-6,-46", stroke="#2c190a", sw=5)
        s.path("M30,-24 L16,-8 L24,0", stroke="#2c190a", sw=4)
    return s.save(name)


def fuel_drum(name, state):
    s = Svg(-56, -130, 112, 136)
    red = s.grad([(0, "#d2473a"), (0.5, "#b12f25"), (1, "#6f1a14")], -36, 0, 36, 0)
    if state >= 2:
        k = state - 2
        if k < 2:
            r = 40 + k * 16
            s.circle(0, -50, r, fill=s.rgrad([(0, "#fff3c0"), (0.4, "#ffb347"), (0.8, "#ff4d5e", 0.7), (1, "#ff4d5e", 0)], 0, -50, r))
            for i in range(7):
                a = math.radians(i * 51 + k * 20)
                s.circle(math.cos(a) * r * 0.8, -50 + math.sin(a) * r * 0.7, 8 - k * 2, fill="#5a2a1a")
        # the torn drum
        s.path("M-34,0 L-34,-40 L-20,-52 L-8,-38 L4,-56 L18,-40 L34,-50 L34,0 Z", fill="#3a1d16" if k == 2 else red, stroke=OUT, sw=4)
        s.ellipse(0, -2, 34, 6, fill="#24120d")
        return s.save(name)
    inner_start = len(s.body)
    s.path("M-34,-88 C-34,-96 34,-96 34,-88 L34,-6 C34,2 -34,2 -34,-6 Z", fill=red, stroke=OUT, sw=5)
    s.ellipse(0, -88, 34, 8, fill="#e0665a", stroke=OUT, sw=4)
    for y in (-62, -30):
        s.path("M-34,%s C-20,%s 20,%s 34,%s" % (f(y), f(y + 6), f(y + 6), f(y)), stroke="#6f1a14", sw=5)
    # a flame mark on a yellow diamond
    s.path("M0,-58 L16,-42 L0,-26 L-16,-42 Z", fill=HAZ, stroke=OUT, sw=3)
    s.path("M0,-50 C6,-44 6,-36 0,-32 C-6,-36 -6,-42 0,-50 Z", fill="#d3331f")
    s.path("M-24,-80 L-24,-12", stroke="#f08a80", sw=5, opacity=0.5)
    if state == 1:
        s.path("M20,-30 C22,-18 18,-8 22,0", stroke="#2b1d33", sw=5)
        s.ellipse(26, 0, 16, 4, fill="#2b1d33", opacity=0.8)
    s.body[inner_start:] = [s.group("".join(s.body[inner_start:]), transform="scale(1 1.2)")]
    return s.save(name)


def boulder(name):
    s = Svg(-48, -48, 96, 96)
    s.path(smooth_path([(-40, 6), (-34, -22), (-8, -40), (22, -36), (40, -10), (36, 20), (10, 40), (-22, 34)], closed=True),
           fill=s.grad([(0, "#e08a55"), (0.6, "#b4552f"), (1, "#7a3520")], -20, -40, 20, 40), stroke="#3b160c", sw=5)
    s.path(smooth_path([(-26, -16), (-10, -28), (12, -28)]), stroke="#f2b283", sw=5, opacity=0.8)
    s.path(smooth_path([(-30, 10), (-4, 4), (24, 14)]), stroke="#8a3b22", sw=4)
    s.path(smooth_path([(-6, 22), (8, 30), (22, 26)]), stroke="#8a3b22", sw=3)
    return s.save(name)


def oil_drum(name):
    s = Svg(-42, -42, 84, 84)
    s.circle(0, 0, 36, fill=s.grad([(0, "#4f5d6b"), (1, "#1d232a")], -30, -30, 30, 30), stroke=OUT, sw=5)
    s.circle(0, 0, 26, fill="none", stroke="#2a323a", sw=4)
    s.circle(0, 0, 14, fill="#39434d", stroke=OUT, sw=3)
    s.circle(-14, -14, 5, fill="#1a1e22")
    s.path("M-30,-10 C-26,-22 -16,-30 -4,-32", stroke="#8ea0b0", sw=4, opacity=0.7)
    s.path("M-20,-16 L-6,-6", stroke=HAZ, sw=5)
    return s.save(name)


def pumpjack(name, angle):
    """The walking beam turns about its pivot; `angle` in degrees (positive: head up)."""
    s = Svg(-215, -440, 410, 448)
    # base skid and the A-frame
    s.path("M-120,0 L150,0 L150,-20 L-120,-20 Z", fill=STEEL_LO, stroke=OUT, sw=5)
    s.path("M-40,-20 L-14,-250 L2,-250 L24,-20 Z", fill="none", stroke=OUT, sw=16)
    s.path("M-40,-20 L-14,-250 L2,-250 L24,-20", fill="none", stroke="#c2442f", sw=9)
    s.path("M-30,-110 L16,-110", stroke=OUT, sw=10)
    s.path("M-30,-110 L16,-110", stroke="#c2442f", sw=5)
    # gearbox, crank and counterweight on the right
    s.path("M80,-20 L80,-92 C80,-104 130,-104 130,-92 L130,-20 Z", fill=STEEL, stroke=OUT, sw=5)
    crank_a = math.radians(-angle * 2.2 + 90)
    cx, cy = 105, -96
    wx, wy = cx + math.cos(crank_a) * 44, cy + math.sin(crank_a) * 44
    s.path("M%s,%s L%s,%s" % (f(cx), f(cy), f(wx), f(wy)), stroke=OUT, sw=22)
    s.path("M%s,%s C%s,%s %s,%s %s,%s Z" % (f(wx - 30), f(wy), f(wx - 30), f(wy + 34), f(wx + 30), f(wy + 34), f(wx + 30), f(wy)), fill="#c2442f", stroke=OUT, sw=4)
    s.circle(cx, cy, 12, fill=STEEL_HI, stroke=OUT, sw=4)
    # the beam and the horse head, turned about the pivot (-6, -255)
    beam = Svg(0, 0, 1, 1)
    beam.path("M-118,-12 L150,-12 L150,12 L-118,12 Z", fill="#d65a3c", stroke=OUT, sw=5)
    beam.line([(-110, 0), (140, 0)], "#8c2f1d", 4)
    # horse head: a curved plate at the left end
    beam.path("M-118,-40 C-150,-38 -170,-10 -168,26 C-166,60 -150,84 -128,96 L-110,90 C-124,60 -128,20 -112,-6 Z",
              fill=beam.grad([(0, "#e7734f"), (1, "#97321f")], -170, 0, -110, 0), stroke=OUT, sw=5)
    # the pitman arm to the crank
    s.defs += beam.defs
    ox, oy = -6, -255
    rr = math.radians(angle)
    s.add('<g transform="translate(%s %s) rotate(%s)">%s</g>' % (f(ox), f(oy), f(angle), "".join(beam.body)))
    bx, by = ox + math.cos(rr) * 140, oy + math.sin(rr) * 140
    s.path("M%s,%s L%s,%s" % (f(bx), f(by), f(wx), f(wy)), stroke=OUT, sw=12)
    s.path("M%s,%s L%s,%s" % (f(bx), f(by), f(wx), f(wy)), stroke=STEEL, sw=6)
    s.circle(ox, oy, 12, fill=STEEL_HI, stroke=OUT, sw=4)
    # the well head and the rod from the horse head down to it
    rx_ = ox - 140 * math.cos(rr) - 96 * math.sin(rr)
    ry_ = oy - 140 * math.sin(rr) + 96 * math.cos(rr)
    s.path("M-172,0 L-172,-36 L-128,-36 L-128,0 Z", fill=STEEL, stroke=OUT, sw=4)
    s.line([(rx_, ry_), (-150, -36)], "#2c3036", 5)
    return s.save(name)


def crane_load(name):
    s = Svg(-56, -100, 112, 112)
    s.path("M-10,-92 C-10,-100 10,-100 10,-92 L10,-84 L-10,-84 Z", fill=STEEL_LO, stroke=OUT, sw=3)
    s.line([(0, -100), (0, -84)], OUT, 4)
    s.path("M-4,-84 L-38,-70 M4,-84 L38,-70", stroke="#2c3036", sw=4)
    s.rect(-46, -70, 92, 68, fill=s.grad([(0, "#6f8aa3"), (1, "#3a4e61")], 0, -70, 0, 0), rx=3, stroke=OUT, sw=5)
    for x in (-30, -14, 2, 18, 34):
        s.line([(x, -66), (x, -6)], "#2b3a48", 4)
    s.rect(-46, -70, 92, 10, fill=HAZ, opacity=0.9)
    for i in range(5):
        s.path("M%s,-70 L%s,-60 L%s,-60 L%s,-70 Z" % (f(-40 + i * 18), f(-46 + i * 18), f(-40 + i * 18), f(-34 + i * 18)), fill=OUT, opacity=0.8)
    return s.save(name)


def magnet_wreck(name):
    s = Svg(-82, -76, 164, 80)
    s.path("M-74,-4 C-76,-24 -64,-34 -44,-36 L-30,-58 C-22,-68 24,-68 34,-56 L50,-36 C66,-34 76,-24 74,-6 Z",
           fill=s.grad([(0, "#b06b3f"), (1, "#5d321c")], 0, -68, 0, 0), stroke=OUT, sw=5)
    s.path("M-24,-52 C-18,-60 20,-60 26,-50 L34,-38 L-30,-38 Z", fill="#2e3c46", stroke=OUT, sw=3)
    for x in (-46, 44):
        s.circle(x, -4, 14, fill="#24272b", stroke=OUT, sw=3)
    s.path("M-60,-26 L-40,-20 M10,-28 L30,-18", stroke="#3a1c0c", sw=4)
    return s.save(name)


def slab(name, w, kind):
    s = Svg(-w * 50 - 6, -8, w * 100 + 12, 40)
    x0, x1 = -w * 50, w * 50
    if kind == "crust":
        s.path("M%s,0 C%s,-4 %s,-4 %s,0 L%s,26 C%s,30 %s,30 %s,26 Z" % (f(x0), f(x0 + 20), f(x1 - 20), f(x1), f(x1 - 4), f(x1 - 20), f(x0 + 20), f(x0 + 4)),
               fill=s.grad([(0, "#f4cf8f"), (1, "#c98f4c")], 0, -4, 0, 30), stroke="#a8703a", sw=3)
        s.path("M%s,3 C%s,-1 %s,-1 %s,3" % (f(x0 + 6), f(x0 + 30), f(x1 - 30), f(x1 - 6)), stroke=SAND_HI, sw=5)
        s.path("M%s,14 L%s,20 L%s,12" % (f(x0 + 30), f(x0 + 44), f(x0 + 60)), stroke="#9a6434", sw=3, opacity=0.7)
    elif kind == "ledge":
        s.path("M%s,2 C%s,-5 %s,-5 %s,2 L%s,22 C%s,30 %s,30 %s,22 Z" % (f(x0), f(x0 + 30), f(x1 - 30), f(x1), f(x1 - 8), f(x1 - 40), f(x0 + 40), f(x0 + 8)),
               fill=s.grad([(0, "#e39a62"), (1, "#9b4529")], 0, -4, 0, 30), stroke="#4e2015", sw=4)
        s.path("M%s,2 C%s,-2 %s,-2 %s,2" % (f(x0 + 8), f(x0 + 40), f(x1 - 40), f(x1 - 8)), stroke="#f6d29a", sw=5)
        s.path("M%s,14 L%s,18" % (f(x0 + 40), f(x1 - 50)), stroke="#7a3520", sw=3)
    elif kind == "grate":
        s.rect(x0 + 1, 0, w * 100 - 2, 26, fill="#5c646d", stroke=OUT, sw=4)
        for i in range(int(w * 100 / 12)):
            x = x0 + 8 + i * 12
            s.line([(x, 4), (x, 22)], "#2a2f35", 4)
        s.line([(x0 + 4, 3), (x1 - 4, 3)], "#b9c2cb", 4)
    elif kind == "tile":
        s.rect(x0 + 1, 0, w * 100 - 2, 28, fill=s.grad([(0, STONE_HI), (1, STONE_LO)], 0, 0, 0, 28), rx=3, stroke="#7b5a34", sw=3)
        s.path("M%s,6 L%s,14 L%s,22" % (f(x0 + 20), f(x0 + 34), f(x0 + 30)), stroke="#7b5a34", sw=3, opacity=0.6)
    return s.save(name)


# ---------------------------------------------------------------- scenery
def sign_danger(name):
    s = Svg(-70, -150, 140, 156)
    s.path("M-6,0 L-4,-96 L6,-96 L8,0 Z", fill=WOOD, stroke=WOOD_LO, sw=4)
    s.path("M-60,-140 L56,-136 L54,-84 L-58,-88 Z", fill=s.grad([(0, WOOD_HI), (1, WOOD)], 0, -140, 0, -84), stroke=WOOD_LO, sw=4)
    # a skull and crossed bones painted on it
    s.path("M-30,-96 L30,-128 M-30,-128 L30,-96", stroke="#f3ead8", sw=7)
    s.path("M-16,-112 C-16,-130 16,-130 16,-112 C16,-104 10,-100 8,-96 L-8,-96 C-10,-100 -16,-104 -16,-112 Z", fill="#f3ead8", stroke="#5b3a1c", sw=2)
    s.circle(-6, -112, 4, fill="#3a2412")
    s.circle(6, -112, 4, fill="#3a2412")
    return s.save(name)


def dune_grass(name, seed):
    rng = random.Random(seed)
    s = Svg(-55, -70, 110, 76)
    for i in range(9):
        x = rng.uniform(-30, 30)
        h = rng.uniform(30, 60)
        lean = rng.uniform(-24, 24)
        col = rng.choice(["#b9a35e", "#d4bf7a", "#9a8445", "#c7ae63"])
        s.path("M%s,2 C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,2 Z" % (
            f(x - 3), f(x - 2), f(-h * 0.5), f(x + lean * 0.5), f(-h * 0.8), f(x + lean), f(-h),
            f(x + lean * 0.5 + 2), f(-h * 0.75), f(x + 3), f(-h * 0.45), f(x + 4)), fill=col, stroke="#6e5b2c", sw=1.5)
    s.path("M-34,4 C-20,-4 20,-4 34,4 Z", fill="#e2ab65")
    return s.save(name)


def skull(name):
    s = Svg(-62, -58, 124, 62)
    s.path("M-12,-2 C-18,-14 -18,-30 -8,-36 L8,-36 C18,-30 18,-14 12,-2 C8,2 -8,2 -12,-2 Z", fill="#f1e7d2", stroke="#6b5a40", sw=3)
    s.path("M-10,-34 C-30,-40 -46,-36 -56,-48 C-50,-30 -32,-26 -12,-26", fill="#e6dbc2", stroke="#6b5a40", sw=3)
    s.path("M10,-34 C30,-40 46,-36 56,-48 C50,-30 32,-26 12,-26", fill="#e6dbc2", stroke="#6b5a40", sw=3)
    s.ellipse(-6, -22, 4, 5, fill="#4a3a26")
    s.ellipse(6, -22, 4, 5, fill="#4a3a26")
    s.path("M-4,-8 L4,-8", stroke="#8a7656", sw=2)
    s.path("M-30,2 C-20,-4 20,-4 30,2 Z", fill=SAND)
    return s.save(name)


def bones(name):
    s = Svg(-76, -60, 152, 64)
    for i in range(5):
        x = -48 + i * 24
        h = 40 + 12 * math.sin(i * 1.3)
        s.path("M%s,0 C%s,%s %s,%s %s,%s" % (f(x), f(x + 4), f(-h * 0.6), f(x + 18), f(-h), f(x + 26), f(-h + 8)), stroke="#6b5a40", sw=9)
        s.path("M%s,0 C%s,%s %s,%s %s,%s" % (f(x), f(x + 4), f(-h * 0.6), f(x + 18), f(-h), f(x + 26), f(-h + 8)), stroke="#ece2cc", sw=5)
    s.path("M-70,2 C-40,-8 40,-8 70,2 Z", fill=SAND)
    return s.save(name)


def hoodoo(name, seed):
    rng = random.Random(seed)
    h = rng.uniform(300, 380)
    s = Svg(-110, -h - 60, 220, h + 66)
    cols = ["#d9804d", "#c8653e", "#e39a62", "#b4552f", "#cf7344"]
    # a column of stacked, eroded layers with a cap stone
    y = 0
    k = 0
    widths = []
    while y > -h:
        th = rng.uniform(36, 60)
        w = 46 + 18 * math.sin(k * 1.7 + seed) + (1 - (-y / h)) * 30
        widths.append((y, y - th, w))
        y -= th
        k += 1
    for i, (ya, yb, w) in enumerate(widths):
        wn = widths[i + 1][2] if i + 1 < len(widths) else w * 0.8
        s.path("M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
            f(-w), f(ya), f(-w - 8), f((ya + yb) / 2), f(-wn - 4), f(yb + 6), f(-wn), f(yb), f(wn), f(yb), f(wn + 4), f(yb + 6), f(w + 8), f((ya + yb) / 2), f(w), f(ya)),
            fill=cols[i % len(cols)], stroke="#5e2616", sw=3)
        s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(-w + 8), f(ya - 6), f(-w / 2), f(ya - 10), f(w / 2), f(ya - 10), f(w - 8), f(ya - 6)), stroke="#f0b07c", sw=3, opacity=0.5)
    # cap stone
    s.path("M-80,%s C-84,%s -40,%s 0,%s C40,%s 86,%s 80,%s C60,%s -60,%s -80,%s Z" % (
        f(-h + 4), f(-h - 30), f(-h - 50), f(-h - 48), f(-h - 50), f(-h - 30), f(-h + 2), f(-h + 14), f(-h + 14), f(-h + 4)), fill="#9b4529", stroke="#4e2015", sw=4)
    s.path("M-64,%s C-30,%s 30,%s 64,%s" % (f(-h - 20), f(-h - 40), f(-h - 40), f(-h - 20)), stroke="#dc8451", sw=5, opacity=0.7)
    # the shaded side
    s.path("M30,0 L30,%s" % f(-h + 20), stroke="#7a3520", sw=18, opacity=0.25)
    return s.save(name)


def rock_pile(name):
    s = Svg(-90, -80, 180, 86)
    for (x, y, rx, ry, c) in [(-40, -22, 36, 24, "#b4552f"), (30, -20, 42, 22, "#c8653e"), (-4, -46, 34, 28, "#dc8451"), (58, -10, 24, 12, "#9b4529")]:
        s.path(smooth_path([(x - rx, y + ry * 0.9), (x - rx * 0.9, y - ry * 0.4), (x - rx * 0.2, y - ry), (x + rx * 0.7, y - ry * 0.7), (x + rx, y + ry * 0.3), (x + rx * 0.5, y + ry)], closed=True),
               fill=c, stroke="#4e2015", sw=4)
        s.path(smooth_path([(x - rx * 0.7, y - ry * 0.2), (x - rx * 0.2, y - ry * 0.8), (x + rx * 0.4, y - ry * 0.6)]), stroke="#f0b07c", sw=3, opacity=0.7)
    s.path("M-86,4 C-50,-8 50,-8 86,4 Z", fill="#e4ad6c")
    return s.save(name)


def arch_back(name):
    s = Svg(-330, -600, 660, 606)
    col = s.grad([(0, "#c86a43"), (1, "#8d3c25")], 0, -600, 0, 0)
    # two legs and the span of a natural arch, behind the run
    s.path("M-320,0 C-310,-160 -300,-330 -250,-450 C-200,-560 -60,-590 40,-585 C170,-580 270,-520 300,-420 C320,-320 312,-160 322,0 L210,0 C206,-150 206,-280 170,-360 C130,-430 30,-450 -40,-440 C-120,-430 -170,-380 -190,-300 C-210,-200 -206,-100 -210,0 Z",
           fill=col, stroke="#4e2015", sw=6)
    for y in (-120, -240, -360, -480):
        s.path(smooth_path([(-300, y), (-250, y - 8), (-200, y + 4)]), stroke="#e39a62", sw=5, opacity=0.5)
        s.path(smooth_path([(220, y + 6), (262, y - 4), (306, y + 2)]), stroke="#e39a62", sw=5, opacity=0.5)
    s.path(smooth_path([(-230, -470), (-120, -540), (60, -560), (220, -500)]), stroke="#f0b07c", sw=7, opacity=0.6)
    return s.save(name)


def arch_fang(name):
    """The rock that hangs from the arch's span down to slide height (1.6 above the ground)."""
    s = Svg(-110, -600, 220, 448)
    s.path("M-100,-596 C-96,-520 -70,-460 -54,-380 C-44,-300 -46,-230 -36,-186 C-30,-168 -12,-162 0,-162 C14,-162 32,-170 38,-190 C50,-240 48,-310 60,-380 C74,-460 96,-520 100,-596 Z",
           fill=s.grad([(0, "#b4552f"), (1, "#dc8451")], -60, 0, 60, 0), stroke="#4e2015", sw=6)
    s.path("M-30,-520 C-24,-420 -20,-300 -10,-200", stroke="#f0b07c", sw=5, opacity=0.6)
    s.path("M30,-480 C26,-400 26,-300 18,-220", stroke="#7a3520", sw=5, opacity=0.6)
    for y in (-540, -440, -340, -250):
        s.path("M-60,%s C-20,%s 20,%s 60,%s" % (f(y), f(y + 8), f(y + 8), f(y)), stroke="#7a3520", sw=3, opacity=0.5)
    return s.save(name)


def boulder_ledge(name):
    s = Svg(-140, -160, 280, 166)
    s.path("M-130,0 C-126,-50 -100,-90 -60,-110 C-20,-140 60,-150 100,-120 C130,-96 134,-50 132,0 Z", fill=s.grad([(0, "#c8653e"), (1, "#8d3c25")], 0, -150, 0, 0), stroke="#4e2015", sw=5)
    s.path("M-100,-80 C-50,-110 40,-130 100,-110", stroke="#f0b07c", sw=5, opacity=0.6)
    s.path("M-80,-40 C-20,-60 60,-62 110,-50", stroke="#7a3520", sw=4, opacity=0.5)
    return s.save(name)


def temple_gate(name):
    s = Svg(-260, -520, 520, 526)
    cliff = s.grad([(0, "#cf7344"), (1, "#8d3c25")], 0, -520, 0, 0)
    s.path("M-256,0 L-250,-400 C-240,-470 -180,-512 -100,-514 L110,-514 C190,-510 246,-468 252,-400 L256,0 Z", fill=cliff, stroke="#4e2015", sw=6)
    # the carved facade
    s.path("M-170,0 L-170,-330 L170,-330 L170,0 Z", fill=s.grad([(0, STONE_HI), (1, STONE_LO)], 0, -330, 0, 0), stroke="#6b4a28", sw=5)
    s.path("M-190,-330 L0,-440 L190,-330 Z", fill=STONE, stroke="#6b4a28", sw=5)
    s.circle(0, -370, 30, fill="#f2c36a", stroke="#6b4a28", sw=4)
    for i in range(8):
        a = math.radians(i * 45)
        s.line([(math.cos(a) * 36, -370 + math.sin(a) * 36), (math.cos(a) * 50, -370 + math.sin(a) * 50)], "#6b4a28", 5)
    for x in (-140, -70, 70, 140):
        s.rect(x - 18, -320, 36, 320, fill=STONE_HI, stroke="#6b4a28", sw=4)
        s.line([(x - 6, -300), (x - 6, -20)], STONE_LO, 4, opacity=0.7)
    s.path("M-46,0 L-46,-220 C-46,-260 46,-260 46,-220 L46,0 Z", fill="#2a160b", stroke="#6b4a28", sw=5)
    return s.save(name)


def statue_head(name):
    s = Svg(-100, -150, 200, 156)
    s.path("M-80,0 C-86,-60 -70,-120 -10,-132 C50,-140 86,-100 84,-40 L80,0 Z", fill=s.grad([(0, STONE_HI), (1, STONE_LO)], -60, -130, 60, 0), stroke="#6b4a28", sw=5)
    s.path("M-60,-84 C-40,-92 -20,-92 -4,-84", stroke="#6b4a28", sw=5)
    s.path("M10,-84 C26,-92 46,-92 62,-84", stroke="#6b4a28", sw=5)
    s.path("M-46,-70 C-36,-74 -24,-74 -16,-70", stroke="#3f2a16", sw=6)
    s.path("M22,-70 C32,-74 44,-74 52,-70", stroke="#3f2a16", sw=6)
    s.path("M4,-70 L-4,-40 L10,-36", stroke="#6b4a28", sw=4)
    s.path("M-20,-20 C0,-14 20,-14 36,-20", stroke="#6b4a28", sw=5)
    s.path("M40,-130 L60,-96 L46,-80", stroke="#6b4a28", sw=4)
    s.path("M-96,4 C-60,-16 60,-20 96,4 Z", fill=SAND)
    return s.save(name)


def fence(name):
    s = Svg(-20, -180, 340, 186)
    for x in (0, 150, 300):
        s.path("M%s,0 L%s,-160" % (f(x), f(x)), stroke=OUT, sw=12)
        s.path("M%s,0 L%s,-160" % (f(x), f(x)), stroke=STEEL, sw=6)
        s.line([(x, -160), (x - 14, -174)], OUT, 6)
    # chain link as a lattice
    for i in range(15):
        x = i * 20
        s.line([(x, -150), (x + 20, -10)], "#6f7780", 2, opacity=0.7)
        s.line([(x + 20, -150), (x, -10)], "#6f7780", 2, opacity=0.7)
    s.line([(0, -150), (300, -150)], STEEL_LO, 5)
    s.line([(0, -10), (300, -10)], STEEL_LO, 5)
    s.path("M-12,-172 C40,-184 90,-160 150,-172 C210,-184 260,-160 312,-172", stroke="#4f565e", sw=3)
    s.path("M60,-40 L200,-120", stroke="#6b6f72", sw=5, opacity=0.5)
    return s.save(name)


def warning_sign(name):
    s = Svg(-52, -150, 104, 156)
    s.path("M-5,0 L-5,-100 L5,-100 L5,0 Z", fill=STEEL, stroke=OUT, sw=4)
    s.path("M0,-146 L44,-102 L0,-58 L-44,-102 Z", fill=HAZ, stroke=OUT, sw=5)
    s.path("M0,-132 L32,-102 L0,-72 L-32,-102 Z", fill="none", stroke=OUT, sw=3)
    s.path("M0,-122 C12,-108 12,-92 0,-84 C-12,-92 -10,-106 -4,-110 C-2,-104 2,-102 4,-106 C6,-112 4,-118 0,-122 Z", fill=OUT)
    return s.save(name)


def tank(name):
    s = Svg(-190, -330, 380, 336)
    body = s.grad([(0, "#e9e1d2"), (0.6, "#bfb19b"), (1, "#857660")], -180, 0, 180, 0)
    s.path("M-170,0 L-170,-260 C-170,-300 170,-300 170,-260 L170,0 Z", fill=body, stroke="#3f3628", sw=6)
    for y in (-60, -130, -200):
        s.path("M-170,%s C-60,%s 60,%s 170,%s" % (f(y), f(y + 10), f(y + 10), f(y)), stroke="#8a7b64", sw=4)
    s.path("M-120,-240 L-120,-10 M-90,-240 C-90,-200 -60,-180 -60,-120", stroke=RUSTC, sw=6, opacity=0.5)
    s.path("M100,-280 L100,-8", stroke="#3f3628", sw=5)
    for y in range(-270, -10, 24):
        s.line([(90, y), (110, y)], "#3f3628", 4)
    s.path("M-40,-40 L40,-40 L40,-100 L-40,-100 Z", fill=HAZ, opacity=0.8)
    s.path("M-30,-70 L30,-70", stroke=OUT, sw=6)
    return s.save(name)


def pipe_gantry(name):
    s = Svg(-260, -520, 520, 526)
    for x in (-220, 220):
        s.path("M%s,0 L%s,-480" % (f(x), f(x)), stroke=OUT, sw=22)
        s.path("M%s,0 L%s,-480" % (f(x), f(x)), stroke="#707b86", sw=14)
        for y in range(-440, 0, 80):
            s.line([(x - 10, y), (x + 10, y + 40)], "#4f565e", 4)
    s.path("M-240,-480 L240,-480 L240,-450 L-240,-450 Z", fill="#707b86", stroke=OUT, sw=5)
    # horizontal pipes running along the top
    for y, c in ((-500, "#a9b2bc"), (-430, "#c9a35e")):
        s.path("M-250,%s L250,%s" % (f(y), f(y)), stroke=OUT, sw=26)
        s.path("M-250,%s L250,%s" % (f(y), f(y)), stroke=c, sw=18)
        s.path("M-250,%s L250,%s" % (f(y - 4), f(y - 4)), stroke="#ffffff", sw=4, opacity=0.35)
    return s.save(name)


def pipe_elbow(name):
    """A pipe coming down from the gantry to slide height (1.6 above the ground)."""
    s = Svg(-70, -600, 140, 448)
    s.path("M-36,-596 L-36,-210 L36,-210 L36,-596 Z", fill=s.grad([(0, "#6f7a85"), (0.4, "#c3cad2"), (1, "#59626b")], -36, 0, 36, 0), stroke=OUT, sw=6)
    for y in (-520, -400, -300):
        s.rect(-44, y - 10, 88, 20, fill=STEEL_LO, stroke=OUT, sw=4)
    # the flanged mouth and a valve wheel
    s.rect(-54, -212, 108, 40, fill=s.grad([(0, "#e0b04a"), (1, "#9b7020")], 0, -212, 0, -172), rx=6, stroke=OUT, sw=5)
    s.path("M-16,-172 C-16,-164 16,-164 16,-172", fill="#2b1d33")
    s.circle(0, -166, 6, fill="#2b1d33")
    s.circle(0, -300, 22, fill="none", stroke="#c2442f", sw=7)
    s.line([(-22, -300), (22, -300)], "#c2442f", 5)
    s.line([(0, -322), (0, -278)], "#c2442f", 5)
    return s.save(name)


def valve(name):
    s = Svg(-50, -90, 100, 96)
    s.path("M-8,0 L-8,-50 L8,-50 L8,0 Z", fill=STEEL, stroke=OUT, sw=4)
    s.circle(0, -62, 24, fill="none", stroke=OUT, sw=9)
    s.circle(0, -62, 24, fill="none", stroke="#c2442f", sw=5)
    s.line([(-24, -62), (24, -62)], "#c2442f", 4)
    s.line([(0, -86), (0, -38)], "#c2442f", 4)
    s.circle(0, -62, 6, fill=STEEL_HI, stroke=OUT, sw=3)
    return s.save(name)


def drum_stack(name):
    s = Svg(-90, -200, 180, 206)
    for (x, y) in ((-40, 0), (40, 0), (0, -92)):
        s.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(x - 36), f(y), f(x - 36), f(y - 88), f(x + 36), f(y - 88), f(x + 36), f(y)),
               fill=s.grad([(0, "#4f5d6b"), (1, "#1d232a")], x - 36, 0, x + 36, 0), stroke=OUT, sw=5)
        s.ellipse(x, y - 88, 36, 8, fill="#5f6e7c", stroke=OUT, sw=4)
        s.path("M%s,%s L%s,%s" % (f(x - 36), f(y - 30), f(x + 36), f(y - 30)), stroke="#11151a", sw=4)
        s.path("M%s,%s L%s,%s" % (f(x - 20), f(y - 60), f(x + 10), f(y - 60)), stroke=HAZ, sw=6)
    return s.save(name)


def pipe_rack(name):
    s = Svg(-170, -230, 340, 236)
    for x in (-140, 0, 140):
        s.path("M%s,0 L%s,-200 M%s,-200 L%s,-200" % (f(x), f(x), f(x - 30), f(x + 30)), stroke=OUT, sw=12)
        s.path("M%s,0 L%s,-200" % (f(x), f(x)), stroke="#707b86", sw=6)
    for y, c in ((-212, "#a9b2bc"), (-186, "#c9a35e"), (-130, "#b24a37")):
        s.path("M-166,%s L166,%s" % (f(y), f(y)), stroke=OUT, sw=20)
        s.path("M-166,%s L166,%s" % (f(y), f(y)), stroke=c, sw=13)
    return s.save(name)


def crane(name, hook_y):
    """A gantry crane whose hook hangs at `hook_y` (world units above the ground) over x = 0."""
    top = 620
    s = Svg(-60, -top - 30, 340, top + 36)
    s.path("M200,0 L230,-%s L250,-%s L280,0" % (f(top), f(top)), fill="none", stroke=OUT, sw=16)
    s.path("M200,0 L230,-%s L250,-%s L280,0" % (f(top), f(top)), fill="none", stroke=HAZ, sw=9)
    for y in range(-560, -40, 90):
        s.line([(206 - y * 0.05, y), (270 + y * 0.05, y - 45)], "#8c7320", 5)
    s.path("M-40,-%s L270,-%s L270,-%s L-40,-%s Z" % (f(top), f(top), f(top - 30), f(top - 30)), fill=HAZ, stroke=OUT, sw=5)
    for x in range(-30, 260, 30):
        s.line([(x, -top + 2), (x + 15, -top + 28)], "#8c7320", 4)
    s.rect(-24, -top + 26, 48, 30, fill=STEEL, stroke=OUT, sw=4)
    s.line([(0, -top + 56), (0, -hook_y * 100 - 8)], "#22262b", 4)
    s.path("M-10,%s L10,%s L8,%s L-8,%s Z" % (f(-hook_y * 100 - 16), f(-hook_y * 100 - 16), f(-hook_y * 100), f(-hook_y * 100)), fill=STEEL_LO, stroke=OUT, sw=3)
    return s.save(name)


def flare_stack(name):
    s = Svg(-130, -660, 260, 666)
    s.path("M-26,0 L-18,-560 L18,-560 L26,0 Z", fill=s.grad([(0, "#d9d2c4"), (1, "#8d8370")], -26, 0, 26, 0), stroke="#3f3628", sw=6)
    for y in (-140, -280, -420):
        s.rect(-30, y - 10, 60, 20, fill="#b24a37", stroke="#3f3628", sw=4)
    s.path("M-60,0 L-18,-200 M60,0 L18,-200", stroke="#3f3628", sw=6)
    # the flame
    s.path("M0,-560 C-40,-580 -44,-620 -14,-648 C-16,-620 0,-612 6,-630 C20,-610 38,-600 30,-576 C24,-562 10,-558 0,-560 Z",
           fill=s.grad([(0, "#ffd86b"), (0.5, "#ff8a3a"), (1, "#ff3d5a")], 0, -560, 0, -648))
    s.path("M0,-562 C-14,-572 -16,-590 -4,-604 C0,-590 10,-588 12,-578 C12,-568 6,-562 0,-562 Z", fill="#fff4c4")
    return s.save(name)


def wreck_truck(name):
    s = Svg(-170, -170, 340, 176)
    rust = s.grad([(0, "#c07a45"), (1, "#6e3519")], 0, -160, 0, 0)
    s.path("M-160,-30 L-160,-100 C-160,-110 -150,-116 -140,-116 L-60,-116 L-40,-160 L40,-160 C52,-160 58,-150 60,-140 L64,-100 L150,-100 C158,-100 162,-92 162,-84 L162,-30 Z",
           fill=rust, stroke="#3a1c0c", sw=5)
    s.path("M-30,-150 L32,-150 C40,-150 44,-144 46,-136 L50,-108 L-48,-108 Z", fill="#2e3c46", stroke="#3a1c0c", sw=4)
    s.path("M-20,-146 L0,-112 M10,-146 L30,-116", stroke="#8aa0b0", sw=3, opacity=0.6)
    for x in (-110, 100):
        s.circle(x, -28, 30, fill="#24272b", stroke="#111", sw=4)
        s.circle(x, -28, 12, fill="#5b4a3d")
    s.path("M-150,-70 L140,-70", stroke="#3a1c0c", sw=3, opacity=0.6)
    s.path("M-80,-96 C-70,-80 -40,-86 -30,-70 M60,-90 L90,-60", stroke="#3a1c0c", sw=4, opacity=0.6)
    s.path("M-166,6 C-100,-14 100,-16 166,6 Z", fill=SAND)
    return s.save(name)


def tire_stack(name):
    s = Svg(-70, -170, 140, 176)
    for i, (x, y) in enumerate(((0, -20), (-4, -60), (4, -100), (-2, -140))):
        s.ellipse(x, y, 54, 22, fill="#23262a", stroke="#0c0d0f", sw=4)
        s.ellipse(x, y - 4, 26, 9, fill="#4a3b2c")
        s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(x - 46), f(y - 8), f(x - 20), f(y - 20), f(x + 20), f(y - 20), f(x + 46), f(y - 8)), stroke="#4d5157", sw=3)
    return s.save(name)


def scrap_pile(name):
    rng = random.Random(7)
    s = Svg(-220, -200, 440, 206)
    s.path("M-210,0 C-180,-70 -120,-150 -30,-170 C60,-186 150,-120 210,0 Z", fill=s.grad([(0, "#8a6a50"), (1, "#4a3526")], 0, -186, 0, 0), stroke="#24170e", sw=5)
    for _ in range(14):
        x = rng.uniform(-160, 160)
        y = rng.uniform(-140, -20)
        w = rng.uniform(30, 70)
        c = rng.choice(["#a4582f", "#6f8aa3", "#8f98a3", "#c9a35e", "#5a5f66"])
        s.rect(x - w / 2, y - 10, w, 20, fill=c, stroke="#24170e", sw=3, rot=(rng.uniform(-40, 40), x, y))
    s.circle(-60, -90, 26, fill="#23262a", stroke="#0c0d0f", sw=4)
    s.circle(-60, -90, 10, fill="#5a5f66")
    s.line([(40, -160), (90, -200)], "#5a5f66", 8)
    return s.save(name)


def magnet_crane(name):
    s = Svg(-90, -650, 400, 656)
    s.path("M240,0 L250,-600 L270,-600 L280,0 Z", fill="#c9a35e", stroke=OUT, sw=6)
    for y in range(-560, -20, 80):
        s.line([(246, y), (276, y + 40)], "#6f5a2c", 5)
    s.path("M260,-600 L-20,-560 L-20,-540 L262,-570 Z", fill=HAZ, stroke=OUT, sw=5)
    s.path("M260,-620 L60,-562", stroke=OUT, sw=4)
    s.line([(0, -548), (0, -418)], "#22262b", 5)
    # the magnet disc, just above the wreck it holds (at 3.8 units)
    s.path("M-60,-412 C-60,-426 60,-426 60,-412 L60,-392 C60,-384 -60,-384 -60,-392 Z", fill=s.grad([(0, "#9aa3ad"), (1, "#4f565e")], 0, -426, 0, -384), stroke=OUT, sw=5)
    s.path("M-40,-384 L40,-384", stroke="#c2442f", sw=5)
    return s.save(name)


def yard_gate(name):
    s = Svg(-170, -260, 340, 266)
    for x in (-140, 140):
        s.rect(x - 20, -240, 40, 240, fill="#7d8791", stroke=OUT, sw=5)
        s.path("M%s,-240 L%s,-256 L%s,-240 Z" % (f(x - 20), f(x), f(x + 20)), fill="#4f565e", stroke=OUT, sw=4)
    s.path("M-120,-200 C-60,-150 60,-150 120,-200", stroke="#3b4048", sw=8)
    for i in range(9):
        t = i / 8
        x = -120 + 240 * t
        y = -200 + 200 * 0.25 * (1 - (2 * t - 1) ** 2) * 1.0
        s.ellipse(x, y, 8, 5, fill="none", stroke="#8f98a3", sw=3)
    s.rect(-40, -200, 80, 50, fill=HAZ, stroke=OUT, sw=4, rot=(-6, 0, -175))
    s.path("M-24,-186 L24,-164 M-24,-164 L24,-186", stroke=OUT, sw=6)
    return s.save(name)


def temple_column(name):
    s = Svg(-60, -380, 120, 386)
    s.path("M-36,-30 L-30,-330 L30,-330 L36,-30 Z", fill=s.grad([(0, STONE_LO), (0.4, STONE_HI), (1, STONE_LO)], -36, 0, 36, 0), stroke="#6b4a28", sw=5)
    for x in (-16, 0, 16):
        s.line([(x, -320), (x * 1.1, -40)], "#a9804e", 3, opacity=0.6)
    s.path("M-52,-330 C-52,-350 -44,-360 -30,-360 L30,-360 C44,-360 52,-350 52,-330 Z", fill=STONE, stroke="#6b4a28", sw=5)
    s.rect(-56, -374, 112, 16, fill=STONE_HI, stroke="#6b4a28", sw=4)
    s.rect(-50, -30, 100, 30, fill=STONE, stroke="#6b4a28", sw=5)
    s.path("M18,-200 L8,-170 L20,-150", stroke="#6b4a28", sw=3)
    return s.save(name)


def temple_hall_back(name):
    s = Svg(-370, -440, 740, 446)
    s.path("M-360,0 L-360,-400 L360,-400 L360,0 Z", fill=s.grad([(0, "#8a6238"), (1, "#4a321c")], 0, -400, 0, 0), stroke="#3a2412", sw=5)
    for row in range(8):
        y = -400 + row * 50
        off = 0 if row % 2 else 50
        s.line([(-356, y), (356, y)], "#3a2412", 3, opacity=0.55)
        for x in range(-356 + off, 356, 100):
            s.line([(x, y), (x, y + 50)], "#3a2412", 3, opacity=0.45)
    # a relief of a great scorpion on the wall
    s.path("M-120,-200 C-80,-240 40,-240 80,-200 C100,-180 100,-160 80,-150 C40,-140 -80,-140 -120,-160 Z", fill="#a87b48", opacity=0.8)
    s.path("M80,-190 C140,-220 150,-290 110,-320 C90,-334 70,-320 80,-300", stroke="#a87b48", sw=14, opacity=0.8)
    s.path("M-120,-180 C-170,-190 -190,-220 -170,-240 M-120,-160 C-170,-150 -190,-120 -170,-100", stroke="#a87b48", sw=12, opacity=0.8)
    s.path("M-360,-400 L360,-400 L360,-420 L-360,-420 Z", fill=STONE, stroke="#6b4a28", sw=4)
    # light falling through a crack
    s.path("M60,-400 L140,-400 L220,0 L60,0 Z", fill="#ffe7b0", opacity=0.12)
    return s.save(name)


def temple_facade(name):
    """The front of the hall, drawn over the runner until it steps inside."""
    s = Svg(-370, -470, 740, 476)
    stone = s.grad([(0, STONE_HI), (1, STONE_LO)], 0, -460, 0, 0)
    s.path("M-360,0 L-360,-400 L-380,-400 L-380,-430 L0,-466 L380,-430 L380,-400 L360,-400 L360,0 Z".replace("-380", "-366").replace("380", "366"), fill=stone, stroke="#6b4a28", sw=6)
    for row in range(8):
        y = -400 + row * 50
        off = 0 if row % 2 else 60
        s.line([(-356, y), (356, y)], "#a9804e", 3, opacity=0.55)
        for x in range(-356 + off, 356, 120):
            s.line([(x, y), (x, y + 50)], "#a9804e", 3, opacity=0.45)
    for x in (-250, -120, 120, 250):
        s.rect(x - 26, -396, 52, 396, fill=STONE_HI, stroke="#6b4a28", sw=4)
        s.line([(x - 8, -380), (x - 8, -20)], STONE_LO, 4, opacity=0.7)
    s.path("M-60,-300 L60,-300 L60,-190 L-60,-190 Z", fill="#6b4a28", opacity=0.35)
    s.circle(0, -245, 34, fill="#f2c36a", stroke="#6b4a28", sw=5)
    s.path("M-20,-245 L20,-245 M0,-265 L0,-225", stroke="#6b4a28", sw=5)
    s.path("M-330,-40 C-300,-80 -260,-60 -240,-90 M200,-30 C230,-60 280,-40 300,-70", stroke="#a9804e", sw=4, opacity=0.6)
    return s.save(name)


def brazier(name, seed=0):
    s = Svg(-54, -160, 108, 166)
    s.path("M-12,0 L-8,-70 L8,-70 L12,0 Z", fill=STONE_LO, stroke="#4a321c", sw=4)
    s.path("M-34,0 L34,0 L24,-16 L-24,-16 Z", fill=STONE, stroke="#4a321c", sw=4)
    s.path("M-42,-74 C-40,-96 40,-96 42,-74 Z", fill=STONE, stroke="#4a321c", sw=4)
    s.path("M0,-88 C-30,-96 -32,-124 -12,-150 C-10,-128 2,-126 8,-140 C20,-124 30,-110 24,-96 C18,-88 8,-86 0,-88 Z",
           fill=s.grad([(0, "#ffd86b"), (0.5, "#ff8a3a"), (1, "#ff3d5a")], 0, -88, 0, -150))
    s.path("M0,-90 C-12,-98 -12,-112 -2,-122 C2,-110 10,-108 12,-100 C10,-94 6,-90 0,-90 Z", fill="#fff4c4")
    return s.save(name)


def temple_statue(name):
    s = Svg(-110, -330, 220, 336)
    s.rect(-80, -50, 160, 50, fill=STONE, stroke="#6b4a28", sw=5)
    # a seated guardian with a scorpion's tail curled up behind it
    s.path("M40,-80 C110,-110 110,-220 70,-260 C50,-280 30,-270 36,-250 C60,-220 70,-170 30,-130", fill="none", stroke="#6b4a28", sw=26)
    s.path("M40,-80 C110,-110 110,-220 70,-260 C50,-280 30,-270 36,-250 C60,-220 70,-170 30,-130", fill="none", stroke=STONE_HI, sw=16)
    s.path("M-50,-50 C-60,-120 -40,-200 0,-210 C40,-200 60,-120 50,-50 Z", fill=s.grad([(0, STONE_HI), (1, STONE_LO)], -50, 0, 50, 0), stroke="#6b4a28", sw=5)
    s.path("M-22,-210 C-26,-250 26,-250 22,-210 Z", fill=STONE_HI, stroke="#6b4a28", sw=4)
    s.path("M-30,-226 L-46,-262 M30,-226 L46,-262", stroke="#6b4a28", sw=7)
    s.circle(-8, -226, 4, fill="#6b4a28")
    s.circle(8, -226, 4, fill="#6b4a28")
    return s.save(name)


def idol(name):
    s = Svg(-170, -330, 340, 336)
    s.rect(-150, -70, 300, 70, fill=STONE, stroke="#6b4a28", sw=6)
    s.rect(-130, -90, 260, 22, fill=STONE_HI, stroke="#6b4a28", sw=5)
    # a great stone scorpion on its pedestal
    body = s.grad([(0, "#f0cf96"), (1, "#b48652")], 0, -200, 0, -90)
    s.path("M-90,-94 C-100,-140 -60,-170 0,-170 C60,-170 100,-140 90,-94 Z", fill=body, stroke="#6b4a28", sw=5)
    s.path("M80,-130 C150,-160 160,-250 110,-290 C88,-306 64,-296 72,-276 C100,-250 100,-200 60,-170", fill="none", stroke="#6b4a28", sw=24)
    s.path("M80,-130 C150,-160 160,-250 110,-290 C88,-306 64,-296 72,-276 C100,-250 100,-200 60,-170", fill="none", stroke="#e6c28a", sw=15)
    s.path("M66,-280 L54,-300 L78,-296 Z", fill="#6b4a28")
    for side in (-1, 1):
        s.path("M-80,%s C-120,%s -150,%s -140,%s" % (f(-120 + side * 18), f(-120 + side * 30), f(-140 + side * 30), f(-164 + side * 40)), stroke="#6b4a28", sw=16)
        s.path("M-80,%s C-120,%s -150,%s -140,%s" % (f(-120 + side * 18), f(-120 + side * 30), f(-140 + side * 30), f(-164 + side * 40)), stroke="#e6c28a", sw=9)
    s.circle(-50, -140, 10, fill="#ffb22e", stroke="#6b4a28", sw=3)
    s.circle(-26, -144, 8, fill="#ffb22e", stroke="#6b4a28", sw=3)
    return s.save(name)


def fallen_lintel(name):
    """A cracked block hanging from the hall's beam down to slide height (1.6 above the ground)."""
    s = Svg(-140, -600, 280, 448)
    s.path("M-136,-596 L136,-596 L136,-520 L-136,-520 Z", fill=STONE, stroke="#6b4a28", sw=6)
    s.path("M-46,-520 L-52,-300 C-54,-250 -50,-200 -40,-168 L40,-162 C50,-200 54,-250 50,-300 L46,-520 Z", fill=s.grad([(0, STONE_LO), (0.45, STONE_HI), (1, STONE_LO)], -50, 0, 50, 0), stroke="#6b4a28", sw=6)
    s.path("M-20,-500 L-4,-420 L-24,-360 L-6,-300", stroke="#6b4a28", sw=4)
    s.path("M-44,-240 L44,-236", stroke="#a9804e", sw=4)
    s.path("M-36,-168 L-30,-176 L-18,-166 L-6,-178 L8,-164 L20,-176 L36,-164", stroke="#6b4a28", sw=3)
    return s.save(name)


def make():
    spike_trap(D + "SpikeTrapSet", False)
    spike_trap(D + "SpikeTrapSprung", True)
    for i, n in enumerate(("Intact", "Damaged", "Broken")):
        cactus(D + "Cactus" + n, i)
    for i, n in enumerate(("Intact", "Cracked", "Broken")):
        crate(D + "Crate" + n, i)
    for i, n in enumerate(("Intact", "Leaking", "Burst1", "Burst2", "Burst3")):
        fuel_drum(D + "FuelDrum" + n, i)
    boulder(D + "Boulder")
    oil_drum(D + "OilDrum")
    pumpjack(D + "PumpjackUp", 32)
    pumpjack(D + "PumpjackMid", 8)
    pumpjack(D + "PumpjackDown", -33)
    crane_load(D + "CraneLoad")
    magnet_wreck(D + "MagnetWreck")
    slab(D + "QuicksandCrust", 1.0, "crust")
    slab(D + "LedgeSlab", 1.4, "ledge")
    slab(D + "Grate", 1.0, "grate")
    slab(D + "TempleTile", 1.0, "tile")
    sign_danger(D + "SignDanger")
    dune_grass(D + "DuneGrass0", 1)
    dune_grass(D + "DuneGrass1", 2)
    skull(D + "Skull")
    bones(D + "Bones")
    hoodoo(D + "Hoodoo0", 3)
    hoodoo(D + "Hoodoo1", 8)
    rock_pile(D + "RockPile")
    arch_back(D + "ArchBack")
    arch_fang(D + "ArchFang")
    boulder_ledge(D + "BoulderLedge")
    temple_gate(D + "TempleGate")
    statue_head(D + "StatueHead")
    fence(D + "Fence")
    warning_sign(D + "WarningSign")
    tank(D + "Tank")
    pipe_gantry(D + "PipeGantry")
    pipe_elbow(D + "PipeElbow")
    valve(D + "Valve")
    drum_stack(D + "DrumStack")
    pipe_rack(D + "PipeRack")
    crane(D + "Crane", 3.62)
    flare_stack(D + "FlareStack")
    wreck_truck(D + "WreckTruck")
    tire_stack(D + "TireStack")
    scrap_pile(D + "ScrapPile")
    magnet_crane(D + "MagnetCrane")
    yard_gate(D + "YardGate")
    temple_column(D + "TempleColumn")
    temple_hall_back(D + "TempleHallBack")
    temple_facade(D + "TempleFacade")
    brazier(D + "Brazier")
    temple_statue(D + "TempleStatue")
    idol(D + "Idol")
    fallen_lintel(D + "FallenLintel")
