"""The Desert boss's template, animation controller, missile and plasma shot."""
from tpl import save, obj, sprite, box, circle, body, damage, audio, animator, vec, particles
import art_boss

D = "Desert/"


def spawn_point(name, pos, clip, color, end):
    return obj(name, pos=pos, comps=[
        particles(12, 3.0, color, end, 0.12, 0.03, lifetime=0.35, gravity=2, direction=180, spread=70),
        {"type": "AudioSource", "clip": clip, "group": "SFX", "volume": 0.8}])


def make():
    save("animations", D + "Boss", {
        "parameters": {"Activated": "bool", "Death": "trigger", "MissileWindup": "trigger", "PlasmaWindup": "trigger"},
        "initial": "Idle",
        "states": [
            {"name": "Idle", "picture": D + "BossIdle"},
            {"name": "Scuttle", "frames": [D + "BossWalk%d" % k for k in (1, 2, 3, 4)], "frameRate": 9, "loop": True},
            {"name": "MissileTell", "frames": [D + "BossMissileTell1", D + "BossMissileTell2"], "frameRate": 10, "loop": True, "duration": 0.7, "next": "Scuttle"},
            {"name": "PlasmaTell", "frames": [D + "BossPlasmaTell1", D + "BossPlasmaTell2"], "frameRate": 10, "loop": True, "duration": 0.7, "next": "Scuttle"},
            {"name": "Dying", "frames": [D + "BossDying1", D + "BossDying2", D + "BossDying3", D + "BossDying2"], "frameRate": 16, "loop": True, "duration": 1.5, "next": "Wreck"},
            {"name": "Wreck", "picture": D + "BossWreck"}],
        "transitions": [
            {"from": "any", "to": "Dying", "when": [{"param": "Death"}]},
            {"from": ["Idle", "Scuttle"], "to": "MissileTell", "when": [{"param": "MissileWindup"}]},
            {"from": ["Idle", "Scuttle"], "to": "PlasmaTell", "when": [{"param": "PlasmaWindup"}]},
            {"from": "Idle", "to": "Scuttle", "when": [{"param": "Activated", "is": True}]},
            {"from": "Scuttle", "to": "Idle", "when": [{"param": "Activated", "is": False}]}]})
    save("animations", D + "BossMissile", {"parameters": {}, "states": [
        {"name": "Fly", "frames": [D + "BossMissile1", D + "BossMissile2"], "frameRate": 18, "loop": True}], "transitions": []})
    save("animations", D + "BossPlasma", {"parameters": {"Transform": "trigger"}, "states": [
        {"name": "Ball", "frames": [D + "BossPlasma1", D + "BossPlasma2"], "frameRate": 14, "loop": True},
        {"name": "Wave", "frames": [D + "BossPlasmaWave1", D + "BossPlasmaWave2", D + "BossPlasmaWave3", D + "BossPlasmaWave2"], "frameRate": 14, "loop": True}],
        "transitions": [{"from": "Ball", "to": "Wave", "when": [{"param": "Transform"}]},
                        {"from": "Wave", "to": "Wave", "when": [{"param": "Transform"}]}]})

    save("templates", D + "BossMissile", obj(D + "BossMissile", comps=[
        body(0.5, gravity=0, kinematic=True), box(0.56, 0.24, -0.04, 0, trigger=True), damage(15, "Missile"),
        sprite(D + "BossMissile1", 24), animator(D + "BossMissile")]))
    # the plasma ball: it falls from the tail, and where it touches the ground it becomes a sheet of
    # plasma that runs on along the ground
    save("templates", D + "BossPlasma", obj(D + "BossPlasma", oid="plasma", tag="EnemyShot", layer=9, comps=[
        body(0.5, gravity=0.9, frozen="rot"), circle(0.22, friction=0), {"type": "ignorecollision"},
        sprite(D + "BossPlasma1", 24), animator(D + "BossPlasma"),
        {"type": "AudioSource", "clip": D + "PlasmaHiss", "group": "SFX", "volume": 0.5, "playOnAwake": True}],
        children=[obj("Core", comps=[circle(0.3, trigger=True), {"type": "PlasmaBall"}, damage(20, "Plasma")])]))

    lo, mid, hi, tl = art_boss.SPAWN_LOW, art_boss.SPAWN_MID, art_boss.SPAWN_HIGH, art_boss.SPAWN_TAIL
    amber, amber_end = "#ffd27a", [1, 0.35, 0.2, 0]
    save("templates", D + "Boss", obj(D + "Boss", oid="boss", comps=[
        sprite(D + "BossIdle", 12), animator(D + "Boss"),
        box(2.1, 1.7, 0.45, 1.15, trigger=True),
        {"type": "DesertBoss", "maxHealth": 1000, "id": "Desert Boss", "uibacking": D + "BossHealthBack", "uihealth": D + "BossHealthFill",
         "particles": "@boss/Explosion", "deathfx": "@boss/Sounds/Death", "unlockedPowerup": "Bullettime",
         "Missles": D + "BossMissile", "TailPlasma": D + "BossPlasma", "plasmaspeed": 2.6, "Misslespeed": 4,
         "Misslespawns": ["@boss/MissileLow", "@boss/MissileMid", "@boss/MissileHigh"], "TailPlasmaSpawn": "@boss/Sting",
         "windupfx": "@boss/Sounds/Windup", "deathbursts": ["@boss/Debris", "@boss/Sparks", "@boss/Smoke"],
         "uiframe": "#ffe0b0cc", "uiicon": "UiIconBoss", "uiname": "Dune Scorpion"},
        {"type": "ShotCollision"}],
        children=[
            spawn_point("MissileLow", lo, D + "BossMissile", amber, amber_end),
            spawn_point("MissileMid", mid, D + "BossMissile", amber, amber_end),
            spawn_point("MissileHigh", hi, D + "BossMissile", amber, amber_end),
            obj("Sting", pos=tl, comps=[
                particles(14, 2.4, "#d8feff", [0.3, 0.95, 1, 0], 0.12, 0.03, lifetime=0.4, gravity=1, direction=200, spread=120),
                {"type": "AudioSource", "clip": D + "BossPlasma", "group": "SFX", "volume": 0.85}]),
            obj("Explosion", pos=(-0.3, 1.3), comps=[particles(60, 6, "#fff3c0", [1, 0.3, 0.35, 0], 0.3, 0.06, lifetime=1.0, gravity=4)]),
            obj("Debris", pos=(0.3, 1.8), comps=[particles(26, 4.5, "#8a5524", [0.35, 0.2, 0.1, 0.6], 0.24, 0.2, lifetime=1.3, gravity=10, direction=90, spread=150)]),
            obj("Sparks", pos=(-1.4, 1.4), comps=[particles(40, 6, "#d8feff", [0.3, 0.95, 1, 0], 0.12, 0.03, lifetime=0.7, gravity=6)]),
            obj("Smoke", pos=(0.2, 1.6), comps=[particles(30, 1.4, [0.3, 0.3, 0.32, 0.75], [0.2, 0.2, 0.22, 0], 0.35, 0.9, lifetime=1.8, gravity=-1.5, direction=90, spread=80)]),
            obj("Sounds", children=[audio("Death", D + "BossDeath", 1.0), audio("Windup", D + "BossWindup", 0.85)]),
        ]))


def missile_trigger(x, lo=1, hi=4):
    return obj("ScorpionMissle@%s" % x, pos=(x, 1), comps=[box(0.2, 2, trigger=True), {"type": "ScorpionMissle", "MinMissles": lo, "MaxMissles": hi}])


def plasma_trigger(x):
    return obj("ScorpionPlasmaBall@%s" % x, pos=(x, 1), comps=[box(0.2, 2, trigger=True), {"type": "ScorpionPlasmaBall"}])
