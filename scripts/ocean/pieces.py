# The Ocean's ground pieces: their look (one picture each), colliders, spawn slots and props.
import pics_ground as G
from svg import Pic
from tmpl import *

# Each piece: segments of ground (kind, x0, x1, top), the Next marker, spawn slots, props, extra children.
# A segment kind draws its look: pier, island, pontoon, wreck, reef.

def draw_segments(p, segs, seed):
    for i, s in enumerate(segs):
        kind, x0, x1, top = s[:4]
        opt = s[4] if len(s) > 4 else {}
        if kind == 'pier':
            G.pier(p, x0, x1, top, seed=seed + i, posts=opt.get('posts', True))
        elif kind == 'island':
            G.island(p, x0, x1, top, seed=seed + i, left_slope=opt.get('l', True), right_slope=opt.get('r', True), grass=opt.get('grass', False))
        elif kind == 'pontoon':
            G.pontoon(p, x0, x1, top, seed=seed + i)
        elif kind == 'wreck':
            G.wreck(p, x0, x1, top, seed=seed + i, bow=opt.get('bow'), stern=opt.get('stern'))
        elif kind == 'reef':
            G.reef(p, x0, x1, top, seed=seed + i, slopes=(opt.get('l', False), opt.get('r', False)))
        elif kind == 'steps':
            # stone steps from top down to opt['to'] between x0 and x1 (walkable as a ramp)
            to = opt['to']
            n = 4
            for k in range(n):
                xa = x0 + (x1 - x0) * k / n
                ya = top + (to - top) * k / n
                p.rect(xa, -3.6, (x1 - x0) / n + 0.02, ya + 3.6, p.grad(0, ya, 0, -2, [(0, '#9aa7ad'), (1, '#4a5a63')]), G.OUT, 0.04)
                p.rect(xa, ya - 0.08, (x1 - x0) / n + 0.02, 0.08, '#c7d0d4')

def piece(name, L, segs, slots=(), slots2=None, props=(), extra=(), nxt=None, wish=-1, collider_top=None, seed=1, look=True, thick=1.0, poly=None):
    """segs: walkable segments; the first one is the root's collider unless poly is given."""
    pic = 'Ocean/%sGround' % name
    if look:
        p = Pic(pic)
        draw_segments(p, segs, seed)
        p.save(G_ROOT)
    comps = []
    ptype = 'Multiplatform' if slots2 is not None else 'Platform'
    pc = {'type': ptype, 'nextPlatformPosition': '@root/Next',
          'spawnPrefabs': [s[0] for s in slots], 'spawnLocations': ['@root/Slot%d' % i for i in range(len(slots))]}
    if slots2 is not None:
        pc['spawnPrefabs2'] = [s[0] for s in slots2]
        pc['spawnLocations2'] = ['@root/High%d' % i for i in range(len(slots2))]
    if wish >= 0: pc['nextState'] = wish
    comps.append(pc)
    children = []
    walk = list(segs)
    # The root's collider covers the first run of touching segments at one height; the others are children.
    k, x0, x1, top = walk[0][:4]
    i = 1
    while i < len(walk) and abs(walk[i][1] - x1) < 1e-6 and walk[i][3] == top and walk[i][0] != 'steps':
        x1 = walk[i][2]
        i += 1
    if poly:
        comps.append({'type': 'PolygonCollider2D', 'points': poly})
    else:
        comps.append(box((x1 - x0, thick), (x0 + (x1 - x0) / 2, top - thick / 2)))
    rest = walk[i:]
    comps.append({'type': 'ShotCollision'})
    for j, s in enumerate(rest):
        k, x0, x1, top = s[:4]
        opt = s[4] if len(s) > 4 else {}
        if k == 'steps':
            to = opt['to']
            pts = [[x0, top], [x1, to], [x1, to - thick], [x0, top - thick]]
            children.append(obj('Ground%d' % (j + 1), comps=[{'type': 'PolygonCollider2D', 'points': pts}, {'type': 'ShotCollision'}], tag='Weavable', layer=8))
        else:
            children.append(obj('Ground%d' % (j + 1), comps=[box((x1 - x0, thick), (x0 + (x1 - x0) / 2, top - thick / 2)), {'type': 'ShotCollision'}], tag='Weavable', layer=8))
    nx = nxt if nxt is not None else (L, 0)
    children.insert(0, obj('Next', (nx[0], nx[1], 0)))
    children.insert(1, obj('Look', (0, 0, 0), [sprite(pic, 0)]))
    for i, s in enumerate(slots):
        children.append(obj('Slot%d' % i, (s[1], s[2], 0)))
    for i, s in enumerate(slots2 or []):
        children.append(obj('High%d' % i, (s[1], s[2], 0)))
    for pr in props:
        pname, x, y, o = pr[:4]
        children.append(obj('%s@%g' % (pname.split('/')[-1], x), (x, y, 0), [sprite(pname, o)]))
    children += list(extra)
    template('Ocean/' + name, {'id': 'root', 'tag': 'Ground', 'layer': 8, 'components': comps, 'children': children})
    return 'Ocean/' + name

def solid_crate(name, x, y, w=1.1, h=1.0):
    return obj(name, (x, y, 0), [box((w, h), (0, h / 2), friction=0), {'type': 'ShotCollision'}, sprite('Ocean/Crate', 3)], tag='Weavable', layer=8)

def slide_under(name, x, y_under, pic, w, h, order_=4, dmg=15, src='Spar'):
    """An obstacle whose underside is y_under above the ground: a runner standing passes beneath it
    hurt, one sliding passes unhurt; above 0.55 over its underside it is solid (it stops a jump)."""
    comps = [sprite(pic, order_)]
    if h > 0.7:
        comps = [box((w, h - 0.55), (0, 0.55 + (h - 0.55) / 2), friction=0), {'type': 'ShotCollision'}] + comps
    return obj(name, (x, y_under, 0), comps,
               [obj('Underside', comps=[box((w, 0.6), (0, 0.3), trigger=True), {'type': 'Damage', 'damage': dmg, 'source': src}], tag='Weavable')], tag='Weavable')

G_ROOT = None

def fallaway(name, x, pic, w=1.0, gscale=0.25):
    return obj(name, (x, 0, 0), [
        {'type': 'Rigidbody2D', 'mass': 10, 'gravityScale': gscale, 'constraints': {'freezePositionX': True, 'freezePositionY': True, 'freezeRotation': True}},
        box((w, 0.3), (0, -0.15), friction=0.8), box((w - 0.1, 0.25), (0, 0.12), trigger=True),
        {'type': 'Fallaway', 'rbody': '@root/' + name}, sprite(pic, 4)], tag='Weavable', layer=8)

def all_pieces(root):
    global G_ROOT
    G_ROOT = root
    H = 'Ocean/HealthDrop'
    P = 'Ocean/PowerupDrop'
    M = 'Ocean/Marine'; D = 'Ocean/GullDrone'; C = 'Ocean/DeckCanon'; F = 'Ocean/Forklift'; K = 'Ocean/Crab'
    U = 'Ocean/Urchins'; Q = 'Ocean/Clam'; B = 'Ocean/BarrelTrap'; MN = 'Ocean/RollingMine'; HK = 'Ocean/CargoHook'; CR = 'Ocean/Crane'
    out = {}
    # ---------------------------------------------------------------- Docks (piers)
    out['DocksStart'] = piece('DocksStart', 16, [('pier', 0, 16, 0)], slots=[(Q, 7, 0), (M, 13, 0)],
                              props=[('Ocean/Boathouse', 3.0, 0, -14), ('Ocean/Bollard', 0.8, 0, 1), ('Ocean/Lamp', 10.5, 0, -8), ('Ocean/Bollard', 15.2, 0, 1)], seed=10)
    out['DocksFlat'] = piece('DocksFlat', 14, [('pier', 0, 14, 0)], slots=[(F, 11.5, 0), (H, 6, 1.3), (CR, 6.5, 0)],
                             props=[('Ocean/CratePile', 3.0, 0, -6), ('Ocean/Lamp', 8.5, 0, -8), ('Ocean/Bollard', 13.3, 0, 1)], seed=20)
    out['DocksGap'] = piece('DocksGap', 12, [('pier', 0, 8.5, 0)], slots=[(H, 10.2, 2.4), (D, 5.5, 2.6)], nxt=(12, 0),
                            props=[('Ocean/Bollard', 7.9, 0, 1), ('Ocean/NetPost', 1.5, 0, -9)], seed=30)
    # a gangway up onto a stack of crates, then a drop back to the deck
    stack = obj('CrateStack', (4.0, 0, 0), [{'type': 'PolygonCollider2D', 'points': [[0, 0], [2.0, 0.95], [4.2, 0.95], [4.2, 0]]}, {'type': 'ShotCollision'},
                                            sprite('Ocean/CrateStack', 3)], tag='Weavable', layer=8)
    out['DocksCrates'] = piece('DocksCrates', 14, [('pier', 0, 14, 0)], slots=[(U, 11.6, 0), (M, 7.1, 0.95)], extra=[stack],
                               props=[('Ocean/Lamp', 2.0, 0, -8), ('Ocean/CratePile', 12.8, 0, -6)], seed=40)
    container = slide_under('Container', 8.2, 1.05, 'Ocean/Container', 2.2, 1.1, order_=4, src='Container')
    out['DocksCrane'] = piece('DocksCrane', 14, [('pier', 0, 14, 0)], slots=[(HK, 3.6, 2.35), (D, 11.5, 2.7)],
                              extra=[container], props=[('Ocean/Bollard', 0.8, 0, 1), ('Ocean/Bollard', 13.2, 0, 1)], seed=50)
    planks = [fallaway('Plank%d' % i, 9.5 + i, 'Ocean/RottenPlank') for i in range(4)]
    out['DocksPlanks'] = piece('DocksPlanks', 18, [('pier', 0, 9, 0), ('pier', 13, 18, 0)], slots=[(H, 11.0, 1.6), (M, 16.5, 0)], extra=planks,
                               props=[('Ocean/Bollard', 8.4, 0, 1), ('Ocean/Lamp', 3, 0, -8), ('Ocean/Lamp', 16, 0, -8)], seed=60)
    out['DocksGapSmall'] = piece('DocksGapSmall', 12, [('pier', 0, 9.5, 0)], slots=[(B, 8.2, 0.4), (H, 11, 2.2)], nxt=(12, 0),
                                 props=[('Ocean/CratePile', 2.5, 0, -6), ('Ocean/Bollard', 9.0, 0, 1)], seed=70)
    out['DocksEnd'] = piece('DocksEnd', 12, [('pier', 0, 12, 0)], slots=[(K, 9, 0), (H, 5, 1.3)],
                            props=[('Ocean/Lighthouse', 6.0, 0, -16), ('Ocean/Bollard', 1.0, 0, 1), ('Ocean/Anchor', 10.8, 0, -4)], seed=80)
    # ---------------------------------------------------------------- Reef (islands)
    out['ReefIsland'] = piece('ReefIsland', 14, [('island', 0, 14, 0, {'l': False, 'r': False, 'grass': True})], slots=[(K, 10, 0), (H, 6, 1.3)],
                              props=[('Ocean/Palm0', 3.0, 0, -10), ('Ocean/Palm1', 7.5, 0, -11), ('Ocean/Shells', 12.5, 0, 1), ('Ocean/Starfish', 5.0, 0, 1)], seed=110)
    out['ReefRocks'] = piece('ReefRocks', 20, [('island', 0, 9, 0, {'l': False}), ('island', 12.5, 20, 0, {'r': False})], slots=[(D, 10.8, 2.8), (U, 18, 0)],
                             props=[('Ocean/RockA', 3.0, 0, -7), ('Ocean/Seaweed', 8.1, 0, 1), ('Ocean/RockB', 15.5, 0, -7)], seed=120)
    arch = slide_under('Arch', 7.0, 1.05, 'Ocean/RockArch', 2.0, 1.9, order_=4, src='Coral')
    arch_back = obj('ArchPillar', (7.0, 0, 0), [sprite('Ocean/RockArchBack', -9)])
    out['ReefArch'] = piece('ReefArch', 14, [('island', 0, 14, 0, {'l': False, 'r': False})], slots=[(M, 12.2, 0)], extra=[arch, arch_back],
                            props=[('Ocean/Palm1', 2.2, 0, -10), ('Ocean/Shells', 4.5, 0, 1), ('Ocean/Seaweed', 10.5, 0, 1)], seed=130)
    out['ReefSandbar'] = piece('ReefSandbar', 20, [('island', 0, 9, 0, {'l': False}), ('island', 12, 20, 0.6, {'r': False})], slots=[(H, 10.5, 2.4), (Q, 16.5, 0.6)], nxt=(20, 0),
                               props=[('Ocean/Starfish', 3.6, 0, 1), ('Ocean/Seaweed', 13.2, 0.6, 1), ('Ocean/Palm0', 18.5, 0.6, -10)], seed=140)
    out['ReefClams'] = piece('ReefClams', 12, [('island', 0, 12, 0, {'l': False, 'r': False, 'grass': True})], slots=[(Q, 6, 0), (D, 10, 2.5)],
                             props=[('Ocean/Palm0', 2.0, 0, -10), ('Ocean/RockB', 9.0, 0, -7), ('Ocean/Shells', 11.4, 0, 1)], seed=150)
    out['ReefWreckGate'] = piece('ReefWreckGate', 14, [('island', 0, 14, 0, {'l': False, 'r': False})], slots=[(C, 10.5, 0)], wish=3,
                                 props=[('Ocean/BrokenMast', 6.0, 0, -12), ('Ocean/Anchor', 3.0, 0, -4), ('Ocean/Seaweed', 13, 0, 1)],
                                 extra=[obj('Bow', (8.0, 0, 0), [sprite('Ocean/BeachedBow', -13)])], seed=160)
    # ---------------------------------------------------------------- Floats (floating platforms)
    out['FloatsStart'] = piece('FloatsStart', 12, [('pier', 0, 7, 0), ('pontoon', 7, 12, 0)], slots=[(M, 9.5, 0)],
                               props=[('Ocean/MarkerBuoy', 3.0, -1.4, -3), ('Ocean/Bollard', 6.4, 0, 1)], seed=210, poly=None)
    out['FloatsPontoons'] = piece('FloatsPontoons', 22.5, [('pontoon', 0, 9, 0), ('pontoon', 12, 20, 0.7)], slots=[(D, 15.5, 3.3), (H, 10.5, 2.6)], nxt=(22.5, 0),
                                  props=[('Ocean/MarkerBuoy', 21.2, -1.4, -3)], seed=220)
    rafts = [obj('Raft%d' % i, (9.85 + i * 1.7, 0, 0), [
        {'type': 'Rigidbody2D', 'mass': 10, 'gravityScale': 0.15, 'constraints': {'freezePositionX': True, 'freezePositionY': True, 'freezeRotation': True}},
        box((1.6, 0.35), (0, -0.18), friction=0.8), box((1.5, 0.25), (0, 0.12), trigger=True),
        {'type': 'Fallaway', 'rbody': '@root/Raft%d' % i}, sprite('Ocean/Raft', 4)], tag='Weavable', layer=8) for i in range(4)]
    out['FloatsRafts'] = piece('FloatsRafts', 20, [('pontoon', 0, 9, 0), ('pontoon', 16, 20, 0)], slots=[(P, 12.4, 1.7), (H, 18.5, 1.4), (M, 6.5, 0)], extra=rafts, seed=230)
    ledge_l = [obj('Buoy%d' % i, (x, 2.4, 0), [box((w, 0.3), (0, -0.15)), {'type': 'ShotCollision'}, sprite('Ocean/BuoyDeck', 3)], tag='Weavable', layer=8) for i, (x, w) in enumerate([(7.6, 4.4)])]
    out['FloatsBuoys'] = piece('FloatsBuoys', 14, [('pontoon', 0, 14, 0)], slots=[(M, 12.5, 0)], slots2=[(C, 6.9, 2.4), (H, 8.9, 3.4)], extra=ledge_l,
                               props=[('Ocean/MarkerBuoy', 2.0, 0, -3)], seed=240)
    out['FloatsBarge'] = piece('FloatsBarge', 14, [('wreck', 0, 14, 0, {'bow': True, 'stern': True})], slots=[(MN, 12.5, 0.5), (C, 7.5, 0)],
                               props=[('Ocean/CratePile', 3.0, 0, -6), ('Ocean/Bollard', 10.2, 0, 1)], seed=250)
    out['FloatsGap'] = piece('FloatsGap', 12.5, [('pontoon', 0, 9, 0)], slots=[(D, 10.5, 2.6)], nxt=(12.5, 0), props=[('Ocean/MarkerBuoy', 10.8, -1.4, -3)], seed=260)
    out['FloatsEnd'] = piece('FloatsEnd', 12, [('pontoon', 0, 5, 0), ('pier', 5, 12, 0)], slots=[(H, 8, 1.3)],
                             props=[('Ocean/Bollard', 11.2, 0, 1), ('Ocean/Lamp', 8.8, 0, -8)], seed=270)
    # ---------------------------------------------------------------- Wrecks (only through the gate's wish)
    boom = slide_under('Boom', 7.0, 1.05, 'Ocean/FallenBoom', 2.5, 0.55, order_=4, src='Spar')
    out['WreckDeck'] = piece('WreckDeck', 14, [('wreck', 0, 14, 0)], slots=[(M, 12.2, 0), (B, 10.0, 0.4)], extra=[boom],
                             props=[('Ocean/BrokenMast', 2.5, 0, -12)], seed=310)
    cabin = [obj('CabinBack', (7.6, 0, 0), [sprite('Ocean/CabinBack', -12)]),
             obj('CabinFront', (7.6, 0, 0), [sprite('Ocean/CabinFront', 24)]),
             obj('CabinRoof', (7.6, 2.65, 0), [sprite('Ocean/CabinRoof', 26)]),
             obj('Doorway', (5.2, 1.2, 0), [box((0.6, 2.4), None, trigger=True), {'type': 'treeHouse', 'cutaway': '@root/CabinFront'}], tag='Weavable')]
    out['WreckHull'] = piece('WreckHull', 14, [('wreck', 0, 14, 0)], slots=[(H, 7.6, 0.9), (U, 12.6, 0)], extra=cabin, seed=320)
    out['WreckGap'] = piece('WreckGap', 20, [('wreck', 0, 9, 0, {'stern': True}), ('wreck', 12.5, 20, 0.6, {'bow': True})], slots=[(D, 10.8, 3.0), (C, 17.5, 0.6)], nxt=(20, 0), seed=330)
    out['WreckCannons'] = piece('WreckCannons', 14, [('wreck', 0, 14, 0)], slots=[(C, 10.5, 0), (B, 6.0, 0.4)],
                                props=[('Ocean/BrokenMast', 3.0, 0, -12), ('Ocean/CratePile', 13.0, 0, -6)], seed=340)
    out['WreckExit'] = piece('WreckExit', 14, [('wreck', 0, 8, 0, {'stern': True}), ('pier', 8, 14, 0)], slots=[(H, 6, 1.3), (K, 11.5, 0)],
                             props=[('Ocean/Anchor', 2.0, 0, -4), ('Ocean/Bollard', 13.3, 0, 1)], seed=350)
    return out

def boss_pieces(root, boss_child=None, attack=None):
    """The boss run: four lead-ups (one per section before it) that step down to the reef flat at
    y -1 where the fight is, and the reef flats themselves. boss_child(x): the boss, placed in
    each lead-up; attack(x): an attack trigger, placed on each flat."""
    global G_ROOT
    G_ROOT = root
    heads = [('pier', 'Ocean/Bollard'), ('island', 'Ocean/Palm1'), ('pontoon', 'Ocean/MarkerBuoy'), ('wreck', 'Ocean/Anchor')]
    out = []
    for i, (kind, prop) in enumerate(heads):
        segs = [(kind, 0, 6, 0) if kind != 'island' else (kind, 0, 6, 0, {'l': False, 'r': False}),
                ('steps', 6, 8.5, 0, {'to': -1}), ('reef', 8.5, 14, -1)]
        extra = []
        if boss_child: extra.append(boss_child(30.0))
        pass  # the first attack comes from the reef flats, with the boss in view
        py = -1.4 if kind == 'pontoon' else 0
        out.append(piece('BossLeadup%d' % i, 14, segs, nxt=(14, -1), extra=extra,
                         props=[(prop, 2.5, py, -6 if kind != 'island' else -10), ('Ocean/Seaweed', 12.5, -1, 1), ('Ocean/Starfish', 10.8, -1, 1)], seed=400 + 10 * i))
    for name, props, seed in [('BossReef', [('Ocean/RockA', 5.0, 0, -7), ('Ocean/Seaweed', 9.5, 0, 1), ('Ocean/Shells', 15.0, 0, 1)], 450),
                              ('BossReefRocks', [('Ocean/RockB', 3.5, 0, -7), ('Ocean/BrokenMast', 11.0, 0, -12), ('Ocean/Starfish', 17.0, 0, 1)], 460)]:
        extra = [attack(10.0, 0)] if attack else []
        out.append(piece(name, 20, [('reef', 0, 20, 0)], props=props, extra=extra, seed=seed))
    return out
