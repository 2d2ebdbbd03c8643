# Enemies, hazards, drops, shots and the background chains' pieces, with their animations.
from tmpl import *

H = 'Ocean/HealthDrop'; P = 'Ocean/PowerupDrop'

def drops_of(h, p):
    return [{'droprate': h, 'drop': H}, {'droprate': p, 'drop': P}]

def sounds(*pairs):
    return obj('Sounds', children=[audio(n, c, v) for (n, c, v) in pairs])

def all_actors():
    # ------------------------------------------------------------ enemies
    template('Ocean/Marine', {'id': 'root', 'components': [sprite('Ocean/MarineIdle', 8), {'type': 'Animator', 'controller': 'Ocean/Marine'}],
        'children': [
            obj('Body', comps=[box((0.62, 1.5), (0, 0.78), trigger=True),
                {'type': 'nme', 'health': 20, 'achievementIdentifier': 'Soldier Bot', 'drops': drops_of(0.25, 0.08), 'ShotSpawn': '@root/ShotSpawn',
                 'DropRate': 0.25, 'powerupDrop': P, 'deathSFX': '@root/Sounds/Death', 'shot': 'Ocean/Harpoon', 'shotspeed': 7, 'shotSFX': '@root/Sounds/Shot'},
                {'type': 'Damage', 'damage': 10, 'source': 'Soldier Bot'}]),
            obj('ShotSpawn', (-1.0, 0.64, 0)),
            sounds(('Shot', 'Ocean/HarpoonShot', 0.8), ('Death', 'Ocean/EnemyDeath', 0.9))]})
    anim('Ocean/Marine', {'parameters': {'Attack': 'bool', 'Death': 'trigger'},
        'states': [{'name': 'Idle', 'picture': 'Ocean/MarineIdle'}, {'name': 'Shoot', 'picture': 'Ocean/MarineShoot'},
                   {'name': 'Dead', 'picture': 'Ocean/MarineDead', 'tint': [0.85, 0.85, 0.85, 1], 'loop': False}],
        'transitions': [{'from': 'any', 'to': 'Dead', 'when': [{'param': 'Death'}]},
                        {'from': 'Idle', 'to': 'Shoot', 'when': [{'param': 'Attack', 'is': True}]},
                        {'from': 'Shoot', 'to': 'Idle', 'when': [{'param': 'Attack', 'is': False}], 'exitTime': 0.25}]})
    template('Ocean/GullDrone', {'id': 'root', 'components': [sprite('Ocean/GullDroneIdle1', 9), {'type': 'Animator', 'controller': 'Ocean/GullDrone'}],
        'children': [
            obj('Body', comps=[box((0.9, 0.5), None, trigger=True),
                {'type': 'nme', 'health': 10, 'achievementIdentifier': 'Drone', 'drops': drops_of(0.2, 0.08), 'ShotSpawn': '@root/ShotSpawn',
                 'DropRate': 0.2, 'powerupDrop': P, 'deathSFX': '@root/Sounds/Death', 'shot': 'Ocean/DroneBolt', 'shotspeed': 6, 'shotSFX': '@root/Sounds/Shot'},
                {'type': 'Damage', 'damage': 10, 'source': 'Drone'}]),
            obj('ShotSpawn', (-0.3, -0.2, 0)),
            sounds(('Shot', 'Ocean/DroneShot', 0.8), ('Death', 'Ocean/EnemyDeath', 0.9))]})
    anim('Ocean/GullDrone', {'parameters': {'Attack': 'bool', 'Death': 'trigger'},
        'states': [{'name': 'Idle', 'frames': ['Ocean/GullDroneIdle1', 'Ocean/GullDroneIdle2'], 'frameRate': 6},
                   {'name': 'Shoot', 'picture': 'Ocean/GullDroneShoot'},
                   {'name': 'Dead', 'picture': 'Ocean/GullDroneDead', 'tint': [0.85, 0.85, 0.85, 1], 'loop': False}],
        'transitions': [{'from': 'any', 'to': 'Dead', 'when': [{'param': 'Death'}]},
                        {'from': 'Idle', 'to': 'Shoot', 'when': [{'param': 'Attack', 'is': True}]},
                        {'from': 'Shoot', 'to': 'Idle', 'when': [{'param': 'Attack', 'is': False}], 'exitTime': 0.25}]})
    template('Ocean/DeckCanon', {'id': 'root', 'components': [sprite('Ocean/DeckCanonIdle', 8), {'type': 'Animator', 'controller': 'Ocean/DeckCanon'}],
        'children': [
            obj('Body', comps=[box((1.1, 1.0), (0, 0.5), trigger=True),
                {'type': 'nme', 'health': 40, 'achievementIdentifier': 'Canon', 'drops': drops_of(0.35, 0.08), 'ShotSpawn': '@root/ShotSpawn',
                 'DropRate': 0.35, 'powerupDrop': P, 'deathSFX': '@root/Sounds/Death', 'shot': 'Ocean/CanonBall', 'shotspeed': 5, 'shotSFX': '@root/Sounds/Shot'},
                {'type': 'Damage', 'damage': 10, 'source': 'Canon'}]),
            obj('ShotSpawn', (-1.25, 0.7, 0)),
            sounds(('Shot', 'Ocean/CanonShot', 0.8), ('Death', 'Ocean/EnemyDeath', 0.9))]})
    anim('Ocean/DeckCanon', {'parameters': {'Attack': 'bool', 'Death': 'trigger'},
        'states': [{'name': 'Idle', 'picture': 'Ocean/DeckCanonIdle'}, {'name': 'Shoot', 'picture': 'Ocean/DeckCanonShoot'},
                   {'name': 'Dead', 'picture': 'Ocean/DeckCanonDead', 'tint': [0.85, 0.85, 0.85, 1], 'loop': False}],
        'transitions': [{'from': 'any', 'to': 'Dead', 'when': [{'param': 'Death'}]},
                        {'from': 'Idle', 'to': 'Shoot', 'when': [{'param': 'Attack', 'is': True}]},
                        {'from': 'Shoot', 'to': 'Idle', 'when': [{'param': 'Attack', 'is': False}], 'exitTime': 0.25}]})
    template('Ocean/Forklift', {'id': 'root', 'layer': 9, 'components': [
            {'type': 'Rigidbody2D', 'mass': 3, 'constraints': {'freezeRotation': True}},
            box((1.5, 1.3), (-0.1, 0.65), friction=0.04), {'type': 'ignorecollision'},
            sprite('Ocean/ForkliftIdle', 8), {'type': 'Animator', 'controller': 'Ocean/Forklift'}],
        'children': [
            obj('Body', comps=[box((1.7, 1.6), (-0.25, 0.8), trigger=True),
                {'type': 'MeleNME', 'health': 30, 'achievementIdentifier': 'Forklift', 'drops': drops_of(0.3, 0.08), 'ShotSpawn': '@root/ShotSpawn',
                 'DropRate': 0.3, 'powerupDrop': P, 'deathSFX': '@root/Sounds/Death', 'speed': 6, 'attackSFX': '@root/Sounds/Attack', 'movement': True, 'trigger': 2},
                {'type': 'Damage', 'damage': 20, 'source': 'Forklift'}]),
            obj('ShotSpawn', (0, 1.2, 0)),
            sounds(('Attack', 'Ocean/ForkliftCharge', 0.8), ('Death', 'Ocean/EnemyDeath', 0.9))]})
    anim('Ocean/Forklift', {'parameters': {'Attack': 'trigger', 'Death': 'trigger'},
        'states': [{'name': 'Idle', 'picture': 'Ocean/ForkliftIdle'}, {'name': 'Charge', 'frames': ['Ocean/ForkliftCharge', 'Ocean/ForkliftIdle'], 'frameRate': 8},
                   {'name': 'Dead', 'picture': 'Ocean/ForkliftDead', 'tint': [0.85, 0.85, 0.85, 1], 'loop': False}],
        'transitions': [{'from': 'any', 'to': 'Dead', 'when': [{'param': 'Death'}]}, {'from': 'Idle', 'to': 'Charge', 'when': [{'param': 'Attack'}]}]})
    template('Ocean/Crab', {'id': 'root', 'components': [sprite('Ocean/CrabIdle', 8), {'type': 'Animator', 'controller': 'Ocean/Crab'}],
        'children': [
            obj('Body', comps=[box((1.6, 1.55), (-0.15, 0.78), trigger=True),
                {'type': 'MeleNME', 'health': 50, 'achievementIdentifier': 'Heavy', 'drops': drops_of(0.5, 0.12), 'ShotSpawn': '@root/ShotSpawn',
                 'DropRate': 0.5, 'powerupDrop': P, 'deathSFX': '@root/Sounds/Death', 'speed': 0, 'attackSFX': '@root/Sounds/Attack', 'movement': False, 'trigger': 3},
                {'type': 'Damage', 'damage': 15, 'source': 'Heavy'}, {'type': 'PushPlayer'}]),
            obj('ShotSpawn', (0, 1.2, 0)),
            sounds(('Attack', 'Ocean/CrabSnap', 0.9), ('Death', 'Ocean/EnemyDeath', 1.0))]})
    anim('Ocean/Crab', {'parameters': {'Attack': 'trigger', 'Death': 'trigger'},
        'states': [{'name': 'Idle', 'picture': 'Ocean/CrabIdle'}, {'name': 'Snap', 'picture': 'Ocean/CrabAttack', 'duration': 0.6, 'next': 'Idle'},
                   {'name': 'Dead', 'picture': 'Ocean/CrabDead', 'tint': [0.85, 0.85, 0.85, 1], 'loop': False}],
        'transitions': [{'from': 'any', 'to': 'Dead', 'when': [{'param': 'Death'}]}, {'from': 'Idle', 'to': 'Snap', 'when': [{'param': 'Attack'}]}]})
    # ------------------------------------------------------------ shots
    def shot(name, pic, radius, dmg, tag='EnemyShot', src='Enemy Shot', order_=24):
        template(name, {'tag': tag, 'components': [
            {'type': 'Rigidbody2D', 'mass': 0.1, 'gravityScale': 0, 'constraints': {'freezeRotation': True}},
            circle(radius, None, trigger=True), {'type': 'Damage', 'damage': dmg, 'source': src}, sprite(pic, order_)]})
    shot('Ocean/Shot', 'Ocean/PlayerShot', 0.14, 10, tag='Shot', src='Shot', order_=25)
    shot('Ocean/Harpoon', 'Ocean/Harpoon', 0.13, 10)
    shot('Ocean/DroneBolt', 'Ocean/DroneBolt', 0.12, 10)
    shot('Ocean/CanonBall', 'Ocean/CanonBall', 0.22, 15)
    # ------------------------------------------------------------ drops
    template(H, {'components': [sprite('Ocean/HealthDrop', 15), {'type': 'AudioSource', 'clip': 'Ocean/DropChime', 'group': 'SFX', 'volume': 1, 'playOnAwake': True}],
                 'children': [obj('Pickup', comps=[circle(0.45, None, trigger=True), {'type': 'Damage', 'damage': -25, 'source': 'Health'}], tag='HealthDrop')]})
    template(P, {'components': [sprite('Ocean/PowerupDrop', 15), {'type': 'AudioSource', 'clip': 'Ocean/PowerChime', 'group': 'SFX', 'volume': 1, 'playOnAwake': True}],
                 'children': [obj('Pickup', comps=[circle(0.45, None, trigger=True), {'type': 'Damage', 'damage': 0, 'source': 'Powerup'}], tag='Powerup')]})
    # ------------------------------------------------------------ hazards
    template('Ocean/Urchins', {'components': [box((1.0, 0.8), (0, 0.4), trigger=True), sprite('Ocean/UrchinsIntact', 6),
        {'type': 'Animator', 'controller': 'Ocean/Urchins'}, {'type': 'DestructableEnvironment', 'health': 30}, {'type': 'Damage', 'damage': 15, 'source': 'Urchins'}]})
    anim('Ocean/Urchins', {'parameters': {'health': {'type': 'float', 'default': 30}},
        'states': [{'name': 'Intact', 'picture': 'Ocean/UrchinsIntact'}, {'name': 'Damaged', 'picture': 'Ocean/UrchinsDamaged'},
                   {'name': 'Broken', 'picture': 'Ocean/UrchinsBroken', 'boxCollider': {'size': [0.02, 0.02], 'offset': [0, -5]}}],
        'transitions': [{'from': ['Intact', 'Damaged'], 'to': 'Broken', 'when': [{'param': 'health', 'less': 1}]},
                        {'from': 'Intact', 'to': 'Damaged', 'when': [{'param': 'health', 'less': 20}]}]})
    template('Ocean/Clam', {'components': [box((0.9, 0.35), (0, 0.17), trigger=True), sprite('Ocean/ClamOpen', 6),
        {'type': 'Animator', 'controller': 'Ocean/Clam'}, {'type': 'bearTrap'}, {'type': 'Damage', 'damage': 15, 'source': 'Clam'}],
        'children': [obj('Snap', comps=[{'type': 'AudioSource', 'clip': 'Ocean/ClamSnap', 'group': 'SFX', 'volume': 0.8}])]})
    anim('Ocean/Clam', {'parameters': {'Triggered': 'trigger'},
        'states': [{'name': 'Open', 'picture': 'Ocean/ClamOpen'}, {'name': 'Shut', 'picture': 'Ocean/ClamShut', 'duration': 1.5, 'next': 'Open'}],
        'transitions': [{'from': 'Open', 'to': 'Shut', 'when': [{'param': 'Triggered'}]}, {'from': 'Shut', 'to': 'Shut', 'when': [{'param': 'Triggered'}]}]})
    template('Ocean/BarrelTrap', {'layer': 9, 'components': [
        {'type': 'Rigidbody2D', 'mass': 5, 'constraints': {'freezePositionX': True, 'freezePositionY': True, 'freezeRotation': True}},
        circle(0.35, None, friction=0.5), {'type': 'ignorecollision'}, sprite('Ocean/Barrel', 7), {'type': 'LogProjectileTrap'}],
        'children': [obj('Hit', comps=[circle(0.34, None, trigger=True), {'type': 'Damage', 'damage': 15, 'source': 'Barrel'}])]})
    template('Ocean/RollingMine', {'layer': 9, 'components': [
        {'type': 'Rigidbody2D', 'mass': 4}, circle(0.42, None, friction=0.6), {'type': 'ignorecollision'}, sprite('Ocean/Mine', 7),
        {'type': 'MovingEnemy', 'speed': 5, 'trigger': 1}],
        'children': [obj('Hit', comps=[circle(0.46, None, trigger=True), {'type': 'Damage', 'damage': 20, 'source': 'Mine'}])]})
    template('Ocean/CargoHook', {'layer': 9, 'components': [
        {'type': 'Rigidbody2D', 'mass': 1, 'constraints': {'freezePositionX': True, 'freezePositionY': True, 'freezeRotation': True}},
        box((0.5, 1.0), (0, -0.5)), {'type': 'ignorecollision'}, sprite('Ocean/CargoHook', 6), {'type': 'vinescirpt'}],
        'children': [obj('Hit', comps=[box((0.6, 1.0), (0, -0.5), trigger=True), {'type': 'Damage', 'damage': 10, 'source': 'Cargo'}])]})
    template('Ocean/Crane', {'components': [box((0.7, 0.7), (-1.9, 2.95), trigger=True), sprite('Ocean/CraneIdle', -9),
        {'type': 'Animator', 'controller': 'Ocean/Crane'}, {'type': 'treeWithSaw'}, {'type': 'Damage', 'damage': 20, 'source': 'Wrecking Float'}]})
    anim('Ocean/Crane', {'parameters': {'Attack': 'trigger'},
        'states': [{'name': 'Idle', 'picture': 'Ocean/CraneIdle'},
                   {'name': 'Swing', 'picture': 'Ocean/CraneSwing', 'boxCollider': {'offset': [-1.9, 1.32]}, 'duration': 2, 'next': 'Idle'}],
        'transitions': [{'from': 'Idle', 'to': 'Swing', 'when': [{'param': 'Attack'}]}]})

def bg_piece(name, pic, z, width, look_y, order_, cloud=False):
    f = 10.0 / (z + 10)
    comps = [{'type': 'BackgroundElement', 'nextlocation': '@root/Next'}, {'type': 'ParallaxingObject'}]
    # the trigger the clean-up volumes see, at the piece's right end (in the piece's own units)
    comps.append(box((1 / f * 0.2, 1 / f * 0.2), (width - 0.5 / f * 0.2, 11 if cloud else look_y - 4 / f), trigger=True))
    d = {'id': 'root', 'components': comps,
         'children': [obj('Next', (width, 0, 0)), obj('Look', (0, look_y, 0), [sprite(pic, order_)])]}
    if cloud: d['tag'] = 'Cloud'
    template(name, d)

def all_backgrounds():
    # far sea: z 40 (a fifth of the speed), 100 wide (20 drawn)
    for i in range(2):
        bg_piece('Ocean/BgFar%d' % i, 'Ocean/FarSea%d' % i, 40, 100, 0, -90)
        bg_piece('Ocean/BgFarStorm%d' % i, 'Ocean/FarStorm%d' % i, 40, 100, 0, -90)
        bg_piece('Ocean/BgWaves%d' % i, 'Ocean/Waves%d' % i, 15, 50, 0, -70)
        bg_piece('Ocean/BgWavesStorm%d' % i, 'Ocean/StormWaves%d' % i, 15, 50, 0, -70)
        bg_piece('Ocean/BgCloud%d' % i, 'Ocean/Cloud%d' % i, 23.3333, 66.6667, 0, -85, cloud=True)
        bg_piece('Ocean/BgCloudStorm%d' % i, 'Ocean/StormCloud%d' % i, 23.3333, 66.6667, 0, -85, cloud=True)
    # the sea in front of the play (no parallax): its clean-up trigger at its right end
    template('Ocean/SeaFront', {'id': 'root', 'components': [{'type': 'BackgroundElement', 'nextlocation': '@root/Next'}, box((0.5, 0.5), (23.6, -4), trigger=True)],
        'children': [obj('Next', (24, 0, 0)), obj('Look', (0, 0, 0), [sprite('Ocean/SeaFront', 30)])]})
