"""Helpers that write the Desert's templates, animations and sounds as data files."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def save(kind, name, data):
    path = os.path.join(ROOT, kind, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        json.dump(data, fh, indent=1)
        fh.write("\n")
    return name


def r(v):
    if isinstance(v, float):
        v = round(v, 4)
        if v == int(v):
            return int(v)
    return v


def vec(*a):
    return [r(float(x)) for x in a]


def obj(name, pos=None, comps=None, children=None, tag=None, layer=None, oid=None, scale=None, active=None, rot=None, template=None):
    o = {"name": name}
    if template:
        o["template"] = template
    if oid:
        o["id"] = oid
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = vec(*pos) if len(pos) == 3 else vec(pos[0], pos[1], 0)
    if rot is not None:
        o["rotation"] = r(float(rot))
    if scale is not None:
        o["scale"] = vec(*scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sprite(picture, order):
    return {"type": "SpriteRenderer", "picture": picture, "order": order}


def box(w, h, ox=0.0, oy=0.0, trigger=False, friction=None):
    c = {"type": "BoxCollider2D", "size": vec(w, h)}
    if ox or oy:
        c["offset"] = vec(ox, oy)
    if trigger:
        c["isTrigger"] = True
    if friction is not None:
        c["friction"] = r(float(friction))
    return c


def circle(radius, ox=0.0, oy=0.0, trigger=False, friction=None):
    c = {"type": "CircleCollider2D", "radius": r(float(radius))}
    if ox or oy:
        c["offset"] = vec(ox, oy)
    if trigger:
        c["isTrigger"] = True
    if friction is not None:
        c["friction"] = r(float(friction))
    return c


def body(mass, gravity=None, frozen=None, kinematic=False):
    c = {"type": "Rigidbody2D", "mass": r(float(mass))}
    if kinematic:
        c["bodyType"] = "Kinematic"
    if gravity is not None:
        c["gravityScale"] = r(float(gravity))
    if frozen == "all":
        c["constraints"] = {"freezePositionX": True, "freezePositionY": True, "freezeRotation": True}
    elif frozen == "rot":
        c["constraints"] = {"freezeRotation": True}
    return c


def damage(amount, source):
    return {"type": "Damage", "damage": r(float(amount)), "source": source}


def audio(name, clip, volume=0.8, playOnAwake=False, loop=False, group="SFX"):
    c = {"type": "AudioSource", "clip": clip, "group": group, "volume": r(float(volume))}
    if playOnAwake:
        c["playOnAwake"] = True
    if loop:
        c["loop"] = True
    return obj(name, comps=[c])


def animator(controller):
    return {"type": "Animator", "controller": controller}


def particles(count, speed, color, end, size, endSize, lifetime=0.6, gravity=4.0, direction=None, spread=None, jitter=0.6):
    c = {"type": "ParticleEmitter", "count": count, "speed": r(float(speed)), "speedJitter": jitter, "gravity": r(float(gravity)),
         "lifetime": r(float(lifetime)), "startColor": color, "endColor": end, "startSize": r(float(size)), "endSize": r(float(endSize))}
    if direction is not None:
        c["direction"] = direction
    if spread is not None:
        c["spread"] = spread
    return c
