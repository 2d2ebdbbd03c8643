"""The Desert's sky, sun, background chains (mesas, haze, buttes, ruins) and its screen pictures."""
import math
import random

from svg import Svg, f, smooth_path, mix, wobble

D = "Desert/"


def sky(name):
    s = Svg(-1300, -520, 2600, 1040)
    g = s.grad([(0, "#8fc3d8"), (0.45, "#cfe3e4"), (0.7, "#f5e6c4"), (1, "#f6d39b")], 0, -520, 0, 520)
    s.rect(-1300, -520, 2600, 1040, fill=g)
    # high thin cloud
    rng0 = random.Random(9)
    for i in range(5):
        x = rng0.uniform(-1200, 900)
        y = rng0.uniform(-470, -260)
        w = rng0.uniform(300, 560)
        s.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
            f(x), f(y), f(x + w * 0.3), f(y - 16), f(x + w * 0.7), f(y - 12), f(x + w), f(y + 2),
            f(x + w * 0.7), f(y + 8), f(x + w * 0.3), f(y + 10), f(x), f(y)), fill="#ffffff", opacity=0.35)
    # heat shimmer low over the horizon
    rng = random.Random(4)
    for i in range(9):
        y = 120 + i * 34 + rng.uniform(-8, 8)
        x = rng.uniform(-1200, 400)
        w = rng.uniform(500, 900)
        pts = [(x + w * k / 12, y + 6 * math.sin(k * 1.3 + i)) for k in range(13)]
        s.path(smooth_path(pts), stroke="#fff6df", sw=rng.uniform(6, 12), opacity=0.22)
    return s.save(name)


def sun(name):
    s = Svg(-240, -240, 480, 480)
    s.circle(0, 0, 236, fill=s.rgrad([(0, "#fff7dc", 0.7), (0.5, "#fff0c4", 0.25), (1, "#ffe7a8", 0)], 0, 0, 236))
    s.circle(0, 0, 96, fill=s.rgrad([(0, "#ffffff"), (0.8, "#fff6d3"), (1, "#ffe9a6")], 0, 0, 96))
    return s.save(name)


def pit_floor(name):
    s = Svg(-1300, 0, 2600, 300)
    s.rect(-1300, 0, 2600, 300, fill=s.grad([(0, "#7a4a2a"), (1, "#2a140a")], 0, 0, 0, 300))
    pts = [(-1300 + 2600 * k / 24, 20 + 14 * math.sin(k * 0.9)) for k in range(25)]
    s.path(smooth_path(pts) + " L1300,300 L-1300,300 Z", fill="#5e3520")
    return s.save(name)


def mesas(name, seed, dusk=False):
    rng = random.Random(seed)
    s = Svg(0, -700, 2000, 700)
    haze = "#e8c7a4" if not dusk else "#c98e78"
    bands = ["#d99a78", "#cf8a68", "#e2a986", "#c47d5f"] if not dusk else ["#a8604e", "#9a5344", "#b46e58", "#8c4a3c"]
    # back row, palest
    for row, (base, top_lo, top_hi, fade) in enumerate(((0, 220, 340, 0.55), (0, 120, 260, 0.2))):
        x = rng.uniform(20, 140)
        while x < 1700:
            w = min(rng.uniform(260, 520), 1975 - x)
            h = rng.uniform(top_lo, top_hi)
            x0, x1 = x, x + w
            sl = rng.uniform(30, 70)
            d = "M%s,0 C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,0 Z" % (
                f(x0), f(x0 + sl * 0.4), f(-h * 0.5), f(x0 + sl * 0.7), f(-h * 0.92), f(x0 + sl), f(-h),
                f(x1 - sl), f(-h), f(x1 - sl * 0.7), f(-h * 0.92), f(x1 - sl * 0.4), f(-h * 0.5), f(x1))
            base_col = bands[(row * 2 + int(x)) % len(bands)]
            s.path(d, fill=mix(base_col, haze, fade))
            # rock strata across the face
            for k in range(1, 4):
                y = -h * k / 4
                s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(x0 + sl * 0.6), f(y), f(x0 + w * 0.4), f(y + 6), f(x1 - w * 0.3), f(y - 6), f(x1 - sl * 0.6), f(y)),
                       stroke=mix(base_col, "#7a3a28" if not dusk else "#4a1f16", 0.4 * (1 - fade)), sw=6, opacity=0.5)
            s.path("M%s,%s L%s,%s" % (f(x0 + sl + 4), f(-h + 6), f(x1 - sl - 4), f(-h + 6)), stroke=mix(base_col, "#fff0d8", 0.4), sw=5, opacity=0.6)
            x = x1 + rng.uniform(-60, 120)
    s.rect(0, -160, 2000, 160, fill=s.grad([(0, haze, 0), (1, haze, 0.7)], 0, -160, 0, 0))
    return s.save(name)


def haze(name, seed):
    rng = random.Random(seed)
    s = Svg(0, -240, 2000, 240)
    for i in range(7):
        y = rng.uniform(-200, -40)
        x = rng.uniform(0, 1200)
        w = rng.uniform(400, 780)
        h = rng.uniform(14, 30)
        s.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
            f(x), f(y), f(x + w * 0.3), f(y - h), f(x + w * 0.7), f(y - h * 0.6), f(x + w), f(y),
            f(x + w * 0.7), f(y + h * 0.4), f(x + w * 0.3), f(y + h * 0.5), f(x), f(y)), fill="#fff8e8", opacity=rng.uniform(0.25, 0.45))
    # a far bird or two
    for i in range(2):
        x = rng.uniform(200, 1800)
        y = rng.uniform(-200, -120)
        s.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s" % (f(x - 24), f(y), f(x - 14), f(y - 10), f(x - 6), f(y - 8), f(x), f(y),
                                                           f(x + 6), f(y - 8), f(x + 14), f(y - 10), f(x + 24), f(y)), stroke="#7a5a48", sw=4, opacity=0.6)
    return s.save(name)


def buttes(name, seed, bones=False):
    rng = random.Random(seed)
    s = Svg(-170, -700, 2323, 700)
    # a dune line with a few buttes rising from it
    col = "#d7a064" if not bones else "#b98356"
    far = "#cf9060" if not bones else "#a86c4c"
    pts = [(-170 + 2323 * k / 20, -180 - 50 * math.sin(k * 0.7 + seed) - rng.uniform(0, 30)) for k in range(21)]
    for i in range(3):
        w = rng.uniform(160, 280)
        x = rng.uniform(-130, 2110 - w)
        h = rng.uniform(300, 420)
        d = "M%s,-100 C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,-100 Z" % (
            f(x), f(x + 20), f(-h * 0.6), f(x + 30), f(-h), f(x + 50), f(-h), f(x + w - 40), f(-h), f(x + w - 20), f(-h * 0.9), f(x + w), f(-h * 0.4), f(x + w + 20))
        s.path(d, fill=far)
        for k in range(1, 4):
            y = -h * k / 4.5
            s.path("M%s,%s L%s,%s" % (f(x + 20), f(y), f(x + w), f(y - 4)), stroke="#a9653f", sw=6, opacity=0.45)
        s.path("M%s,%s L%s,%s" % (f(x + 54), f(-h + 6), f(x + w - 44), f(-h + 6)), stroke="#f2c99a", sw=5, opacity=0.7)
    s.path(smooth_path(pts) + " L2153,0 L-170,0 Z", fill=s.grad([(0, col), (1, mix(col, "#8a5530", 0.5))], 0, -260, 0, 0))
    s.path(smooth_path(pts), stroke="#f3d49c", sw=6, opacity=0.7)
    if bones:
        # ribs of something enormous, half buried
        bx = rng.uniform(400, 1400)
        for k in range(6):
            x = bx + k * 70
            h = 230 - abs(k - 2.5) * 40
            s.path("M%s,-170 C%s,%s %s,%s %s,%s" % (f(x), f(x - 10), f(-170 - h * 0.7), f(x + 40), f(-170 - h), f(x + 90), f(-170 - h * 0.95)), stroke="#6b5744", sw=20)
            s.path("M%s,-170 C%s,%s %s,%s %s,%s" % (f(x), f(x - 10), f(-170 - h * 0.7), f(x + 40), f(-170 - h), f(x + 90), f(-170 - h * 0.95)), stroke="#e9dcc2", sw=12)
    else:
        # wind-cut rocks on the crest
        for i in range(3):
            x = rng.uniform(-60, 2060)
            y = -196 - 22 * math.sin(x / 200)
            w = rng.uniform(40, 80)
            h = rng.uniform(40, 90)
            s.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
                f(x - w), f(y + 20), f(x - w * 0.8), f(y - h * 0.6), f(x - w * 0.2), f(y - h), f(x + w * 0.1), f(y - h),
                f(x + w * 0.6), f(y - h * 0.9), f(x + w), f(y - h * 0.3), f(x + w), f(y + 20)), fill=mix(far, "#8a4a30", 0.25))
            s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(x - w * 0.6), f(y - h * 0.5), f(x - w * 0.3), f(y - h * 0.9), f(x), f(y - h * 0.95), f(x + w * 0.3), f(y - h * 0.85)),
                   stroke="#f2c99a", sw=5, opacity=0.6)
    return s.save(name)


def near_ruins(name, seed, kind):
    rng = random.Random(seed)
    s = Svg(0, -1134, 1600, 1216)
    dark = "#9c6a4c"
    lit = "#c08a63"
    hz = "#e8c9a2"
    col = mix(dark, hz, 0.55)
    if kind == "refinery":
        # a broken cracking tower, tanks and a pipe bridge, in the heat haze
        x = 260
        s.path("M%s,82 L%s,-720 L%s,-720 L%s,82 Z" % (f(x - 60), f(x - 30), f(x + 30), f(x + 60)), fill=col)
        for y in range(-680, 60, 110):
            s.rect(x - 70, y, 140, 24, fill=mix(col, "#5a3a2a", 0.3))
        s.path("M%s,-720 L%s,-800 L%s,-760 L%s,-740 Z" % (f(x - 30), f(x - 10), f(x + 10), f(x + 30)), fill=col)
        s.rect(x + 60, -420, 900, 36, fill=col)
        s.rect(x + 60, -360, 900, 20, fill=mix(col, "#5a3a2a", 0.25))
        for k in range(4):
            s.rect(x + 140 + k * 220, -384, 18, 466, fill=col)
        cx = 1180
        s.path("M%s,82 L%s,-300 C%s,-380 %s,-380 %s,-300 L%s,82 Z" % (f(cx - 200), f(cx - 200), f(cx - 200), f(cx + 200), f(cx + 200), f(cx + 200)), fill=col)
        s.path("M%s,-300 L%s,-300" % (f(cx - 180), f(cx + 180)), stroke=lit, sw=10, opacity=0.5)
        s.path("M%s,-220 C%s,-160 %s,-200 %s,-120" % (f(cx - 120), f(cx - 60), f(cx), f(cx + 40)), stroke="#7a4a34", sw=8, opacity=0.5)
        s.path("M620,82 L620,-150 C620,-190 820,-190 820,-150 L820,82 Z", fill=mix(col, hz, 0.2))
    elif kind == "rocks":
        pts = [(120, 82), (160, -300), (230, -620), (330, -760), (420, -700), (470, -520), (520, -260), (560, 82)]
        s.path(smooth_path(pts, tension=0.8) + " Z", fill=col)
        for y in (-560, -420, -280, -140):
            s.path("M200,%s C300,%s 400,%s 520,%s" % (f(y), f(y - 10), f(y + 10), f(y)), stroke=mix(col, "#5a3a2a", 0.3), sw=10, opacity=0.5)
        pts = [(900, 82), (940, -200), (1000, -420), (1100, -470), (1200, -400), (1260, -180), (1300, 82)]
        s.path(smooth_path(pts, tension=0.8) + " Z", fill=mix(col, hz, 0.15))
        s.path("M1000,-400 C1060,-440 1140,-440 1190,-390", stroke=lit, sw=10, opacity=0.45)
    elif kind == "spires":
        for (x, h, w) in ((200, 820, 90), (560, 560, 70), (1020, 900, 110), (1400, 620, 80)):
            s.path("M%s,82 C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,82 Z" % (
                f(x - w), f(x - w * 0.7), f(-h * 0.5), f(x - w * 0.2), f(-h * 0.9), f(x), f(-h), f(x + w * 0.2), f(-h * 0.9), f(x + w * 0.7), f(-h * 0.5), f(x + w)),
                fill=mix("#7c4434", hz, 0.5))
            s.path("M%s,%s C%s,%s %s,%s %s,%s" % (f(x - w * 0.3), f(-h * 0.3), f(x - w * 0.1), f(-h * 0.6), f(x - w * 0.05), f(-h * 0.8), f(x), f(-h * 0.95)), stroke="#c98a6a", sw=8, opacity=0.45)
        for k in range(5):
            x = 640 + k * 60
            s.path("M%s,82 C%s,-160 %s,-240 %s,-260" % (f(x), f(x - 10), f(x + 40), f(x + 90)), stroke="#d8c9ac", sw=18, opacity=0.55)
    # heat haze washes the base
    s.rect(0, -300, 1600, 382, fill=s.grad([(0, hz, 0), (1, hz, 0.55)], 0, -300, 0, 82))
    return s.save(name)


def pause(name):
    s = Svg(-50, -50, 100, 100)
    s.circle(0, 0, 45.5, fill="#2a1a0e", opacity=0.85, stroke="#ffffff", sw=5)
    s.rect(-17, -22, 11, 44, fill="#ffffff", rx=4)
    s.rect(6, -22, 11, 44, fill="#ffffff", rx=4)
    return s.save(name, pad=0)


def badge(name):
    s = Svg(-100, -30, 200, 60)
    for side in (-1, 1):
        s.path("M%s,0 C%s,-14 %s,-18 %s,-6 C%s,2 %s,10 %s,0 Z" % (f(side * 16), f(side * 40), f(side * 70), f(side * 94), f(side * 70), f(side * 40), f(side * 16)), fill="#d9954f", stroke="#6e3519", sw=2.5)
        s.path("M%s,-2 C%s,-8 %s,-10 %s,-5" % (f(side * 22), f(side * 44), f(side * 66), f(side * 86)), stroke="#f6d29a", sw=2.5)
    s.circle(0, 0, 14, fill="#ffcf5a", stroke="#6e3519", sw=3)
    for i in range(8):
        a = math.radians(i * 45)
        s.line([(math.cos(a) * 17, math.sin(a) * 17), (math.cos(a) * 24, math.sin(a) * 24)], "#ffcf5a", 3)
    return s.save(name, pad=0)


def menu_card(name):
    s = Svg(-170, -160, 340, 329)
    s.rect(-170, -154, 340, 318, fill="#000000", rx=24, opacity=0.4)
    s.rect(-165.5, -155.5, 331, 311, fill="#22120a", rx=19.5, stroke="#f6dc8e", sw=5)
    s.rect(-156, -148, 312, 210, fill=s.grad([(0, "#8fc3d8"), (0.6, "#f5e6c4"), (1, "#f6d39b")], 0, -148, 0, 62), rx=14)
    s.circle(86, -92, 40, fill="#fff3c4", opacity=0.25)
    s.circle(86, -92, 30, fill="#fff7dc")
    # mesas, then dunes, then the sand the runner stands on
    s.path("M-156,-10 L-156,-44 L-140,-46 C-132,-70 -126,-80 -118,-80 L-70,-80 C-60,-80 -56,-60 -50,-44 L-10,-42 C-4,-60 2,-64 10,-64 L40,-64 C48,-64 52,-50 56,-40 L156,-38 L156,-10 Z", fill="#d99a78")
    s.path("M-140,-72 L-60,-72 M6,-58 L46,-58", stroke="#f2c9a6", sw=4)
    s.path("M-124,-60 L-64,-60 M14,-50 L44,-50", stroke="#b76d52", sw=3)
    s.path("M-156,24 L-156,-10 C-110,-30 -60,-20 -20,-6 C20,6 80,-30 156,-14 L156,24 Z", fill="#e2ab65")
    s.path("M-156,-10 C-110,-30 -60,-20 -20,-6 C20,6 80,-30 156,-14", stroke="#fbe3ad", sw=4)
    s.path("M-156,62 L-156,20 C-100,16 -40,26 0,22 C60,18 110,14 156,20 L156,62 Z", fill=s.grad([(0, "#efc27e"), (1, "#c9773f")], 0, 16, 0, 62))
    s.path("M-156,20 C-100,16 -40,26 0,22 C60,18 110,14 156,20", stroke="#fbe3ad", sw=4)
    # a cactus and a bleached skull
    s.path("M110,20 L110,-30 C110,-40 122,-40 122,-30 L122,20 Z", fill="#5b8d3e", stroke="#1d3315", sw=3)
    s.path("M110,-4 C98,-4 94,-10 94,-18 L94,-26 C94,-32 102,-32 102,-26 L102,-14 L110,-12 Z", fill="#5b8d3e", stroke="#1d3315", sw=3)
    s.path("M-120,22 C-122,14 -114,10 -108,12 C-104,6 -94,8 -96,16 C-98,22 -118,26 -120,22 Z", fill="#f1e7d2", stroke="#6b5a40", sw=2)
    s.rect(-155, 62.75, 310, 2.5, fill="#f6dc8e", opacity=0.6)
    return s.save(name, pad=0)


def make():
    sky(D + "Sky")
    sun(D + "Sun")
    pit_floor(D + "PitFloor")
    mesas(D + "Mesas0", 11)
    mesas(D + "Mesas1", 12)
    mesas(D + "MesasDusk0", 13, dusk=True)
    mesas(D + "MesasDusk1", 14, dusk=True)
    haze(D + "Haze0", 21)
    haze(D + "Haze1", 22)
    buttes(D + "Buttes0", 31)
    buttes(D + "Buttes1", 32)
    buttes(D + "Bonefield0", 33, bones=True)
    buttes(D + "Bonefield1", 34, bones=True)
    near_ruins(D + "NearRefinery", 41, "refinery")
    near_ruins(D + "NearRocks", 42, "rocks")
    near_ruins(D + "NearSpires0", 43, "spires")
    near_ruins(D + "NearSpires1", 44, "spires")
    pause(D + "Pause")
    badge(D + "Badge")
    menu_card("MenuCardDesert")
