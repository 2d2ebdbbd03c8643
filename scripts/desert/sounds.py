"""The Desert's sound effects and its music in states (D, a modal desert scale: D Eb F# G A Bb C)."""
from tpl import save, obj

D = "Desert/"


def fx(name, **kw):
    kw.setdefault("kind", "effect")
    save("sounds", D + name, kw)


def env(a, d, s, r):
    return {"attack": a, "decay": d, "sustain": s, "release": r}


def effects():
    # the runner's own sounds in the Desert: the Jungle's, a little drier
    fx("PlayerShot", waveform="square", duty=0.35, pitch=[1450, 800], duration=0.08, envelope=env(0.001, 0.025, 0.1, 0.035), volume=0.3, peak=-2)
    fx("PlayerHurt", waveform="saw", pitch=[540, 180], duration=0.2, lowpass=2200, envelope=env(0.002, 0.06, 0.22, 0.07), volume=0.35, peak=-1.5)
    fx("PlayerDeath", waveform="triangle", pitch=[500, 65], duration=1, vibrato=[6, 40], envelope=env(0.005, 0.35, 0.35, 0.35), volume=0.45, peak=-1.5)
    fx("PlayerLand", waveform="noise", pitch=150, duration=0.09, lowpass=480, envelope=env(0.001, 0.05, 0.2, 0.03), volume=0.45, peak=-9)
    fx("DropChime", waveform="sine", pitch=[740, 1480], duration=0.22, detune=9, envelope=env(0.003, 0.06, 0.12, 0.1), volume=0.28, peak=-2)
    fx("PowerChime", waveform="triangle", pitch=[587, 1175], duration=0.3, vibrato=[7, 30], envelope=env(0.003, 0.08, 0.18, 0.12), volume=0.3, peak=-2)
    # enemies and hazards
    fx("ForkliftCharge", waveform="saw", noise=0.25, pitch=[90, 210], duration=0.55, vibrato=[18, 40], lowpass=1600, seed=21,
       envelope=env(0.02, 0.1, 0.8, 0.15), volume=0.32, peak=-7)
    fx("BulldozerRumble", waveform="saw", noise=0.5, pitch=[55, 48], duration=0.8, vibrato=[9, 25], lowpass=500, seed=22,
       envelope=env(0.05, 0.2, 0.7, 0.25), volume=0.5, peak=-6)
    fx("AntlionSnap", waveform="square", duty=0.2, noise=0.35, pitch=[520, 160], duration=0.16, lowpass=3600, seed=23,
       envelope=env(0.001, 0.05, 0.2, 0.05), volume=0.42, peak=-6)
    fx("FlameBurst", waveform="noise", pitch=[900, 300], duration=0.36, lowpass=2400, highpass=200, seed=24,
       envelope=env(0.01, 0.12, 0.5, 0.15), volume=0.36, peak=-7)
    fx("DroneShot", waveform="square", duty=0.18, pitch=[1100, 520], duration=0.1, envelope=env(0.002, 0.05, 0.3, 0.04), volume=0.22, peak=-8)
    fx("EnemyDeath", waveform="noise", pitch=[420, 70], duration=0.55, lowpass=1800, seed=25, pitchDrop=14,
       envelope=env(0.002, 0.2, 0.35, 0.22), volume=0.46, peak=-5)
    # the boss
    fx("BossMissile", waveform="noise", pitch=[300, 1400], duration=0.42, highpass=300, lowpass=5200, seed=26,
       envelope=env(0.01, 0.15, 0.5, 0.2), volume=0.36, peak=-6)
    fx("BossPlasma", waveform="sine", noise=0.15, pitch=[180, 760], duration=0.5, vibrato=[14, 80], lowpass=3800, seed=27,
       envelope=env(0.01, 0.12, 0.7, 0.2), volume=0.36, peak=-5)
    fx("BossWindup", waveform="saw", pitch=[110, 330], duration=0.55, vibrato=[6, 20], lowpass=2000,
       envelope=env(0.05, 0.1, 0.8, 0.15), volume=0.3, peak=-6)
    fx("BossDeath", waveform="noise", pitch=[260, 40], duration=1.6, lowpass=1400, seed=28, pitchDrop=18,
       envelope=env(0.005, 0.5, 0.45, 0.6), volume=0.6, peak=-3)
    fx("PlasmaHiss", waveform="noise", pitch=[2000, 600], duration=0.3, highpass=900, seed=29, envelope=env(0.002, 0.1, 0.3, 0.15), volume=0.26, peak=-10)


def song(name, bpm, bars, loop, tracks):
    save("sounds", D + name, {"kind": "music", "bpm": bpm, "bars": bars, "beatsPerBar": 4, "stepsPerBeat": 4, "loop": loop,
                              "master": {"loudness": -17, "peak": -8.5}, "tracks": tracks})


TRACK_VOLUME = {"kick", "snare", "lead", "bell", "shaker", "stab", "flute"}


def tr(preset, pattern, volume=None, pan=None, **kw):
    """A track: for the quiet presets `volume` scales the track, for the others it is the
    instrument's own volume."""
    inst = {"preset": preset}
    inst.update(kw)
    t = {"instrument": inst, "pattern": pattern}
    if volume is not None:
        if preset in TRACK_VOLUME:
            t["volume"] = volume
        else:
            inst["volume"] = volume
    if pan is not None:
        t["pan"] = pan
    return t


# Chords of the mode: D (D F# A), Eb (Eb G Bb), Cm (C Eb G), Gm (G Bb D).
CHORDS = ["D3+F#3+A3", "Eb3+G3+Bb3", "C3+Eb3+G3", "D3+F#3+A3"]


def held(chord):
    return chord + " - - - - - - - - - - - - - - -"


def music():
    drum = lambda p, v=0.32, pan=-0.2: tr("tom", p, lowpass=2600, volume=v, pan=pan)
    pad = lambda v=0.13: tr("pad", [held(c) for c in CHORDS], volume=v, pan=-0.45, lowpass=2200)
    # a calm walk through the dunes: darbuka, shaker, chords, an oud-like pluck over a drone
    song("MusicCalm", 92, 4, True, [
        drum(["D3 . . D3 . . A2 . D3 . . . A2 . . .", "D3 . . D3 . . A2 . D3 . A2 . A2 . D3 ."] * 2),
        tr("shaker", ". . x . . . x . . . x . . x x .", volume=1.0, pan=0.5),
        pad(),
        tr("pluck", ["D4 . Eb4 . F#4 . G4 . A4 - - . G4 . F#4 .", "Eb4 . D4 - - - . . C4 . D4 . Eb4 . D4 .",
                     "F#4 . G4 . A4 . Bb4 . A4 - G4 . F#4 . Eb4 .", "D4 - - - . . . . . . . . A3 . C4 ."], volume=0.42, lowpass=6000, pan=0.3),
        tr("marimba", ["A4 . . . D5 . . . A4 . . . F#4 . . .", "G4 . . . Eb5 . . . Bb4 . . . G4 . . .",
                       "G4 . . . C5 . . . Eb5 . . . G4 . . .", "A4 . . . D5 . . . F#4 . . . A4 . . ."], volume=0.26, pan=-0.35),
        tr("subbass", ["D2 - - - . . . . D2 - - - . . A1 .", "Eb2 - - - . . . . Eb2 - - - . . Bb1 .",
                       "C2 - - - . . . . C2 - - - . . G1 .", "D2 - - - . . . . D2 - - - . . A1 ."], volume=0.26),
    ])
    song("MusicGrooveIn", 104, 1, False, [
        drum("D3 . D3 . A2 . A2 . D3 . D3 . A2 A2 D3 D3"),
        tr("shaker", "x x x x x x x x x x x x x x x x", volume=0.8, pan=0.45),
        tr("pad", held("D3+F#3+A3"), pan=-0.45, lowpass=2200, volume=0.13),
        tr("bass", "D2 - - - Eb2 - - - F#2 - - - G2 - - -", lowpass=420, volume=0.32),
        tr("marimba", "D4 . F#4 . A4 . D5 . A4 . F#4 . Eb4 . D4 .", volume=0.36, pan=0.3),
    ])
    song("MusicGroove", 104, 4, True, [
        tr("kick", "x . . . . . x . x . . . . . . .", volume=0.7),
        drum(["D3 . A2 D3 . . A2 . D3 . A2 . A2 D3 . .", "D3 . A2 D3 . . A2 . D3 A2 D3 . A2 . D3 A2"] * 2),
        tr("shaker", ". x . x . x . x . x . x . x x x", volume=0.85, pan=0.45),
        pad(0.12),
        tr("marimba", ["D4 . A4 . F#4 . A4 . D4 . A4 . F#4 . A4 .", "Eb4 . Bb4 . G4 . Bb4 . Eb4 . Bb4 . G4 . Bb4 .",
                       "C4 . G4 . Eb4 . G4 . C4 . G4 . Eb4 . G4 .", "D4 . A4 . F#4 . A4 . D4 . F#4 . A4 . D5 ."], volume=0.3, pan=0.35),
        {**tr("flute", [". . . . . . . . D5 - - - Eb5 - C5 -", "D5 - - - - - - - . . . . . . . .",
                        ". . . . . . . . A4 - - - Bb4 - G4 -", "A4 - - - - - - - . . . . . . . ."], volume=0.8, pan=-0.2),
         "echo": {"beats": 0.75, "feedback": 0.3, "mix": 0.25, "pingPong": True}},
        tr("bass", ["D2 - . D2 . . A1 . D2 - . D2 . . C2 .", "Eb2 - . Eb2 . . Bb1 . Eb2 - . Eb2 . . D2 .",
                    "C2 - . C2 . . G1 . C2 - . C2 . . D2 .", "D2 - . D2 . . A1 . D2 - . D2 . . C2 ."], lowpass=420, volume=0.33),
    ])
    song("MusicDriveIn", 116, 1, False, [
        tr("kick", "x . . . x . . . x . x . x x x x", volume=0.7),
        tr("snare", ". . . . x . . . . . . . x . x x", volume=0.8),
        drum("D3 D3 A2 A2 D3 D3 A2 A2 Eb3 Eb3 D3 D3 A2 A2 D3 D3"),
        tr("stab", ". . D4+F#4+A4 . . . Eb4+G4+Bb4 . . . F#4+A4+D5 . . . . .", volume=0.5, pan=0.3),
        tr("bass", "D2 - D2 - Eb2 - Eb2 - F#2 - F#2 - A2 - A2 -", lowpass=500, volume=0.34),
    ])
    song("MusicDrive", 116, 4, True, [
        tr("kick", "x . . . x . . . x . . . x . . .", volume=0.75),
        tr("snare", ". . . . x . . . . . . . x . . x", volume=0.7),
        drum("D3 . A2 D3 A2 . D3 . D3 A2 . D3 A2 . D3 A2", 0.28, pan=-0.45),
        tr("hat", "x x X x x x X x x x X x x x X x", highpass=6000, volume=0.13, pan=0.55),
        tr("stab", [". . " + CHORDS[0].replace("3", "4") + " . . . . . . . " + CHORDS[0].replace("3", "4") + " . . . . .",
                    ". . " + CHORDS[1].replace("3", "4") + " . . . . . . . " + CHORDS[1].replace("3", "4") + " . . . . .",
                    ". . " + CHORDS[2].replace("3", "4") + " . . . . . . . " + CHORDS[2].replace("3", "4") + " . . . . .",
                    ". . " + CHORDS[3].replace("3", "4") + " . . . . . . . " + CHORDS[3].replace("3", "4") + " . . . . ."], volume=0.45, pan=-0.6),
        {**tr("flute", ["D5 - Eb5 - F#5 - G5 - A5 - - - G5 - F#5 -", "Eb5 - D5 - - - C5 - D5 - - - - - . .",
                        "A5 - Bb5 - A5 - G5 - F#5 - G5 - F#5 - Eb5 -", "D5 - - - - - - - - - - - . . . ."], volume=0.85, pan=0.5),
         "echo": {"beats": 0.75, "feedback": 0.35, "mix": 0.35, "pingPong": True}},
        tr("bass", ["D2 . D2 D2 . D2 A1 . D2 . D2 D2 . D2 C2 .", "Eb2 . Eb2 Eb2 . Eb2 Bb1 . Eb2 . Eb2 Eb2 . Eb2 D2 .",
                    "C2 . C2 C2 . C2 G1 . C2 . C2 C2 . C2 D2 .", "D2 . D2 D2 . D2 A1 . Eb2 . Eb2 Eb2 . Eb2 C2 ."], lowpass=520, volume=0.35),
    ])
    song("MusicBossIn", 128, 2, False, [
        tr("kick", ["x . . . x . . . x . . . x . . .", "x . x . x . x . x x x x x x x x"], volume=0.8),
        tr("snare", [". . . . . . . . . . . . . . . .", ". . . . x . . . . . x . x x x x"], volume=0.8),
        tr("pad", ["D3+F#3+A3 - - - - - - - Eb3+G3+Bb3 - - - - - - -", "F#3+A3+C4 - - - - - - - A3+C4+Eb4 - - - - - - -"], pan=-0.4, lowpass=2400, volume=0.14),
        tr("bass", ["D2 - - - - - - - Eb2 - - - - - - -", "D2 - D2 - Eb2 - Eb2 - F#2 - F#2 - A2 - C3 -"], lowpass=560, volume=0.36),
        tr("lead", [". . . . . . . . . . . . . . . .", "D5 - - - Eb5 - - - F#5 - - - A5 - - -"], volume=0.7, pan=0.2),
    ])
    song("MusicBoss", 128, 4, True, [
        tr("kick", "x . . x x . . . x . . x x . x .", volume=0.8),
        tr("snare", ". . . . x . . . . . . . x . . .", volume=0.8),
        drum("D3 A2 D3 A2 . D3 A2 . D3 A2 D3 A2 . A2 D3 .", 0.28, pan=-0.45),
        tr("hat", "x x x x x x x x x x x x x x x x", highpass=7000, volume=0.12, pan=0.55),
        tr("stab", ["D4+F#4+A4 . . . . . . . Eb4+G4+Bb4 . . . . . . .", "C4+Eb4+G4 . . . . . . . D4+F#4+A4 . . . . . . ."] * 2, volume=0.45, pan=-0.6),
        {**tr("lead", ["D5 - - - Eb5 - - - F#5 - - - Eb5 - D5 -", "C5 - - - D5 - - - - - - - . . . .",
                       "A5 - - - Bb5 - A5 - G5 - F#5 - G5 - - -", "F#5 - Eb5 - D5 - - - - - - - . . . ."], volume=0.8, pan=0.5),
         "echo": {"beats": 0.75, "feedback": 0.35, "mix": 0.35, "pingPong": True}},
        tr("bell", ["D5 . . . . . . . . . . . Eb5 . . .", ". . . . . . . . . . . . . . . ."] * 2, volume=0.5, pan=-0.5),
        tr("bass", ["D2 D2 . D2 Eb2 . D2 . C2 C2 . C2 D2 . . .", "D2 D2 . D2 Eb2 . D2 . F#2 F#2 . Eb2 D2 . C2 ."] * 2, lowpass=600, volume=0.37),
    ])


def music_states():
    def src(name, clip, loop):
        return obj(name, comps=[{"type": "AudioSource", "clip": D + clip, "group": "MusicPlayback", "loop": loop, "volume": 0.8}])
    return [
        {"state": {"loopTrack": "@music/Calm", "difficultyBounds": 0.3}, "sources": [src("Calm", "MusicCalm", True)]},
        {"state": {"transitionTrack": "@music/GrooveIn", "loopTrack": "@music/Groove", "difficultyBounds": 0.6},
         "sources": [src("GrooveIn", "MusicGrooveIn", False), src("Groove", "MusicGroove", True)]},
        {"state": {"transitionTrack": "@music/DriveIn", "loopTrack": "@music/Drive", "difficultyBounds": 0.97},
         "sources": [src("DriveIn", "MusicDriveIn", False), src("Drive", "MusicDrive", True)]},
        {"state": {"transitionTrack": "@music/BossIn", "loopTrack": "@music/Boss", "difficultyBounds": 1},
         "sources": [src("BossIn", "MusicBossIn", False), src("Boss", "MusicBoss", True)]},
    ]
