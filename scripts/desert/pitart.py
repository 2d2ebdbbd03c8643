"""What shows in the pits of the Desert's ground pieces (drawn beneath the ground around them)."""
from svg import smooth_path, f, mix


def quicksand_pit(s, rng, xa, xb):
    a, b = xa * 100, xb * 100
    c = (a + b) / 2
    w = b - a
    fill = s.grad([(0, "#c98d4c"), (0.35, "#8e5629"), (1, "#1c0c06")], 0, 0, 0, 500)
    s.path("M%s,8 C%s,60 %s,210 %s,498 L%s,498 C%s,210 %s,60 %s,8 Z" % (
        f(a - 20), f(a + 10), f(c - w * 0.25), f(c - w * 0.1), f(c + w * 0.1), f(c + w * 0.25), f(b - 10), f(b + 20)), fill=fill)
    # the sand swirls down
    for i in range(7):
        y = 40 + i * 42
        rx = (w / 2 + 10) * (1 - i * 0.12)
        s.ellipse(c + rng.uniform(-8, 8), y, rx, 10 + i * 2.5, fill="none", stroke=mix("#6e3e1c", "#1c0c06", i / 7), sw=4, opacity=0.55)
    for i in range(9):
        x = c + rng.uniform(-w * 0.35, w * 0.35)
        y = rng.uniform(30, 160)
        s.curve([(x - 20, y), (x, y + 6), (x + 22, y + 2)], stroke="#e2b06b", sw=3, opacity=0.35)


def oil_sump(s, rng, xa, xb):
    a, b = xa * 100, xb * 100
    w = b - a
    wall = s.grad([(0, "#6f6357"), (1, "#241d18")], 0, 0, 0, 500)
    s.rect(a - 18, 6, w + 36, 492, fill=wall)
    for row in range(5):
        y = 20 + row * 60
        s.line([(a - 16, y), (b + 16, y)], "#2c241e", 4, opacity=0.6)
        off = 0 if row % 2 else 45
        for x in range(int(a - 16 + off), int(b + 16), 90):
            s.line([(x, y), (x, y + 60)], "#2c241e", 3, opacity=0.5)
    oil = s.grad([(0, "#1b1a22"), (1, "#050508")], 0, 260, 0, 500)
    s.path(smooth_path([(a - 16, 268), (a + w * 0.3, 262), (a + w * 0.6, 272), (b + 16, 266)]) + " L%s,498 L%s,498 Z" % (f(b + 16), f(a - 16)), fill=oil)
    for i in range(4):
        x = a + rng.uniform(0.1, 0.8) * w
        s.curve([(x, 276 + i * 8), (x + 40, 272 + i * 8), (x + 90, 278 + i * 8)], stroke="#7f6fb3", sw=4, opacity=0.45)
        s.curve([(x + 20, 290 + i * 10), (x + 60, 286 + i * 10)], stroke="#4fa3a0", sw=3, opacity=0.35)
    # a pipe mouth dribbling oil into the sump
    s.rect(a + w * 0.62, 90, 70, 44, fill="#7d8791", rx=8, stroke="#1e2226", sw=5)
    s.path("M%s,134 C%s,180 %s,220 %s,266" % (f(a + w * 0.62 + 40), f(a + w * 0.62 + 44), f(a + w * 0.62 + 36), f(a + w * 0.62 + 40)), stroke="#111014", sw=10)


def crypt(s, rng, xa, xb):
    a, b = xa * 100, xb * 100
    w = b - a
    dark = s.grad([(0, "#7a5a3a"), (0.4, "#3b2616"), (1, "#0d0704")], 0, 0, 0, 500)
    s.rect(a - 18, 6, w + 36, 492, fill=dark)
    for row in range(7):
        y = 14 + row * 52
        off = 0 if row % 2 else 40
        s.line([(a - 16, y), (b + 16, y)], "#1f130b", 4, opacity=0.55)
        for x in range(int(a - 16 + off), int(b + 16), 80):
            s.line([(x, y), (x, y + 52)], "#1f130b", 3, opacity=0.45)
    # bones at the bottom, in the gloom
    for i in range(4):
        x = a + w * (0.2 + 0.2 * i) + rng.uniform(-10, 10)
        y = 400 + rng.uniform(-10, 20)
        s.path(smooth_path([(x - 30, y), (x, y - 6), (x + 30, y)]), stroke="#8c7b62", sw=9, opacity=0.55)
        s.circle(x - 32, y, 7, fill="#8c7b62", opacity=0.55)
        s.circle(x + 32, y, 7, fill="#8c7b62", opacity=0.55)
