// Measuring sound: the loudness meter against signals whose loudness is known, the seams
// and spectra of clips, effects over the music, the master stage of music clips, and WAV
// files written as the samples come.
#include "platform/audio/Meter.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace Quarn::Engine;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Stereo sine of `hz` with an amplitude of `dbfs` on both channels, `seconds` long.
std::vector<float> sine(double hz, double dbfs, double seconds) {
    const auto n = static_cast<std::size_t>(seconds * 48000);
    const double a = std::pow(10.0, dbfs / 20.0);
    std::vector<float> s(2 * n);
    for (std::size_t i = 0; i < n; ++i) s[2 * i] = s[2 * i + 1] = static_cast<float>(a * std::sin(2 * kPi * hz * static_cast<double>(i) / 48000));
    return s;
}

std::vector<float> join(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

LoudnessMeter measure(const std::vector<float>& s) {
    LoudnessMeter m;
    m.add(s.data(), s.size() / 2);
    return m;
}

} // namespace

TEST(AudioMeter, LoudnessOfKnownSignals) {
    // The reference signals of loudness meters: a 1 kHz stereo sine reads its level in
    // LUFS; silence and very quiet stretches are gated out; the range of a signal that
    // steps between two levels is the step.
    struct Case {
        const char* what;
        std::vector<float> signal;
        double lufs, lra;
    } cases[] = {
        {"sine at -23 dBFS", sine(1000, -23, 20), -23.0, 0.0},
        {"sine at -33 dBFS", sine(1000, -33, 20), -33.0, 0.0},
        {"-36, -23, -36 dBFS", join({sine(1000, -36, 10), sine(1000, -23, 60), sine(1000, -36, 10)}), -23.0, -1},
        // The -72 dBFS ends fall under the absolute gate; the rest averages to -27.36 LUFS, whose
        // relative gate (-37.36) keeps the -36 dBFS stretches.
        {"quiet ends gated", join({sine(1000, -72, 10), sine(1000, -36, 10), sine(1000, -23, 10), sine(1000, -36, 10), sine(1000, -72, 10)}),
         -27.36, -1},
        {"-20 then -30 dBFS", join({sine(1000, -20, 20), sine(1000, -30, 20)}), -22.6, 10.0},
        {"-20 then -15 dBFS", join({sine(1000, -20, 20), sine(1000, -15, 20)}), -16.8, 5.0},
    };
    for (auto& c : cases) {
        const LoudnessMeter m = measure(c.signal);
        EXPECT_NEAR(m.integrated(), c.lufs, 0.15) << c.what;
        if (c.lra >= 0) {
            EXPECT_NEAR(m.range(), c.lra, 1.0) << c.what;
        }
    }
    const LoudnessMeter silent = measure(std::vector<float>(2 * 48000, 0.0f));
    EXPECT_TRUE(std::isinf(silent.integrated()) && silent.integrated() < 0);
}

TEST(AudioMeter, PeakDcAndTheImage) {
    auto s = sine(440, -6, 2);
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] += 0.01f;
        s[i + 1] = -s[i + 1] + 0.01f; // the right side upside down
    }
    const LoudnessMeter m = measure(s);
    EXPECT_NEAR(toDb(m.samplePeak()), toDb(std::pow(10.0, -6.0 / 20) + 0.01), 0.01);
    EXPECT_NEAR(m.mean(0), 0.01, 1e-4);
    EXPECT_NEAR(m.mean(1), 0.01, 1e-4);
    EXPECT_NEAR(m.correlation(), -1.0, 1e-3);
    EXPECT_NEAR(measure(sine(440, -6, 2)).correlation(), 1.0, 1e-6);
}

TEST(AudioMeter, LoopSeamsAndSpectra) {
    // A sine of whole cycles meets itself at the seam; cut short, it steps there.
    auto whole = std::make_shared<AudioClip>("w", sine(480, -6, 1), 2); // 480 whole cycles
    EXPECT_TRUE(loopSeam(*whole).seamless());
    auto cut = sine(480, -6, 1);
    cut.resize(cut.size() - 2 * 25); // a quarter cycle short
    const LoopSeam s = loopSeam(AudioClip("c", cut, 2));
    EXPECT_FALSE(s.seamless());
    EXPECT_NEAR(s.seamStep, std::pow(10.0, -6.0 / 20), 0.01);

    const Spectrum low = spectrum(*whole);
    EXPECT_NEAR(low.shareBetween(250, 500), 1.0, 1e-3);
    EXPECT_NEAR(low.centroidHz, 480, 5);
    auto two = sine(150, -6, 1);
    const auto high = sine(3000, -6, 1);
    for (std::size_t i = 0; i < two.size(); ++i) two[i] += high[i];
    const Spectrum both = spectrum(AudioClip("b", two, 2));
    EXPECT_NEAR(both.shareBetween(100, 250), 0.5, 0.01);
    EXPECT_NEAR(both.shareBetween(2000, 5000), 0.5, 0.01);
    EXPECT_NEAR(both.centroidHz, 1575, 20);
}

TEST(AudioMeter, EffectMarginsReachAroundTheOnset) {
    // Music peaking at 0.5 only 150 ms before an effect that peaks at 0.25 (-6 dB): inside
    // a window reaching 200 ms back, the effect is 6 dB under the music; seen from a
    // window that starts at the onset, the music there is 0.1 and the effect 8 dB over it.
    const int n = 48000;
    std::vector<float> music(2 * n, 0.1f), fx(2 * n, 0.0f);
    for (int i = 17000; i < 17100; ++i) music[2 * i] = 0.5f;
    for (int i = 24200; i < 30000; ++i) fx[2 * i] = fx[2 * i + 1] = 0.25f;
    for (auto [before, expected] : {std::pair{9600, -6.02}, std::pair{0, 7.96}}) {
        EffectMargins m(before, 9600);
        for (int at = 0; at < n; at += 1000) { // fed in stretches; the onset told just before its own
            if (at == 24000) m.onset(24200, "shot");
            m.add(&music[2 * at], &fx[2 * at], 1000);
        }
        m.finish();
        const auto f = m.figures();
        ASSERT_EQ(f.count("shot"), 1u);
        EXPECT_NEAR(f.at("shot").worstDb, expected, 0.05) << "looking back " << before;
        EXPECT_NEAR(f.at("shot").effectPeakDb, -12.04, 0.01);
    }
}

TEST(AudioMaster, MusicLevelsAndLoops) {
    // A loud beat with an offset and an echo, mastered: DC gone, the loudness where it was
    // asked for, no sample above the ceiling, and (looped) no step at the seam.
    MusicDesc m;
    m.bpm = 120;
    m.beats = 8;
    MusicTrack kick, bass, lead;
    instrumentPreset("kick", kick.instrument);
    kick.pattern = "X . . . x . . x";
    kick.volume = 3;
    instrumentPreset("bass", bass.instrument);
    bass.instrument.waveform = Waveform::Square;
    bass.instrument.duty = 0.2f; // far from a mean of 0
    bass.pattern = "C2 - - . Eb2 - G2 -";
    instrumentPreset("lead", lead.instrument);
    lead.pattern = "C5 - Eb5 - G5 - - Bb5";
    lead.echo.beats = 0.75;
    lead.pan = 0.5f;
    m.tracks = {kick, bass, lead};
    m.master.on = true;
    m.master.loudness = -17;
    m.master.peakDb = -8.5f;
    for (bool loop : {true, false}) {
        m.loop = loop;
        const ClipPtr c = synthesizeMusic("m", m);
        EXPECT_LE(toDb(clipPeak(*c)), -8.5 + 1e-3) << loop;
        const LoudnessMeter lm = measure(c->samples());
        EXPECT_NEAR(lm.integrated(), -17, 0.5) << loop;
        EXPECT_LT(std::abs(clipMean(*c, 0)), 1e-5) << loop;
        EXPECT_LT(std::abs(clipMean(*c, 1)), 1e-5) << loop;
        EXPECT_LT(clipCorrelation(*c), 0.999) << "the lead sits to one side";
        if (loop) {
            EXPECT_TRUE(loopSeam(*c).seamless()) << loopSeam(*c).seamStep << " > " << loopSeam(*c).largestInnerStep;
        }
    }
}

TEST(AudioMaster, AnEchoRepeatsTheTrackOnTheOtherSide) {
    MusicDesc m;
    m.bpm = 120;
    m.beats = 4;
    m.stepsPerBeat = 1;
    MusicTrack t;
    t.instrument.waveform = Waveform::Sine;
    t.instrument.envelope = {0.001f, 0.05f, 0.0f, 0.01f};
    t.pattern = "A4 . . .";
    t.pan = -1; // left only
    t.echo.beats = 1;
    t.echo.feedback = 0.5f;
    t.echo.mix = 0.4f;
    m.tracks = {t};
    const ClipPtr c = synthesizeMusic("e", m);
    auto peakAt = [&](int beat, int ch) {
        double p = 0;
        for (int i = beat * 24000; i < (beat + 1) * 24000; ++i) p = std::max(p, static_cast<double>(std::abs(c->samples()[2 * i + ch])));
        return p;
    };
    const double dry = peakAt(0, 0);
    ASSERT_GT(dry, 0.1);
    EXPECT_EQ(peakAt(0, 1), 0.0);
    EXPECT_NEAR(peakAt(1, 1) / dry, 0.4, 0.01) << "the first repeat on the right";
    EXPECT_NEAR(peakAt(2, 0) / dry, 0.2, 0.01) << "the second back on the left";
    EXPECT_NEAR(peakAt(3, 1) / dry, 0.1, 0.01);
}

TEST(AudioMaster, AnEffectPeaksWhereItAsks) {
    EffectDesc e;
    e.instrument.waveform = Waveform::Square;
    e.instrument.duty = 0.25f;
    e.duration = 0.2f;
    e.normalise = true;
    e.peakDb = -2;
    const ClipPtr c = synthesizeEffect("fx", e);
    EXPECT_NEAR(toDb(clipPeak(*c)), -2.0, 1e-3);
    EXPECT_LT(std::abs(clipMean(*c, 0)), 0.002) << "a pulse a quarter wide has a mean of -0.5 before the DC goes";
}

TEST(AudioWav, WrittenAsTheSamplesComeAndFailuresReported) {
    const std::string path = (std::filesystem::temp_directory_path() / ("quarn-wav-" + std::to_string(::getpid()) + ".wav")).string();
    struct Case {
        WavWriter::Format format;
        int bytes, formatTag, headerSize;
    } cases[] = {{WavWriter::Format::Float32, 4, 3, 58}, {WavWriter::Format::Pcm16, 2, 1, 44}};
    const std::vector<float> a{0.5f, -0.25f, 0.125f, 1.5f}, b{-1.0f, 0.0f};
    for (auto& c : cases) {
        WavWriter w;
        std::string error;
        ASSERT_TRUE(w.open(path, 2, c.format, error)) << error;
        w.write(a.data(), 2);
        w.write(b.data(), 1);
        ASSERT_TRUE(w.close(error)) << error;
        std::ifstream f(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(c.headerSize + 3 * 2 * c.bytes));
        auto u32 = [&](std::size_t at) {
            std::uint32_t v;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(u32(4), bytes.size() - 8);
        EXPECT_EQ(bytes[20], c.formatTag);
        EXPECT_EQ(u32(24), 48000u);
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(c.headerSize) - 8, 4), "data");
        EXPECT_EQ(u32(static_cast<std::size_t>(c.headerSize) - 4), static_cast<std::uint32_t>(3 * 2 * c.bytes));
        if (c.format == WavWriter::Format::Float32) {
            float x[6];
            std::memcpy(x, bytes.data() + c.headerSize, sizeof x);
            EXPECT_EQ(x[3], 1.5f) << "float keeps the samples as they are";
            EXPECT_EQ(x[4], -1.0f);
            EXPECT_EQ(u32(46), 3u) << "the frame count of the fact chunk";
        } else {
            std::int16_t x[6];
            std::memcpy(x, bytes.data() + c.headerSize, sizeof x);
            EXPECT_EQ(x[0], 16384);
            EXPECT_EQ(x[3], 32767) << "PCM clamps";
            EXPECT_EQ(x[4], -32767);
        }
    }
    std::filesystem::remove(path);

    WavWriter full;
    std::string error;
    ASSERT_TRUE(full.open("/dev/full", 2, WavWriter::Format::Float32, error));
    std::vector<float> lots(2 * 48000, 0.1f);
    full.write(lots.data(), 48000);
    EXPECT_FALSE(full.close(error));
    EXPECT_EQ(error.rfind("cannot write /dev/full: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    WavWriter none;
    EXPECT_FALSE(none.open("/nonexistent-folder/x.wav", 2, WavWriter::Format::Float32, error));
    EXPECT_EQ(error.rfind("cannot write /nonexistent-folder/x.wav: ", 0), 0u) << error;
}
