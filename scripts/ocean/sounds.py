# The Ocean's sound effects and its music (assets/sounds/Ocean/), as synthesis descriptions.
from tmpl import sound

def fx(name, **kw):
    d = dict(kw)
    d['kind'] = 'effect'
    sound(name, d)

def env(a, d, s, r):
    return {'attack': a, 'decay': d, 'sustain': s, 'release': r}

def all_sounds():
    # peaks (dBFS): the runner's own sounds loudest, the enemies' and the world's below them
    fx('Ocean/PlayerLand', waveform='noise', pitch=190, duration=0.09, lowpass=600, seed=4, envelope=env(0.001, 0.05, 0.2, 0.03), volume=0.45, peak=-9)
    fx('Ocean/PlayerShot', waveform='square', duty=0.3, pitch=[1650, 900], duration=0.08, envelope=env(0.001, 0.025, 0.1, 0.035), volume=0.28, peak=-2)
    fx('Ocean/PlayerHurt', waveform='saw', pitch=[600, 210], duration=0.2, lowpass=2300, envelope=env(0.002, 0.06, 0.22, 0.07), volume=0.35, peak=-1.5)
    fx('Ocean/PlayerDeath', waveform='triangle', pitch=[560, 80], duration=1.0, vibrato=[5, 50], envelope=env(0.005, 0.35, 0.35, 0.35), volume=0.45, peak=-1.5)
    fx('Ocean/EnemyDeath', waveform='noise', pitch=[380, 70], duration=0.5, lowpass=1800, seed=13, pitchDrop=12, envelope=env(0.002, 0.2, 0.35, 0.2), volume=0.45, peak=-8)
    fx('Ocean/HarpoonShot', waveform='saw', noise=0.25, pitch=[420, 180], duration=0.14, lowpass=2600, seed=2, envelope=env(0.002, 0.06, 0.3, 0.05), volume=0.3, peak=-8)
    fx('Ocean/DroneShot', waveform='square', duty=0.25, pitch=[980, 520], duration=0.13, envelope=env(0.002, 0.05, 0.4, 0.04), volume=0.22, peak=-9)
    fx('Ocean/CanonShot', waveform='sine', noise=0.5, pitch=[140, 40], duration=0.45, lowpass=850, seed=9, envelope=env(0.002, 0.2, 0.3, 0.16), volume=0.6, peak=-7)
    fx('Ocean/ForkliftCharge', waveform='saw', noise=0.15, pitch=[110, 190], duration=0.7, vibrato=[18, 30], lowpass=1600, seed=6, envelope=env(0.02, 0.1, 0.8, 0.15), volume=0.3, peak=-9)
    fx('Ocean/CrabSnap', waveform='sine', noise=0.55, pitch=[300, 90], duration=0.22, lowpass=2600, seed=8, envelope=env(0.001, 0.08, 0.2, 0.08), volume=0.55, peak=-6)
    fx('Ocean/ClamSnap', waveform='triangle', noise=0.4, pitch=[260, 120], duration=0.18, lowpass=2000, seed=10, envelope=env(0.001, 0.06, 0.2, 0.06), volume=0.5, peak=-7)
    fx('Ocean/DropChime', waveform='sine', pitch=[988, 1976], duration=0.22, detune=6, envelope=env(0.003, 0.06, 0.12, 0.1), volume=0.28, peak=-2)
    fx('Ocean/PowerChime', waveform='triangle', pitch=[740, 1480], duration=0.3, vibrato=[7, 25], envelope=env(0.003, 0.08, 0.18, 0.12), volume=0.3, peak=-2)
    # the boss
    fx('Ocean/BossRise', waveform='sine', noise=0.6, pitch=[60, 130], duration=1.1, lowpass=600, seed=14, envelope=env(0.15, 0.3, 0.7, 0.35), volume=0.55, peak=-6)
    fx('Ocean/BossLaunch', waveform='saw', noise=0.7, pitch=[200, 900], duration=0.8, lowpass=3200, seed=15, envelope=env(0.01, 0.2, 0.5, 0.3), volume=0.45, peak=-7)
    fx('Ocean/BossSink', waveform='sine', noise=0.5, pitch=[140, 50], duration=1.0, lowpass=500, seed=16, envelope=env(0.05, 0.3, 0.6, 0.35), volume=0.5, peak=-7)
    fx('Ocean/MissileIncoming', waveform='sine', pitch=[1900, 700], duration=0.9, vibrato=[9, 30], envelope=env(0.02, 0.2, 0.7, 0.2), volume=0.3, peak=-6)
    fx('Ocean/BossDeath', waveform='noise', pitch=[240, 35], duration=1.8, lowpass=1500, seed=17, pitchDrop=10, envelope=env(0.003, 0.5, 0.5, 0.7), volume=0.7, peak=-4)
    fx('Ocean/BossHit', waveform='square', duty=0.4, noise=0.3, pitch=[500, 300], duration=0.08, lowpass=2500, seed=18, envelope=env(0.001, 0.03, 0.3, 0.03), volume=0.22, peak=-10)
    music()

def m(name, bpm, bars, tracks, loop=True):
    sound(name, {'kind': 'music', 'bpm': bpm, 'bars': bars, 'beatsPerBar': 4, 'stepsPerBeat': 4, 'loop': loop,
                 'master': {'loudness': -17, 'peak': -8.5}, 'tracks': tracks})

def music():
    # D major, airy: pads on long chords, a flute with an echo over the sea, marimba waves;
    # each state quicker and fuller than the last; the boss in B minor, driving.
    pad = ['D4+F#4+A4+C#5 - - - - - - - - - - - - - - -', 'B3+D4+F#4+A4 - - - - - - - - - - - - - - -',
           'G3+B3+D4+F#4 - - - - - - - - - - - - - - -', 'A3+C#4+E4+G4 - - - - - - - - - - - - - - -']
    arp = ['D4 . F#4 . A4 . C#5 . A4 . F#4 . D4 . A4 .', 'B3 . D4 . F#4 . A4 . F#4 . D4 . B3 . F#4 .',
           'G3 . B3 . D4 . F#4 . D4 . B3 . G3 . D4 .', 'A3 . C#4 . E4 . G4 . E4 . C#4 . A3 . E4 .']
    bass = ['D2 - - - - - . . D2 - - . A1 - . .', 'B1 - - - - - . . B1 - - . F#1 - . .',
            'G1 - - - - - . . G1 - - . D2 - . .', 'A1 - - - - - . . A1 - - . E2 - C#2 -']
    flute = ['F#5 - - - E5 - D5 - A4 - - - - - . .', 'D5 - E5 - F#5 - - - A5 - F#5 - E5 - - -',
             'D5 - - - B4 - D5 - E5 - - - F#5 - E5 -', 'E5 - - - C#5 - - - A4 - - - - - . .']
    bells = ['A5 . . . . . F#5 . . . E5 . . . . .', 'D5 . . . . . . . B4 . . . . . . .',
             'G5 . . . F#5 . . . E5 . . . D5 . . .', 'E5 . . . . . . . A4 - - - . . . .']
    echo = {'beats': 0.75, 'feedback': 0.35, 'mix': 0.3, 'pingPong': True}
    m('Ocean/MusicCalm', 88, 4, [
        {'instrument': {'preset': 'pad', 'volume': 0.12, 'lowpass': 2200}, 'pattern': pad, 'pan': -0.45},
        {'instrument': {'preset': 'bell', 'volume': 0.2}, 'pattern': bells, 'pan': 0.45, 'echo': echo},
        {'instrument': {'preset': 'marimba', 'volume': 0.34}, 'pattern': arp, 'volume': 0.5, 'pan': 0.3},
        {'instrument': {'preset': 'subbass', 'volume': 0.34}, 'pattern': bass},
        {'instrument': 'shaker', 'pattern': '. . x . . . x . . . x . . . x .', 'volume': 0.5, 'pan': -0.35}])
    m('Ocean/MusicSwellIn', 96, 1, [
        {'instrument': {'preset': 'pad', 'volume': 0.12, 'lowpass': 2200}, 'pattern': 'D4+F#4+A4 - - - - - - - E4+G4+B4 - - - - - - -', 'pan': -0.4},
        {'instrument': {'preset': 'bell', 'volume': 0.2}, 'pattern': 'A4 . C#5 . E5 . A5 . C#6 . . . . . . .', 'pan': 0.4},
        {'instrument': {'preset': 'tom', 'lowpass': 1400, 'volume': 0.3}, 'pattern': '. . . . . . . . . . . . D2 . D2 D2', 'pan': 0.2},
        {'instrument': {'preset': 'subbass', 'volume': 0.34}, 'pattern': 'D2 - - - - - - - E2 - - - - - - -'}], loop=False)
    m('Ocean/MusicSwell', 96, 4, [
        {'instrument': {'preset': 'pad', 'volume': 0.11, 'lowpass': 2200}, 'pattern': pad, 'pan': -0.45},
        {'instrument': {'preset': 'marimba', 'volume': 0.36}, 'pattern': arp, 'volume': 0.55, 'pan': 0.4},
        {'instrument': 'flute', 'pattern': flute, 'pan': 0.15, 'echo': echo},
        {'instrument': {'preset': 'bass', 'lowpass': 600, 'volume': 0.28}, 'pattern': bass},
        {'instrument': {'preset': 'kick', 'volume': 0.45}, 'pattern': 'x . . . . . . . x . . . . . . . | x . . . . . . . x . . . . . x .'},
        {'instrument': 'shaker', 'pattern': '. x X x . x X x . x X x . x X x', 'volume': 0.7, 'pan': -0.4}])
    m('Ocean/MusicTideIn', 104, 1, [
        {'instrument': {'preset': 'kick', 'volume': 0.5}, 'pattern': 'x . . . x . . . x . x . x x x x'},
        {'instrument': {'preset': 'marimba', 'volume': 0.36}, 'pattern': 'D5 C#5 B4 A4 G4 F#4 E4 D4 E4 F#4 G4 A4 B4 C#5 D5 E5', 'pan': 0.4},
        {'instrument': {'preset': 'pad', 'volume': 0.11, 'lowpass': 2200}, 'pattern': 'G3+B3+D4 - - - - - - - A3+C#4+E4 - - - - - - -', 'pan': -0.4},
        {'instrument': {'preset': 'bass', 'lowpass': 600, 'volume': 0.28}, 'pattern': 'G1 - - - - - - - A1 - - - - - - -'}], loop=False)
    m('Ocean/MusicTide', 104, 4, [
        {'instrument': {'preset': 'pad', 'volume': 0.11, 'lowpass': 2400}, 'pattern': pad, 'pan': -0.5},
        {'instrument': {'preset': 'marimba', 'volume': 0.36}, 'pattern': arp, 'volume': 0.55, 'pan': 0.45},
        {'instrument': 'flute', 'pattern': flute, 'pan': 0.2, 'echo': echo},
        {'instrument': {'preset': 'bass', 'lowpass': 650, 'volume': 0.3}, 'pattern': bass},
        {'instrument': {'preset': 'kick', 'volume': 0.5}, 'pattern': 'x . . . . . x . x . . . . . . .'},
        {'instrument': {'preset': 'snare', 'volume': 0.22}, 'pattern': '. . . . x . . . . . . . x . . .', 'pan': 0.1},
        {'instrument': {'preset': 'hat', 'highpass': 6500, 'volume': 0.12}, 'pattern': 'x x x x x x x x x x x x x x x x', 'pan': -0.35},
        {'instrument': 'shaker', 'pattern': '. . X . . . X . . . X . . . X .', 'volume': 0.6, 'pan': 0.5}])
    m('Ocean/MusicBossIn', 120, 1, [
        {'instrument': {'preset': 'kick', 'volume': 0.6}, 'pattern': 'x . x . x . x . x x x x x x x x'},
        {'instrument': {'preset': 'tom', 'lowpass': 1600, 'volume': 0.4}, 'pattern': 'B1 B1 B1 B1 D2 D2 D2 D2 F#2 F#2 F#2 F#2 A2 A2 A2 A2', 'pan': -0.35},
        {'instrument': {'preset': 'stab', 'volume': 0.12}, 'pattern': 'B3+D4+F#4 . . . . . . . C#4+E4+G4 . . . . . . .', 'pan': 0.4},
        {'instrument': {'preset': 'bass', 'lowpass': 520, 'volume': 0.3}, 'pattern': 'B1 - - - - - - - C2 - - - - - - -'}], loop=False)
    m('Ocean/MusicBoss', 120, 4, [
        {'instrument': {'preset': 'pad', 'lowpass': 1600, 'volume': 0.1},
         'pattern': ['B3+D4+F#4 - - - - - - - - - - - - - - -', 'G3+B3+D4 - - - - - - - - - - - - - - -',
                     'D4+F#4+A4 - - - - - - - - - - - - - - -', 'F#3+A#3+C#4 - - - - - - - - - - - - - - -'], 'pan': -0.45},
        {'instrument': {'preset': 'bass', 'lowpass': 560, 'volume': 0.32},
         'pattern': ['B1 . B1 B1 . B1 . B1 B1 . B1 . D2 . C#2 .', 'G1 . G1 G1 . G1 . G1 G1 . G1 . A1 . B1 .',
                     'D2 . D2 D2 . D2 . D2 D2 . D2 . F#2 . E2 .', 'F#1 . F#1 F#1 . F#1 . F#1 A#1 . A#1 . C#2 . A#1 .']},
        {'instrument': 'flute', 'pattern': ['F#5 - - - D5 - - - B4 - C#5 - D5 - - -', 'E5 - D5 - C#5 - - - B4 - - - A4 - - -',
                                             'F#5 - - - A5 - - - G5 - F#5 - E5 - - -', 'C#5 - - - D5 - C#5 - A#4 - - - - - - -'],
         'pan': 0.25, 'echo': {'beats': 0.5, 'feedback': 0.3, 'mix': 0.25, 'pingPong': True}},
        {'instrument': {'preset': 'stab', 'volume': 0.11}, 'pattern': '. . B3+D4 . . . B3+D4 . . . B3+D4 . . . . .', 'pan': 0.45},
        {'instrument': {'preset': 'kick', 'volume': 0.6}, 'pattern': 'x . . . x . . . x . . . x . . .'},
        {'instrument': {'preset': 'snare', 'volume': 0.28}, 'pattern': '. . . . x . . . . . . . x . . x', 'pan': 0.1},
        {'instrument': {'preset': 'hat', 'highpass': 7000, 'volume': 0.12}, 'pattern': 'x . x x x . x x x . x x x . x x', 'pan': -0.4}])
