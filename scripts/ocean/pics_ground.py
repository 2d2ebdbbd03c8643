# Ground looks of the Ocean's pieces and their props.
import math, random
from svg import Pic

OUT = '#16222b'      # dark outline
WOOD = '#a8774a'; WOOD_LIT = '#d09a62'; WOOD_DK = '#6e4a2c'; WOOD_SEAM = '#5b3b22'
POST = '#6b4a2e'; POST_DK = '#3b2818'
SAND = '#f0d9a0'; SAND_LIT = '#fbe9bd'; SAND_WET = '#cfae74'; SAND_DK = '#a88755'
ROCK = '#56656e'; ROCK_LIT = '#7d8d95'; ROCK_DK = '#34414a'
CORAL = '#ff6f61'; CORAL2 = '#ff9a76'; CORAL3 = '#e2557a'
WEED = '#2f8f6a'; WEED_LIT = '#4fbf86'
HULL = '#5b3e2b'; HULL_DK = '#3a2719'; HULL_LIT = '#7c573b'; RUST = '#a4532e'; IRON = '#4f5b62'
PONT_TOP = '#dfe8ec'; PONT_SIDE = '#9fb3bd'; DRUM = '#e8604c'; DRUM_LIT = '#ff8a6e'
BARNACLE = '#d9d2c3'

def rnd(seed):
    return random.Random(seed)

# ---------------------------------------------------------------- segments
def pier(p, x0, x1, top=0.0, posts=True, seed=1, bottom=-3.6):
    r = rnd(seed)
    # posts first (behind the deck)
    if posts:
        n = max(2, int(round((x1 - x0) / 2.0)) + 1)
        for i in range(n):
            x = x0 + 0.35 + (x1 - x0 - 0.7) * i / (n - 1)
            p.rect(x - 0.16, bottom, 0.32, top - 0.3 - bottom, POST, OUT, 0.05, r=0.05)
            p.rect(x - 0.1, bottom, 0.06, top - 0.35 - bottom, '#8a6440', None)
            # barnacles near the water line
            for k in range(3):
                p.circle(x - 0.08 + 0.08 * k, -1.25 - 0.1 * (k % 2), 0.05, BARNACLE)
        # cross bracing between posts
        for i in range(n - 1):
            xa = x0 + 0.35 + (x1 - x0 - 0.7) * i / (n - 1)
            xb = x0 + 0.35 + (x1 - x0 - 0.7) * (i + 1) / (n - 1)
            p.line([(xa + 0.1, top - 0.45), (xb - 0.1, -1.35)], POST_DK, 0.09)
            p.line([(xa + 0.1, -1.35), (xb - 0.1, top - 0.45)], POST_DK, 0.09)
    # beam under the deck
    p.rect(x0, top - 0.48, x1 - x0, 0.2, WOOD_DK, OUT, 0.04)
    # deck
    p.rect(x0, top - 0.3, x1 - x0, 0.3, p.grad(0, top, 0, top - 0.3, [(0, WOOD_LIT), (0.35, WOOD), (1, WOOD_DK)]), OUT, 0.05, r=0.04)
    x = x0 + 0.1
    while x < x1 - 0.3:
        w = r.uniform(0.9, 1.6)
        if x + w > x1 - 0.2: break
        x += w
        p.line([(x, top - 0.03), (x, top - 0.27)], WOOD_SEAM, 0.03)
        p.circle(x - 0.12, top - 0.15, 0.025, '#3a2616')
        p.circle(x + 0.12, top - 0.15, 0.025, '#3a2616')

def island(p, x0, x1, top=0.0, seed=2, left_slope=True, right_slope=True, bottom=-3.6, grass=False):
    r = rnd(seed)
    ls = 0.9 if left_slope else 0.0
    rs = 0.9 if right_slope else 0.0
    # flat ends reach a hair past the piece, so that two pieces side by side show no seam
    if not left_slope: x0 -= 0.03
    if not right_slope: x1 += 0.03
    # sand body: flat top between x0 and x1, rounded shoulders falling into the sea
    pts = [('M', x0 - ls, bottom)]
    if left_slope:
        pts.append(('C', x0 - ls * 0.9, top - 1.4, x0 - 0.25, top - 0.05, x0 + 0.15, top))
    else:
        pts.append(('L', x0, top))
    pts.append(('L', x1 - 0.15 if right_slope else x1, top))
    if right_slope:
        pts.append(('C', x1 + 0.25, top - 0.05, x1 + rs * 0.9, top - 1.4, x1 + rs, bottom))
    else:
        pts.append(('L', x1, bottom))
    pts.append(('Z',))
    p.path(pts, p.grad(0, top, 0, -1.8, [(0, SAND_LIT), (0.25, SAND), (0.7, SAND_WET), (1, SAND_DK)]))
    # the outline along the top and the slopes; a flat end joins the next piece without a line
    edge = ([pts[0], pts[1]] if left_slope else [('M', x0, top)]) + [pts[2]] + ([pts[3]] if right_slope else [])
    p.path(edge, None, OUT, 0.05)
    # top lip
    p.path([('M', x0 + 0.1, top), ('L', x1 - 0.1, top), ('L', x1 - 0.2, top - 0.09), ('L', x0 + 0.2, top - 0.09), ('Z',)], SAND_LIT)
    # wet band and ripples near the water
    p.path([('M', x0 - ls * 0.7, -1.1), ('Q', (x0 + x1) / 2, -1.0, x1 + rs * 0.7, -1.1), ('L', x1 + rs * 0.85, -1.5), ('Q', (x0 + x1) / 2, -1.4, x0 - ls * 0.85, -1.5), ('Z',)], '#b8955f', None, op=0.55)
    # pebbles and shells
    for i in range(int((x1 - x0) * 1.3)):
        x = r.uniform(x0 + 0.2, x1 - 0.2); y = r.uniform(-1.0, top - 0.25)
        if r.random() < 0.5:
            p.ellipse(x, y, r.uniform(0.05, 0.11), r.uniform(0.03, 0.06), '#c9a46b')
        else:
            p.ellipse(x, y, 0.06, 0.04, '#fff4e0', '#d9a08a', 0.015)
    if grass:
        for i in range(int((x1 - x0) / 1.7)):
            x = r.uniform(x0 + 0.4, x1 - 0.4)
            tuft(p, x, top - 0.02, r.uniform(0.25, 0.45), r)

def tuft(p, x, y, h, r):
    for k in range(5):
        a = -0.5 + 0.25 * k
        tx, ty = x + math.sin(a) * h * 0.9, y + math.cos(a) * h
        p.path([('M', x - 0.03, y), ('Q', x + a * 0.1, y + h * 0.5, tx, ty), ('Q', x + a * 0.05 + 0.03, y + h * 0.45, x + 0.03, y), ('Z',)], '#6aa84f' if k % 2 else '#8cc063')

def pontoon(p, x0, x1, top=0.0, seed=3):
    # float drums under a board deck
    n = max(2, int((x1 - x0) / 1.1))
    for i in range(n):
        cx = x0 + (x1 - x0) * (i + 0.5) / n
        p.rect(cx - 0.42, top - 1.05, 0.84, 0.78, p.grad(cx - 0.42, 0, cx + 0.42, 0, [(0, '#b8432f'), (0.4, DRUM_LIT), (1, '#a93a28')]), OUT, 0.04, r=0.16)
        p.line([(cx - 0.38, top - 0.55), (cx + 0.38, top - 0.55)], '#f6e2c8', 0.05)
    p.rect(x0, top - 0.32, x1 - x0, 0.14, PONT_SIDE, OUT, 0.04)
    p.rect(x0, top - 0.2, x1 - x0, 0.2, p.grad(0, top, 0, top - 0.2, [(0, '#f4f8fa'), (1, PONT_TOP)]), OUT, 0.045, r=0.05)
    x = x0 + 0.6
    while x < x1 - 0.3:
        p.line([(x, top - 0.03), (x, top - 0.17)], '#9aa9b1', 0.025)
        x += 0.6
    # mooring cleats at the ends
    for cx in (x0 + 0.25, x1 - 0.25):
        p.rect(cx - 0.12, top - 0.02, 0.24, 0.07, '#59656c', OUT, 0.02, r=0.03)

def wreck(p, x0, x1, top=0.0, seed=4, bow=None, stern=None, bottom=-3.6):
    r = rnd(seed)
    # hull curving below the deck
    pts = [('M', x0, top)]
    pts.append(('L', x1, top))
    pts.append(('C', x1 + (0.6 if stern else 0), top - 0.8, x1 + (0.3 if stern else 0), -2.2, x1 - (0.4 if stern else 0), bottom))
    pts.append(('L', x0 + (0.4 if bow else 0), bottom))
    pts.append(('C', x0 - (0.3 if bow else 0), -2.2, x0 - (0.6 if bow else 0), top - 0.8, x0, top))
    pts.append(('Z',))
    p.path(pts, p.grad(0, top, 0, -2.5, [(0, HULL_LIT), (0.3, HULL), (1, HULL_DK)]))
    if stern: p.path([('M', x1, top)] + [pts[2]], None, OUT, 0.05)
    if bow: p.path([('M', x0 + 0.4, bottom)] + [pts[4]], None, OUT, 0.05)
    # planks
    for k in range(1, 7):
        y = top - 0.45 * k
        p.curve([(x0 + 0.05, y), ((x0 + x1) / 2, y - 0.05), (x1 - 0.05, y)], HULL_DK, 0.035)
    # rust streaks, portholes
    nx = int((x1 - x0) / 2.2)
    for i in range(nx):
        cx = x0 + 1.1 + i * 2.2 + r.uniform(-0.2, 0.2)
        if cx > x1 - 0.6: break
        p.circle(cx, top - 0.75, 0.2, '#2b3940', '#b98a4b', 0.07)
        p.circle(cx - 0.05, top - 0.7, 0.07, '#7fd1d9', None, op=0.7)
        p.path([('M', cx - 0.08, top - 0.98), ('Q', cx - 0.1, top - 1.5, cx - 0.03, top - 1.9), ('L', cx + 0.05, top - 1.9), ('Q', cx + 0.06, top - 1.4, cx + 0.08, top - 0.98), ('Z',)], RUST, None, op=0.6)
    # barnacles at the water line
    for i in range(int((x1 - x0) * 3)):
        p.circle(r.uniform(x0 + 0.1, x1 - 0.1), r.uniform(-1.6, -1.05), r.uniform(0.03, 0.07), BARNACLE)
    # deck boards and rail
    p.rect(x0, top - 0.22, x1 - x0, 0.22, p.grad(0, top, 0, top - 0.22, [(0, '#9c7048'), (1, '#6d4b30')]), OUT, 0.045)
    x = x0 + 0.5
    while x < x1 - 0.2:
        p.line([(x, top - 0.03), (x, top - 0.19)], '#4a301d', 0.025)
        x += r.uniform(0.7, 1.2)

def reef(p, x0, x1, top=0.0, seed=5, bottom=-3.6, slopes=(False, False)):
    r = rnd(seed)
    ls = 0.8 if slopes[0] else 0
    rs = 0.8 if slopes[1] else 0
    pts = [('M', x0 - ls, bottom), ('C', x0 - ls, top - 1.2, x0 - 0.1, top - 0.2, x0 + (0.2 if ls else 0), top), ('L', x1 - (0.2 if rs else 0), top),
           ('C', x1 + 0.1, top - 0.2, x1 + rs, top - 1.2, x1 + rs, bottom), ('Z',)]
    p.path(pts, p.grad(0, top, 0, -2.4, [(0, ROCK_LIT), (0.3, ROCK), (1, ROCK_DK)]))
    edge = [('M', x0 - ls, bottom) if ls else ('M', x0, top)] + (pts[1:2] if ls else []) + [pts[2]] + (pts[3:4] if rs else [])
    p.path(edge, None, OUT, 0.05)
    # a sandy crust on top (walkable)
    p.path([('M', x0 + 0.05, top), ('L', x1 - 0.05, top), ('Q', x1 - 0.1, top - 0.2, x1 - 0.4, top - 0.22), ('L', x0 + 0.4, top - 0.22), ('Q', x0 + 0.1, top - 0.2, x0 + 0.05, top), ('Z',)], '#c9b48a')
    # cracks
    for i in range(int((x1 - x0) / 2.5)):
        cx = r.uniform(x0 + 0.5, x1 - 0.5)
        p.line([(cx, top - 0.25), (cx + r.uniform(-0.3, 0.3), top - 0.7), (cx + r.uniform(-0.4, 0.4), top - 1.2)], ROCK_DK, 0.04)
    # coral clusters and weed along the face
    for i in range(int((x1 - x0) / 1.6)):
        cx = r.uniform(x0 + 0.3, x1 - 0.3); cy = r.uniform(-1.3, -0.45)
        coral_blob(p, cx, cy, r.uniform(0.18, 0.32), r.choice([CORAL, CORAL2, CORAL3, '#ffb36b']), r)
    for i in range(int((x1 - x0) * 2)):
        p.circle(r.uniform(x0 + 0.1, x1 - 0.1), r.uniform(-1.5, -0.3), r.uniform(0.025, 0.06), BARNACLE, None, op=0.9)

def coral_blob(p, cx, cy, s, col, r):
    pts = []
    for k in range(8):
        a = k / 8 * 2 * math.pi
        rr = s * (0.75 + 0.35 * r.random())
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr * 0.8))
    p.smooth(pts, col, OUT, 0.03)
    for k in range(3):
        p.circle(cx + r.uniform(-s, s) * 0.5, cy + r.uniform(-s, s) * 0.4, s * 0.14, '#fff1e6', None, op=0.7)

def step_face(p, x, y0, y1, kind):
    """A step from y0 (left ground) down/up to y1 at x."""
    pass

# ---------------------------------------------------------------- props (own sprites)
def bollard(root, name='Ocean/Bollard'):
    p = Pic(name)
    p.path([('M', -0.2, 0), ('L', -0.16, 0.45), ('Q', -0.25, 0.5, -0.22, 0.58), ('Q', 0, 0.68, 0.22, 0.58), ('Q', 0.25, 0.5, 0.16, 0.45), ('L', 0.2, 0), ('Z',)],
           p.grad(-0.25, 0, 0.25, 0, [(0, '#2f3a40'), (0.45, '#5f6d75'), (1, '#242d33')]), OUT, 0.04)
    p.ellipse(0, 0.58, 0.18, 0.05, '#7c8b93')
    # rope coil
    p.ellipse(0, 0.3, 0.22, 0.07, None, '#d8b878', 0.05)
    return p.save(root)

def lamp(root):
    p = Pic('Ocean/Lamp')
    p.rect(-0.06, 0, 0.12, 2.6, '#2e3c44', OUT, 0.03)
    p.path([('M', 0, 2.6), ('Q', 0.1, 2.95, 0.45, 2.95)], None, '#2e3c44', 0.08)
    p.path([('M', 0.3, 2.95), ('L', 0.6, 2.95), ('L', 0.55, 2.78), ('L', 0.35, 2.78), ('Z',)], '#2e3c44', OUT, 0.03)
    p.ellipse(0.45, 2.74, 0.1, 0.06, '#fff2b0')
    p.circle(0.45, 2.6, 0.35, p.rgrad(0.45, 2.6, 0.35, [(0, '#fff6c0a0'), (1, '#fff6c000')]))
    return p.save(root)

def crates(root):
    p = Pic('Ocean/CratePile')
    for (x, y, w, h, c) in [(-0.9, 0, 0.9, 0.8, '#b98a54'), (0.0, 0, 0.8, 0.7, '#a47445'), (-0.55, 0.8, 0.8, 0.65, '#c89a60')]:
        p.rect(x, y, w, h, c, OUT, 0.04, r=0.03)
        p.line([(x + 0.06, y + 0.06), (x + w - 0.06, y + h - 0.06)], '#7a5230', 0.05)
        p.rect(x + 0.04, y + h - 0.14, w - 0.08, 0.08, '#8e6238')
    p.path([('M', -0.5, 0.95), ('Q', -0.15, 1.05, 0.25, 0.95)], None, '#2a6c8a', 0.05)
    return p.save(root)

def palm(root, name, h, lean, seed):
    r = rnd(seed)
    p = Pic(name)
    # trunk: a curved tapering band
    tx, ty = lean, h
    segs = 9
    left, right = [], []
    for i in range(segs + 1):
        t = i / segs
        x = lean * t * t
        y = h * t
        w = 0.17 * (1 - t) + 0.08
        left.append((x - w, y)); right.append((x + w, y))
    pts = left + right[::-1]
    p.smooth(pts, p.grad(-0.2, 0, 0.3, 0, [(0, '#8a5d34'), (0.5, '#b8844f'), (1, '#74502d')]), OUT, 0.04, t=0.2)
    for i in range(1, segs):
        t = i / segs
        x = lean * t * t; y = h * t; w = 0.17 * (1 - t) + 0.08
        p.path([('M', x - w, y), ('Q', x, y - 0.06, x + w, y)], None, '#5e3f22', 0.03)
    # fronds
    for k in range(7):
        a = math.radians(-160 + k * 48 + r.uniform(-8, 8))
        L = r.uniform(1.2, 1.7)
        ex, ey = tx + math.cos(a) * L, ty + math.sin(a) * L * 0.7 - 0.25
        mx, my = tx + math.cos(a) * L * 0.5, ty + math.sin(a) * L * 0.5 + 0.3
        p.path([('M', tx, ty), ('Q', mx, my + 0.18, ex, ey), ('Q', mx, my - 0.12, tx, ty), ('Z',)], '#2f9c5a' if k % 2 else '#3fb86a', OUT, 0.035)
        p.path([('M', tx, ty), ('Q', mx, my + 0.03, ex, ey)], None, '#1f6e3e', 0.025)
    for k in range(3):
        p.circle(tx - 0.12 + 0.12 * k, ty - 0.12, 0.1, '#6b4a24', OUT, 0.02)
    return p.save(root)

def rock(root, name, w, h, seed):
    r = rnd(seed)
    p = Pic(name)
    pts = []
    for k in range(10):
        a = math.pi * k / 9
        rr = 0.85 + 0.25 * r.random()
        pts.append((math.cos(a) * w / 2 * rr, max(0, math.sin(a) * h * rr)))
    pts = [(w / 2, 0)] + pts[1:-1] + [(-w / 2, 0)]
    p.smooth(pts, p.grad(0, h, 0, 0, [(0, ROCK_LIT), (1, ROCK_DK)]), OUT, 0.04, t=0.6)
    p.path([('M', -w * 0.2, h * 0.75), ('Q', 0, h * 0.95, w * 0.2, h * 0.7)], None, '#9fb0b8', 0.05)
    for k in range(3):
        coral_blob(p, r.uniform(-w / 3, w / 3), r.uniform(0.1, h * 0.4), 0.12, r.choice([CORAL, CORAL2, CORAL3]), r)
    return p.save(root)

def seaweed(root, name, seed):
    r = rnd(seed)
    p = Pic(name)
    for k in range(4):
        x = -0.3 + 0.2 * k
        hh = r.uniform(0.5, 0.95)
        pts_l = [(x - 0.05, 0), (x + 0.1 * math.sin(1), hh * 0.35), (x - 0.08, hh * 0.7), (x + 0.04, hh)]
        p.path([('M', x - 0.06, 0), ('C', x + 0.15, hh * 0.3, x - 0.2, hh * 0.6, x + 0.04, hh), ('C', x - 0.1, hh * 0.6, x + 0.22, hh * 0.3, x + 0.06, 0), ('Z',)],
               WEED_LIT if k % 2 else WEED, OUT, 0.025)
    return p.save(root)

def buoy_deco(root):
    p = Pic('Ocean/MarkerBuoy')
    p.path([('M', -0.35, 0), ('Q', -0.3, 0.55, 0, 0.6), ('Q', 0.3, 0.55, 0.35, 0), ('Z',)], DRUM, OUT, 0.04)
    p.rect(-0.3, 0.15, 0.6, 0.14, '#f7f2e8')
    p.rect(-0.05, 0.6, 0.1, 0.7, '#3c4950', OUT, 0.03)
    p.path([('M', -0.16, 1.3), ('L', 0.16, 1.3), ('L', 0, 1.55), ('Z',)], '#ffd24a', OUT, 0.03)
    return p.save(root)

def lighthouse(root):
    p = Pic('Ocean/Lighthouse')
    p.path([('M', -0.75, 0), ('L', -0.45, 4.2), ('L', 0.45, 4.2), ('L', 0.75, 0), ('Z',)], '#f6f2ea', OUT, 0.05)
    for y0, y1 in [(0.9, 1.6), (2.4, 3.1)]:
        xa0 = 0.75 - 0.3 * y0 / 4.2; xa1 = 0.75 - 0.3 * y1 / 4.2
        p.path([('M', -xa0, y0), ('L', -xa1, y1), ('L', xa1, y1), ('L', xa0, y0), ('Z',)], '#e5484d')
    p.rect(-0.6, 4.2, 1.2, 0.15, '#2b3a42', OUT, 0.03)
    p.rect(-0.35, 4.35, 0.7, 0.55, '#fff0a8', OUT, 0.04)
    p.line([(0, 4.35), (0, 4.9)], '#2b3a42', 0.04)
    p.path([('M', -0.45, 4.9), ('Q', 0, 5.4, 0.45, 4.9), ('Z',)], '#e5484d', OUT, 0.04)
    p.rect(-0.16, 0, 0.32, 0.6, '#3a4a52', OUT, 0.03, r=0.1)
    return p.save(root)

def boathouse(root):
    p = Pic('Ocean/Boathouse')
    p.rect(-1.6, 0, 3.2, 2.2, '#5f8fa6', OUT, 0.05)
    for k in range(8):
        x = -1.6 + 0.4 * k
        p.line([(x, 0.05), (x, 2.15)], '#4b7890', 0.04)
    p.path([('M', -1.9, 2.1), ('L', 0, 3.3), ('L', 1.9, 2.1), ('Z',)], '#c4553f', OUT, 0.05)
    p.rect(-0.6, 0, 1.2, 1.5, '#2a3d48', OUT, 0.04)
    p.rect(0.9, 1.0, 0.5, 0.5, '#ffe9a8', OUT, 0.03)
    p.rect(-1.4, 1.0, 0.5, 0.5, '#ffe9a8', OUT, 0.03)
    p.path([('M', -1.2, 2.5), ('L', 1.2, 2.5)], None, '#f3efe5', 0.05)
    return p.save(root)

def anchor(root):
    p = Pic('Ocean/Anchor')
    p.circle(0, 1.5, 0.14, None, '#4b585f', 0.07)
    p.rect(-0.06, 0.2, 0.12, 1.2, '#4b585f', OUT, 0.03)
    p.rect(-0.35, 1.15, 0.7, 0.1, '#4b585f', OUT, 0.03)
    p.path([('M', -0.7, 0.6), ('Q', -0.6, 0.0, 0, 0.05), ('Q', 0.6, 0.0, 0.7, 0.6), ('L', 0.55, 0.5), ('Q', 0.45, 0.2, 0, 0.2), ('Q', -0.45, 0.2, -0.55, 0.5), ('Z',)], '#4b585f', OUT, 0.03)
    p.path([('M', 0.6, 1.5), ('Q', 1.0, 1.2, 0.9, 0.6)], None, '#d8b878', 0.05)
    return p.save(root)

def mast(root):
    p = Pic('Ocean/BrokenMast')
    p.path([('M', -0.12, 0), ('L', -0.08, 3.4), ('L', 0.02, 3.55), ('L', 0.08, 3.3), ('L', 0.12, 0), ('Z',)], '#6d4b30', OUT, 0.04)
    p.rect(-1.1, 2.6, 2.2, 0.1, '#6d4b30', OUT, 0.03)
    p.path([('M', -1.0, 2.6), ('Q', -0.6, 1.6, -0.2, 1.2), ('L', 0.9, 2.55), ('Z',)], '#e9e1cc', OUT, 0.04, op=0.9)
    p.path([('M', -1.0, 2.6), ('Q', -0.6, 1.6, -0.2, 1.2)], None, '#bfb49a', 0.03)
    p.line([(1.1, 2.62), (1.6, 0.05)], '#c8a86a', 0.03)
    p.line([(-1.1, 2.62), (-1.7, 0.05)], '#c8a86a', 0.03)
    return p.save(root)

def nets(root):
    p = Pic('Ocean/NetPost')
    p.rect(-0.08, 0, 0.16, 1.9, POST, OUT, 0.03)
    p.rect(1.42, 0, 0.16, 1.9, POST, OUT, 0.03)
    p.path([('M', 0.08, 1.8), ('Q', 0.75, 1.2, 1.42, 1.8), ('L', 1.42, 0.9), ('Q', 0.75, 0.5, 0.08, 0.9), ('Z',)], '#d8c79a', None, op=0.35)
    for k in range(6):
        x = 0.1 + k * 0.26
        p.line([(x, 1.75 - 0.3 * math.sin(k / 5 * math.pi)), (x + 0.05, 0.95 - 0.25 * math.sin(k / 5 * math.pi))], '#c9b27c', 0.02)
    for k in range(4):
        y = 1.0 + k * 0.25
        p.curve([(0.08, y), (0.75, y - 0.45), (1.42, y)], '#c9b27c', 0.02)
    for x, c in [(0.35, '#ff9a3c'), (1.1, '#ffd24a')]:
        p.circle(x, 1.55, 0.1, c, OUT, 0.02)
    return p.save(root)

def shells(root):
    p = Pic('Ocean/Shells')
    p.path([('M', -0.3, 0), ('Q', -0.3, 0.25, -0.12, 0.26), ('Q', 0.05, 0.25, 0.05, 0), ('Z',)], '#ffd9c7', OUT, 0.025)
    for k in range(4):
        p.line([(-0.12, 0.02), (-0.27 + k * 0.1, 0.2)], '#e0a08a', 0.015)
    p.path([('M', 0.12, 0), ('Q', 0.2, 0.2, 0.32, 0.1), ('Q', 0.42, 0.0, 0.28, 0), ('Z',)], '#ffe6b0', OUT, 0.02)
    p.path([('M', -0.5, 0), ('L', -0.42, 0.12), ('L', -0.36, 0.0), ('Z',)], CORAL, OUT, 0.015)
    return p.save(root)

def starfish(root):
    p = Pic('Ocean/Starfish')
    pts = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        rr = 0.2 if k % 2 == 0 else 0.08
        pts.append((math.cos(a) * rr, 0.16 + math.sin(a) * rr * 0.7))
    p.smooth(pts, '#ff8a5c', OUT, 0.025, t=0.3)
    p.circle(0, 0.16, 0.03, '#ffd1b0')
    return p.save(root)
