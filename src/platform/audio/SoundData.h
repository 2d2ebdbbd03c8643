#pragma once
// Sound descriptions and the mixer layout read from data files. Every error is
// a DataError whose message names the file and the place.
//
// A sound file (assets/sounds/NAME.json) is an effect or a music clip:
//   {"kind": "effect", "waveform": "square", "pitch": [220, 660], "duration": 0.15,
//    "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.6, "release": 0.06},
//    "volume": 0.4}
//   {"kind": "music", "bpm": 120, "bars": 4, "beatsPerBar": 4, "stepsPerBeat": 4, "loop": true,
//    "tracks": [{"instrument": "kick", "pattern": "x . . . x . . . | x . . . x . x ."},
//               {"instrument": {"preset": "bass", "lowpass": 500}, "pattern": ["C2 - . C2", "Eb2 . G2 ."],
//                "volume": 0.8, "pan": -0.2}]}
// Instrument keys (also allowed at the top of an effect): "preset", "waveform"
// (sine, square, triangle, saw, noise), "envelope", "volume", "duty", "noise",
// "lowpass", "highpass", "detune" (cents), "pitchDrop" (semitones),
// "pitchDropTime", "vibrato" ([hz, cents]), "hitNote" (a note name). Effects add
// "pitch" (Hz, or [start, end]), "duration", "seed" and "peak" (dBFS: the level
// is set so that the effect peaks there, its DC removed); music gives its length
// as "beats" or as "bars" × "beatsPerBar" (4 by default), may ask for a master
// stage, "master": {"loudness": -17 (LUFS), "peak": -8 (dBFS)}, and a track may
// have an echo, "echo": {"beats": 0.75, "feedback": 0.35, "mix": 0.3, "pingPong": true}.
//
// The presets that "preset" (or an instrument given by name) picks are in
// assets/sounds/presets/instruments.json, each an instrument object without "preset":
//   {"kick": {"waveform": "sine", "envelope": {"attack": 0.001, "decay": 0.28, "sustain": 0},
//             "pitchDrop": 24, "hitNote": "E1"},
//    "bass": {"waveform": "saw", "lowpass": 700}}
// A key a preset leaves out keeps the value of an instrument given as an empty object.
//
// The mixer layout:
//   {"groups": [{"name": "Music", "parent": "Master", "volume": 0, "expose": "MusicVolume"},
//               {"name": "MusicPlayback", "parent": "Music"}],
//    "snapshots": [{"name": "MusicMute", "volumes": {"MusicPlayback": -80}}]}
// Groups are listed parents first; "Master" exists already and may be listed to
// set its volume or expose it.
#include "platform/Data.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

#include <map>
#include <string>

namespace Quarn::Engine {

/// Reads an instrument description (a preset name or an object).
Instrument readInstrument(const Data& d, const DataPath& where);
/// Reads a file of instrument presets (see above): name -> instrument.
std::map<std::string, Instrument> readInstrumentPresets(const Data& d, const DataPath& where);
/// The file the presets are read from: "<asset dir>/sounds/presets/instruments.json".
std::string instrumentPresetsFile();
/// The preset of that name from that file, read on first use (again when the asset folder
/// changes). False for an unknown name; DataError naming the file and the place for a bad
/// or missing file.
bool instrumentPreset(const std::string& name, Instrument& out);
EffectDesc readEffect(const Data& d, const DataPath& where);
MusicDesc readMusic(const Data& d, const DataPath& where);
/// Reads a sound description of either kind and synthesises its clip.
ClipPtr synthesizeSound(const std::string& name, const Data& d, const DataPath& where);

/// Adds the layout's groups, exposed parameters and snapshots to `mixer`.
void readMixerLayout(Mixer& mixer, const Data& d, const DataPath& where);

} // namespace Quarn::Engine
