# The Ocean's boss: pictures, animation, missile, template, and its place in the boss run.
import math, random
from svg import Pic
from pics_ground import OUT, CORAL, CORAL2, coral_blob, BARNACLE
from tmpl import *

HULL = '#2e5573'; HULL_DK = '#173349'; HULL_LIT = '#5d8db0'; STEEL = '#3c4c58'
ACC = '#ff5a4e'; ACC_LIT = '#ffd0a0'

def boss_pic(root, name, mode, phase=0):
    r = random.Random(31)
    p = Pic(name)
    dying = mode.startswith('dying')
    wreck = mode == 'wreck'
    tilt = 0.0
    # fins at the back (right)
    p.path([('M', 1.7, 0.5), ('Q', 2.5, 0.9, 2.75, 1.9), ('Q', 2.2, 1.6, 1.6, 1.3), ('Z',)], HULL_DK, OUT, 0.05)
    p.path([('M', 1.8, -0.2), ('Q', 2.6, -0.3, 2.9, -0.9), ('Q', 2.3, -0.75, 1.7, -0.55), ('Z',)], HULL_DK, OUT, 0.05)
    # the hull: a whale-backed dome with a jawed prow on the left
    hull = [('M', -2.35, 0.35), ('C', -2.4, 1.2, -1.6, 1.75, -0.4, 1.78), ('C', 0.9, 1.8, 1.9, 1.4, 2.15, 0.6),
            ('C', 2.3, 0.0, 2.1, -0.7, 1.6, -0.95), ('L', -1.7, -0.95), ('C', -2.1, -0.8, -2.3, -0.3, -2.35, 0.35), ('Z',)]
    p.path(hull, p.grad(0, 1.8, 0, -0.95, [(0, HULL_LIT), (0.35, HULL), (1, HULL_DK)]), OUT, 0.06)
    # plates and rivets
    for k in range(4):
        x = -1.3 + k * 0.85
        p.path([('M', x, 1.7 - abs(x) * 0.08), ('Q', x + 0.1, 0.4, x - 0.05, -0.9)], None, '#1d3b52', 0.035)
    for k in range(9):
        x = -1.8 + k * 0.45
        p.circle(x, 1.45 - (x * x) * 0.09, 0.035, '#8fb5cf')
    # the jaw: a grill of teeth along the prow's mouth
    p.path([('M', -2.3, 0.25), ('Q', -1.6, 0.05, -0.8, 0.2), ('L', -0.8, -0.05), ('Q', -1.6, -0.22, -2.25, 0.0), ('Z',)], '#101c26', OUT, 0.04)
    for k in range(6):
        x = -2.15 + k * 0.24
        p.path([('M', x, 0.17), ('L', x + 0.08, 0.02), ('L', x + 0.16, 0.16), ('Z',)], '#e8eef2')
    # the eye: a searchlight, the boss's own coral-red accent
    eye_r = 0.3
    glow = 0.45 + (0.12 if phase else 0)
    if not wreck:
        p.circle(-1.45, 0.85, glow + 0.15, ACC + '40')
    p.circle(-1.45, 0.85, eye_r, '#1a2530', '#9fb9cc', 0.07)
    if wreck:
        p.circle(-1.45, 0.85, eye_r * 0.7, '#3a2020')
        p.line([(-1.6, 1.0), (-1.4, 0.8), (-1.5, 0.65)], '#ff9a8a', 0.03)
    else:
        p.circle(-1.45, 0.85, eye_r * 0.72, p.rgrad(-1.5, 0.9, 0.3, [(0, '#fff4dc'), (0.4, ACC_LIT), (1, ACC)]))
        p.circle(-1.53, 0.93, 0.06, '#ffffff')
    # the tower with its two launch tubes
    p.path([('M', -0.95, 1.55), ('L', -0.75, 2.6), ('Q', -0.1, 2.75, 0.65, 2.6), ('L', 0.85, 1.55), ('Z',)],
           p.grad(-0.9, 0, 0.9, 0, [(0, HULL_DK), (0.45, HULL_LIT), (1, HULL_DK)]), OUT, 0.05)
    p.rect(-0.55, 2.05, 0.3, 0.22, '#7fe8ff' if not wreck else '#34414a', OUT, 0.03, r=0.05)
    p.rect(-0.1, 2.05, 0.3, 0.22, '#7fe8ff' if not wreck else '#34414a', OUT, 0.03, r=0.05)
    open_ = mode == 'attack'
    for x in (-0.55, 0.35):
        p.rect(x - 0.17, 2.55, 0.34, 0.45, STEEL, OUT, 0.045, r=0.04)
        if open_:
            p.ellipse(x, 3.0, 0.15, 0.05, '#2a0b0b', OUT, 0.025)
            p.circle(x, 3.05, 0.2 + 0.06 * phase, ACC + '70')
            p.path([('M', x - 0.16, 3.0), ('L', x - 0.36, 3.25), ('L', x - 0.32, 3.3), ('L', x - 0.1, 3.05), ('Z',)], '#5a6b76', OUT, 0.02)
        else:
            p.rect(x - 0.19, 2.96, 0.38, 0.08, '#ffcf5a', OUT, 0.025, r=0.03)
    # periscope and antenna
    p.line([(0.45, 2.62), (0.55, 3.25), (0.8, 3.25)], '#4a5a66', 0.07)
    p.line([(-0.8, 2.55), (-0.95, 3.3)], '#4a5a66', 0.03)
    p.circle(-0.95, 3.32, 0.05, ACC if phase else '#ffcf5a')
    # barnacles, coral and weed that came up with it
    for k in range(18):
        x = r.uniform(-1.9, 1.9)
        y = r.uniform(-0.85, -0.1)
        p.circle(x, y, r.uniform(0.03, 0.07), BARNACLE)
    coral_blob(p, 1.3, -0.5, 0.2, CORAL, r)
    coral_blob(p, -0.4, -0.65, 0.16, CORAL2, r)
    for k in range(5):
        x = -1.4 + k * 0.7
        p.path([('M', x, -0.92), ('Q', x + 0.12, -1.2, x - 0.04, -1.45)], None, '#2f8f6a', 0.06)
    # rust streaks from the plates
    for x in (-0.9, 0.5, 1.4):
        p.path([('M', x, 1.2), ('Q', x - 0.05, 0.7, x + 0.02, 0.25)], None, '#a4532e', 0.06, op=0.55)
    if dying or wreck:
        # cracks, smoke-black scorch and a split plate
        p.path([('M', 0.2, 1.75), ('L', 0.05, 1.2), ('L', 0.3, 0.8), ('L', 0.1, 0.3)], None, '#0c1116', 0.06)
        p.path([('M', -0.3, 0.9), ('Q', 0.4, 1.2, 1.1, 0.7), ('Q', 0.6, 0.3, -0.3, 0.9), ('Z',)], '#1c1f22', None, op=0.6)
        if dying:
            n = int(mode[-1])
            for k in range(3 + n):
                a = (k * 2.1 + n) % (2 * math.pi)
                cx, cy = 0.4 * math.cos(a) + (n - 2) * 0.3, 1.0 + 0.6 * math.sin(a)
                p.circle(cx, cy, 0.22, '#ffd27a90')
                p.circle(cx, cy, 0.1, '#fff1c0')
    p.frame(-3.0, -1.6, 3.0, 3.5)
    return p.save(root)

def missile_pic(root, name, flame):
    p = Pic(name)
    # vertical, nose up; after its turn it lies nose to the left
    p.path([('M', -0.12, -0.3), ('L', -0.12, 0.2), ('Q', -0.12, 0.42, 0, 0.48), ('Q', 0.12, 0.42, 0.12, 0.2), ('L', 0.12, -0.3), ('Z',)],
           p.grad(-0.12, 0, 0.12, 0, [(0, '#8e9aa7'), (0.45, '#e6ecf0'), (1, '#6b7782')]), OUT, 0.035)
    p.path([('M', -0.12, 0.2), ('Q', -0.12, 0.42, 0, 0.48), ('Q', 0.12, 0.42, 0.12, 0.2), ('Z',)], ACC, OUT, 0.03)
    p.rect(-0.12, -0.05, 0.24, 0.06, ACC)
    for s in (-1, 1):
        p.path([('M', s * 0.12, -0.1), ('L', s * 0.24, -0.32), ('L', s * 0.12, -0.3), ('Z',)], '#4a5a66', OUT, 0.025)
    L = 0.32 if flame == 1 else 0.24
    p.path([('M', -0.08, -0.3), ('Q', -0.1, -0.3 - L * 0.6, 0, -0.3 - L), ('Q', 0.1, -0.3 - L * 0.6, 0.08, -0.3), ('Z',)], '#ffb347', None)
    p.path([('M', -0.04, -0.3), ('Q', -0.05, -0.3 - L * 0.4, 0, -0.3 - L * 0.6), ('Q', 0.05, -0.3 - L * 0.4, 0.04, -0.3), ('Z',)], '#fff4c0', None)
    p.circle(0, 0.0, 0.3, '#ff2d7a30')
    return p.save(root)

def all_boss(root):
    boss_pic(root, 'Ocean/BossIdle', 'idle', 0)
    boss_pic(root, 'Ocean/BossIdle2', 'idle', 1)
    boss_pic(root, 'Ocean/BossAttack1', 'attack', 0)
    boss_pic(root, 'Ocean/BossAttack2', 'attack', 1)
    for n in (1, 2, 3): boss_pic(root, 'Ocean/BossDying%d' % n, 'dying%d' % n)
    boss_pic(root, 'Ocean/BossWreck', 'wreck')
    missile_pic(root, 'Ocean/Missile1', 1)
    missile_pic(root, 'Ocean/Missile2', 2)
    anim('Ocean/Boss', {'parameters': {'Activated': 'bool', 'Death': 'trigger', 'Attacking': 'bool'}, 'initial': 'Idle',
        'states': [{'name': 'Idle', 'frames': ['Ocean/BossIdle', 'Ocean/BossIdle2'], 'frameRate': 1.5, 'loop': True},
                   {'name': 'Alert', 'frames': ['Ocean/BossIdle', 'Ocean/BossIdle2'], 'frameRate': 4, 'loop': True},
                   {'name': 'Launch', 'frames': ['Ocean/BossAttack1', 'Ocean/BossAttack2'], 'frameRate': 8, 'loop': True},
                   {'name': 'Dying', 'frames': ['Ocean/BossDying1', 'Ocean/BossDying2', 'Ocean/BossDying3', 'Ocean/BossDying2'], 'frameRate': 16, 'loop': True,
                    'duration': 1.5, 'next': 'Wreck'},
                   {'name': 'Wreck', 'picture': 'Ocean/BossWreck', 'tint': [0.8, 0.8, 0.82, 1]}],
        'transitions': [{'from': 'any', 'to': 'Dying', 'when': [{'param': 'Death'}]},
                        {'from': ['Idle', 'Alert'], 'to': 'Launch', 'when': [{'param': 'Attacking', 'is': True}]},
                        {'from': 'Launch', 'to': 'Alert', 'when': [{'param': 'Attacking', 'is': False}]},
                        {'from': 'Idle', 'to': 'Alert', 'when': [{'param': 'Activated', 'is': True}]}]})
    anim('Ocean/Missile', {'states': [{'name': 'Fly', 'frames': ['Ocean/Missile1', 'Ocean/Missile2'], 'frameRate': 14, 'loop': True}]})
    # the missile: on its own layer (11), which the boss's (12) ignores, so that it never hurts the boss
    template('Ocean/BossMissile', {'layer': 11, 'components': [
        {'type': 'Rigidbody2D', 'mass': 0.2, 'gravityScale': 0, 'constraints': {'freezeRotation': True}},
        circle(0.2, None, trigger=True), {'type': 'Damage', 'damage': 20, 'source': 'Missile'},
        sprite('Ocean/Missile1', 23), {'type': 'Animator', 'controller': 'Ocean/Missile'},
        {'type': 'OceanBossMissles', 'speed': 8, 'incomingfx': '@root/Incoming'}],
        'id': 'root',
        'children': [obj('Incoming', comps=[{'type': 'AudioSource', 'clip': 'Ocean/MissileIncoming', 'group': 'SFX', 'volume': 0.8}])]})
    burst = lambda col, n=10: {'type': 'ParticleEmitter', 'count': n, 'speed': 3.0, 'speedJitter': 0.5, 'direction': 90, 'spread': 50, 'gravity': 2,
                               'lifetime': 0.45, 'startColor': col, 'endColor': [1, 0.4, 0.3, 0], 'startSize': 0.12, 'endSize': 0.04}
    template('Ocean/Boss', {'id': 'boss', 'layer': 12, 'components': [
        sprite('Ocean/BossIdle', 12), {'type': 'Animator', 'controller': 'Ocean/Boss'},
        box((3.6, 2.6), (-0.1, 1.3), trigger=True),
        {'type': 'OceanBoss', 'maxHealth': 1000, 'id': 'Ocean Boss', 'uibacking': 'Ocean/BossHealthBack', 'uihealth': 'Ocean/BossHealthFill',
         'uiframe': '#c8f0ffcc', 'uiicon': 'UiIconBoss', 'uiname': 'Iron Leviathan',
         'particles': '@boss/Explosion', 'deathfx': '@boss/Sounds/Death', 'unlockedPowerup': 'DoubleJump',
         'Missles': 'Ocean/BossMissile', 'Misslespawn': ['@boss/TubeFore', '@boss/TubeAft'], 'bossoffset': 2.0,
         'risefx': '@boss/Sounds/Rise', 'sinkfx': '@boss/Sounds/Sink', 'splash': '@boss/Splash',
         'deathbursts': ['@boss/Debris', '@boss/Sparks', '@boss/Steam']},
        {'type': 'ShotCollision'}],
        'children': [
            obj('TubeFore', (-0.55, 3.05, 0), [burst('#ffd0a0'), {'type': 'AudioSource', 'clip': 'Ocean/BossLaunch', 'group': 'SFX', 'volume': 0.85}]),
            obj('TubeAft', (0.35, 3.05, 0), [burst('#ffd0a0'), {'type': 'AudioSource', 'clip': 'Ocean/BossLaunch', 'group': 'SFX', 'volume': 0.85}]),
            obj('Splash', (-0.2, 0.6, 0), [{'type': 'ParticleEmitter', 'count': 40, 'speed': 4.0, 'speedJitter': 0.6, 'direction': 90, 'spread': 140, 'gravity': 9,
                                            'lifetime': 0.9, 'lifetimeJitter': 0.3, 'startColor': '#f4fbff', 'endColor': [0.55, 0.85, 0.95, 0], 'startSize': 0.16, 'endSize': 0.05}]),
            obj('Explosion', (-0.2, 1.2, 0), [{'type': 'ParticleEmitter', 'count': 70, 'speed': 5.5, 'speedJitter': 0.7, 'gravity': 3, 'lifetime': 1.1, 'lifetimeJitter': 0.4,
                                               'startColor': '#ffd27a', 'endColor': [1, 0.3, 0.25, 0], 'startSize': 0.38, 'endSize': 0.06}]),
            obj('Debris', (0.5, 1.6, 0), [{'type': 'ParticleEmitter', 'count': 26, 'speed': 4.5, 'speedJitter': 0.6, 'direction': 90, 'spread': 150, 'gravity': 10,
                                           'lifetime': 1.3, 'lifetimeJitter': 0.3, 'startColor': '#3c5466', 'endColor': [0.12, 0.18, 0.22, 0.6], 'startSize': 0.24, 'endSize': 0.2}]),
            obj('Sparks', (-1.2, 1.0, 0), [{'type': 'ParticleEmitter', 'count': 40, 'speed': 6, 'speedJitter': 0.7, 'gravity': 6, 'lifetime': 0.7, 'lifetimeJitter': 0.5,
                                            'startColor': '#ffe86a', 'endColor': [1, 0.3, 0.35, 0], 'startSize': 0.12, 'endSize': 0.03}]),
            obj('Steam', (0.2, 1.8, 0), [{'type': 'ParticleEmitter', 'count': 30, 'speed': 1.4, 'speedJitter': 0.6, 'direction': 90, 'spread': 80, 'gravity': -1.5,
                                          'lifetime': 1.8, 'lifetimeJitter': 0.4, 'startColor': [0.92, 0.96, 1, 0.75], 'endColor': [0.8, 0.88, 0.95, 0], 'startSize': 0.35, 'endSize': 0.9}]),
            obj('Sounds', children=[audio('Death', 'Ocean/BossDeath', 1.0), audio('Rise', 'Ocean/BossRise', 0.9), audio('Sink', 'Ocean/BossSink', 0.8)])]})

def boss_child(x):
    # in the water ahead of the lead-up: its waterline below the reef flat's edge
    return {'name': 'OceanBoss', 'template': 'Ocean/Boss', 'position': [x, -2.2, 0]}

def attack_trigger(x, y):
    return obj('MissleAttack@%g' % x, (x, y + 1, 0), [box((0.2, 2), None, trigger=True), {'type': 'MissleAttack'}])
