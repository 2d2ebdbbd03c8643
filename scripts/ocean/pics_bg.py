# Sky, sun, far sea, waves, clouds, the sea in front, the menu card.
import math, random
from svg import Pic
from pics_ground import OUT, CORAL

def sky(root):
    p = Pic('Ocean/Sky')
    p.rect(-13, -5.2, 26, 10.4, p.grad(0, 5.2, 0, -5.2, [(0, '#2f8fd0'), (0.45, '#7ccdf0'), (0.72, '#c9eefa'), (0.85, '#eefaff'), (1, '#d8f3f8')]))
    p.save(root)
    p = Pic('Ocean/StormSky')
    p.rect(-13, -5.2, 26, 10.4, p.grad(0, 5.2, 0, -5.2, [(0, '#1d3f5e'), (0.5, '#4f7893'), (0.8, '#9bb8c6'), (1, '#7e9aaa')]))
    p.save(root)
    p = Pic('Ocean/Sun')
    p.circle(0, 0, 2.1, p.rgrad(0, 0, 2.1, [(0, '#fffbe0a0'), (0.45, '#fff4c040'), (1, '#fff4c000')]))
    p.circle(0, 0, 0.62, '#fffbe8')
    p.circle(0, 0, 0.8, '#fff6cf50')
    p.save(root)

def far_sea(root, name, seed, storm=False):
    r = random.Random(seed)
    p = Pic(name)
    hz = -5.0
    top = '#2d7fae' if not storm else '#244c66'
    low = '#1b5f8c' if not storm else '#18364a'
    # distant islands on the horizon
    for k in range(3):
        cx = r.uniform(8, 92); w = r.uniform(10, 18); h = r.uniform(1.4, 3.0)
        col = '#6f9fb3' if not storm else '#4b6577'
        pts = [('M', cx - w / 2, hz), ('C', cx - w / 3, hz + h * 0.6, cx - w / 6, hz + h, cx, hz + h), ('C', cx + w / 5, hz + h, cx + w / 3, hz + h * 0.5, cx + w / 2, hz), ('Z',)]
        p.path(pts, col)
        if not storm and r.random() < 0.7:
            # a lighthouse or palm silhouette on it
            x = cx + r.uniform(-w / 4, w / 4)
            b = hz + h * 0.75
            p.path([('M', x - 0.45, b), ('L', x - 0.25, b + 2.4), ('L', x + 0.25, b + 2.4), ('L', x + 0.45, b), ('Z',)], '#9dbfcd')
            p.rect(x - 0.22, b + 2.4, 0.44, 0.45, '#fff2c0')
            p.path([('M', x - 0.3, b + 2.85), ('L', x, b + 3.2), ('L', x + 0.3, b + 2.85), ('Z',)], '#9dbfcd')
    # a far ship
    sx = r.uniform(15, 85)
    p.path([('M', sx - 3, hz), ('L', sx + 3, hz), ('L', sx + 2.3, hz + 0.9), ('L', sx - 2.6, hz + 0.9), ('Z',)], '#527d93' if not storm else '#33495a')
    p.rect(sx - 0.8, hz + 0.9, 1.8, 1.0, '#6f98ab' if not storm else '#3c5566')
    p.rect(sx + 0.5, hz + 1.9, 0.35, 1.0, '#527d93' if not storm else '#33495a')
    # the sea band, from the horizon down
    p.rect(-0.6, -30, 101.2, 25, p.grad(0, hz, 0, -30, [(0, top), (0.4, low), (1, '#0b2f4f' if not storm else '#0a1c2a')]))
    p.rect(-0.6, hz - 0.25, 101.2, 0.25, '#e9fbff' if not storm else '#9ab0bd', None, op=0.6)
    # sun glitter / streaks
    for k in range(40):
        x = r.uniform(1, 97); y = r.uniform(-14, hz - 0.5); w = r.uniform(1.5, 5)
        p.rect(x, y, w, 0.18, '#ffffff' if not storm else '#8fb0c2', None, op=r.uniform(0.15, 0.35))
    p.save(root)

def waves(root, name, seed, storm=False):
    r = random.Random(seed)
    p = Pic(name)
    # bands of swell, each a curved crest line with a fill below; period 50/n so the piece tiles
    bands = [(-3.6, '#3f9ec8', 1), (-5.6, '#2a87b8', 1), (-8.0, '#1f72a6', 1)] if not storm else \
            [(-3.2, '#3b6580', 1), (-5.4, '#2b5470', 1), (-8.0, '#1d4560', 1)]
    for i, (y, col, op) in enumerate(bands):
        n = [5, 4, 3][i] if not storm else [4, 3, 3][i]
        amp = (0.45 + 0.2 * i) * (1.8 if storm else 1.0)
        period = 50.0 / n
        cmds = [('M', -0.5, y), ('L', 0, y)]
        for k in range(n):
            x0 = k * period
            cmds.append(('C', x0 + period * 0.25, y + amp, x0 + period * 0.45, y + amp * 1.1, x0 + period * 0.5, y + amp * 0.2))
            cmds.append(('C', x0 + period * 0.6, y - amp * 0.7, x0 + period * 0.8, y - amp * 0.5, x0 + period, y))
        cmds += [('L', 50.5, y), ('L', 50.5, -12), ('L', -0.5, -12), ('Z',)]
        p.path(cmds, col, None, op=op)
        # foam on the crests
        for k in range(n):
            x0 = k * period
            p.path([('M', x0 + period * 0.18, y + amp * 0.75), ('C', x0 + period * 0.3, y + amp * 1.12, x0 + period * 0.42, y + amp * 1.05, x0 + period * 0.5, y + amp * 0.2)],
                   None, '#f4fbff', 0.18 + 0.06 * i, op=0.75)
    if not storm:
        # a sailboat in the middle distance
        bx = r.uniform(10, 40)
        p.path([('M', bx - 1.4, -2.8), ('L', bx + 1.4, -2.8), ('L', bx + 1.0, -3.4), ('L', bx - 1.1, -3.4), ('Z',)], '#f6f2ea', OUT, 0.1)
        p.line([(bx, -2.8), (bx, 1.2)], '#3b4450', 0.12)
        p.path([('M', bx + 0.1, 1.1), ('Q', bx + 1.6, -0.6, bx + 0.1, -2.6), ('Z',)], '#ffffff', OUT, 0.08)
        p.path([('M', bx - 0.1, 0.6), ('L', bx - 1.3, -2.5), ('L', bx - 0.1, -2.5), ('Z',)], CORAL, OUT, 0.08)
    p.save(root)

def cloud(root, name, seed, storm=False):
    r = random.Random(seed)
    p = Pic(name)
    for c in range(2):
        cx = r.uniform(12, 55) + c * 10; cy = r.uniform(9, 12); w = r.uniform(7, 11)
        col = '#ffffff' if not storm else '#8a9aa6'
        sh = '#d7ecf6' if not storm else '#5e6f7c'
        blobs = []
        for k in range(6):
            blobs.append((cx - w / 2 + k * w / 5 + r.uniform(-0.4, 0.4), cy + r.uniform(0.3, 1.6), r.uniform(1.1, 1.9)))
        p.path([('M', cx - w / 2 - 1.2, cy), ('Q', cx, cy - 0.9, cx + w / 2 + 1.2, cy), ('Z',)], sh, None, op=0.9)
        for (x, y, s) in blobs:
            p.circle(x, y - 0.2, s, sh, None, op=0.9)
        for (x, y, s) in blobs:
            p.circle(x - 0.2, y + 0.1, s * 0.9, col, None, op=0.95)
    p.save(root)

def sea_front(root):
    p = Pic('Ocean/SeaFront')
    L = 24.0
    y0 = -1.45
    n = 12
    per = L / n
    cmds = [('M', 0, y0)]
    for k in range(n):
        x = k * per
        cmds.append(('C', x + per * 0.3, y0 + 0.14, x + per * 0.45, y0 + 0.16, x + per * 0.55, y0 + 0.05))
        cmds.append(('C', x + per * 0.7, y0 - 0.1, x + per * 0.85, y0 - 0.08, x + per, y0))
    body = cmds + [('L', L, -6.5), ('L', 0, -6.5), ('Z',)]
    p.path(body, p.grad(0, y0 + 0.15, 0, -6.5, [(0, '#6fe0d8a0'), (0.12, '#2fa6c8c0'), (0.35, '#1a6fa3e8'), (0.65, '#0e4576fa'), (1, '#082a4c')]))
    # foam crest along the surface
    crest = [('M', 0, y0)]
    for k in range(n):
        x = k * per
        crest.append(('C', x + per * 0.3, y0 + 0.14, x + per * 0.45, y0 + 0.16, x + per * 0.55, y0 + 0.05))
        crest.append(('C', x + per * 0.7, y0 - 0.1, x + per * 0.85, y0 - 0.08, x + per, y0))
    p.path(crest, None, '#f4fbff', 0.07, op=0.85)
    # light streaks below the surface
    r = random.Random(21)
    for k in range(26):
        x = r.uniform(0.3, L - 2.3); y = r.uniform(-2.6, -1.75)
        w = r.uniform(0.6, 1.8)
        p.path([('M', x, y), ('Q', x + w / 2, y + 0.08, x + w, y)], None, '#bff4f2', 0.05, op=r.uniform(0.25, 0.55))
    # sparkles on the crest
    for k in range(10):
        x = r.uniform(0.5, L - 0.5)
        p.circle(x, y0 + 0.02, 0.04, '#ffffff', None, op=0.8)
    p.save(root)

def menu_card(root):
    p = Pic('MenuCardOcean')
    # in UI units of the card: 340 x ~320, y up; the card's centre at 0; the canvas the other
    # levels' cards have, so that the button's rectangle scales them alike
    p.canvas = (-170, -160, 340, 329)
    def P(x): return x / 100.0
    p.rect(P(-170), P(-164), P(340), P(318), '#00000066', r=P(24))
    p.rect(P(-165.5), P(-155.5), P(331), P(311), '#071c2c', '#bff4f2', P(5), r=P(19.5))
    p.rect(P(-156), P(-62), P(312), P(210), p.grad(0, P(148), 0, P(-62), [(0, '#2f8fd0'), (0.6, '#9fdcf5'), (1, '#e6f7fb')]), r=P(14))
    p.circle(P(86), P(92), P(30), '#fffbe8')
    p.circle(P(86), P(92), P(40), '#fff6cf40')
    # sea
    p.rect(P(-156), P(-62), P(312), P(80), p.grad(0, P(18), 0, P(-62), [(0, '#2d8fbf'), (1, '#0e4576')]))
    p.rect(P(-156), P(16), P(312), P(3), '#e9fbff', None, op=0.7)
    # island with palm
    p.path([('M', P(40), P(18)), ('Q', P(80), P(42), P(130), P(18)), ('Z',)], '#f0d9a0', OUT, P(2))
    p.path([('M', P(90), P(30)), ('Q', P(88), P(60), P(100), P(80))], None, '#9b6b3f', P(6))
    for a in (-150, -110, -60, -20, 20):
        ra = math.radians(a)
        ex, ey = P(100) + math.cos(ra) * P(34), P(80) + math.sin(ra) * P(18) + P(6)
        p.path([('M', P(100), P(80)), ('Q', (P(100) + ex) / 2, P(92), ex, ey), ('Q', (P(100) + ex) / 2, P(84), P(100), P(80)), ('Z',)], '#3fb86a', OUT, P(1.5))
    # the pier on the left
    p.rect(P(-156), P(0), P(150), P(8), '#b07a4a', OUT, P(2))
    for x in (-140, -100, -60, -20):
        p.rect(P(x - 3), P(-50), P(6), P(50), '#6b4a2e', OUT, P(1.5))
    # waves in front
    cmds = [('M', P(-156), P(-20))]
    for k in range(6):
        x = -156 + k * 52
        cmds.append(('C', P(x + 15), P(-12), P(x + 25), P(-12), P(x + 30), P(-18)))
        cmds.append(('C', P(x + 38), P(-26), P(x + 46), P(-24), P(x + 52), P(-20)))
    cmds += [('L', P(156), P(-62)), ('L', P(-156), P(-62)), ('Z',)]
    p.path(cmds, '#1a6fa3d0')
    p.path(cmds[:-3], None, '#f4fbff', P(3), op=0.8)
    # the boss's tower rising from the water, far right
    p.path([('M', P(112), P(-20)), ('L', P(118), P(10)), ('L', P(146), P(10)), ('L', P(150), P(-20)), ('Z',)], '#3e4b53', OUT, P(2))
    p.circle(P(126), P(0), P(4), '#ff6f61')
    p.rect(P(124), P(10), P(4), P(14), '#3e4b53', OUT, P(1.5))
    p.rect(P(-155), P(-65.25), P(310), P(2.5), '#bff4f299')
    p.save(root)

def all_bg(root):
    sky(root)
    far_sea(root, 'Ocean/FarSea0', 1); far_sea(root, 'Ocean/FarSea1', 2)
    far_sea(root, 'Ocean/FarStorm0', 3, True); far_sea(root, 'Ocean/FarStorm1', 4, True)
    waves(root, 'Ocean/Waves0', 5); waves(root, 'Ocean/Waves1', 6)
    waves(root, 'Ocean/StormWaves0', 7, True); waves(root, 'Ocean/StormWaves1', 8, True)
    cloud(root, 'Ocean/Cloud0', 9); cloud(root, 'Ocean/Cloud1', 10)
    cloud(root, 'Ocean/StormCloud0', 11, True); cloud(root, 'Ocean/StormCloud1', 12, True)
    sea_front(root)
    menu_card(root)
