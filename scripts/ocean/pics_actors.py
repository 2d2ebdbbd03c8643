# The Ocean's enemies, hazards, shots, drops and HUD pictures.
import math, random
from svg import Pic
from pics_ground import OUT, CORAL, CORAL2, CORAL3, coral_blob, BARNACLE

G1 = '#3b4450'; G2 = '#5f6b78'; G3 = '#8e9aa7'; G4 = '#b7c2cc'; GD = '#242a31'
LIGHT = '#3ff0e0'; LIGHT_DK = '#19a9a8'
SHOT_EN = '#ff2d7a'

def eye(p, x, y, r=0.07):
    p.circle(x, y, r * 1.9, LIGHT + '40')
    p.circle(x, y, r, LIGHT)
    p.circle(x - r * 0.3, y + r * 0.3, r * 0.35, '#eafffc')

# ------------------------------------------------------------ Marine ("Soldier Bot")
def marine(root, pose):
    p = Pic('Ocean/Marine' + pose)
    dead = pose == 'Dead'
    if dead:
        # slumped on its back, helmet cracked
        p.ellipse(0.05, 0.22, 0.62, 0.24, G2, OUT, 0.045)
        p.circle(-0.6, 0.28, 0.27, G3, OUT, 0.045)
        p.circle(-0.6, 0.28, 0.16, '#25414a', OUT, 0.03)
        p.line([(-0.68, 0.36), (-0.56, 0.24), (-0.62, 0.16)], '#c7f6f2', 0.025)
        p.path([('M', 0.55, 0.1), ('Q', 0.8, 0.12, 0.85, 0.0), ('L', 0.5, 0.0), ('Z',)], '#2c7f8a', OUT, 0.03)
        p.rect(-0.1, 0.4, 0.7, 0.08, G1, OUT, 0.025)
        return p.save(root)
    # flippers and legs
    for x in (-0.17, 0.12):
        p.rect(x - 0.07, 0.06, 0.14, 0.5, G1, OUT, 0.035, r=0.05)
        p.path([('M', x - 0.12, 0.0), ('L', x - 0.34, 0.0), ('Q', x - 0.38, 0.1, x - 0.2, 0.12), ('L', x + 0.08, 0.12), ('L', x + 0.08, 0.0), ('Z',)], '#2c7f8a', OUT, 0.03)
    # body: a round diving suit
    p.path([('M', -0.3, 0.52), ('Q', -0.38, 1.05, -0.05, 1.12), ('Q', 0.34, 1.12, 0.32, 0.52), ('Q', 0.0, 0.44, -0.3, 0.52), ('Z',)],
           p.grad(-0.35, 0, 0.35, 0, [(0, G2), (0.5, G4), (1, G2)]), OUT, 0.045)
    # air tank
    p.rect(0.22, 0.55, 0.18, 0.55, '#d8a13d', OUT, 0.035, r=0.08)
    p.line([(0.3, 1.08), (0.2, 1.3)], G1, 0.04)
    # belt
    p.rect(-0.3, 0.58, 0.62, 0.08, GD)
    eye(p, 0.0, 0.85, 0.06)
    # helmet with porthole
    p.circle(0.0, 1.3, 0.25, p.grad(-0.25, 1.5, 0.25, 1.1, [(0, '#d5dde3'), (1, G3)]), OUT, 0.045)
    p.circle(-0.07, 1.28, 0.14, '#15323b', '#c9a24c', 0.05)
    p.rect(-0.18, 1.25, 0.16, 0.05, LIGHT, None, r=0.02)
    for a in (30, 150, 270):
        p.circle(math.cos(math.radians(a)) * 0.2, 1.3 + math.sin(math.radians(a)) * 0.2, 0.025, '#c9a24c')
    # harpoon gun held out to the left
    shoot = pose == 'Shoot'
    p.rect(-0.78, 0.58, 0.62, 0.12, G1, OUT, 0.03, r=0.03)
    p.rect(-0.3, 0.48, 0.1, 0.14, G1)
    p.path([('M', -0.95, 0.64), ('L', -0.78, 0.71), ('L', -0.78, 0.57), ('Z',)], '#c9d3da', OUT, 0.02)
    p.line([(-0.1, 0.9), (-0.35, 0.68)], G2, 0.12)
    if shoot:
        p.circle(-1.0, 0.64, 0.13, '#ff9ac4a0')
        p.circle(-1.0, 0.64, 0.06, '#ffe1ef')
    return p.save(root)

# ------------------------------------------------------------ Gull drone ("Drone")
def gulldrone(root, pose):
    p = Pic('Ocean/GullDrone' + pose)
    if pose == 'Dead':
        p.ellipse(0, 0, 0.38, 0.2, G2, OUT, 0.04, rot=-20)
        p.path([('M', -0.1, 0.05), ('L', 0.45, -0.25), ('L', 0.2, 0.05), ('Z',)], '#e8eef2', OUT, 0.03)
        p.line([(-0.2, 0.1), (-0.1, 0.0), (-0.25, -0.08)], '#ffb347', 0.03)
        return p.save(root)
    up = pose == 'Idle1'
    wy = 0.28 if up else -0.12
    # wings (gull shape)
    for s in (-1, 1):
        p.path([('M', s * 0.12, 0.05), ('Q', s * 0.32, wy + 0.1, s * 0.6, wy), ('Q', s * 0.45, wy - 0.08, s * 0.12, -0.05), ('Z',)], '#f1f5f8', OUT, 0.035)
        p.path([('M', s * 0.48, wy + 0.02), ('Q', s * 0.55, wy - 0.02, s * 0.6, wy)], None, '#2c3640', 0.05)
    # body
    p.ellipse(0, 0, 0.3, 0.17, p.grad(0, 0.17, 0, -0.17, [(0, G4), (1, G2)]), OUT, 0.04)
    # beak-like sensor nose (left)
    p.path([('M', -0.28, 0.04), ('L', -0.45, -0.02), ('L', -0.27, -0.06), ('Z',)], '#ffb347', OUT, 0.025)
    eye(p, -0.14, 0.04, 0.045)
    # tail fins
    p.path([('M', 0.26, 0.02), ('L', 0.45, 0.12), ('L', 0.42, -0.08), ('Z',)], G3, OUT, 0.025)
    # under-gun
    p.rect(-0.12, -0.24, 0.2, 0.08, G1, OUT, 0.02)
    if pose == 'Shoot':
        p.circle(-0.18, -0.2, 0.1, '#ff9ac4a0')
    return p.save(root)

# ------------------------------------------------------------ Deck canon ("Canon")
def deckcanon(root, pose):
    p = Pic('Ocean/DeckCanon' + pose)
    dead = pose == 'Dead'
    p.path([('M', -0.55, 0), ('Q', -0.55, 0.35, -0.3, 0.42), ('L', 0.3, 0.42), ('Q', 0.55, 0.35, 0.55, 0), ('Z',)], G1, OUT, 0.04)
    p.rect(-0.5, 0.0, 1.0, 0.1, GD)
    # turret dome
    p.path([('M', -0.38, 0.4), ('Q', -0.36, 0.95, 0.05, 0.95), ('Q', 0.42, 0.93, 0.42, 0.4), ('Z',)],
           p.grad(-0.4, 0, 0.4, 0, [(0, G2), (0.45, G4), (1, G2)]), OUT, 0.045)
    for k in range(4):
        p.circle(-0.26 + k * 0.17, 0.48, 0.025, GD)
    if dead:
        p.rect(-0.85, 0.45, 0.5, 0.14, G1, OUT, 0.03, r=0.04)
        p.path([('M', -0.35, 0.52), ('L', -0.5, 0.6), ('L', -0.52, 0.44), ('Z',)], GD)
        p.line([(0.0, 0.9), (0.1, 0.7), (-0.05, 0.55)], '#ffb38a', 0.03)
        return p.save(root)
    # barrel pointing left, with a striped muzzle
    p.rect(-1.05, 0.62, 0.82, 0.17, p.grad(0, 0.79, 0, 0.62, [(0, G3), (1, G1)]), OUT, 0.035, r=0.04)
    p.rect(-1.1, 0.6, 0.12, 0.21, '#e8604c', OUT, 0.03, r=0.02)
    eye(p, 0.15, 0.72, 0.06)
    if pose == 'Shoot':
        p.circle(-1.2, 0.7, 0.2, '#ffb0d0a0')
        p.circle(-1.2, 0.7, 0.09, '#fff0f6')
    return p.save(root)

# ------------------------------------------------------------ Forklift
def forklift(root, pose):
    p = Pic('Ocean/Forklift' + pose)
    dead = pose == 'Dead'
    lift = 0.25 if pose == 'Charge' else 0.0
    # wheels
    for x in (-0.45, 0.45):
        p.circle(x, 0.22, 0.22, GD, OUT, 0.04)
        p.circle(x, 0.22, 0.09, G3)
    # chassis painted dock yellow
    p.path([('M', -0.68, 0.25), ('L', -0.68, 0.7), ('L', 0.35, 0.7), ('L', 0.35, 1.25), ('L', 0.72, 1.25), ('Q', 0.82, 1.2, 0.82, 1.0), ('L', 0.82, 0.25), ('Z',)],
           p.grad(0, 1.25, 0, 0.25, [(0, '#ffd34d'), (1, '#d79a1c')]), OUT, 0.045)
    p.rect(-0.6, 0.4, 0.4, 0.08, GD)
    # cab cage
    p.line([(-0.3, 0.7), (-0.25, 1.6), (0.45, 1.6), (0.5, 1.25)], GD, 0.06)
    p.rect(-0.28, 1.58, 0.76, 0.08, G1, OUT, 0.02)
    # robot driver head
    p.rect(-0.1, 0.95, 0.32, 0.3, G3, OUT, 0.035, r=0.06)
    eye(p, -0.02, 1.1, 0.05)
    # mast and forks (left)
    p.rect(-0.82, 0.12, 0.12, 1.65, G1, OUT, 0.035)
    if not dead:
        p.rect(-1.45, 0.16 + lift, 0.68, 0.08, G4, OUT, 0.025)
        p.rect(-1.45, 0.36 + lift, 0.68, 0.08, G4, OUT, 0.025)
        p.rect(-0.86, 0.12 + lift, 0.08, 0.45, G2)
    else:
        p.path([('M', -0.8, 0.16), ('L', -1.4, 0.0), ('L', -1.4, 0.08), ('L', -0.8, 0.26), ('Z',)], G4, OUT, 0.025)
        p.line([(0.0, 1.2), (0.1, 1.0), (0.02, 0.9)], '#ffb38a', 0.03)
    # hazard stripes
    for k in range(3):
        x = 0.4 + k * 0.13
        p.path([('M', x, 0.26), ('L', x + 0.07, 0.26), ('L', x + 0.13, 0.42), ('L', x + 0.06, 0.42), ('Z',)], '#1f252b')
    if pose == 'Charge':
        for k in range(3):
            p.line([(0.95, 0.5 + k * 0.25), (1.3, 0.5 + k * 0.25)], '#ffffff90', 0.04)
    return p.save(root)

# ------------------------------------------------------------ Crab heavy ("Heavy")
def crab(root, pose):
    p = Pic('Ocean/Crab' + pose)
    dead = pose == 'Dead'
    attack = pose == 'Attack'
    shell = p.grad(0, 1.4, 0, 0.5, [(0, '#ff8a6e'), (0.6, CORAL), (1, '#b8432f')])
    # legs
    for k in range(3):
        for s in (-1, 1):
            x0 = s * (0.3 + 0.15 * k)
            p.path([('M', x0, 0.6), ('Q', s * (0.55 + 0.2 * k), 0.7 - 0.05 * k, s * (0.65 + 0.22 * k), 0.0)], None, OUT, 0.12)
            p.path([('M', x0, 0.6), ('Q', s * (0.55 + 0.2 * k), 0.7 - 0.05 * k, s * (0.65 + 0.22 * k), 0.0)], None, G2, 0.07)
    if dead:
        p.path([('M', -0.75, 0.2), ('Q', -0.7, 0.8, 0, 0.82), ('Q', 0.7, 0.8, 0.75, 0.2), ('Q', 0, 0.1, -0.75, 0.2), ('Z',)], shell, OUT, 0.05)
        p.line([(-0.2, 0.7), (-0.05, 0.5), (-0.15, 0.35)], '#3a1a14', 0.04)
        p.circle(-0.95, 0.2, 0.22, '#c65440', OUT, 0.04)
        return p.save(root)
    # shell (armoured mech carapace)
    p.path([('M', -0.8, 0.6), ('Q', -0.78, 1.45, 0.0, 1.5), ('Q', 0.78, 1.45, 0.8, 0.6), ('Q', 0.0, 0.42, -0.8, 0.6), ('Z',)], shell, OUT, 0.05)
    p.path([('M', -0.55, 0.95), ('Q', 0, 1.15, 0.55, 0.95)], None, '#9c3a2a', 0.05)
    for k in range(5):
        p.circle(-0.4 + 0.2 * k, 1.25 - abs(k - 2) * 0.05, 0.04, '#ffd1c0')
    p.rect(-0.5, 0.5, 1.0, 0.12, G1, OUT, 0.03)
    # eye stalks
    for x in (-0.25, 0.05):
        p.line([(x, 1.45), (x - 0.05, 1.7)], G2, 0.06)
        eye(p, x - 0.05, 1.72, 0.06)
    # big claw on the left: raised when attacking
    if attack:
        p.line([(-0.7, 1.0), (-1.0, 1.55)], G2, 0.14)
        p.path([('M', -1.0, 1.45), ('Q', -1.5, 1.7, -1.35, 2.05), ('L', -1.05, 1.8), ('Q', -0.9, 2.05, -0.7, 1.9), ('Q', -0.75, 1.55, -1.0, 1.45), ('Z',)], shell, OUT, 0.045)
    else:
        p.line([(-0.7, 0.85), (-1.0, 0.7)], G2, 0.14)
        p.path([('M', -0.95, 0.55), ('Q', -1.5, 0.55, -1.5, 0.95), ('L', -1.15, 0.85), ('Q', -1.35, 1.15, -1.05, 1.2), ('Q', -0.8, 1.0, -0.95, 0.55), ('Z',)], shell, OUT, 0.045)
    # small claw on the right
    p.line([(0.7, 0.85), (0.95, 0.8)], G2, 0.1)
    p.path([('M', 0.92, 0.65), ('Q', 1.25, 0.75, 1.15, 1.0), ('L', 0.95, 0.92), ('Z',)], shell, OUT, 0.035)
    return p.save(root)

# ------------------------------------------------------------ shots
def shots(root):
    p = Pic('Ocean/PlayerShot')
    p.ellipse(0, 0, 0.28, 0.12, '#ffe84a60')
    p.ellipse(0.02, 0, 0.18, 0.07, '#ffe84a')
    p.ellipse(0.05, 0.01, 0.09, 0.035, '#fffbe0')
    p.save(root)
    p = Pic('Ocean/Harpoon')
    p.rect(-0.3, -0.025, 0.6, 0.05, '#d7dde2', OUT, 0.015)
    p.path([('M', -0.42, 0), ('L', -0.28, 0.08), ('L', -0.3, 0), ('L', -0.28, -0.08), ('Z',)], SHOT_EN, OUT, 0.015)
    p.ellipse(0.0, 0, 0.42, 0.12, SHOT_EN + '40')
    p.save(root)
    p = Pic('Ocean/DroneBolt')
    p.circle(0, 0, 0.15, SHOT_EN + '50')
    p.circle(0, 0, 0.09, SHOT_EN)
    p.circle(-0.02, 0.02, 0.04, '#ffd1e4')
    p.save(root)
    p = Pic('Ocean/CanonBall')
    p.circle(0, 0, 0.27, SHOT_EN + '50')
    p.circle(0, 0, 0.19, '#2a2f36', OUT, 0.03)
    p.circle(-0.06, 0.06, 0.06, SHOT_EN)
    p.save(root)

# ------------------------------------------------------------ drops
def drops(root):
    p = Pic('Ocean/HealthDrop')
    p.circle(0, 0, 0.4, '#ffffff40')
    p.circle(0, 0, 0.3, p.rgrad(-0.08, 0.08, 0.35, [(0, '#2f8f4a'), (1, '#14502a')]), '#ffffff', 0.05)
    p.rect(-0.18, -0.06, 0.36, 0.12, '#3ee65a', None, r=0.03)
    p.rect(-0.06, -0.18, 0.12, 0.36, '#3ee65a', None, r=0.03)
    p.ellipse(-0.13, 0.15, 0.07, 0.04, '#ffffffc0', rot=30)
    p.save(root)
    p = Pic('Ocean/PowerupDrop')
    p.circle(0, 0, 0.4, '#d6b8ff40')
    p.path([('M', -0.34, -0.05), ('Q', -0.3, 0.32, 0, 0.34), ('Q', 0.3, 0.32, 0.34, -0.05), ('Q', 0, -0.2, -0.34, -0.05), ('Z',)], '#f5d6ff', '#7a3fbf', 0.04)
    for k in range(5):
        a = math.radians(30 + k * 30)
        p.line([(0, -0.08), (math.cos(a) * 0.3, -0.05 + math.sin(a) * 0.35)], '#c69ae8', 0.02)
    p.circle(0, -0.08, 0.15, p.rgrad(-0.04, -0.04, 0.16, [(0, '#ffffff'), (0.5, '#c8a0ff'), (1, '#7a3fbf')]), '#ffffff', 0.03)
    p.save(root)

# ------------------------------------------------------------ hazards
def urchins(root, state):
    r = random.Random(7)
    p = Pic('Ocean/Urchins' + state)
    n = {'Intact': 3, 'Damaged': 2, 'Broken': 0}[state]
    spots = [(-0.25, 0.28, 0.24), (0.2, 0.25, 0.22), (-0.02, 0.5, 0.2)][:n]
    if state == 'Broken':
        for k in range(7):
            x = r.uniform(-0.45, 0.45)
            p.line([(x, 0.02), (x + r.uniform(-0.15, 0.15), 0.16)], '#3a1f4a', 0.03)
        p.ellipse(0, 0.05, 0.45, 0.06, '#5a3a6a', None, op=0.7)
        return p.save(root)
    for (cx, cy, s) in spots:
        for k in range(18):
            a = k / 18 * 2 * math.pi
            p.line([(cx + math.cos(a) * s * 0.6, cy + math.sin(a) * s * 0.6), (cx + math.cos(a) * s * 1.5, cy + math.sin(a) * s * 1.5)], '#2b1638', 0.03)
        p.circle(cx, cy, s * 0.75, p.rgrad(cx - s * 0.2, cy + s * 0.2, s, [(0, '#8b4fb0'), (1, '#40204f')]), OUT, 0.035)
        p.circle(cx - s * 0.25, cy + s * 0.25, s * 0.15, '#c9a0e0')
    if state == 'Damaged':
        p.line([(0.15, 0.35), (0.25, 0.2)], '#ffd0f0', 0.03)
    coral_blob(p, 0.42, 0.1, 0.1, CORAL, r)
    return p.save(root)

def clam(root, state):
    p = Pic('Ocean/Clam' + state)
    shell = p.grad(0, 0.5, 0, 0, [(0, '#b9a1d8'), (1, '#6f5596')])
    p.path([('M', -0.5, 0.02), ('Q', 0, -0.06, 0.5, 0.02), ('Q', 0.45, 0.2, 0, 0.2), ('Q', -0.45, 0.2, -0.5, 0.02), ('Z',)], shell, OUT, 0.04)
    if state == 'Open':
        p.path([('M', -0.48, 0.16), ('Q', -0.45, 0.75, 0.0, 0.78), ('Q', 0.45, 0.75, 0.48, 0.16), ('Q', 0, 0.3, -0.48, 0.16), ('Z',)], shell, OUT, 0.04)
        p.ellipse(0, 0.2, 0.38, 0.08, '#ffb3c4')
        p.circle(0, 0.26, 0.09, p.rgrad(-0.03, 0.29, 0.1, [(0, '#ffffff'), (1, '#d6c8ea')]), OUT, 0.02)
        for k in range(7):
            x = -0.36 + k * 0.12
            p.path([('M', x - 0.04, 0.18), ('L', x, 0.28), ('L', x + 0.04, 0.18), ('Z',)], '#f4f0e8')
    else:
        p.path([('M', -0.5, 0.02), ('Q', -0.48, 0.45, 0, 0.47), ('Q', 0.48, 0.45, 0.5, 0.02), ('Q', 0, 0.16, -0.5, 0.02), ('Z',)], shell, OUT, 0.04)
        for k in range(7):
            x = -0.36 + k * 0.12
            p.path([('M', x - 0.04, 0.08), ('L', x, 0.0), ('L', x + 0.04, 0.08), ('Z',)], '#f4f0e8')
    for k in range(5):
        a = math.radians(20 + k * 35)
        p.line([(0, 0.04), (math.cos(a) * 0.42, 0.04 + math.sin(a) * (0.6 if state == 'Open' else 0.38))], '#5a4080', 0.02)
    return p.save(root)

def barrel(root):
    p = Pic('Ocean/Barrel')
    p.circle(0, 0, 0.36, p.rgrad(-0.1, 0.1, 0.4, [(0, '#d06a3c'), (1, '#7d3a1e')]), OUT, 0.045)
    p.circle(0, 0, 0.27, None, '#3b2a20', 0.04)
    p.circle(0, 0, 0.12, '#5a3a24', OUT, 0.02)
    for k in range(4):
        a = k * math.pi / 2 + 0.4
        p.line([(math.cos(a) * 0.14, math.sin(a) * 0.14), (math.cos(a) * 0.3, math.sin(a) * 0.3)], '#ffd24a', 0.05)
    return p.save(root)

def mine(root):
    p = Pic('Ocean/Mine')
    for k in range(8):
        a = k * math.pi / 4
        p.line([(math.cos(a) * 0.35, math.sin(a) * 0.35), (math.cos(a) * 0.5, math.sin(a) * 0.5)], '#2a3036', 0.08)
        p.circle(math.cos(a) * 0.5, math.sin(a) * 0.5, 0.05, '#e8604c', OUT, 0.02)
    p.circle(0, 0, 0.38, p.rgrad(-0.12, 0.12, 0.42, [(0, '#6b7782'), (1, '#242a31')]), OUT, 0.045)
    p.line([(-0.38, 0), (0.38, 0)], '#1a1f24', 0.04)
    p.circle(0.0, 0.15, 0.07, SHOT_EN)
    p.circle(-0.12, 0.16, 0.06, '#ffffff50')
    return p.save(root)

def cargohook(root):
    p = Pic('Ocean/CargoHook')
    # chain from the top down to a hook with a load of crates in a net (centred on the pivot)
    for k in range(7):
        y = 0.95 - k * 0.13
        p.ellipse(0, y, 0.05, 0.075, None, '#4a555d', 0.03)
    p.path([('M', -0.2, 0.1), ('Q', -0.24, -0.05, -0.1, -0.08), ('L', 0.1, -0.08), ('Q', 0.24, -0.05, 0.2, 0.1), ('Z',)], '#e8604c', OUT, 0.035)
    p.path([('M', 0, -0.08), ('L', 0, -0.3), ('Q', 0.02, -0.5, 0.18, -0.45), ('Q', 0.27, -0.38, 0.2, -0.28)], None, '#59656c', 0.07)
    # net bundle
    p.path([('M', -0.24, -0.35), ('Q', -0.34, -0.9, 0, -0.96), ('Q', 0.34, -0.9, 0.24, -0.35), ('Z',)], '#b98a54', OUT, 0.035)
    for k in range(4):
        p.curve([(-0.26, -0.45 - k * 0.13), (0, -0.52 - k * 0.13), (0.26, -0.45 - k * 0.13)], '#e9dcb8', 0.02)
    for k in range(3):
        p.line([(-0.15 + k * 0.15, -0.35), (-0.15 + k * 0.15, -0.93)], '#e9dcb8', 0.02)
    return p.save(root)

def crane(root, pose):
    p = Pic('Ocean/Crane' + pose)
    # a dock crane whose wrecking float swings down: pivot at its foot; tower at x 0
    p.rect(-0.2, 0, 0.4, 3.6, '#f2a03d', OUT, 0.045)
    for k in range(6):
        y = 0.2 + k * 0.58
        p.line([(-0.18, y), (0.18, y + 0.5)], '#a8651f', 0.04)
    p.rect(-0.4, 3.5, 0.8, 0.5, '#3e4b53', OUT, 0.04, r=0.05)
    p.rect(-0.25, 3.62, 0.3, 0.25, LIGHT + '90', None, r=0.03)
    # jib out to the left
    p.path([('M', 0.3, 3.9), ('L', -2.2, 3.95), ('L', -2.2, 3.75), ('L', 0.3, 3.6), ('Z',)], '#f2a03d', OUT, 0.04)
    if pose == 'Idle':
        hx, hy = -1.9, 2.95
    else:
        hx, hy = -1.9, 1.32
    p.line([(-1.9, 3.75), (hx, hy + 0.3)], '#3b4450', 0.035)
    p.circle(hx, hy, 0.35, p.rgrad(hx - 0.1, hy + 0.1, 0.4, [(0, '#6b7782'), (1, '#242a31')]), OUT, 0.05)
    p.rect(hx - 0.08, hy + 0.3, 0.16, 0.1, '#e8604c', OUT, 0.02)
    p.circle(hx, hy, 0.12, SHOT_EN + 'a0')
    return p.save(root)

def plank(root):
    p = Pic('Ocean/RottenPlank')
    p.path([('M', -0.5, 0), ('L', 0.5, 0), ('L', 0.48, -0.28), ('L', 0.1, -0.3), ('L', -0.05, -0.24), ('L', -0.48, -0.3), ('Z',)], '#8f6a48', OUT, 0.035)
    p.line([(-0.3, -0.08), (0.2, -0.12)], '#5d442d', 0.025)
    p.circle(0.3, -0.18, 0.06, '#3f5a3a', None, op=0.7)
    p.circle(-0.2, -0.2, 0.05, '#3f5a3a', None, op=0.7)
    return p.save(root)

def raft(root):
    p = Pic('Ocean/Raft')
    for k in range(4):
        x = -0.72 + k * 0.48
        p.rect(x - 0.22, -0.4, 0.44, 0.4, p.grad(x - 0.22, 0, x + 0.22, 0, [(0, '#7e5a36'), (0.5, '#b3844f'), (1, '#6e4a2c')]), OUT, 0.035, r=0.18)
    p.line([(-0.8, -0.1), (0.8, -0.1)], '#d8c08a', 0.05)
    p.line([(-0.8, -0.3), (0.8, -0.3)], '#d8c08a', 0.05)
    return p.save(root)

def boom(root):
    p = Pic('Ocean/FallenBoom')
    # a broken spar lying across the deck from a stump mast, its underside at the pivot
    p.rect(1.15, -1.05, 0.3, 4.0, '#6d4b30', OUT, 0.04)
    p.path([('M', -1.25, 0.0), ('L', 1.3, 0.18), ('L', 1.3, 0.5), ('L', -1.25, 0.32), ('Z',)], p.grad(0, 0.5, 0, 0, [(0, '#9c7048'), (1, '#5d3f27')]), OUT, 0.045)
    for x in (-0.7, 0.2, 0.9):
        p.line([(x, 0.04 + (x + 1.25) / 2.55 * 0.18), (x, 0.28 + (x + 1.25) / 2.55 * 0.18)], '#3a2719', 0.03)
    p.path([('M', -1.0, 0.03), ('Q', -1.05, -0.35, -0.85, -0.5)], None, '#c8a86a', 0.04)
    p.path([('M', -0.3, 0.1), ('Q', -0.05, -0.35, 0.3, -0.28), ('Q', 0.65, -0.1, 0.75, 0.16)], '#e9e1cc', OUT, 0.03, op=0.9)
    return p.save(root)

def rockarch(root):
    r = random.Random(11)
    # the overhang of a reef arch, its underside at the pivot; its pillar (behind the play) is
    # Ocean/RockArchBack, so that the runner passes in front of the pillar and under the lip
    p = Pic('Ocean/RockArch')
    p.path([('M', -1.1, 0.05), ('Q', -1.45, 0.5, -1.0, 1.2), ('Q', 0.0, 1.75, 1.2, 1.55), ('Q', 1.5, 1.2, 1.2, 0.45), ('Q', 0.4, 0.1, -1.1, 0.05), ('Z',)],
           p.grad(0, 1.7, 0, 0, [(0, '#7d8d95'), (0.6, '#56656e'), (1, '#3e4c55')]), OUT, 0.05)
    p.path([('M', -0.8, 1.3), ('Q', 0.1, 1.7, 1.0, 1.45)], None, '#a7b6bd', 0.06)
    for k in range(4):
        coral_blob(p, r.uniform(-0.7, 1.0), r.uniform(0.5, 1.3), r.uniform(0.1, 0.17), r.choice([CORAL, CORAL2, CORAL3]), r)
    for k in range(4):
        x = -0.8 + k * 0.5
        p.path([('M', x, 0.1), ('Q', x + 0.05, -0.15, x + 0.12, -0.25)], None, '#2f8f6a', 0.05)
    p.save(root)
    p = Pic('Ocean/RockArchBack')
    # pivot on the ground: a pillar up to the lip (1.05 above), and the rock mass behind it
    p.path([('M', 0.5, 0.0), ('Q', 0.8, 0.7, 0.6, 1.3), ('Q', 1.2, 2.4, 2.2, 2.0), ('Q', 2.9, 1.2, 2.6, 0.0), ('Z',)],
           p.grad(0, 2.4, 0, 0, [(0, '#6b7b84'), (1, '#34414a')]), OUT, 0.05)
    p.path([('M', -1.5, 1.2), ('Q', -0.6, 2.3, 0.9, 2.25), ('Q', 0.2, 1.6, -1.5, 1.2), ('Z',)], '#4a5861', None)
    for k in range(3):
        coral_blob(p, r.uniform(1.0, 2.3), r.uniform(0.3, 1.4), r.uniform(0.12, 0.2), r.choice([CORAL, CORAL2]), r)
    return p.save(root)

def cabin(root, part):
    p = Pic('Ocean/Cabin' + part)
    if part == 'Back':
        p.rect(-2.0, 0, 4.0, 2.6, '#3e2b1d', OUT, 0.05)
        for k in range(9):
            p.line([(-2.0 + 0.45 * k, 0.05), (-2.0 + 0.45 * k, 2.55)], '#2c1e14', 0.03)
        p.circle(0.8, 1.6, 0.25, '#2b3940', '#b98a4b', 0.07)
        p.rect(-1.6, 1.5, 0.9, 0.08, '#5b3e2b')
        p.rect(-1.6, 0.9, 0.9, 0.08, '#5b3e2b')
        p.rect(-1.45, 1.58, 0.2, 0.3, '#2f8f6a', OUT, 0.02)
        p.rect(-1.15, 1.58, 0.25, 0.2, '#d8a13d', OUT, 0.02)
        p.circle(1.5, 2.2, 0.18, '#ffe9a8', OUT, 0.03)
    elif part == 'Front':
        p.path([('M', -2.1, 0), ('L', -2.1, 2.65), ('L', 2.1, 2.65), ('L', 2.1, 0), ('Z',)], p.grad(0, 2.65, 0, 0, [(0, '#7c573b'), (1, '#4a3424')]), OUT, 0.05)
        for k in range(6):
            p.curve([(-2.05, 0.4 * k + 0.2), (0, 0.4 * k + 0.15), (2.05, 0.4 * k + 0.2)], '#3a2719', 0.035)
        for x in (-1.0, 0.6):
            p.circle(x, 1.7, 0.24, '#2b3940', '#b98a4b', 0.07)
            p.circle(x - 0.05, 1.75, 0.08, '#7fd1d9', None, op=0.7)
        p.path([('M', 1.2, 0.3), ('Q', 1.1, 1.2, 1.25, 2.0)], None, '#a4532e', 0.08, op=0.6)
        coral_blob(p, -1.6, 0.35, 0.2, CORAL, r=random.Random(3))
    else:  # roof
        p.path([('M', -2.4, 0), ('L', 2.4, 0), ('L', 2.1, 0.35), ('L', -2.1, 0.35), ('Z',)], '#6d4b30', OUT, 0.045)
        p.rect(-0.5, 0.35, 1.0, 0.5, '#4f5b62', OUT, 0.04)
        p.circle(0, 0.6, 0.12, '#ffe9a8')
    return p.save(root)

def crate_solid(root):
    p = Pic('Ocean/Crate')
    p.rect(-0.55, 0, 1.1, 1.0, p.grad(0, 1, 0, 0, [(0, '#c89a60'), (1, '#8e6238')]), OUT, 0.05, r=0.04)
    p.rect(-0.5, 0.05, 1.0, 0.12, '#7a5230')
    p.rect(-0.5, 0.83, 1.0, 0.12, '#7a5230')
    p.line([(-0.45, 0.2), (0.45, 0.8)], '#7a5230', 0.08)
    p.rect(-0.25, 0.35, 0.5, 0.28, '#2a6c8a', None, op=0.85, r=0.04)
    p.path([('M', -0.12, 0.42), ('Q', 0, 0.6, 0.12, 0.42)], None, '#f3efe5', 0.03)
    return p.save(root)

def crate_stack(root):
    p = Pic('Ocean/CrateStack')
    # a plank gangway from the deck up to a row of crates 0.95 high, 4.2 long
    for x in (2.0, 3.1):
        p.rect(x, 0, 1.1, 0.95, p.grad(0, 0.95, 0, 0, [(0, '#c89a60'), (1, '#8e6238')]), OUT, 0.045, r=0.03)
        p.rect(x + 0.05, 0.05, 1.0, 0.1, '#7a5230')
        p.rect(x + 0.05, 0.8, 1.0, 0.1, '#7a5230')
        p.line([(x + 0.1, 0.2), (x + 1.0, 0.75)], '#7a5230', 0.07)
    p.rect(2.4, 0.3, 0.4, 0.3, '#2a6c8a', None, op=0.85, r=0.04)
    p.path([('M', 0, 0), ('L', 2.1, 1.0), ('L', 2.1, 0.88), ('L', 0.12, -0.02), ('Z',)], '#b07a4a', OUT, 0.04)
    for k in range(1, 6):
        x = k * 0.36
        p.line([(x, x * 0.476 + 0.02), (x, x * 0.476 - 0.08)], '#6e4a2c', 0.03)
    p.line([(1.0, 0.0), (1.0, 0.45)], '#6e4a2c', 0.06)
    p.path([('M', 3.5, 0.95), ('Q', 3.8, 1.15, 4.1, 0.95)], None, '#2a6c8a', 0.05)
    return p.save(root)

def container(root):
    p = Pic('Ocean/Container')
    # a hanging shipping container (pivot at its underside centre) on two cables
    p.line([(-0.8, 1.1), (0, 2.6)], '#3b4450', 0.03)
    p.line([(0.8, 1.1), (0, 2.6)], '#3b4450', 0.03)
    p.line([(0, 2.6), (0, 3.9)], '#3b4450', 0.03)
    p.rect(-1.1, 0, 2.2, 1.1, p.grad(0, 1.1, 0, 0, [(0, '#3aa0b8'), (1, '#1f6e84')]), OUT, 0.05, r=0.03)
    for k in range(10):
        p.line([(-1.0 + k * 0.22, 0.08), (-1.0 + k * 0.22, 1.02)], '#17596b', 0.04)
    p.rect(-1.1, 0, 2.2, 0.12, '#e8604c', OUT, 0.03)
    p.rect(-0.6, 0.45, 1.2, 0.3, '#f3efe5', None, op=0.9, r=0.03)
    p.path([('M', -0.45, 0.6), ('Q', -0.3, 0.72, -0.15, 0.6), ('Q', 0.0, 0.48, 0.15, 0.6), ('Q', 0.3, 0.72, 0.45, 0.6)], None, '#1f6e84', 0.04)
    return p.save(root)

# ------------------------------------------------------------ HUD
def hud(root):
    p = Pic('Ocean/HealthBack')
    p.rect(-1.975, -0.225, 3.95, 0.45, '#071a26d8', '#000000', 0.05, r=0.075)
    p.save(root)
    p = Pic('Ocean/HealthFill')
    p.rect(-2.0, -0.25, 4.0, 0.5, p.grad(0, 0.25, 0, -0.25, [(0, '#7df0a0'), (1, '#22a255')]), None, r=0.1)
    p.rect(-1.9, 0.09, 3.8, 0.08, '#ffffff50', r=0.04)
    p.save(root)
    p = Pic('Ocean/Pause')
    p.circle(0, 0, 0.455, '#0b2a40d0', '#ffffff', 0.05)
    p.rect(-0.19, -0.22, 0.12, 0.44, '#ffffff', r=0.03)
    p.rect(0.07, -0.22, 0.12, 0.44, '#ffffff', r=0.03)
    p.save(root)
    p = Pic('Ocean/ShellBadge')
    # a scallop shell between two waves
    p.path([('M', -0.5, -0.2), ('Q', -0.5, 0.3, 0, 0.3), ('Q', 0.5, 0.3, 0.5, -0.2), ('L', 0.12, -0.26), ('L', 0, -0.18), ('L', -0.12, -0.26), ('Z',)], '#ffb199', '#ffffff', 0.03)
    for k in range(5):
        a = math.radians(35 + k * 27.5)
        p.line([(0, -0.18), (math.cos(a) * 0.45, -0.18 + math.sin(a) * 0.45)], '#e2557a', 0.025)
    for s in (-1, 1):
        p.path([('M', s * 0.6, -0.05), ('Q', s * 0.75, 0.1, s * 0.9, -0.05), ('Q', s * 0.8, -0.1, s * 0.95, -0.2)], None, '#6fe0d0', 0.05)
    p.save(root)
    p = Pic('Ocean/BossHealthBack')
    p.rect(-1.975, -0.225, 3.95, 0.45, '#1a0710d8', '#000000', 0.05, r=0.075)
    p.save(root)
    p = Pic('Ocean/BossHealthFill')
    p.rect(-2.0, -0.25, 4.0, 0.5, p.grad(0, 0.25, 0, -0.25, [(0, '#ff7a6b'), (1, '#c21f3a')]), None, r=0.1)
    p.rect(-1.9, 0.09, 3.8, 0.08, '#ffffff50', r=0.04)
    p.save(root)

def all_actors(root):
    for pose in ('Idle', 'Shoot', 'Dead'): marine(root, pose)
    for pose in ('Idle1', 'Idle2', 'Shoot', 'Dead'): gulldrone(root, pose)
    for pose in ('Idle', 'Shoot', 'Dead'): deckcanon(root, pose)
    for pose in ('Idle', 'Charge', 'Dead'): forklift(root, pose)
    for pose in ('Idle', 'Attack', 'Dead'): crab(root, pose)
    shots(root); drops(root)
    for s in ('Intact', 'Damaged', 'Broken'): urchins(root, s)
    for s in ('Open', 'Shut'): clam(root, s)
    barrel(root); mine(root); cargohook(root)
    for s in ('Idle', 'Swing'): crane(root, s)
    plank(root); raft(root); boom(root); rockarch(root)
    for s in ('Back', 'Front', 'Roof'): cabin(root, s)
    crate_solid(root); container(root); crate_stack(root)
    hud(root)
