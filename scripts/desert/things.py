"""The Desert's enemies, shots, drops and hazards (templates and animation controllers)."""
from tpl import save, obj, sprite, box, circle, body, damage, audio, animator, vec, particles

D = "Desert/"
HEALTH = D + "HealthDrop"
POWER = D + "PowerupDrop"


def drops(h, p):
    return [{"droprate": h, "drop": HEALTH}, {"droprate": p, "drop": POWER}]


def enemy_common(ident, health, dr, shotspawn_ref, death_ref):
    return {"health": health, "achievementIdentifier": ident, "drops": drops(*dr), "ShotSpawn": shotspawn_ref,
            "DropRate": dr[0], "powerupDrop": POWER, "deathSFX": death_ref}


def anim_enemy(name, idle, attack, dead, attack_kind="trigger", attack_rate=8, idle_frames=None, idle_rate=6, dead_tint=(0.85, 0.85, 0.85, 1), attack_loop=True, attack_time=None):
    states = [{"name": "Idle", **({"frames": idle_frames, "frameRate": idle_rate} if idle_frames else {"picture": idle})}]
    st = {"name": "Attack", "frames": attack, "frameRate": attack_rate}
    if not attack_loop:
        st["loop"] = False
    if attack_time:
        st["duration"] = attack_time
        st["next"] = "Idle"
    states.append(st)
    states.append({"name": "Dead", "picture": dead, "tint": list(dead_tint), "loop": False})
    trans = [{"from": "any", "to": "Dead", "when": [{"param": "Death"}]}]
    if attack_kind == "trigger":
        trans.append({"from": "Idle", "to": "Attack", "when": [{"param": "Attack"}]})
        params = {"Attack": "trigger", "Death": "trigger"}
    else:  # bool, set true at each shot and false every physics step
        trans.append({"from": "Idle", "to": "Attack", "when": [{"param": "Attack", "is": True}]})
        params = {"Attack": "bool", "Death": "trigger"}
    if attack_kind != "trigger" and not attack_time:
        trans.append({"from": "Attack", "to": "Idle", "when": [{"param": "Attack", "is": False}], "exitTime": 0.3})
    return save("animations", name, {"parameters": params, "states": states, "transitions": trans})


def make():
    # ---- drops ---------------------------------------------------------------
    save("templates", HEALTH, obj(HEALTH, oid="root", comps=[sprite(D + "HealthDrop", 15), {"type": "AudioSource", "clip": D + "DropChime", "group": "SFX", "volume": 1.0, "playOnAwake": True}],
                                  children=[obj("Pickup", tag="HealthDrop", comps=[circle(0.45, trigger=True), damage(-25, "Health")])]))
    save("templates", POWER, obj(POWER, oid="root", comps=[sprite(D + "PowerupDrop", 15), {"type": "AudioSource", "clip": D + "PowerChime", "group": "SFX", "volume": 1.0, "playOnAwake": True}],
                                 children=[obj("Pickup", tag="Powerup", comps=[circle(0.45, trigger=True), damage(0, "Powerup")])]))

    # ---- enemy shots -----------------------------------------------------------
    save("animations", D + "FlameShot", {"parameters": {}, "states": [{"name": "Burn", "frames": [D + "FlameShot1", D + "FlameShot2", D + "FlameShot3"], "frameRate": 14}], "transitions": []})
    save("templates", D + "FlameShot", obj(D + "FlameShot", tag="EnemyShot", comps=[
        body(0.1, gravity=0, frozen="rot"), circle(0.17, trigger=True), damage(10, "Flame"), sprite(D + "FlameShot1", 24), animator(D + "FlameShot")]))
    save("templates", D + "DroneBolt", obj(D + "DroneBolt", tag="EnemyShot", comps=[
        body(0.1, gravity=0, frozen="rot"), circle(0.13, trigger=True), damage(10, "Enemy Shot"), sprite(D + "DroneBolt", 24)]))

    # ---- Forklift: charges with its forks -------------------------------------
    anim_enemy(D + "Forklift", D + "ForkliftIdle", [D + "ForkliftCharge1", D + "ForkliftCharge2"], D + "ForkliftDead",
               idle_frames=[D + "ForkliftIdle", D + "ForkliftIdle2"], idle_rate=5)
    save("templates", D + "Forklift", obj(D + "Forklift", oid="root", layer=9, comps=[
        body(3, frozen="rot"), box(1.2, 1.3, 0.1, 0.66, friction=0.04), {"type": "ignorecollision"}, sprite(D + "ForkliftIdle", 8), animator(D + "Forklift")],
        children=[
            obj("Body", comps=[box(1.55, 1.6, -0.15, 0.8, trigger=True),
                               {"type": "MeleNME", **enemy_common("Forklift", 30, (0.3, 0.08), "@root/ShotSpawn", "@root/Sounds/Death"),
                                "speed": 7, "attackSFX": "@root/Sounds/Attack", "movement": True, "trigger": 2},
                               damage(20, "Forklift")]),
            obj("ShotSpawn", pos=(-0.2, 0.9)),
            obj("Sounds", children=[audio("Attack", D + "ForkliftCharge", 0.85), audio("Death", D + "EnemyDeath", 0.9)])]))

    # ---- Bulldozer: grinds forward and shoves the runner back ------------------
    anim_enemy(D + "Bulldozer", D + "BulldozerIdle", [D + "BulldozerPush1", D + "BulldozerPush2"], D + "BulldozerDead",
               idle_frames=[D + "BulldozerIdle", D + "BulldozerIdle2"], idle_rate=8, attack_rate=10)
    save("templates", D + "Bulldozer", obj(D + "Bulldozer", oid="root", layer=9, comps=[
        body(8, frozen="rot"), box(1.9, 1.25, 0.2, 0.63, friction=0.05), {"type": "ignorecollision"}, sprite(D + "BulldozerIdle", 8), animator(D + "Bulldozer")],
        children=[
            obj("Body", comps=[box(2.3, 1.5, -0.02, 0.76, trigger=True),
                               {"type": "MeleNME", **enemy_common("Bulldozer", 60, (0.5, 0.12), "@root/ShotSpawn", "@root/Sounds/Death"),
                                "speed": 2, "attackSFX": "@root/Sounds/Attack", "movement": True, "trigger": 2},
                               damage(15, "Bulldozer"), {"type": "PushPlayer"}]),
            obj("ShotSpawn", pos=(0.1, 1.0)),
            obj("Sounds", children=[audio("Attack", D + "BulldozerRumble", 0.9), audio("Death", D + "EnemyDeath", 1.0)])]))

    # ---- Antlion: waits in its sand pit and snaps ------------------------------
    anim_enemy(D + "Antlion", D + "AntlionIdle", [D + "AntlionSnap1", D + "AntlionSnap2", D + "AntlionSnap1", D + "AntlionIdle"], D + "AntlionDead",
               idle_frames=[D + "AntlionIdle", D + "AntlionIdle2"], idle_rate=3, attack_rate=10, attack_time=1.2)
    save("templates", D + "Antlion", obj(D + "Antlion", oid="root", comps=[sprite(D + "AntlionIdle", 8), animator(D + "Antlion")], children=[
        obj("Body", comps=[box(1.1, 0.75, 0, 0.37, trigger=True),
                           {"type": "MeleNME", **enemy_common("Antlion", 20, (0.3, 0.08), "@root/ShotSpawn", "@root/Sounds/Death"),
                            "speed": 0, "attackSFX": "@root/Sounds/Attack", "movement": False, "trigger": 3},
                           damage(15, "Antlion")]),
        obj("ShotSpawn", pos=(0, 0.7)),
        obj("Sounds", children=[audio("Attack", D + "AntlionSnap", 0.9), audio("Death", D + "EnemyDeath", 0.9)])]))

    # ---- Flamethrower: shoots bursts of flame ----------------------------------
    anim_enemy(D + "Flamethrower", D + "FlamethrowerIdle", [D + "FlamethrowerShoot"], D + "FlamethrowerDead", attack_kind="bool",
               idle_frames=[D + "FlamethrowerIdle", D + "FlamethrowerIdle2"], idle_rate=4)
    save("templates", D + "Flamethrower", obj(D + "Flamethrower", oid="root", comps=[sprite(D + "FlamethrowerIdle", 8), animator(D + "Flamethrower")], children=[
        obj("Body", comps=[box(0.8, 1.55, 0.05, 0.8, trigger=True),
                           {"type": "nme", **enemy_common("Flamethrower", 25, (0.25, 0.08), "@root/ShotSpawn", "@root/Sounds/Death"),
                            "shot": D + "FlameShot", "shotspeed": 6.5, "shotSFX": "@root/Sounds/Shot"},
                           damage(10, "Flamethrower")]),
        obj("ShotSpawn", pos=(-0.85, 0.66)),
        obj("Sounds", children=[audio("Shot", D + "FlameBurst", 0.8), audio("Death", D + "EnemyDeath", 0.9)])]))

    # ---- Drone: a scout drone of the sands ------------------------------------
    anim_enemy(D + "Drone", D + "DroneIdle1", [D + "DroneShoot"], D + "DroneDead", attack_kind="bool",
               idle_frames=[D + "DroneIdle1", D + "DroneIdle2"], idle_rate=12)
    save("templates", D + "Drone", obj(D + "Drone", oid="root", comps=[sprite(D + "DroneIdle1", 9), animator(D + "Drone")], children=[
        obj("Body", comps=[box(0.95, 0.6, trigger=True),
                           {"type": "nme", **enemy_common("Drone", 10, (0.2, 0.08), "@root/ShotSpawn", "@root/Sounds/Death"),
                            "shot": D + "DroneBolt", "shotspeed": 6, "shotSFX": "@root/Sounds/Shot"},
                           damage(10, "Drone")]),
        obj("ShotSpawn", pos=(-0.58, -0.12)),
        obj("Sounds", children=[audio("Shot", D + "DroneShot", 0.8), audio("Death", D + "EnemyDeath", 0.9)])]))

    # ---- hazards ---------------------------------------------------------------
    # A spike plate buried in the sand: it snaps up when the runner steps on it.
    save("animations", D + "SpikeTrap", {"parameters": {"Triggered": "trigger"}, "states": [
        {"name": "Set", "picture": D + "SpikeTrapSet"},
        {"name": "Sprung", "frames": [D + "SpikeTrapSprung", D + "SpikeTrapSprung"], "frameRate": 10, "duration": 1.5, "next": "Set"}],
        "transitions": [{"from": "Set", "to": "Sprung", "when": [{"param": "Triggered"}]},
                        {"from": "Sprung", "to": "Sprung", "when": [{"param": "Triggered"}]}]})
    save("templates", D + "SpikeTrap", obj(D + "SpikeTrap", oid="root", comps=[
        box(0.9, 0.32, 0, 0.16, trigger=True), sprite(D + "SpikeTrapSet", 6), animator(D + "SpikeTrap"), {"type": "bearTrap"}, damage(15, "Spike Trap")]))

    # A cactus: it pricks once; a few shots bring it down.
    save("animations", D + "Cactus", {"parameters": {"health": {"type": "float", "default": 20}}, "states": [
        {"name": "Intact", "picture": D + "CactusIntact"},
        {"name": "Damaged", "picture": D + "CactusDamaged"},
        {"name": "Broken", "picture": D + "CactusBroken", "boxCollider": {"size": [0.02, 0.02], "offset": [0, -5]}}],
        "transitions": [{"from": ["Intact", "Damaged"], "to": "Broken", "when": [{"param": "health", "less": 1}]},
                        {"from": "Intact", "to": "Damaged", "when": [{"param": "health", "less": 12}]}]})
    save("templates", D + "Cactus", obj(D + "Cactus", oid="root", comps=[
        box(0.55, 1.15, 0, 0.58, trigger=True), sprite(D + "CactusIntact", 6), animator(D + "Cactus"),
        {"type": "DestructableEnvironment", "health": 20}, damage(10, "Cactus")]))

    # A crate of blasting charges in the way: it goes off when the runner runs into it; shot,
    # it breaks apart.
    save("animations", D + "Crate", {"parameters": {"health": {"type": "float", "default": 20}}, "states": [
        {"name": "Intact", "picture": D + "CrateIntact"},
        {"name": "Cracked", "picture": D + "CrateCracked"},
        {"name": "Broken", "picture": D + "CrateBroken", "boxCollider": {"size": [0.02, 0.02], "offset": [0, -5]}}],
        "transitions": [{"from": ["Intact", "Cracked"], "to": "Broken", "when": [{"param": "health", "less": 1}]},
                        {"from": "Intact", "to": "Cracked", "when": [{"param": "health", "less": 12}]}]})
    save("templates", D + "Crate", obj(D + "Crate", oid="root", tag="Weavable", comps=[
        box(0.96, 1.15, 0, 0.58, trigger=True), sprite(D + "CrateIntact", 5), animator(D + "Crate"),
        {"type": "DestructableEnvironment", "health": 20}, damage(15, "Crate")]))

    # A fuel drum: it burns whoever touches it; shot, it bursts.
    save("animations", D + "FuelDrum", {"parameters": {"health": {"type": "float", "default": 20}}, "states": [
        {"name": "Intact", "picture": D + "FuelDrumIntact"},
        {"name": "Leaking", "picture": D + "FuelDrumLeaking"},
        {"name": "Burst", "frames": [D + "FuelDrumBurst1", D + "FuelDrumBurst2", D + "FuelDrumBurst3"], "frameRate": 8, "loop": False,
         "boxCollider": {"size": [0.02, 0.02], "offset": [0, -5]}}],
        "transitions": [{"from": ["Intact", "Leaking"], "to": "Burst", "when": [{"param": "health", "less": 1}]},
                        {"from": "Intact", "to": "Leaking", "when": [{"param": "health", "less": 12}]}]})
    save("templates", D + "FuelDrum", obj(D + "FuelDrum", oid="root", comps=[
        box(0.7, 1.15, 0, 0.58, trigger=True), sprite(D + "FuelDrumIntact", 6), animator(D + "FuelDrum"),
        {"type": "DestructableEnvironment", "health": 20}, damage(15, "Fuel Drum")]))

    # A boulder that rolls off the canyon wall when the run comes near.
    save("templates", D + "Boulder", obj(D + "Boulder", oid="root", layer=9, comps=[
        body(5, frozen="all"), circle(0.42, friction=0.6), {"type": "ignorecollision"}, sprite(D + "Boulder", 7), {"type": "LogProjectileTrap"}],
        children=[obj("Hit", comps=[circle(0.41, trigger=True), damage(15, "Boulder")])]))
    # An oil drum knocked loose from a stack, rolling at the runner.
    save("templates", D + "OilDrum", obj(D + "OilDrum", oid="root", layer=9, comps=[
        body(4, frozen="all"), circle(0.36, friction=0.5), {"type": "ignorecollision"}, sprite(D + "OilDrum", 7), {"type": "LogProjectileTrap"}],
        children=[obj("Hit", comps=[circle(0.35, trigger=True), damage(15, "Oil Drum")])]))

    # A pumpjack whose head comes down as the runner passes (slide beneath it).
    save("animations", D + "Pumpjack", {"parameters": {"Attack": "trigger"}, "states": [
        {"name": "Idle", "frames": [D + "PumpjackUp", D + "PumpjackMid"], "frameRate": 1.2},
        {"name": "Swing", "frames": [D + "PumpjackMid", D + "PumpjackDown"], "frameRate": 10, "loop": False,
         "boxCollider": {"offset": [-1.1, 1.75]}, "duration": 2, "next": "Idle"}],
        "transitions": [{"from": "Idle", "to": "Swing", "when": [{"param": "Attack"}]}]})
    save("templates", D + "Pumpjack", obj(D + "Pumpjack", oid="root", comps=[
        box(0.95, 0.95, -1.35, 3.1, trigger=True), sprite(D + "PumpjackUp", 6), animator(D + "Pumpjack"), {"type": "treeWithSaw"},
        damage(20, "Pumpjack")]))

    # A load hanging from a crane: it drops as the run comes near.
    save("templates", D + "CraneLoad", obj(D + "CraneLoad", oid="root", layer=9, comps=[
        body(2, frozen="all"), box(0.95, 0.9, 0, -0.45), {"type": "ignorecollision"}, sprite(D + "CraneLoad", 6), {"type": "vinescirpt"}],
        children=[obj("Hit", comps=[box(1.0, 0.92, 0, -0.45, trigger=True), damage(15, "Crane Load")])
                  ]))
    # A wreck held by a scrapyard's magnet.
    save("templates", D + "MagnetWreck", obj(D + "MagnetWreck", oid="root", layer=9, comps=[
        body(2, frozen="all"), box(1.5, 0.7, 0, -0.35), {"type": "ignorecollision"}, sprite(D + "MagnetWreck", 6), {"type": "vinescirpt"}],
        children=[obj("Hit", comps=[box(1.55, 0.72, 0, -0.36, trigger=True), damage(15, "Scrap")])]))
