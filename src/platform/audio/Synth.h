#pragma once
// Synthesis of clips from descriptions: short effects (one tone or noise
// burst with a pitch sweep and an envelope) and music loops (tracks of note
// patterns at a tempo). Synthesis is deterministic: noise comes from the
// description's own seed, never from the game's random source.
//
// Music clip length: beats × 60 / bpm × 48000 frames, rounded to the nearest
// frame (exact whenever bpm divides beats × 2 880 000, e.g. 16 beats at 120
// bpm = 384000 frames). Step k of n starts at frame k × length / n (integer
// division), so the steps tile the clip exactly. A length in seconds that a
// float holds exactly sums without drift when music code adds clip lengths:
// pick tempos whose beat is a power-of-two fraction of a second (60, 80, 96,
// 120, 128, 160 bpm...). At other tempos each repetition adds up to 2^-24 of
// a length of error, so after some dozens of repetitions a booked time can
// miss the repetition's first frame by one frame.
//
// Levels: samples above 0.8 are bent smoothly towards 1 (a soft limit), so
// a loud description saturates instead of clipping. A description that asks
// for a master stage gets instead: its DC removed (around the loop for a
// looping clip, so the seam stays whole), its level set to a loudness
// (ITU-R BS.1770, LUFS) and its peaks held under a ceiling by a smooth
// limiter that looks ahead (around the loop too). An effect may ask for its
// peak instead: its DC is removed and its level set so that it peaks there.
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quarn::Engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

/// Attack (0 → 1), decay (1 → sustain), then sustain while the note is held;
/// release (→ 0) after it. Times in seconds.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.02f;
};

/// The sound of one voice: oscillator, filters, pitch drop, envelope.
struct Instrument {
    Waveform waveform = Waveform::Square;
    Envelope envelope;
    float volume = 0.5f;
    float duty = 0.5f;           ///< pulse width of the square wave (0.05 .. 0.95)
    float noise = 0.0f;          ///< share of white noise mixed into a tonal waveform (0 .. 1)
    float lowpassHz = 0.0f;      ///< one-pole low-pass cut-off; 0 = off
    float highpassHz = 0.0f;     ///< one-pole high-pass cut-off; 0 = off
    float detuneCents = 0.0f;    ///< a second oscillator this far above (0 = none)
    float pitchDrop = 0.0f;      ///< semitones above the note at the onset, falling away
    float pitchDropTime = 0.04f; ///< time constant of that fall, seconds
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    int hitNote = 48;            ///< MIDI note of a hit ("x"/"X") in a pattern (48 = C3)
};

/// A one-shot effect.
struct EffectDesc {
    Instrument instrument;       ///< waveform, filters, envelope (its release ends at the clip's end)
    float startHz = 440.0f;      ///< pitch at the start ...
    float endHz = 440.0f;        ///< ... sweeping (exponentially) to this at the end
    float duration = 0.2f;       ///< seconds; the clip is llround(duration × 48000) frames
    std::uint32_t seed = 1;      ///< noise seed
    float peakDb = 0.0f;         ///< with `normalise`: the peak the effect is scaled to, dBFS
    bool normalise = false;
};

/// Repeats of a track, alternating between the sides when `pingPong` is set.
struct Echo {
    double beats = 0;            ///< the delay, in beats; 0 = no echo
    float feedback = 0.35f;      ///< each repeat's level against the one before
    float mix = 0.3f;            ///< the first repeat's level against the track
    bool pingPong = true;
};

/// The master stage of a music clip (see above).
struct MusicMaster {
    bool on = false;
    float loudness = -17.0f;     ///< LUFS
    float peakDb = -8.0f;        ///< the ceiling, dBFS
};

/// One line of a music clip.
struct MusicTrack {
    Instrument instrument;
    /// Steps separated by spaces: a note ("C4", "F#3", "Bb2"; chords joined with
    /// "+", "C4+E4+G4"), "." rest, "-" hold the previous step's notes, "x" hit,
    /// "X" accented hit (at the instrument's hitNote). "|" may separate bars.
    /// The pattern repeats until the clip is full.
    std::string pattern;
    float volume = 1.0f;
    float pan = 0.0f;            ///< -1 left .. 1 right
    Echo echo;
};

struct MusicDesc {
    double bpm = 120.0;
    int beats = 16;              ///< length of the clip in beats
    int stepsPerBeat = 4;
    /// A looping clip wraps note tails that ring past its end around to its
    /// start, so it repeats without a seam; otherwise tails fade out at the end.
    bool loop = true;
    float volume = 1.0f;
    std::uint32_t seed = 1;
    std::vector<MusicTrack> tracks;
    MusicMaster master;
};

/// MIDI note number of a note name ("C4" = 60, "A4" = 69, "F#3", "Bb2"); -1 if not a note.
int noteNumber(const std::string& name);
double noteFrequency(int midiNote);

/// The exact length in frames of a music clip with this tempo and length.
std::int64_t musicLengthFrames(double bpm, int beats);

/// Mono clip of an effect.
ClipPtr synthesizeEffect(const std::string& name, const EffectDesc& desc);
/// Stereo clip of a music description. A bad pattern step throws
/// std::invalid_argument naming the track and the step.
ClipPtr synthesizeMusic(const std::string& name, const MusicDesc& desc);
/// Their samples alone.
std::vector<float> effectSamples(const EffectDesc& desc);
std::vector<float> musicSamples(const MusicDesc& desc);
/// Throws std::invalid_argument as synthesizeMusic would for a bad pattern, without making the sound.
void checkMusic(const MusicDesc& desc);
/// The same clips, their samples made when first asked for (the length is known at once).
ClipPtr lazyEffect(const std::string& name, const EffectDesc& desc);
ClipPtr lazyMusic(const std::string& name, const MusicDesc& desc);

} // namespace Quarn::Engine
