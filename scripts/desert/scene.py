"""The Desert's background chains and its scene, made from the Jungle's rig."""
import copy
import json
import os

from tpl import save, obj, sprite, box, ROOT

D = "Desert/"


def bg(name, picture, nxt, look_y, scale, collider, order, tag=None):
    comps = [{"type": "BackgroundElement", "nextlocation": "@root/Next"}, {"type": "ParallaxingObject"},
             {"type": "BoxCollider2D", "size": [collider[0], collider[0]], "offset": [collider[1], collider[2]], "isTrigger": True}]
    return save("templates", D + name, obj(D + name, oid="root", tag=tag, comps=comps, children=[
        obj("Next", pos=(nxt, 0)), obj("Look", pos=(0, look_y), scale=(scale, scale), comps=[sprite(D + picture, order)])]))


def backgrounds():
    # the same depths and spans as the Jungle's chains
    far = dict(nxt=100, look_y=-16, scale=5, collider=(1, 0.5, -32), order=-90)
    haze = dict(nxt=66.6667, look_y=9.3333, scale=3.3333, collider=(0.6667, 0.3333, 11), order=-85, tag="Cloud")
    mid = dict(nxt=50, look_y=-10, scale=2.5, collider=(0.5, 0.25, -16), order=-80)
    near = dict(nxt=22.8571, look_y=-6.5714, scale=1.4286, collider=(0.2857, 0.1429, -9.1429), order=-70)
    for i in range(2):
        bg("BgFar%d" % i, "Mesas%d" % i, **far)
        bg("BgFarBoss%d" % i, "MesasDusk%d" % i, **far)
        bg("BgHaze%d" % i, "Haze%d" % i, **haze)
        bg("BgMid%d" % i, "Buttes%d" % i, **mid)
        bg("BgMidBoss%d" % i, "Bonefield%d" % i, **mid)
        bg("BgNearBoss%d" % i, "NearSpires%d" % i, **near)
    bg("BgNear0", "NearRefinery", **near)
    bg("BgNear1", "NearRocks", **near)


def walk(o, fn):
    fn(o)
    for c in o.get("children", []):
        walk(c, fn)


def scene(subthreads, boss_leadups, boss_prefabs, music_states, enemies, boss_location):
    jungle = json.load(open(os.path.join(ROOT, "scenes", "Jungle.json")))
    sc = copy.deepcopy(jungle)
    sc["settings"]["background"] = "#cfe3e4"
    by = {o["name"]: o for o in sc["objects"]}
    lm = by["Level"]["components"][0]
    lm["LevelID"] = "Desert"
    lm["BossLocation"] = boss_location
    lm["enemies"] = enemies
    lm["pauseSprite"] = D + "Pause"
    lm["pausebuttonstyle"]["backgroundColor"] = [0.08, 0.04, 0.01, 0.35]
    by["BossLocation"]["position"] = [boss_location, 0, 0]
    cam = by["Main Camera"]
    for ch in cam["children"]:
        if ch["name"] == "Sky":
            ch["components"][0]["picture"] = D + "Sky"
        elif ch["name"] == "Sun":
            ch["components"][0]["picture"] = D + "Sun"
            ch["position"] = [2.2, 2.6, 10]  # clear of the health bars and the boss's name
        elif ch["name"] == "Swamp":
            ch["name"] = "Pit Floor"
            ch["components"][0]["picture"] = D + "PitFloor"
    # the runner is the runner (its pictures, its controller, its shot); its sounds are the Desert's
    def desert_sounds(o):
        for c in o.get("components", []):
            if c.get("type") == "AudioSource" and c.get("clip", "").startswith("JunglePlayer"):
                c["clip"] = D + c["clip"][len("Jungle"):]
    walk(by["Player"], desert_sounds)
    # the threads
    ground = by["Platform Thread"]
    ground["components"][0]["subthreads"] = ["@g%d" % i for i in range(len(subthreads))]
    ground["children"] = []
    for i, st in enumerate(subthreads):
        ground["children"].append({"name": st["name"], "id": "g%d" % i, "components": [st["component"]]})
    ground["children"].append({"name": "Boss Run", "id": "g%d" % len(subthreads), "components": [
        {"type": "BossThread", "leadups": boss_leadups, "prefabs": boss_prefabs}]})
    ground["components"][0]["subthreads"].append("@g%d" % len(subthreads))

    def chain(obj_name, new_name, first, second):
        o = by[obj_name]
        o["name"] = new_name
        kids = o["children"]
        kids[0]["name"], kids[0]["components"][0]["prefabs"] = "Desert", first
        kids[1]["name"], kids[1]["components"][0]["prefabs"] = "Lair", second
        return o

    chain("Far Hills Thread", "Far Mesas Thread", [D + "BgFar0", D + "BgFar1"], [D + "BgFarBoss0", D + "BgFarBoss1"])
    chain("Cloud Thread", "Haze Thread", [D + "BgHaze0", D + "BgHaze1"], [D + "BgHaze0", D + "BgHaze1"])
    chain("Tree Line Thread", "Buttes Thread", [D + "BgMid0", D + "BgMid1"], [D + "BgMidBoss0", D + "BgMidBoss1"])
    chain("Near Trees Thread", "Near Ruins Thread", [D + "BgNear0", D + "BgNear1"], [D + "BgNearBoss0", D + "BgNearBoss1"])

    # music
    mus = by["Music"]
    mus["components"][0]["states"] = [s["state"] for s in music_states]
    mus["children"] = [c for s in music_states for c in s["sources"]]

    # panels and the HUD: the desert's colours and words
    hexes = {"#cfe8c0": "#f3d9b0", "#d6efd0": "#f3dfc0", "#2e7d32": "#b5542a", "#37474f": "#4a3b33",
             "#7fd157": "#f0a04b", "#2b4a38": "#5a3a24"}
    lists = {(0.01, 0.04, 0.02): [0.05, 0.025, 0.01], (0.05, 0.13, 0.09): [0.17, 0.095, 0.05],
             (0.02, 0.07, 0.04): [0.09, 0.05, 0.02]}

    def desert_colour(v):
        if isinstance(v, str) and v[:7].lower() in hexes:
            return hexes[v[:7].lower()] + v[7:]
        if isinstance(v, list) and len(v) == 4 and tuple(round(x, 3) for x in v[:3]) in lists:
            return lists[tuple(round(x, 3) for x in v[:3])] + [v[3]]
        return v

    def desert_colours(o):
        for c in o.get("components", []):
            for k in list(c):
                if k.lower().endswith("color") or k == "uiframe":
                    c[k] = desert_colour(c[k])

    walk(by["Player"], lambda o: [c.update(uiframe=desert_colour(c["uiframe"])) for c in o.get("components", []) if "uiframe" in c])
    death = by["DeathPanel"]
    walk(death, desert_colours)
    for ch in death["children"]:
        if ch["name"] == "Badge":
            ch["components"][0]["picture"] = D + "Badge"
        elif ch["name"] == "Title":
            ch["components"][0]["text"] = "The desert got you"
    pause = by["PausePanel"]
    walk(pause, desert_colours)

    def desert_level(o):
        for c in o.get("components", []):
            if c.get("type") == "InitScene" and c.get("level") == "Jungle":
                c["level"] = "Desert"
    walk(death, desert_level)
    walk(pause, desert_level)
    # The range indicators where the human bot found the Desert fair: things set off inside the
    # view and shots with half a second of warning; the middle two stay where the Jungle had them
    # first (moved on, they gave the plain bot spike-trap deaths).
    reach = [8.3, 7.5, 6, 4, 3.5, -0.5]

    def indicators(o):
        if o.get("tag") == "RangeIndicator" and o["name"].startswith("RangeIndicator"):
            o["position"][0] = reach[int(o["name"][len("RangeIndicator"):])]
    for o in sc["objects"]:
        walk(o, indicators)
    data = json.dumps(sc, indent=1) + "\n"
    assert "Jungle\"" not in data.replace("\"JungleShot\"", "").replace("JunglePlayer", "").replace("JungleHealth", ""), "a Jungle name left"
    with open(os.path.join(ROOT, "scenes", "Desert.json"), "w") as fh:
        fh.write(data)
