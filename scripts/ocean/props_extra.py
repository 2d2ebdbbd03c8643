# Extra props of the Ocean: a beached bow and a deck on buoys.
import math, random
from svg import Pic
import pics_ground as G

def beached_bow(root):
    p = Pic('Ocean/BeachedBow')
    # the bow of an old ship stuck in the sand, tilted, behind the play
    p.path([('M', -3.2, 0), ('L', -2.6, 2.6), ('Q', -0.5, 3.2, 2.8, 4.4), ('Q', 2.4, 2.0, 2.2, 0), ('Z',)],
           p.grad(0, 4.4, 0, 0, [(0, G.HULL_LIT), (0.5, G.HULL), (1, G.HULL_DK)]), G.OUT, 0.05)
    for k in range(5):
        y = 0.5 + k * 0.6
        p.curve([(-2.9 + k * 0.12, y), (0, y + 0.35 + k * 0.08), (2.3 - k * 0.02, y + 0.6 + k * 0.15)], G.HULL_DK, 0.04)
    p.circle(0.2, 2.2, 0.22, '#2b3940', '#b98a4b', 0.07)
    p.circle(1.4, 2.7, 0.2, '#2b3940', '#b98a4b', 0.07)
    p.path([('M', 2.8, 4.4), ('L', 3.9, 5.0), ('L', 3.8, 5.15), ('L', 2.7, 4.6), ('Z',)], '#6d4b30', G.OUT, 0.04)
    p.path([('M', -0.5, 0.2), ('Q', -0.6, 1.0, -0.4, 1.6)], None, G.RUST, 0.1, op=0.6)
    r = random.Random(5)
    for k in range(10):
        p.circle(r.uniform(-2.8, 2.0), r.uniform(0.05, 0.6), r.uniform(0.03, 0.07), G.BARNACLE)
    G.coral_blob(p, -2.4, 0.3, 0.25, G.CORAL, r)
    p.save(root)

def buoy_deck(root):
    p = Pic('Ocean/BuoyDeck')
    # a lookout deck on two stilts that stand on the pontoon below: 4.4 wide, its top at the pivot
    for x in (-1.6, 1.6):
        p.rect(x - 0.09, -2.4, 0.18, 2.1, G.POST, G.OUT, 0.035)
    p.line([(-1.5, -0.45), (1.5, -2.3)], G.POST_DK, 0.07)
    p.line([(-1.5, -2.3), (1.5, -0.45)], G.POST_DK, 0.07)
    p.rect(-2.2, -0.3, 4.4, 0.3, p.grad(0, 0, 0, -0.3, [(0, '#f4f8fa'), (1, G.PONT_SIDE)]), G.OUT, 0.045, r=0.06)
    for k in range(1, 7):
        x = -2.2 + k * 0.63
        p.line([(x, -0.04), (x, -0.26)], '#9aa9b1', 0.025)
    # a rail and a life ring
    p.line([(-2.1, 0.0), (-2.1, 0.55), (-0.6, 0.55), (-0.6, 0.0)], '#e9eef1', 0.05)
    p.circle(-1.35, 0.3, 0.2, None, G.DRUM, 0.09)
    p.save(root)

def all_props(root):
    G.bollard(root); G.lamp(root); G.crates(root)
    G.palm(root, 'Ocean/Palm0', 3.4, 0.7, 1); G.palm(root, 'Ocean/Palm1', 2.8, -0.5, 2)
    G.rock(root, 'Ocean/RockA', 1.8, 1.0, 3); G.rock(root, 'Ocean/RockB', 1.3, 0.8, 4)
    G.seaweed(root, 'Ocean/Seaweed', 5); G.buoy_deco(root); G.lighthouse(root); G.boathouse(root)
    G.anchor(root); G.mast(root); G.nets(root); G.shells(root); G.starfish(root)
    beached_bow(root); buoy_deck(root)
