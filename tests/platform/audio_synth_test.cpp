// Synthesis from descriptions: exact clip lengths, click-free edges, seamless
// loops, deterministic output, and clear errors for bad description files.
#include "platform/Files.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Quarn::Engine;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Three tracks give the music tests a sustained part, a pitched drum and a noisy one at any tempo.
// Each instrument is filled from its named preset, so these clips depend on the preset data as
// well as on the patterns written here. Tempo and beats alone set the length; changing the
// patterns must not move it.
MusicDesc beatLoop(double bpm, int beats) {
    MusicDesc m;
    m.bpm = bpm;
    m.beats = beats;
    MusicTrack kick, bass, hat;
    instrumentPreset("kick", kick.instrument);
    kick.pattern = "X . . . x . . . X . . . x . x .";
    instrumentPreset("bass", bass.instrument);
    bass.pattern = "C2 - . C2 Eb2 - G2 - C2 - . Bb1 - - G1 -";
    instrumentPreset("hat", hat.instrument);
    hat.pattern = ". x . x";
    m.tracks = {kick, bass, hat};
    return m;
}

// Times (s) at which channel 0 crosses zero upwards, between frames: the ends
// of a sine's whole cycles.
std::vector<double> upwardCrossings(const std::vector<float>& s, int channels) {
    // Frame f is compared with the one before it, so the scan starts at 1. Asking for strictly
    // below zero and then zero or above counts a sample of exactly 0 once, and leaves out the
    // clip's start, where the sine rises from 0 and has no negative frame before it.
    std::vector<double> times;
    for (std::size_t f = 1; f * channels < s.size(); ++f) {
        const double a = s[(f - 1) * channels], b = s[f * channels];
        // A straight line between the two frames places the crossing. With a = -0.1 and b = 0.3
        // the fraction is -0.1 / -0.4 = 0.25, a quarter of a frame after f - 1. The divisor cannot
        // be 0, because a is negative and b is not.
        if (a < 0 && b >= 0) times.push_back((static_cast<double>(f - 1) + a / (a - b)) / 48000.0);
    }
    return times;
}

// Times (s) at which a tone starting at phase 0 completes each whole cycle,
// until `end`, when frame i moves its phase on by hz(i / 48000) / 48000.
template <class Pitch>
std::vector<double> cycleEnds(Pitch hz, double end) {
    // Phase is counted in turns, so a cycle ends where the running total passes a whole number. At
    // a steady 1000 Hz each frame adds 1/48 of a turn and the first end falls at frame 48, or
    // 0.001 s. At most one end is recorded per frame, so the pitch must stay below 48000 Hz.
    std::vector<double> times;
    double turns = 0;
    for (std::size_t f = 0; static_cast<double>(f) / 48000.0 < end; ++f) {
        const double next = turns + hz(static_cast<double>(f) / 48000.0) / 48000.0;
        // The pitch is taken as constant within the frame, so the part of the frame used up before
        // the whole number is the turns still missing divided by the turns this frame adds.
        if (std::floor(next) > std::floor(turns))
            times.push_back((static_cast<double>(f) + (std::floor(next) - turns) / (next - turns)) / 48000.0);
        turns = next;
    }
    return times;
}

// Each cycle of `s` ends where the pitch says, within `tolerance` seconds
// (half a frame is 1.04e-5 s), up to `end`.
void expectCyclesEnd(const std::vector<float>& s, int channels, const std::vector<double>& want, double end, double tolerance,
                     const std::string& what) {
    // Cycles are matched by index, not by nearest time, so one missing or extra crossing shifts
    // the later ones and fails the comparison. The assertions leave only this helper when they
    // fail; the calling test goes on to its next case.
    const std::vector<double> got = upwardCrossings(s, channels);
    std::size_t compared = 0;
    for (std::size_t k = 0; k < want.size() && want[k] < end; ++k, ++compared) {
        ASSERT_LT(k, got.size()) << what << ": cycle " << k + 1 << " is missing";
        ASSERT_NEAR(got[k], want[k], tolerance) << what << ": cycle " << k + 1;
    }
    // Guards against a comparison that passes because the loop had nothing, or hardly anything, to
    // compare.
    EXPECT_GT(compared, 5u) << what;
}

// Largest jump between neighbouring frames of the same channel within [from, to). The jump from
// the last frame back to the first is not included, so the seam can be measured apart from it.
float maxStep(const std::vector<float>& s, int channels, std::size_t from, std::size_t to) {
    float best = 0;
    for (std::size_t f = from + 1; f < to; ++f)
        for (int c = 0; c < channels; ++c)
            best = std::max(best, std::abs(s[f * channels + c] - s[(f - 1) * channels + c]));
    return best;
}

} // namespace

// The length is beats × 60 / bpm × 48000, rounded to the nearest frame: 16 beats at 120 bpm last 8
// s, or 384000 frames. The synthesized clip must agree with the length function, since bookings on
// the sound clock are worked out from clip lengths.
TEST(AudioSynth, MusicLengthIsBeatsAtTheTempoInWholeFrames) {
    struct Case {
        double bpm;
        int beats;
        std::int64_t frames;
    } cases[] = {
        {120, 16, 384000}, {100, 8, 230400}, {90, 12, 384000}, {150, 32, 614400},
        {110, 16, 418909}, // 418909.09: the nearest frame
        {140, 32, 658286}, // 658285.71
    };
    for (auto& c : cases) {
        EXPECT_EQ(musicLengthFrames(c.bpm, c.beats), c.frames) << c.bpm << " bpm, " << c.beats << " beats";
        MusicDesc m = beatLoop(c.bpm, c.beats);
        const ClipPtr clip = synthesizeMusic("m", m);
        EXPECT_EQ(clip->lengthSamples(), c.frames);
        EXPECT_EQ(clip->channels(), 2);
        // Stereo samples are interleaved, two floats to a frame.
        EXPECT_EQ(clip->samples().size(), static_cast<std::size_t>(2 * c.frames));
        EXPECT_FLOAT_EQ(clip->lengthSeconds(), static_cast<float>(c.frames / 48000.0));
    }
    // A tempo or beat count of zero means no music and gives a length of 0; the tempo is a
    // divisor, so it needs this answer of its own.
    EXPECT_EQ(musicLengthFrames(0, 16), 0);
    EXPECT_EQ(musicLengthFrames(120, 0), 0);
}

TEST(AudioSynth, EffectLengthAndEdges) {
    struct Case {
        Waveform wave;
        float duration;
    } cases[] = {{Waveform::Square, 0.15f}, {Waveform::Saw, 0.3f}, {Waveform::Noise, 0.05f},
                 {Waveform::Sine, 1.0f}, {Waveform::Triangle, 0.0101f}};
    for (auto& c : cases) {
        EffectDesc e;
        e.instrument.waveform = c.wave;
        e.instrument.volume = 0.8f;
        e.startHz = 880;
        e.endHz = 220;
        e.duration = c.duration;
        const ClipPtr clip = synthesizeEffect("fx", e);
        // The float duration widens to double before it is rounded: 0.0101 s is 484.8 frames and
        // becomes 485.
        ASSERT_EQ(clip->lengthSamples(), std::llround(c.duration * 48000.0));
        const auto& s = clip->samples();
        EXPECT_EQ(s.front(), 0.0f) << "starts from silence";
        EXPECT_EQ(s.back(), 0.0f) << "the release lands on silence";
        // The comparison is by magnitude but the element returned keeps its sign, so a negative
        // peak is possible and the checks below take its absolute value.
        const float peak = *std::max_element(s.begin(), s.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(peak), 0.2f) << "audible " << static_cast<int>(c.wave);
        EXPECT_LE(std::abs(peak), 1.0f);
    }
}

TEST(AudioSynth, LoopingMusicHasNoClickAtItsSeam) {
    // A sustained pad and a bass that hold across the loop's end: the tails wrap
    // around, so the jump from the last frame to the first is like any other.
    MusicDesc m;
    // At 120 bpm a beat is 24000 frames, so the loop lasts 8 × 24000 = 192000 frames.
    m.bpm = 120;
    m.beats = 8;
    MusicTrack pad, bass;
    instrumentPreset("pad", pad.instrument);
    pad.pattern = "C4+E4+G4 - - - - - - - - - - - - - - - A3+C4+E4 - - - - - - - - - - - - - - -";
    instrumentPreset("bass", bass.instrument);
    bass.pattern = "A1 - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -";
    m.tracks = {pad, bass};
    const ClipPtr clip = synthesizeMusic("loop", m);
    const auto& s = clip->samples();
    const std::size_t n = static_cast<std::size_t>(clip->lengthSamples());
    const float inside = maxStep(s, 2, 0, n);
    // The last frame is n - 1, with its two sides at 2(n - 1) and 2(n - 1) + 1. Each side is
    // compared with the same side of frame 0, the jump a listener hears when the loop comes round.
    const float seam = std::max(std::abs(s[0] - s[2 * (n - 1)]), std::abs(s[1] - s[2 * (n - 1) + 1]));
    EXPECT_LE(seam, inside * 1.01f);
    // Without this a silent clip would pass, its seam and its largest step both being 0.
    EXPECT_GT(inside, 0.0f);

    // The same music as a one-shot fades its held tails out at its end.
    m.loop = false;
    // Turning the loop off changes what happens to the tails but not the length, which still comes
    // from beats and tempo.
    const ClipPtr once = synthesizeMusic("once", m);
    EXPECT_EQ(once->lengthSamples(), clip->lengthSamples());
    EXPECT_EQ(once->samples()[2 * (n - 1)], 0.0f);
}

TEST(AudioSynth, SameDescriptionSameSamples) {
    const ClipPtr a = synthesizeMusic("a", beatLoop(128, 8));
    const ClipPtr b = synthesizeMusic("b", beatLoop(128, 8));
    EXPECT_EQ(a->samples(), b->samples());
    // The hat and the other noisy sounds draw on the seed, so the same notes under another seed
    // must give different samples. Equality above is exact, bit for bit, with no tolerance.
    MusicDesc other = beatLoop(128, 8);
    other.seed = 2;
    EXPECT_NE(synthesizeMusic("c", other)->samples(), a->samples()) << "the seed changes the noise";
}

TEST(AudioSynth, SteadySineFollowsItsClosedForm) {
    // volume · envelope(i) · sin(2π f i / 48000), the envelope rising in a
    // straight line, falling on the curve (e^(-4x) - e^(-4)) / (1 - e^(-4)) to
    // the sustain, and from the gate's level to 0 on the same curve; levels
    // above 0.8 bent towards 1 by 0.8 + 0.2 tanh((level - 0.8) / 0.2).
    struct Case {
        const char* what;
        Envelope envelope;
        float duration, volume;
    } cases[] = {
        {"held at the sustain, then released", {0.01f, 0.05f, 0.5f, 0.1f}, 0.3f, 0.6f},
        {"silent once the decay reaches 0", {0.004f, 0.03f, 0.0f, 0.05f}, 0.25f, 0.6f},
        {"released during the decay", {0.002f, 0.3f, 0.2f, 0.08f}, 0.2f, 0.6f},
        {"no attack", {0.0f, 0.02f, 0.7f, 0.02f}, 0.1f, 0.6f},
        {"loud: bent at the top", {0.01f, 0.05f, 0.5f, 0.1f}, 0.3f, 3.0f},
    };
    // The curve is shifted and scaled so that it runs from exactly 1 at x = 0 to exactly 0 at x =
    // 1, which a bare exponential would not reach. Halfway it is at (0.1353 - 0.0183) / 0.9817,
    // about 0.119.
    auto fall = [](double x) { return (std::exp(-4.0 * x) - std::exp(-4.0)) / (1.0 - std::exp(-4.0)); };
    // Up to 0.8 the level passes unchanged, and the bend joins it there with the same value and
    // slope. A level of 1.0 becomes 0.8 + 0.2 tanh(1), about 0.952, and copysign gives negative
    // samples the same bend.
    auto limit = [](double x) { return std::abs(x) <= 0.8 ? x : std::copysign(0.8 + 0.2 * std::tanh((std::abs(x) - 0.8) / 0.2), x); };
    for (auto& c : cases) {
        EffectDesc e;
        e.instrument.waveform = Waveform::Sine;
        e.instrument.envelope = c.envelope;
        e.instrument.volume = c.volume;
        e.startHz = e.endHz = 1000;
        e.duration = c.duration;
        const ClipPtr clip = synthesizeEffect("fx", e);
        const auto& s = clip->samples();
        auto fr = [](float seconds) { return std::llround(static_cast<double>(seconds) * 48000.0); };
        // The release lies inside the duration, not after it. In the first case n is 14400 and the
        // release 4800, so the gate closes at frame 9600, long after the attack (480) and the
        // decay (2400) have ended. In the third the gate closes at 5760 while the decay would run
        // to 14496.
        const std::int64_t n = fr(c.duration), attack = fr(c.envelope.attack), decay = fr(c.envelope.decay),
                           release = fr(c.envelope.release), gate = n - release;
        const double sustain = c.envelope.sustain;
        // Level j frames into a held note. With no attack or no decay the branch that would divide
        // by its length is not entered. In the third case the level at the gate is about 0.354,
        // still on its way down to 0.2.
        auto held = [&](std::int64_t j) {
            if (j < attack) return static_cast<double>(j) / static_cast<double>(attack);
            if (j - attack < decay) return sustain + (1.0 - sustain) * fall(static_cast<double>(j - attack) / static_cast<double>(decay));
            return sustain;
        };
        ASSERT_EQ(static_cast<std::int64_t>(s.size()), n) << c.what;
        double worst = 0;
        std::int64_t worstAt = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            // The release starts from whatever level the gate found, so it joins on without a jump
            // even in mid-decay. The + 1 makes the last frame's fraction release / release = 1,
            // which puts the curve at exactly 0 there; that is what the check on the last sample
            // relies on.
            const double env = i < gate ? held(i) : held(gate) * fall(static_cast<double>(i - gate + 1) / static_cast<double>(release));
            // The bend comes last, after volume and envelope. At volume 3 the sine's top reaches
            // the limiter at up to 3.0 and comes out just under 1.
            const double want = limit(c.volume * env * std::sin(2.0 * kPi * 1000.0 * static_cast<double>(i) / 48000.0));
            const double err = std::abs(s[static_cast<std::size_t>(i)] - want);
            if (err > worst) {
                worst = err;
                worstAt = i;
            }
        }
        EXPECT_LT(worst, 1e-5) << c.what << ", at frame " << worstAt;
        EXPECT_EQ(s.back(), 0.0f) << c.what;
    }
}

TEST(AudioSynth, ChordsAndDetunedPairsSumTheirVoices) {
    // A held sine chord: the voices' sum over the square root of their number;
    // a detuned pair adds a voice this many cents up, starting 0.37 of a cycle on.
    struct Case {
        const char* pattern;
        std::vector<int> notes;
        float detuneCents;
    } cases[] = {{"A4", {69}, 0}, {"A4+E5", {69, 76}, 0}, {"C4+E4+G4", {60, 64, 67}, 0}, {"A4", {69}, 7}, {"A3+E4", {57, 64}, 5}};
    for (auto& c : cases) {
        MusicDesc m;
        // One beat of one step at 60 bpm makes a single note that fills a clip of 48000 frames.
        m.bpm = 60;
        m.beats = 1;
        m.stepsPerBeat = 1;
        MusicTrack t;
        t.instrument.waveform = Waveform::Sine;
        // With no attack, decay or release and full sustain, the envelope stays at 1, so the
        // samples are the bare sum of sines.
        t.instrument.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
        t.instrument.volume = 0.3f; // the loudest sum stays under the soft limit
        t.instrument.detuneCents = c.detuneCents;
        t.pattern = c.pattern;
        m.tracks = {t};
        const ClipPtr clip = synthesizeMusic("chord", m);
        const auto& s = clip->samples();
        // Detuning doubles every voice of the chord. The pair A3+E4 makes four voices, so the peak
        // is at most 0.3 × 4 / 2 = 0.6, below the 0.8 where the bend begins.
        const double voices = static_cast<double>(c.notes.size()) * (c.detuneCents != 0 ? 2 : 1);
        double worst = 0;
        for (std::size_t f = 0; f < 48000; ++f) {
            const double time = static_cast<double>(f) / 48000.0;
            double want = 0;
            for (int n : c.notes) {
                // Chord notes are tuned from the chord's first note in equal semitones. E5 is 7
                // above A4, so its pitch is 440 × 2^(7/12), about 659.3 Hz.
                const double hz = noteFrequency(c.notes.front()) * std::exp2((n - c.notes.front()) / 12.0);
                want += std::sin(2.0 * kPi * hz * time);
                // The added voice starts at 0.37 of a cycle; starting in phase would give the same
                // pitches but different samples.
                if (c.detuneCents != 0) want += std::sin(2.0 * kPi * (0.37 + hz * std::exp2(c.detuneCents / 1200.0) * time));
            }
            want *= 0.3 / std::sqrt(voices);
            // Only the left side is compared. The track sets no pan.
            worst = std::max(worst, std::abs(s[2 * f] - want));
        }
        EXPECT_LT(worst, 1e-5) << c.pattern << ", detune " << c.detuneCents;
    }
}

TEST(AudioSynth, PitchFollowsTheSweepAndTheDrop) {
    // Where each cycle of a sine ends, against the pitch summed frame by frame.
    struct Case {
        const char* what;
        float startHz, endHz;
        bool exponential;
    } cases[] = {{"rising, exponential", 200, 1600, true}, {"falling, exponential", 900, 150, true},
                 {"rising from 0, straight", 0, 1200, false}};
    for (auto& c : cases) {
        EffectDesc e;
        e.instrument.waveform = Waveform::Sine;
        // Full level with one-millisecond edges leaves nearly the whole sweep at constant
        // amplitude, so that the zero crossings depend on the pitch alone.
        e.instrument.envelope = {0.001f, 0.0f, 1.0f, 0.001f};
        e.startHz = c.startHz;
        e.endHz = c.endHz;
        e.duration = 0.5f;
        const ClipPtr clip = synthesizeEffect("sweep", e);
        const double a = c.startHz, b = c.endHz;
        // The exponential sweep moves by equal ratios: from 200 to 1600 Hz it is at 200 × √8,
        // about 566 Hz, halfway through. That form divides by the start pitch, so the sweep that
        // starts at 0 Hz has to be the straight one.
        auto hz = [&](double t) { return c.exponential ? a * std::pow(b / a, t / 0.5) : a + (b - a) * t / 0.5; };
        // Comparison stops at 0.498 s, before the release that begins at 0.499 s. The tolerance of
        // 1e-5 s is just under half a frame.
        expectCyclesEnd(clip->samples(), 1, cycleEnds(hz, 0.5), 0.498, 1e-5, c.what);
    }

    // A kick's hit starts two octaves up and falls onto its note (E1) with a
    // time constant of 35 ms; it is held for a quarter of a second.
    MusicDesc m;
    // One beat at 60 bpm lasts a second, so each of the four steps is a quarter of a second, the
    // stretch compared below.
    m.bpm = 60;
    m.beats = 1;
    MusicTrack kick;
    instrumentPreset("kick", kick.instrument);
    kick.pattern = "X . . .";
    m.tracks = {kick};
    const ClipPtr clip = synthesizeMusic("kick", m);
    const double e1 = noteFrequency(28);
    // The exponent is in octaves: 2 at the start, or four times E1 (about 165 Hz), then 2/e at 35
    // ms, about 1.67 times E1. The clip is stereo, hence the 2 for its channels.
    expectCyclesEnd(clip->samples(), 2, cycleEnds([&](double t) { return e1 * std::exp2(2.0 * std::exp(-t / 0.035)); }, 0.25),
                    0.25, 1e-5, "kick");

    // Vibrato: 40 cents at 5 Hz around 1 kHz.
    EffectDesc v;
    v.instrument.waveform = Waveform::Sine;
    v.instrument.envelope = {0.001f, 0.0f, 1.0f, 0.001f};
    v.instrument.vibratoHz = 5;
    v.instrument.vibratoCents = 40;
    v.startHz = v.endHz = 1000;
    v.duration = 0.5f;
    const ClipPtr wobble = synthesizeEffect("vibrato", v);
    expectCyclesEnd(wobble->samples(), 1,
                    cycleEnds([&](double t) { return 1000.0 * std::exp2(0.4 / 12.0 * std::sin(2.0 * kPi * 5.0 * t)); }, 0.5),
                    0.498, 1e-5, "vibrato");
}

TEST(AudioSynth, FiltersShapeTheLevelOfASteadyTone) {
    // A 1 kHz sine through one-pole filters y += a (x - y), a = 1 - e^(-2π fc / 48000):
    // the low-pass passes H = a / (1 - (1 - a) e^(-iω)), the high-pass 1 - H.
    struct Case {
        float lowpassHz, highpassHz;
    } cases[] = {{500, 0}, {4000, 0}, {0, 2000}, {0, 300}, {3000, 600}};
    // Radians the tone advances per frame; the filter's response is evaluated at this angle.
    const double w = 2.0 * kPi * 1000.0 / 48000.0;
    // For a low-pass at 500 Hz, a is about 0.063 and the 1 kHz tone keeps about 0.447 of its
    // level. The high-pass is the input minus the low-pass, so the subtraction must be done on the
    // complex value before taking its size; 1 - |H| would ignore the phase shift.
    auto pass = [&](double fc, bool low) {
        const double a = 1.0 - std::exp(-2.0 * kPi * fc / 48000.0);
        const std::complex<double> h = a / (1.0 - (1.0 - a) * std::exp(std::complex<double>(0, -w)));
        return std::abs(low ? h : 1.0 - h);
    };
    for (auto& c : cases) {
        EffectDesc e;
        e.instrument.waveform = Waveform::Sine;
        e.instrument.envelope = {0.001f, 0.0f, 1.0f, 0.01f};
        e.instrument.volume = 0.5f;
        e.instrument.lowpassHz = c.lowpassHz;
        e.instrument.highpassHz = c.highpassHz;
        e.startHz = e.endHz = 1000;
        e.duration = 0.2f;
        const ClipPtr clip = synthesizeEffect("filtered", e);
        const auto& s = clip->samples();
        double sum = 0; // ten whole cycles once the filters have settled
        // A cycle at 1 kHz is 48 frames, so 480 frames hold ten whole cycles and the mean square
        // has no leftover part of a cycle. The window starts at 0.1 s and ends well before the
        // release at 0.19 s.
        for (std::size_t f = 4800; f < 4800 + 480; ++f) sum += static_cast<double>(s[f]) * s[f];
        // The RMS level of a sine of amplitude 0.5, about 0.354. The filters work in series, so
        // their gains multiply; a cutoff of 0 means that filter is off.
        double want = 0.5 / std::sqrt(2.0);
        if (c.lowpassHz > 0) want *= pass(c.lowpassHz, true);
        if (c.highpassHz > 0) want *= pass(c.highpassHz, false);
        EXPECT_NEAR(std::sqrt(sum / 480), want, want * 0.002) << "low-pass " << c.lowpassHz << ", high-pass " << c.highpassHz;
    }
}

TEST(AudioSynth, AClipIsTheSumOfItsNotes) {
    // Each note alone in a clip of its own, summed, gives the clip of all of
    // them: long releases ringing over each other and round the loop, notes
    // repeated, soft and accented hits, more sound in all than the clip's own length.
    MusicDesc all;
    all.bpm = 60;
    all.beats = 2;
    MusicTrack pad;
    pad.instrument.waveform = Waveform::Triangle;
    pad.instrument.envelope = {0.01f, 0.2f, 0.6f, 1.0f};
    // The sum holds only while the soft limit leaves the samples alone, because a bent sum is not
    // the sum of its parts. The low volume leaves room for many tails sounding at once.
    pad.instrument.volume = 0.1f;
    pad.instrument.vibratoHz = 4;
    pad.instrument.vibratoCents = 10;
    pad.pattern = "x X C4 C4+G4 C4 - A3 C4";
    all.tracks = {pad};
    const ClipPtr whole = synthesizeMusic("all", all);
    // Summed in double so that rounding in the running total does not eat into the tolerance of
    // 1e-6.
    std::vector<double> sum(whole->samples().size(), 0.0);
    for (const char* alone : {"x . . . . . . .", ". X . . . . . .", ". . C4 . . . . .", ". . . C4+G4 . . . .", ". . . . C4 - . .",
                              ". . . . . . A3 .", ". . . . . . . C4"}) {
        MusicDesc one = all;
        // Copying the whole description keeps tempo, length and instrument the same. Each pattern
        // keeps its note on its original step, with dots in place of the others, and the held C4
        // keeps its dash so that it lasts two steps.
        one.tracks[0].pattern = alone;
        const ClipPtr part = synthesizeMusic("one", one);
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += part->samples()[i];
    }
    double worst = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) worst = std::max(worst, std::abs(whole->samples()[i] - sum[i]));
    EXPECT_LT(worst, 1e-6);
}

TEST(AudioSynth, RepeatedNotesRepeatTheirToneButNotTheirNoise) {
    // Four hits a beat apart at 60 bpm: the same tone each time; noise mixed in
    // (the tom has a little, the snare much) is new on each hit.
    struct Case {
        const char* preset;
        float noise;
        bool same;
    } cases[] = {{"kick", 0.0f, true}, {"tom", 0.0f, true}, {"tom", 0.04f, false}, {"snare", 0.75f, false},
                 {"hat", 0.0f, false}};
    std::vector<float> pureTom;
    for (auto& c : cases) {
        MusicDesc m;
        // One step a beat at 60 bpm puts each hit at the start of its own 48000 frames, which lets
        // whole hits be compared sample by sample.
        m.bpm = 60;
        m.beats = 4;
        m.stepsPerBeat = 1;
        MusicTrack t;
        instrumentPreset(c.preset, t.instrument);
        // The case's noise amount replaces the preset's. The hat is expected to differ from hit to
        // hit even with this at 0.
        t.instrument.noise = c.noise;
        t.pattern = "X X X X";
        m.tracks = {t};
        const ClipPtr clip = synthesizeMusic("hits", m);
        const auto& s = clip->samples();
        ASSERT_EQ(s.size(), 2u * 4 * 48000);
        const std::vector<float> first(s.begin() + 2 * 48000, s.begin() + 2 * 2 * 48000); // the second hit: the first has the wrapped tail
        for (int hit = 2; hit < 4; ++hit) {
            const std::vector<float> other(s.begin() + 2 * hit * 48000, s.begin() + 2 * (hit + 1) * 48000);
            if (c.same) EXPECT_EQ(first, other) << c.preset << " hit " << hit;
            else EXPECT_NE(first, other) << c.preset << " hit " << hit;
        }
        if (std::string(c.preset) == "tom") {
            if (c.noise == 0) {
                // Kept for the noisy tom, so the case without noise must stay ahead of it in the
                // table.
                pureTom = first;
            } else {
                // The tone is still there under the noise, a little quieter.
                double tone = 0, diff = 0;
                // Compares energies: 0.01 of the tone's energy is a tenth of its level. A tone 4%
                // quieter accounts for 0.04² = 0.0016 of it by itself, and the rest is left for
                // the noise.
                for (std::size_t i = 0; i < first.size(); ++i) {
                    tone += static_cast<double>(pureTom[i]) * pureTom[i];
                    diff += static_cast<double>(first[i] - pureTom[i]) * (first[i] - pureTom[i]);
                }
                EXPECT_GT(diff, 0.0);
                EXPECT_LT(diff, 0.01 * tone) << "noise and a 4% quieter tone: well under a tenth of the tone's level";
            }
        }
    }
}

TEST(AudioSynth, NotesAndPatterns) {
    struct Case {
        const char* name;
        int midi;
    } cases[] = {{"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb2", 46}, {"c4", 60}, {"C-1", 0}, {"G9", 127},
                 {"H4", -1}, {"C", -1}, {"C10", -1}, {"C#", -1}, {"", -1}, {"x", -1}};
    // Numbers follow 12 × (octave + 1) + semitone: F#3 is 48 + 6 = 54 and Bb2 is 36 + 10 = 46. The
    // range is 0 to 127, so C10, which would be 132, gives -1 just as text that is no note does. A
    // lower-case letter is accepted.
    for (auto& c : cases) EXPECT_EQ(noteNumber(c.name), c.midi) << c.name;
    EXPECT_DOUBLE_EQ(noteFrequency(69), 440.0);

    MusicDesc m;
    m.beats = 4;
    MusicTrack t;
    t.pattern = "C4 . C4+E4 H4";
    m.tracks = {t};
    try {
        synthesizeMusic("bad", m);
        ADD_FAILURE() << "accepted a bad step";
    } catch (const std::invalid_argument& e) {
        // Tracks are counted from 0 and steps from 1. A bad description given directly to the
        // synthesizer throws std::invalid_argument; one read from a file comes out as a DataError
        // with the file's name in front.
        EXPECT_EQ(std::string(e.what()), "tracks[0].pattern: step 4: \"H4\" is not a note, \".\", \"-\", \"x\" or \"X\"");
    }
    m.tracks[0].pattern = " | ";
    EXPECT_THROW(synthesizeMusic("empty", m), std::invalid_argument);
}

TEST(AudioSynth, NotesSitOnTheirSteps) {
    // One hit on step 5 of 16 at 120 bpm: nothing is heard before 5 × 6000 frames.
    MusicDesc m;
    m.bpm = 120;
    m.beats = 4;
    MusicTrack t;
    instrumentPreset("pluck", t.instrument);
    t.pattern = ". . . . . X . . . . . . . . . .";
    m.tracks = {t};
    // With looping on, a tail ringing past the end would wrap round to the start and break the
    // silence checked there.
    m.loop = false;
    const ClipPtr clip = synthesizeMusic("m", m);
    const auto& s = clip->samples();
    // The note's own first frame, 30000, is included: it begins from level 0, so sound is first
    // expected on the frame after.
    for (std::size_t f = 0; f <= 5 * 6000; ++f) ASSERT_EQ(s[2 * f], 0.0f) << f;
    float after = 0;
    for (std::size_t f = 5 * 6000; f < 6 * 6000; ++f) after = std::max(after, std::abs(s[2 * f]));
    EXPECT_GT(after, 0.1f);
}

TEST(AudioSoundData, ReadsDescriptions) {
    const Data fx = Data::parseJson(R"({"kind": "effect", "preset": "lead", "waveform": "saw", "pitch": [300, 900],
        "duration": 0.25, "envelope": {"attack": 0.01, "release": 0.1}, "volume": 0.3, "vibrato": [6, 20]})", "fx.json");
    const EffectDesc e = readEffect(fx, DataPath("fx.json"));
    // The file's waveform replaces the one from the preset. Keys are laid over the preset one by
    // one, as the duty left in place shows.
    EXPECT_EQ(e.instrument.waveform, Waveform::Saw);
    EXPECT_FLOAT_EQ(e.instrument.duty, 0.3f) << "the preset's value stays where not given";
    EXPECT_FLOAT_EQ(e.startHz, 300);
    EXPECT_FLOAT_EQ(e.endHz, 900);
    EXPECT_FLOAT_EQ(e.instrument.envelope.attack, 0.01f);
    EXPECT_FLOAT_EQ(e.instrument.vibratoCents, 20);
    EXPECT_EQ(synthesizeSound("fx", fx, DataPath("fx.json"))->lengthSamples(), 12000);

    const Data music = Data::parseJson(R"({"kind": "music", "bpm": 96, "bars": 2, "beatsPerBar": 3, "stepsPerBeat": 2,
        "loop": false, "tracks": [{"instrument": "kick", "pattern": ["X . x .", "X . X ."]},
                                  {"instrument": {"preset": "bass", "lowpass": 400}, "pattern": "C2 - G1 -", "pan": -0.5}]})",
                                       "m.json");
    const MusicDesc m = readMusic(music, DataPath("m.json"));
    // Two bars of three beats.
    EXPECT_EQ(m.beats, 6);
    EXPECT_EQ(m.stepsPerBeat, 2);
    EXPECT_FALSE(m.loop);
    ASSERT_EQ(m.tracks.size(), 2u);
    // A pattern given as a list is joined into one string with a space after each piece, including
    // the last, so steps of neighbouring pieces cannot run together.
    EXPECT_EQ(m.tracks[0].pattern, "X . x . X . X . ");
    EXPECT_FLOAT_EQ(m.tracks[1].instrument.lowpassHz, 400);
    // Six beats at 96 bpm last 3.75 s, or 180000 frames.
    EXPECT_EQ(synthesizeSound("m", music, DataPath("m.json"))->lengthSamples(), musicLengthFrames(96, 6));
}

TEST(AudioSoundData, SoundsAreMadeWhenFirstHeardAsTheyWouldBeAtOnce) {
    const Data fx = Data::parseJson(R"({"kind": "effect", "waveform": "saw", "pitch": [300, 900], "duration": 0.2, "peak": -3})", "fx.json");
    const Data music = Data::parseJson(R"({"kind": "music", "bpm": 120, "beats": 4, "master": {"loudness": -16, "peak": -1},
        "tracks": [{"instrument": "kick", "pattern": "X . x ."}, {"instrument": "bass", "pattern": "C2 - G1 -"}]})", "m.json");
    const ClipPtr e = synthesizeSound("fx", fx, DataPath("fx.json")), m = synthesizeSound("m", music, DataPath("m.json"));
    // These checks must come before anything asks for samples, since asking is what makes them.
    // Length and channels can be read without doing so.
    EXPECT_FALSE(e->samplesMade());
    EXPECT_FALSE(m->samplesMade());
    EXPECT_EQ(e->lengthSamples(), 9600) << "the length is known before the samples";
    EXPECT_EQ(m->lengthSamples(), musicLengthFrames(120, 4));
    EXPECT_EQ(m->channels(), 2);
    // The same description is synthesized directly and must match exactly, with its peak level
    // and, for the music, its mastering applied on both ways.
    EXPECT_EQ(e->samples(), synthesizeEffect("fx", readEffect(fx, DataPath("fx.json")))->samples());
    EXPECT_EQ(m->samples(), synthesizeMusic("m", readMusic(music, DataPath("m.json")))->samples());
}

TEST(AudioSoundData, ErrorsNameTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"([])", "s.json: expected an object, got a list"},
        {R"({"duration": 1})", "s.json: missing \"kind\" (\"effect\" or \"music\")"},
        {R"({"kind": "song"})", "s.json: kind: expected \"effect\" or \"music\", got \"song\""},
        {R"({"kind": "effect"})", "s.json: missing \"duration\""},
        {R"({"kind": "effect", "duration": 0.1, "wavefrom": "sine"})", "s.json: wavefrom: unknown key"},
        {R"({"kind": "effect", "duration": 0.1, "waveform": "organ"})",
         "s.json: waveform: unknown waveform \"organ\" (sine, square, triangle, saw, noise)"},
        {R"({"kind": "effect", "duration": -1})", "s.json: duration: must lie in [0, 60]"},
        {R"({"kind": "music", "bpm": 1, "beats": 4096, "tracks": []})", "s.json: lasts 245760 s; music may last at most 180 s"},
        {R"({"kind": "effect", "duration": 0.1, "pitch": [1, 2, 3]})", "s.json: pitch: expected a pitch in Hz or [start, end]"},
        {R"({"kind": "effect", "duration": 0.1, "envelope": {"sustain": 2}})", "s.json: envelope.sustain: must lie in [0, 1]"},
        {R"({"kind": "music", "bars": 4, "tracks": []})", "s.json: missing \"bpm\""},
        {R"({"kind": "music", "bpm": 120, "tracks": []})", "s.json: missing \"beats\" or \"bars\""},
        {R"({"kind": "music", "bpm": 120, "beats": 4, "bars": 1, "tracks": []})", "s.json: give \"beats\" or \"bars\", not both"},
        {R"({"kind": "music", "bpm": 120, "beats": 4.5, "tracks": []})", "s.json: beats: expected an integer, got a number"},
        {R"({"kind": "music", "bpm": 120, "beats": 4, "tracks": [{"instrument": "tuba", "pattern": "x"}]})",
         "s.json: tracks[0].instrument: unknown instrument \"tuba\""},
        {R"({"kind": "music", "bpm": 120, "beats": 4, "tracks": [{"instrument": "kick"}]})", "s.json: tracks[0]: missing \"pattern\""},
        {R"({"kind": "music", "bpm": 120, "beats": 4, "tracks": [{"instrument": "kick", "pattern": "x", "pan": 3}]})",
         "s.json: tracks[0].pan: must lie in [-1, 1]"},
        {R"({"kind": "music", "bpm": 120, "beats": 4, "tracks": [{"instrument": "kick", "pattern": "x"}, {"instrument": "bass", "pattern": "C2 Q2"}]})",
         "s.json: tracks[1].pattern: step 2: \"Q2\" is not a note, \".\", \"-\", \"x\" or \"X\""},
        {R"({"kind": "music", "bpm": 120, "beats": 4, "tracks": [{"instrument": {"preset": "bass", "hitNote": "Z"}, "pattern": "x"}]})",
         "s.json: tracks[0].instrument.hitNote: \"Z\" is not a note"},
    };
    // Samples are never asked for here, so even a bad step in a pattern has to be reported when
    // the sound is created rather than when it is first heard. The duration limit is checked there
    // too: 4096 beats at 1 bpm are 245760 s.
    for (auto& c : cases) {
        try {
            synthesizeSound("s", Data::parseJson(c.json, "s.json"), DataPath("s.json"));
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            // The whole text is compared, so rewording a message means changing this table.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Instruments named in sounds come from the asset folder's preset file; a bad or missing
// file fails with its name and the place, when a sound first asks for a preset.
TEST(AudioSoundData, PresetsComeFromTheAssetFoldersFile) {
    namespace fs = std::filesystem;
    // The asset folder is shared by the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const std::string oldAssets = Files::assetDir();
    // The name as error messages write it, starting from "assets" whatever folder is really set.
    const std::string presets = "assets/sounds/presets/instruments.json";
    struct Case {
        const char* file; // nullptr: no preset file
        std::string message; // empty: the sound is made
    } cases[] = {
        {R"({"beep": {"waveform": "sine", "volume": 0.3, "hitNote": "C5"}})", ""},
        {R"({"kick": {"waveform": "sine"}})", "tracks[0].instrument: unknown instrument \"beep\""},
        {R"({"beep": {"volume": "loud"}})", presets + ": beep.volume: expected a number, got a string"},
        {R"({"beep": {"volume": 9}})", presets + ": beep.volume: must lie in [0, 4]"},
        {R"({"beep": {"preset": "kick"}})", presets + ": beep.preset: unknown key"},
        {R"({"beep": 3})", presets + ": beep: expected an object, got an integer"},
        {R"(["beep"])", presets + ": expected an object, got a list"},
        {R"({"beep": {"hitNote": "H2"}})", presets + ": beep.hitNote: \"H2\" is not a note"},
        {R"({"beep": )", presets + ": "},
        {nullptr, presets + ": "},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no preset file");
        // A folder of its own for each case: the presets are read once per folder.
        const fs::path dir = fs::temp_directory_path() / ("quarn_presets_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::create_directories(dir / "sounds" / "presets");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the sound system reads it.
        std::ofstream(dir / "sounds" / "beat.json")
            << R"({"kind": "music", "bpm": 120, "beats": 1, "tracks": [{"instrument": "beep", "pattern": "x C4"}]})";
        if (c.file) std::ofstream(dir / "sounds" / "presets" / "instruments.json") << c.file;
        Files::setAssetDir(dir.string());
        // Forgets the "beat" clip of the previous case; otherwise the same name could be answered
        // from memory without reading this folder.
        Audio::reset();
        try {
            const ClipPtr clip = Audio::clip("beat");
            EXPECT_TRUE(c.message.empty()) << "accepted";
            ASSERT_TRUE(clip);
            // The first step is a hit without a pitch of its own, played at the preset's hitNote.
            // Asking for samples inside the try block also catches an error that appears only on
            // synthesis.
            EXPECT_GT(*std::max_element(clip->samples().begin(), clip->samples().end()), 0.01f);
        } catch (const DataError& e) {
            const std::string what = e.what();
            ASSERT_FALSE(c.message.empty()) << what;
            // rfind with position 0 asks whether the message starts with the presets' name. For
            // those only the expected beginning is compared, so a case can stop after the name
            // where the rest is the JSON parser's or file reader's wording. Other messages concern
            // beat.json and must match in full.
            if (c.message.rfind(presets, 0) == 0) EXPECT_EQ(what.substr(0, c.message.size()), c.message);
            else EXPECT_EQ(what, "assets/sounds/beat.json: " + c.message) << "named from the asset folder, as the presets are";
        }
        fs::remove_all(dir);
    }
    Audio::reset();
    Files::setAssetDir(oldAssets);
}

TEST(AudioClips, LoadedByNameFromTheSoundsFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("quarn_audio_clips_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    std::ofstream(dir / "sounds" / "blip.json") << R"({"kind": "effect", "pitch": 660, "duration": 0.1})";
    std::ofstream(dir / "sounds" / "broken.json") << R"({"kind": "effect", "duration": "long"})";
    const std::string oldAssets = Files::assetDir();
    Files::setAssetDir(dir.string());
    Audio::reset();

    const ClipPtr blip = Audio::clip("blip");
    ASSERT_TRUE(blip);
    EXPECT_EQ(blip->lengthSamples(), 4800);
    // The same pointer, not merely equal samples: the second request is answered from the clips
    // already loaded.
    EXPECT_EQ(Audio::clip("blip"), blip) << "made once";
    // A name without a file gives null, while a file that exists but cannot be read as a sound
    // throws, as the broken one does below.
    EXPECT_EQ(Audio::clip("missing"), nullptr);
    // Taken as a path this would lead back to the blip.json that exists, so null here means the
    // name itself was refused.
    EXPECT_EQ(Audio::clip("../sounds/blip"), nullptr) << "names are not paths";
    try {
        Audio::clip("broken");
        ADD_FAILURE() << "accepted a broken file";
    } catch (const DataError& e) {
        // Named as every data file is: from the asset folder.
        EXPECT_EQ(std::string(e.what()), "assets/sounds/broken.json: duration: expected a number, got a string");
    }
    // Seven frames cannot be mistaken for the 4800 of the file, so the length tells which clip the
    // name now gives. The older clip stays alive through the pointer held above.
    Audio::addClip(std::make_shared<const AudioClip>("blip", std::vector<float>(7), 1));
    EXPECT_EQ(Audio::clip("blip")->lengthSamples(), 7) << "a registered clip wins";

    // Drops the clips of this folder before the old one is put back, so that a later test asking
    // for "blip" does not get one made here.
    Audio::reset();
    Files::setAssetDir(oldAssets);
    fs::remove_all(dir);
}
