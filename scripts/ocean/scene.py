# The scene "Ocean", made from the Jungle's rig with the Ocean's own content.
import json, copy
import tmpl
from tmpl import obj, sprite, box

def find(objs, name):
    for o in objs:
        if o['name'] == name: return o
    raise KeyError(name)

def comp(o, t):
    for c in o.get('components', []):
        if c['type'] == t: return c
    raise KeyError(t)

def child(o, name):
    for c in o.get('children', []):
        if c['name'] == name: return c
    raise KeyError(name)

def thread(name, tid, count, last, subs):
    return {'name': name, 'id': tid, 'components': [{'type': 'MainThread', 'weavecount': count, 'lastLocation': last, 'subthreads': ['@%s%d' % (tid, i) for i in range(len(subs))]}],
            'children': [obj(n, comps=[{'type': 'RandomMinThread', 'prefabs': pf, 'min': mn}], id='%s%d' % (tid, i)) for i, (n, pf, mn) in enumerate(subs)]}

def build(root, boss_location):
    j = json.load(open(root + '/assets/scenes/Jungle.json'))
    s = copy.deepcopy(j)
    s['settings']['background'] = '#7ccdf0'
    objs = s['objects']
    lm = comp(find(objs, 'Level'), 'LevelManager')
    lm['LevelID'] = 'Ocean'
    # The range indicators where the human bot found the Ocean fair (as the Desert's): harpoons,
    # cannon balls and barrels set off inside the view, with half a second of warning.
    reach = [8.3, 7.5, 6, 4, 3.5, -0.5]
    def indicators(os_):
        for o in os_:
            if o.get('tag') == 'RangeIndicator' and o['name'].startswith('RangeIndicator'):
                o['position'][0] = reach[int(o['name'][len('RangeIndicator'):])]
            indicators(o.get('children', []))
    indicators(objs)
    lm['BossLocation'] = boss_location
    lm['pauseSprite'] = 'Ocean/Pause'
    lm['enemies'] = ['Soldier Bot', 'Drone', 'Canon', 'Forklift', 'Heavy']
    lm['pausebuttonstyle']['backgroundColor'] = [0, 0.05, 0.1, 0.35]
    find(objs, 'BossLocation')['position'] = [boss_location, 0, 0]
    cam = find(objs, 'Main Camera')
    comp(child(cam, 'Sky'), 'SpriteRenderer')['picture'] = 'Ocean/Sky'
    sun = child(cam, 'Sun')
    sun['position'] = [5.4, 3.0, 10]
    comp(sun, 'SpriteRenderer')['picture'] = 'Ocean/Sun'
    cam['children'] = [c for c in cam['children'] if c['name'] != 'Swamp']
    # player: the runner of every level, with the Ocean's bar, shot and sounds
    pl = find(objs, 'Player')
    pc = comp(pl, 'PlayerCharacter')
    pc['uibacking'] = 'Ocean/HealthBack'; pc['uihealth'] = 'Ocean/HealthFill'
    comp(pl, 'PlayerCharacterControl')['ShotPrefab'] = 'Ocean/Shot'
    snd = child(pl, 'Sounds')
    for n, clip in [('Land', 'Ocean/PlayerLand'), ('Death', 'Ocean/PlayerDeath'), ('Hurt', 'Ocean/PlayerHurt'), ('Shot', 'Ocean/PlayerShot')]:
        comp(child(snd, n), 'AudioSource')['clip'] = clip
    burst = comp(child(pl, 'DeathBurst'), 'ParticleEmitter')
    burst['startColor'] = '#ff8a1e'
    # the powerup count's pill shows the Ocean's powerup drop
    def each(os_):
        for o in os_:
            yield o
            yield from each(o.get('children', []))
    for o in each(objs):
        for c in o.get('components', []):
            if c['type'] == 'UIImage' and c.get('picture') == 'JunglePowerupDrop':
                c['picture'] = 'Ocean/PowerupDrop'
    # the threads
    comp(find(objs, 'World Weaver'), 'WorldWeaver')['threads'] = ['@ground', '@far', '@clouds', '@waves', '@sea']
    g = find(objs, 'Platform Thread')
    gt = comp(g, 'MainThread')
    gt['weavecount'] = 7
    gt['lastLocation'] = [-10, 0, 0]
    gt['activeIndex'] = 0
    O = lambda n: 'Ocean/' + n
    g['children'] = [
        obj('Docks', comps=[{'type': 'MinMaxThread', 'startingprefab': O('DocksStart'), 'endingprefab': O('DocksEnd'),
                             'middleprefabs': [O(n) for n in ['DocksFlat', 'DocksGap', 'DocksCrates', 'DocksCrane', 'DocksPlanks', 'DocksGapSmall']], 'min': 2, 'max': 5}], id='g0'),
        obj('Reef', comps=[{'type': 'RandomMinThread', 'prefabs': [O(n) for n in ['ReefIsland', 'ReefRocks', 'ReefArch', 'ReefSandbar', 'ReefClams', 'ReefWreckGate']], 'min': 3}], id='g1'),
        obj('Floats', comps=[{'type': 'MinMaxThread', 'startingprefab': O('FloatsStart'), 'endingprefab': O('FloatsEnd'),
                              'middleprefabs': [O(n) for n in ['FloatsPontoons', 'FloatsRafts', 'FloatsBuoys', 'FloatsBarge', 'FloatsGap']], 'min': 1, 'max': 4}], id='g2'),
        obj('Wrecks', comps=[{'type': 'RandomMinThread', 'prefabs': [O(n) for n in ['WreckDeck', 'WreckHull', 'WreckGap', 'WreckCannons', 'WreckExit']], 'min': 2}], id='g3'),
        obj('Boss Run', comps=[{'type': 'BossThread', 'leadups': [O('BossLeadup%d' % i) for i in range(4)],
                                'prefabs': [O('BossReef'), O('BossReefRocks'), O('BossReef')]}], id='g4'),
    ]
    # background chains (replace the Jungle's four)
    keep = [o for o in objs if o['name'] not in ('Far Hills Thread', 'Cloud Thread', 'Tree Line Thread', 'Near Trees Thread')]
    at = keep.index(g) + 1
    bg = [
        thread('Far Sea Thread', 'far', 3, [-60, 2, 40], [('Calm', [O('BgFar0'), O('BgFar1')], 2), ('Storm', [O('BgFarStorm0'), O('BgFarStorm1')], 1)]),
        thread('Cloud Thread', 'clouds', 3, [-40, 2, 23.3333], [('Calm', [O('BgCloud0'), O('BgCloud1')], 2), ('Storm', [O('BgCloudStorm0'), O('BgCloudStorm1')], 1)]),
        thread('Waves Thread', 'waves', 4, [-30, 2, 15], [('Calm', [O('BgWaves0'), O('BgWaves1')], 2), ('Storm', [O('BgWavesStorm0'), O('BgWavesStorm1')], 1)]),
        thread('Sea Thread', 'sea', 4, [-20, 0, 0], [('Sea', [O('SeaFront')], 1)]),
    ]
    keep[at:at] = bg
    s['objects'] = objs = keep
    # music
    mus = find(objs, 'Music')
    names = {'Calm': 'Ocean/MusicCalm', 'GrooveIn': 'Ocean/MusicSwellIn', 'Groove': 'Ocean/MusicSwell', 'DriveIn': 'Ocean/MusicTideIn',
             'Drive': 'Ocean/MusicTide', 'BossIn': 'Ocean/MusicBossIn', 'Boss': 'Ocean/MusicBoss'}
    newnames = {'Calm': 'Calm', 'GrooveIn': 'SwellIn', 'Groove': 'Swell', 'DriveIn': 'TideIn', 'Drive': 'Tide', 'BossIn': 'BossIn', 'Boss': 'Boss'}
    for c in mus['children']:
        comp(c, 'AudioSource')['clip'] = names[c['name']]
        c['name'] = newnames[c['name']]
    for st in comp(mus, 'MusicManager')['states']:
        for k in ('loopTrack', 'transitionTrack'):
            if k in st:
                old = st[k].split('/')[-1]
                st[k] = '@music/' + newnames[old]
    # panels in the sea's colours
    for name in ('DeathPanel', 'PausePanel'):
        panel = find(objs, name)
        comp(panel, 'UIPanel')['color'] = [0.01, 0.03, 0.06, 0.55]
        frame = comp(child(panel, 'Frame'), 'UIPanel')
        frame['color'] = [0.03, 0.09, 0.14, 0.93]
        frame['borderColor'] = '#bfe8f0aa'
    dp = find(objs, 'DeathPanel')
    comp(child(dp, 'Badge'), 'UIImage')['picture'] = 'Ocean/ShellBadge'
    comp(child(dp, 'Badge'), 'UIImage')['rect'] = [0, -262, 200, 60]
    comp(child(dp, 'Title'), 'UIText')['text'] = 'The sea got you'
    comp(child(dp, 'Hint'), 'UIText')['textColor'] = '#cdeff5'
    comp(child(dp, 'Restart'), 'InitScene')['level'] = 'Ocean'
    comp(child(dp, 'Restart'), 'UIButton')['color'] = '#137a8af0'
    comp(child(dp, 'Menu'), 'UIButton')['color'] = '#2f4858f0'
    pp = find(objs, 'PausePanel')
    comp(child(pp, 'LeftHanded'), 'UIToggle')['color'] = '#24485a'
    comp(child(pp, 'Restart'), 'InitScene')['level'] = 'Ocean'
    comp(child(pp, 'Resume'), 'UIButton')['color'] = '#137a8af0'
    for n in ('Restart', 'Achievements', 'Leaderboards', 'Menu'):
        comp(child(pp, n), 'UIButton')['color'] = '#2f4858f0'
    for n in ('MusicSlider', 'SfxSlider'):
        comp(child(pp, n), 'UISlider')['fillColor'] = '#4fd8d0'
    for n in ('Help', 'HelpLeft'):
        comp(child(pp, n), 'UIText')['textColor'] = '#cdeff5'
    tmpl.write('assets/scenes/Ocean.json', s)
