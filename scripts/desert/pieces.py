"""The Desert's ground pieces: their templates and ground pictures."""
from tpl import save, obj, sprite, box, body, vec, r
from ground import ground_picture, sample_curve, draw_solid
import pitart

D = "Desert/"
SEEDS = {}


def convex(poly):
    n = len(poly)
    sign = 0
    for i in range(n):
        a, b, c = poly[i], poly[(i + 1) % n], poly[(i + 2) % n]
        cr = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0])
        if abs(cr) < 1e-9:
            continue
        if sign == 0:
            sign = 1 if cr > 0 else -1
        elif (cr > 0) != (sign > 0):
            return False
    return True


def surface_pieces(top, base=-0.05):
    """Convex pieces that fill the ground between y = base and a surface above it, a few
    neighbouring points of the surface in each (at most 6, so at most 8 corners)."""
    pts = [p for p in top]
    out = []
    i = 0
    while i < len(pts) - 1:
        j = i + 1
        while j + 1 < len(pts) and j + 1 - i < 6:
            cand = [(pts[i][0], base), (pts[j + 1][0], base)] + [pts[k] for k in range(j + 1, i - 1, -1)]
            if pts[j + 1][0] - pts[j][0] < 1e-6 or not convex(cand):
                break
            j += 1
        seg = pts[i:j + 1]
        if seg[-1][0] - seg[0][0] > 1e-6 and max(y for _, y in seg) > 0.01:
            poly = [(seg[0][0], base), (seg[-1][0], base)] + list(reversed(seg))
            out.append(poly)
        i = j
    return out


def collider_for(sd):
    """The solid's colliders: a box for a flat solid at ground level; otherwise a box for its base
    below y 0 and convex pieces (on children) for what rises above it. A piece's root takes a
    single collider, so that the spawn wall enters it once."""
    # a curved top as a polyline a little over half a unit a step: close enough to the drawn
    # curve, and few convex pieces for the physics
    top = sample_curve(sd["top"], 0.6) if sd.get("curvy") else list(sd["top"])
    x0, x1 = top[0][0], top[-1][0]
    base = box(x1 - x0, 1.5, (x0 + x1) / 2, -0.75)
    if all(abs(y) < 1e-6 for _, y in top):
        return base, []
    return base, [{"type": "PolygonCollider2D", "points": [vec(x, y) for x, y in poly]} for poly in surface_pieces(top)]


def piece(name, nxt, solids, style, slots=(), slots2=None, deco=(), extra=(), next_state=None, pic=None, seed=None, look=None, under=None):
    """A ground piece: `solids` (the first is the root's collider), its slots (template, x, y),
    decorations (picture, x, y, order) and extra children. The root stands at the origin."""
    comps = []
    plat = {"type": "Multiplatform" if slots2 is not None else "Platform", "nextPlatformPosition": "@root/Next",
            "spawnPrefabs": [s[0] for s in slots], "spawnLocations": ["@root/Slot%d" % i for i in range(len(slots))]}
    if slots2 is not None:
        plat["spawnPrefabs2"] = [s[0] for s in slots2]
        plat["spawnLocations2"] = ["@root/High%d" % i for i in range(len(slots2))]
    if next_state is not None:
        plat["nextState"] = next_state
    comps.append(plat)
    root_box, rises = collider_for(solids[0])
    comps.append(root_box)
    comps.append({"type": "ShotCollision"})
    children = [obj("Next", pos=(nxt, 0)), obj("Look", pos=(0, 0), comps=[sprite(D + name + "Ground", 0)])]
    for k, poly in enumerate(rises):
        children.append(obj("Rise%d" % k, tag="Weavable", layer=8, comps=[poly, {"type": "ShotCollision"}]))
    for i, sd in enumerate(solids[1:]):
        b, extra_rises = collider_for(sd)
        children.append(obj("Ground%d" % (i + 1), tag="Weavable", layer=8, comps=[b, {"type": "ShotCollision"}]))
        for k, poly in enumerate(extra_rises):
            children.append(obj("Ground%dRise%d" % (i + 1, k), tag="Weavable", layer=8, comps=[poly, {"type": "ShotCollision"}]))
    for i, s in enumerate(slots):
        children.append(obj("Slot%d" % i, pos=(s[1], s[2])))
    for i, s in enumerate(slots2 or ()):
        children.append(obj("High%d" % i, pos=(s[1], s[2])))
    for p, x, y, order in deco:
        children.append(obj("%s@%s" % (p.split("/")[-1], r(float(x))), pos=(x, y), comps=[sprite(D + p, order)]))
    children.extend(extra)
    tpl = obj(D + name, oid="root", tag="Ground", layer=8, comps=comps, children=children)
    save("templates", D + name, tpl)
    ground_picture(D + name + "Ground", look or solids, style, seed if seed is not None else sum(map(ord, name)), extra=pic, under=under)
    return D + name


def fallaway_slabs(prefix, x0, count, width, y, picture, order=4, gravity=0.25):
    """Slabs that give way under the runner (each its own body, still until the runner lands on it)."""
    out = []
    for i in range(count):
        nm = "%s%d" % (prefix, i)
        out.append(obj(nm, tag="Weavable", layer=8, pos=(x0 + width * (i + 0.5), y), comps=[
            body(10, gravity=gravity, frozen="all"), box(width, 0.3, 0, -0.15, friction=0.8), box(width - 0.1, 0.25, 0, 0.12, trigger=True),
            {"type": "Fallaway", "rbody": "@root/" + nm}, sprite(D + picture, order)]))
    return out


def slide_obstacle(x, picture, under_y=1.6, source="Rock"):
    """Something to slide under: solid from `under_y` up, hurting below it down to slide height."""
    return obj("Obstacle", tag="Weavable", pos=(x, 0), comps=[
        box(0.8, 5.6, 0, under_y + 2.8, friction=0), {"type": "ShotCollision"}, sprite(D + picture, 4)],
        children=[obj("Underside", tag="Weavable", comps=[box(0.8, 0.5, 0, under_y - 0.2, trigger=True), {"type": "Damage", "damage": 15, "source": source}])])


def crate(name, x, y=0):
    return obj(name, template=D + "Crate", pos=(x, y))


def flat(L, **kw):
    d = dict(top=[(0, 0), (L, 0)])
    d.update(kw)
    return d


def make():
    F = "Desert/"
    made = {}
    # ------------------------------------------------------------------ Dunes (MinMax)
    made["DunesStart"] = piece("DunesStart", 16, [flat(16)], "dunes",
                               slots=[(F + "Forklift", 12, 0), (F + "Cactus", 6.5, 0)],
                               deco=[("SignDanger", 1.5, 0, -8), ("DuneGrass0", 4, -0.05, 1), ("Skull", 9.5, 0, -6), ("DuneGrass1", 14.5, -0.05, 1)])
    made["DuneFlat"] = piece("DuneFlat", 14, [flat(14)], "dunes",
                             slots=[(F + "Flamethrower", 9.5, 0), (F + "Cactus", 4.5, 0)],
                             deco=[("DuneGrass1", 2, -0.05, 1), ("Bones", 7, 0, -6), ("DuneGrass0", 12.5, -0.05, 1)])
    made["DuneRoll"] = piece("DuneRoll", 16, [dict(top=[(0, 0), (2.5, 0.02), (6, 1.05), (9.5, 1.15), (13, 0.05), (16, 0)], curvy=True)], "dunes",
                             slots=[(F + "Antlion", 14.8, 0), (F + "Drone", 8, 3.8)],
                             deco=[("DuneGrass0", 1.2, -0.05, 1), ("DuneGrass1", 8.5, 1.05, 1)])
    made["DuneGap"] = piece("DuneGap", 12.5, [flat(9, right_cliff=True)], "dunes",
                            slots=[(F + "HealthDrop", 10.8, 2.6), (F + "Cactus", 1.0, 0)],
                            deco=[("DuneGrass1", 1.5, -0.05, 1), ("SignDanger", 7.6, 0, -8)])
    made["Quicksand"] = piece("Quicksand", 14, [flat(4.5, right_cliff=True), dict(top=[(9.5, 0), (14, 0)], left_cliff=True)], "dunes",
                              slots=[(F + "Cactus", 12.6, 0)],
                              deco=[("Skull", 2.2, 0, -6), ("DuneGrass0", 11, -0.05, 1)],
                              extra=fallaway_slabs("Crust", 4.5, 5, 1.0, 0, "QuicksandCrust", gravity=0.22),
                              under=lambda s, rng: pitart.quicksand_pit(s, rng, 4.5, 9.5))
    made["DuneCrates"] = piece("DuneCrates", 14, [flat(14)], "dunes",
                               slots=[(F + "Forklift", 11.8, 0), (F + "PowerupDrop", 6.5, 2.4)],
                               deco=[("DuneGrass1", 2.5, -0.05, 1), ("Bones", 9.5, 0, -6)],
                               extra=[crate("Crate0", 6.5)])
    made["DuneCrest"] = piece("DuneCrest", 16, [dict(top=[(0, 0), (2.2, 0.03), (5.5, 1.45), (8.5, 1.7), (10.5, 1.4), (13.4, 0.06), (16, 0)], curvy=True)], "dunes",
                              slots=[(F + "Bulldozer", 14.9, 0), (F + "HealthDrop", 8.5, 3.3)],
                              deco=[("DuneGrass0", 7, 1.6, 1), ("DuneGrass1", 15.2, -0.05, 1)])
    made["DunesEnd"] = piece("DunesEnd", 14, [flat(14)], "dunes",
                             slots=[(F + "SpikeTrap", 5, 0), (F + "Flamethrower", 10.5, 0)],
                             deco=[("SignDanger", 1.2, 0, -8), ("DuneGrass1", 8, -0.05, 1), ("Skull", 12.8, 0, -6)])

    # ------------------------------------------------------------------ Canyon (RandomMin)
    made["CanyonFloor"] = piece("CanyonFloor", 14, [flat(14)], "canyon",
                                slots=[(F + "Flamethrower", 10.2, 0), (F + "SpikeTrap", 5.5, 0)],
                                deco=[("Hoodoo0", 2.5, 0, -10), ("RockPile", 8, 0, -7), ("Hoodoo1", 12.5, 0, -10)])
    made["CanyonLedges"] = piece("CanyonLedges", 15, [flat(15)], "canyon",
                                 slots=[(F + "Antlion", 13.4, 0)], slots2=[(F + "HealthDrop", 6.6, 3.35), (F + "PowerupDrop", 8.6, 3.35), (F + "Drone", 11, 4.2)],
                                 deco=[("Hoodoo1", 1.5, 0, -10), ("RockPile", 12, 0, -7)],
                                 extra=fallaway_slabs("Ledge", 5.4, 3, 1.4, 2.5, "LedgeSlab", gravity=0.6))
    made["CanyonArch"] = piece("CanyonArch", 14, [flat(14)], "canyon",
                               slots=[(F + "Drone", 12.6, 1.3), (F + "HealthDrop", 4.5, 2.4)],
                               deco=[("ArchBack", 9, 0, -11), ("RockPile", 2.5, 0, -7)],
                               extra=[slide_obstacle(9, "ArchFang")])
    made["CanyonGap"] = piece("CanyonGap", 13.5, [flat(9, right_cliff=True)], "canyon",
                              slots=[(F + "HealthDrop", 11.2, 2.8), (F + "Cactus", 1.2, 0)],
                              deco=[("Hoodoo0", 1.5, 0, -10), ("RockPile", 7, 0, -7)])
    made["CanyonSteps"] = piece("CanyonSteps", 16, [dict(top=[(0, 0), (3.2, 0), (4.7, 1.2), (8.3, 1.2), (9.5, 2.1), (11.5, 2.1), (11.5, 0), (16, 0)])], "canyon",
                                slots=[(F + "Flamethrower", 7.2, 1.2), (F + "Drone", 14, 3.4)],
                                deco=[("Hoodoo1", 2, 0, -10), ("RockPile", 14.5, 0, -7)],
                                look=[flat(16), dict(top=[(3.2, 0), (4.7, 1.2), (11.5, 1.2)], right_cliff=True, depth=0.12),
                                      dict(top=[(8.3, 1.2), (9.5, 2.1), (11.5, 2.1)], right_cliff=True, depth=-1.08)])
    made["CanyonBoulder"] = piece("CanyonBoulder", 14, [flat(14)], "canyon",
                                  slots=[(F + "Boulder", 12.6, 0.45), (F + "SpikeTrap", 5, 0)],
                                  deco=[("BoulderLedge", 13, 0, -9), ("Hoodoo0", 8.5, 0, -10)])
    made["CanyonGate"] = piece("CanyonGate", 16, [flat(16)], "canyon", next_state=4,
                               slots=[(F + "Forklift", 12.5, 0), (F + "HealthDrop", 7.5, 2.5)],
                               deco=[("TempleGate", 8, 0, -12), ("RockPile", 2, 0, -7), ("StatueHead", 14.2, 0, -6)])

    # ------------------------------------------------------------------ Refinery (MinMax)
    made["RefineryStart"] = piece("RefineryStart", 16, [flat(16)], "refinery",
                                  slots=[(F + "Forklift", 9.5, 0), (F + "Drone", 13.5, 3.5)],
                                  deco=[("Fence", 1, 0, -12), ("WarningSign", 4.5, 0, -8), ("Tank", 12, 0, -16)])
    made["PipeRun"] = piece("PipeRun", 14, [flat(14)], "refinery",
                            slots=[(F + "FuelDrum", 12.4, 0), (F + "HealthDrop", 4.5, 2.4)],
                            deco=[("PipeGantry", 9, 0, -13), ("Valve", 3, 0, -6)],
                            extra=[slide_obstacle(9, "PipeElbow", source="Pipe")])
    made["PumpjackYard"] = piece("PumpjackYard", 16, [flat(16)], "refinery",
                                 slots=[(F + "Pumpjack", 8.5, 0), (F + "SpikeTrap", 13.5, 0)],
                                 deco=[("Fence", 1.5, 0, -12), ("WarningSign", 4, 0, -8), ("Valve", 14.8, 0, -6)])
    made["BarrelRoll"] = piece("BarrelRoll", 14, [flat(14)], "refinery",
                               slots=[(F + "OilDrum", 12.4, 0.37), (F + "Forklift", 7.5, 0)],
                               deco=[("DrumStack", 13.1, 0, -9), ("PipeRack", 3.5, 0, -14)])
    made["Catwalk"] = piece("Catwalk", 16, [flat(5, right_cliff=True), dict(top=[(10, 0), (16, 0)], left_cliff=True)], "refinery",
                            slots=[(F + "Flamethrower", 13.4, 0)],
                            deco=[("WarningSign", 2.5, 0, -8), ("PipeRack", 12, 0, -14)],
                            extra=fallaway_slabs("Grate", 5, 5, 1.0, 0, "Grate", gravity=0.3),
                            under=lambda s, rng: pitart.oil_sump(s, rng, 5, 10))
    made["CrateYard"] = piece("CrateYard", 14, [flat(14)], "refinery",
                              slots=[(F + "Bulldozer", 11.6, 0), (F + "HealthDrop", 5.5, 2.9)],
                              deco=[("Tank", 2, 0, -16), ("Fence", 9.5, 0, -12)],
                              extra=[crate("Crate0", 5), crate("Crate1", 6)])
    made["TankFarm"] = piece("TankFarm", 16, [flat(16)], "refinery",
                             slots=[(F + "CraneLoad", 9, 3.6), (F + "Drone", 13.5, 3.2), (F + "FuelDrum", 4.5, 0)],
                             deco=[("Tank", 3, 0, -16), ("Crane", 9, 0, -15), ("Tank", 14, 0, -16)])
    made["RefineryEnd"] = piece("RefineryEnd", 14, [flat(14)], "refinery",
                                slots=[(F + "Bulldozer", 10.5, 0), (F + "Cactus", 4, 0)],
                                deco=[("FlareStack", 6.5, 0, -18), ("Fence", 12, 0, -12)])

    # ------------------------------------------------------------------ Scrapyard (RandomMin)
    made["ScrapFlat"] = piece("ScrapFlat", 14, [flat(14)], "scrap",
                              slots=[(F + "Forklift", 9, 0), (F + "Antlion", 4.5, 0)],
                              deco=[("WreckTruck", 2, 0, -12), ("TireStack", 12.5, 0, -7)])
    made["ScrapHeap"] = piece("ScrapHeap", 16, [dict(top=[(0, 0), (2.5, 0.02), (6, 1.35), (9, 1.45), (12.5, 0.05), (16, 0)], curvy=True)], "scrap",
                              slots=[(F + "Drone", 8, 4.5), (F + "Flamethrower", 14.4, 0)],
                              deco=[("ScrapPile", 7.5, 1.1, -3), ("TireStack", 1.2, 0, -7)])
    made["ScrapMagnet"] = piece("ScrapMagnet", 14, [flat(14)], "scrap",
                                slots=[(F + "MagnetWreck", 8, 3.8), (F + "Cactus", 12.5, 0)],
                                deco=[("MagnetCrane", 8, 0, -15), ("TireStack", 2.5, 0, -7)])
    made["ScrapGap"] = piece("ScrapGap", 13, [flat(9, right_cliff=True)], "scrap",
                             slots=[(F + "HealthDrop", 11, 2.7), (F + "Antlion", 1.0, 0)],
                             deco=[("ScrapPile", 6.5, 0, -9)])
    made["ScrapExit"] = piece("ScrapExit", 14, [flat(14)], "scrap",
                              slots=[(F + "Bulldozer", 10.5, 0), (F + "FuelDrum", 5, 0)],
                              deco=[("YardGate", 3, 0, -12), ("WreckTruck", 12.5, 0, -12)])

    # ------------------------------------------------------------------ Temple (MinMax, only through the Canyon's gate)
    made["TempleStart"] = piece("TempleStart", 16, [flat(16)], "temple",
                                slots=[(F + "HealthDrop", 9, 2.3), (F + "Flamethrower", 13.5, 0)],
                                deco=[("TempleColumn", 14.8, 0, -10)],
                                extra=[obj("HallBack", pos=(7.5, 0), comps=[sprite(D + "TempleHallBack", -12)]),
                                       obj("HallFront", pos=(7.5, 0), comps=[sprite(D + "TempleFacade", 24)]),
                                       obj("HallDoorway", tag="Weavable", pos=(3.9, 1.2), comps=[box(0.6, 2.4, trigger=True), {"type": "treeHouse", "cutaway": "@root/HallFront"}])])
    made["TempleColonnade"] = piece("TempleColonnade", 14, [flat(14)], "temple",
                                    slots=[(F + "Drone", 12.6, 1.3), (F + "PowerupDrop", 4.5, 2.4)],
                                    deco=[("TempleColumn", 1.5, 0, -10), ("TempleColumn", 12.2, 0, -10), ("Brazier", 6, 0, -6)],
                                    extra=[slide_obstacle(9, "FallenLintel", source="Lintel")])
    made["TempleTiles"] = piece("TempleTiles", 15, [flat(5, right_cliff=True), dict(top=[(10, 0), (15, 0)], left_cliff=True)], "temple",
                                slots=[(F + "SpikeTrap", 12.6, 0)],
                                deco=[("TempleColumn", 2, 0, -10), ("Brazier", 14, 0, -6)],
                                extra=fallaway_slabs("Tile", 5, 5, 1.0, 0, "TempleTile", gravity=0.3),
                                under=lambda s, rng: pitart.crypt(s, rng, 5, 10))
    made["TempleSpikes"] = piece("TempleSpikes", 14, [flat(14)], "temple",
                                 slots=[(F + "SpikeTrap", 4.5, 0), (F + "SpikeTrap", 10, 0), (F + "PowerupDrop", 7.3, 2.5)],
                                 deco=[("TempleColumn", 1.2, 0, -10), ("TempleStatue", 7.3, 0, -12), ("TempleColumn", 13, 0, -10)])
    made["TempleIdol"] = piece("TempleIdol", 14, [flat(14)], "temple",
                               slots=[(F + "HealthDrop", 6, 2.3), (F + "Forklift", 11.5, 0)],
                               deco=[("Idol", 6.5, 0, -14), ("Brazier", 2, 0, -6), ("Brazier", 11, 0, -6)])
    made["TempleEnd"] = piece("TempleEnd", 14, [flat(14)], "temple",
                              slots=[(F + "Flamethrower", 10.5, 0), (F + "Cactus", 4, 0)],
                              deco=[("TempleColumn", 1.5, 0, -10), ("StatueHead", 7.5, 0, -6)])
    return made


def boss_pieces(with_boss=False):
    """The boss run: one lead-up for each section that can come before it (the boss stands in each),
    and the lair, whose triggers start the boss's attacks as the run reaches them."""
    import boss as B
    F = "Desert/"
    looks = ["dunes", "canyon", "refinery", "scrap", "temple"]
    leadups = []
    for i, style in enumerate(looks):
        extra = []
        if with_boss:
            extra.append(obj("DesertBoss", template=F + "Boss", pos=(8.5, 0)))
        name = "BossLeadup%d" % i
        # the section's ground gives way to the scorched sand of the lair
        look = [dict(top=[(0, 0), (7, 0)], style=style), dict(top=[(7, 0), (14, 0)], style="nest")]
        leadups.append(piece(name, 14, [flat(14)], "nest", look=look,
                             deco=[("NestSpire", 11.5, 0, -10), ("Burrow", 3.5, 0, -6) if i % 2 else ("Skull", 3.5, 0, -6)],
                             extra=extra, seed=100 + i))
    arena = piece("BossNest", 20, [flat(20)], "nest",
                  deco=[("NestRibs", 10, 0, -12), ("Burrow", 4, 0, -6), ("NestSpire", 17, 0, -10)],
                  extra=[B.missile_trigger(6)], seed=120)
    arena2 = piece("BossBones", 20, [flat(20)], "nest",
                   deco=[("NestSpire", 3, 0, -10), ("Bones", 9, 0, -6), ("Skull", 15, 0, -6)],
                   extra=[B.plasma_trigger(6)], seed=121)
    return leadups, [arena, arena2, arena]
