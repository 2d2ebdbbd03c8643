# Helpers to write templates, animations and sounds as the game's JSON.
import json, os

ROOT = None

def write(rel, data):
    p = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, 'w') as fh:
        json.dump(data, fh, indent=1)
        fh.write('\n')

def template(name, data):
    data = dict(data)
    data['name'] = name.split('/')[-1]
    write('assets/templates/%s.json' % name, order(data))

def anim(name, data):
    write('assets/animations/%s.json' % name, data)

def sound(name, data):
    write('assets/sounds/%s.json' % name, data)

def order(o):
    keys = ['name', 'id', 'tag', 'layer', 'active', 'template', 'position', 'rotation', 'scale', 'components', 'children']
    out = {k: o[k] for k in keys if k in o}
    for k in o:
        if k not in out: out[k] = o[k]
    if 'children' in out: out['children'] = [order(c) for c in out['children']]
    return out

def sprite(picture, order_, **kw):
    d = {'type': 'SpriteRenderer', 'picture': picture, 'order': order_}
    d.update(kw)
    return d

def box(size, offset=None, trigger=False, **kw):
    d = {'type': 'BoxCollider2D', 'size': list(size)}
    if offset: d['offset'] = list(offset)
    if trigger: d['isTrigger'] = True
    d.update(kw)
    return d

def circle(radius, offset=None, trigger=False, **kw):
    d = {'type': 'CircleCollider2D', 'radius': radius}
    if offset: d['offset'] = list(offset)
    if trigger: d['isTrigger'] = True
    d.update(kw)
    return d

def obj(name, pos=None, comps=None, children=None, **kw):
    d = {'name': name}
    if pos is not None: d['position'] = [round(v, 4) for v in (list(pos) + [0] * (3 - len(pos)))]
    if comps: d['components'] = comps
    if children: d['children'] = children
    d.update(kw)
    return d

def audio(name, clip, volume=0.8, **kw):
    d = {'type': 'AudioSource', 'clip': clip, 'group': 'SFX', 'volume': volume}
    d.update(kw)
    return obj(name, comps=[d])
