// Synthesis from descriptions: exact clip lengths, click-free edges, seamless
// loops, deterministic output, and clear errors for bad description files.
#include "platform/Files.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Quarn::Engine;

namespace {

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

float maxStep(const std::vector<float>& s, int channels, std::size_t from, std::size_t to) {
    float best = 0;
    for (std::size_t f = from + 1; f < to; ++f)
        for (int c = 0; c < channels; ++c)
            best = std::max(best, std::abs(s[f * channels + c] - s[(f - 1) * channels + c]));
    return best;
}

} // namespace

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
        EXPECT_EQ(clip->samples().size(), static_cast<std::size_t>(2 * c.frames));
        EXPECT_FLOAT_EQ(clip->lengthSeconds(), static_cast<float>(c.frames / 48000.0));
    }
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
        ASSERT_EQ(clip->lengthSamples(), std::llround(c.duration * 48000.0));
        const auto& s = clip->samples();
        EXPECT_EQ(s.front(), 0.0f) << "starts from silence";
        EXPECT_EQ(s.back(), 0.0f) << "the release lands on silence";
        const float peak = *std::max_element(s.begin(), s.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(peak), 0.2f) << "audible " << static_cast<int>(c.wave);
        EXPECT_LE(std::abs(peak), 1.0f);
    }
}

TEST(AudioSynth, LoopingMusicHasNoClickAtItsSeam) {
    // A sustained pad and a bass that hold across the loop's end: the tails wrap
    // around, so the jump from the last frame to the first is like any other.
    MusicDesc m;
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
    const float seam = std::max(std::abs(s[0] - s[2 * (n - 1)]), std::abs(s[1] - s[2 * (n - 1) + 1]));
    EXPECT_LE(seam, inside * 1.01f);
    EXPECT_GT(inside, 0.0f);

    // The same music as a one-shot fades its held tails out at its end.
    m.loop = false;
    const ClipPtr once = synthesizeMusic("once", m);
    EXPECT_EQ(once->lengthSamples(), clip->lengthSamples());
    EXPECT_EQ(once->samples()[2 * (n - 1)], 0.0f);
}

TEST(AudioSynth, SameDescriptionSameSamples) {
    const ClipPtr a = synthesizeMusic("a", beatLoop(128, 8));
    const ClipPtr b = synthesizeMusic("b", beatLoop(128, 8));
    EXPECT_EQ(a->samples(), b->samples());
    MusicDesc other = beatLoop(128, 8);
    other.seed = 2;
    EXPECT_NE(synthesizeMusic("c", other)->samples(), a->samples()) << "the seed changes the noise";
}

TEST(AudioSynth, NotesAndPatterns) {
    struct Case {
        const char* name;
        int midi;
    } cases[] = {{"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb2", 46}, {"c4", 60}, {"C-1", 0}, {"G9", 127},
                 {"H4", -1}, {"C", -1}, {"C10", -1}, {"C#", -1}, {"", -1}, {"x", -1}};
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
    m.loop = false;
    const ClipPtr clip = synthesizeMusic("m", m);
    const auto& s = clip->samples();
    for (std::size_t f = 0; f <= 5 * 6000; ++f) ASSERT_EQ(s[2 * f], 0.0f) << f;
    float after = 0;
    for (std::size_t f = 5 * 6000; f < 6 * 6000; ++f) after = std::max(after, std::abs(s[2 * f]));
    EXPECT_GT(after, 0.1f);
}

TEST(AudioSoundData, ReadsDescriptions) {
    const Data fx = Data::parseJson(R"({"kind": "effect", "preset": "lead", "waveform": "saw", "pitch": [300, 900],
        "duration": 0.25, "envelope": {"attack": 0.01, "release": 0.1}, "volume": 0.3, "vibrato": [6, 20]})", "fx.json");
    const EffectDesc e = readEffect(fx, DataPath("fx.json"));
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
    EXPECT_EQ(m.beats, 6);
    EXPECT_EQ(m.stepsPerBeat, 2);
    EXPECT_FALSE(m.loop);
    ASSERT_EQ(m.tracks.size(), 2u);
    EXPECT_EQ(m.tracks[0].pattern, "X . x . X . X . ");
    EXPECT_FLOAT_EQ(m.tracks[1].instrument.lowpassHz, 400);
    EXPECT_EQ(synthesizeSound("m", music, DataPath("m.json"))->lengthSamples(), musicLengthFrames(96, 6));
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
    for (auto& c : cases) {
        try {
            synthesizeSound("s", Data::parseJson(c.json, "s.json"), DataPath("s.json"));
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(AudioClips, LoadedByNameFromTheSoundsFolder) {
    namespace fs = std::filesystem;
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
    EXPECT_EQ(Audio::clip("blip"), blip) << "made once";
    EXPECT_EQ(Audio::clip("missing"), nullptr);
    EXPECT_EQ(Audio::clip("../sounds/blip"), nullptr) << "names are not paths";
    try {
        Audio::clip("broken");
        ADD_FAILURE() << "accepted a broken file";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "sounds" / "broken.json").string() + ": duration: expected a number, got a string");
    }
    Audio::addClip(std::make_shared<const AudioClip>("blip", std::vector<float>(7), 1));
    EXPECT_EQ(Audio::clip("blip")->lengthSamples(), 7) << "a registered clip wins";

    Audio::reset();
    Files::setAssetDir(oldAssets);
    fs::remove_all(dir);
}
