// The mixer's voices on the sound clock: scheduled starts and ends on exact
// frames, loops without a seam, and output that does not depend on how the
// buffer fills are split.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace Quarn::Engine;

namespace {

// A mono clip whose frame k holds a value that names it: base + k * step.
ClipPtr rampClip(const std::string& name, std::int64_t frames, float base, float step = 1e-5f) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (std::int64_t k = 0; k < frames; ++k) s[static_cast<std::size_t>(k)] = base + static_cast<float>(k) * step;
    return std::make_shared<const AudioClip>(name, std::move(s), 1);
}

ClipPtr constantClip(const std::string& name, std::int64_t frames, float value) {
    return std::make_shared<const AudioClip>(name, std::vector<float>(static_cast<std::size_t>(frames), value), 1);
}

float left(const std::vector<float>& out, std::int64_t frame) { return out[static_cast<std::size_t>(2 * frame)]; }
float right(const std::vector<float>& out, std::int64_t frame) { return out[static_cast<std::size_t>(2 * frame + 1)]; }

std::vector<float> mixAll(Mixer& m, std::int64_t frames) {
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    m.mix(out.data(), static_cast<int>(frames));
    return out;
}

} // namespace

TEST(AudioClock, TimeMapsToTheNearestFrame) {
    struct Case {
        double time;
        std::int64_t frame;
    } cases[] = {
        {0.0, 0},
        {1.0, 48000},
        {100.49 / 48000.0, 100},
        {100.51 / 48000.0, 101},
        {-1.0 / 48000.0, -1},
        {1.0 / 60.0, 800},
        {std::nan(""), 0},
    };
    for (auto& c : cases) EXPECT_EQ(Mixer::timeToSample(c.time), c.frame) << c.time;
}

TEST(AudioClock, SumsOfSinglePrecisionClipLengthsStayOnTheirFrame) {
    // A music manager adds clip lengths (float seconds widened to double) to a
    // start time read from the clock. A length that float holds exactly (a
    // multiple of 375 frames times a power of two: tempos such as 60, 80, 96,
    // 120, 128 or 160 bpm) sums without error for as long as the music runs.
    for (std::int64_t frames : {384000LL, 96000LL, 360000LL, 24000LL * 7}) {
        const float len = AudioClip("c", std::vector<float>(static_cast<std::size_t>(frames)), 1).lengthSeconds();
        double t = 12345.0 / 48000.0; // a clock reading
        for (int n = 1; n <= 2000; ++n) {
            t += static_cast<double>(len);
            ASSERT_EQ(Mixer::timeToSample(t), 12345 + n * frames) << frames << " x" << n;
        }
    }
    // Other lengths are off by up to 2^-24 of a length per repetition: still on
    // the frame for the repetitions of a music state.
    for (std::int64_t frames : {230400LL, 418909LL, 96001LL}) {
        const float len = AudioClip("c", std::vector<float>(static_cast<std::size_t>(frames)), 1).lengthSeconds();
        double t = 12345.0 / 48000.0;
        for (int n = 1; n <= 20; ++n) {
            t += static_cast<double>(len);
            ASSERT_EQ(Mixer::timeToSample(t), 12345 + n * frames) << frames << " x" << n;
        }
    }
}

TEST(AudioClock, CountsMixedFrames) {
    Mixer m;
    EXPECT_EQ(m.dspTime(), 0.0);
    mixAll(m, 480);
    mixAll(m, 1);
    EXPECT_EQ(m.samplesMixed(), 481);
    EXPECT_DOUBLE_EQ(m.dspTime(), 481.0 / 48000.0);
}

TEST(AudioVoice, ScheduledStartLandsOnItsFrame) {
    // Frames that fall inside a buffer, on its edges and on block edges.
    for (std::int64_t start : {0LL, 1LL, 63LL, 64LL, 65LL, 511LL, 512LL, 777LL}) {
        Mixer m;
        auto v = m.createVoice();
        m.setClip(v, rampClip("r", 100, 0.1f));
        m.playScheduled(v, static_cast<double>(start) / 48000.0);
        EXPECT_TRUE(m.isPlaying(v)) << "a scheduled voice counts as playing";
        std::vector<float> out;
        for (int i = 0; i < 10; ++i) { // in buffers of 100 frames
            auto part = mixAll(m, 100);
            out.insert(out.end(), part.begin(), part.end());
        }
        for (std::int64_t f = 0; f < start; ++f) ASSERT_EQ(left(out, f), 0.0f) << start << " at " << f;
        EXPECT_FLOAT_EQ(left(out, start), 0.1f) << start;
        EXPECT_FLOAT_EQ(right(out, start), 0.1f) << "mono is heard on both sides";
        EXPECT_FLOAT_EQ(left(out, start + 99), 0.1f + 99 * 1e-5f);
        EXPECT_EQ(left(out, start + 100), 0.0f) << "a clip that does not loop ends after its last frame";
        EXPECT_FALSE(m.isPlaying(v));
    }
}

TEST(AudioVoice, ScheduledTimeAlreadyPastStartsAtTheNextFrame) {
    Mixer m;
    mixAll(m, 1000);
    auto v = m.createVoice();
    m.setClip(v, rampClip("r", 10, 0.2f));
    m.playScheduled(v, 0.001);
    auto out = mixAll(m, 20);
    EXPECT_FLOAT_EQ(left(out, 0), 0.2f) << "the clip starts from its beginning";
    EXPECT_FLOAT_EQ(left(out, 9), 0.2f + 9 * 1e-5f);
    EXPECT_EQ(left(out, 10), 0.0f);
}

TEST(AudioVoice, ScheduledEndCutsOnItsFrame) {
    for (std::int64_t end : {1LL, 64LL, 150LL, 333LL, 1000LL}) {
        Mixer m;
        auto v = m.createVoice();
        m.setClip(v, constantClip("c", 77, 0.3f));
        m.setLoop(v, true);
        m.play(v);
        m.setScheduledEndTime(v, static_cast<double>(end) / 48000.0);
        auto out = mixAll(m, 1200);
        EXPECT_FLOAT_EQ(left(out, end - 1), 0.3f) << end;
        for (std::int64_t f = end; f < 1200; ++f) ASSERT_EQ(left(out, f), 0.0f) << end << " at " << f;
        EXPECT_FALSE(m.isPlaying(v));
    }
}

TEST(AudioVoice, EndBeforeStartIsNeverHeard) {
    Mixer m;
    auto v = m.createVoice();
    m.setClip(v, constantClip("c", 100, 0.3f));
    m.playScheduled(v, 200.0 / 48000.0);
    m.setScheduledEndTime(v, 100.0 / 48000.0);
    auto out = mixAll(m, 400);
    for (float x : out) ASSERT_EQ(x, 0.0f);
    EXPECT_FALSE(m.isPlaying(v));
}

TEST(AudioVoice, PlayClearsAnEarlierEndAndSetEndIgnoresAStoppedVoice) {
    Mixer m;
    auto v = m.createVoice();
    m.setClip(v, constantClip("c", 10, 0.3f));
    m.setLoop(v, true);
    m.setScheduledEndTime(v, 50.0 / 48000.0); // not playing: ignored
    m.play(v);
    auto out = mixAll(m, 100);
    EXPECT_FLOAT_EQ(left(out, 99), 0.3f);
    m.setScheduledEndTime(v, 150.0 / 48000.0);
    m.play(v); // restarts with no end
    out = mixAll(m, 100);
    EXPECT_FLOAT_EQ(left(out, 99), 0.3f);
    EXPECT_TRUE(m.isPlaying(v));
}

TEST(AudioVoice, LoopRepeatsWithoutASeam) {
    // A length that does not divide the buffer or block sizes, so the seam falls
    // everywhere; the clip's frames must follow each other exactly.
    const std::int64_t len = 333;
    for (int buffer : {1, 64, 100, 512, 4096}) {
        Mixer m;
        auto v = m.createVoice();
        m.setClip(v, rampClip("r", len, 0.05f));
        m.setLoop(v, true);
        m.playScheduled(v, 10.0 / 48000.0);
        std::vector<float> out;
        while (out.size() < 2 * 5000) {
            auto part = mixAll(m, buffer);
            out.insert(out.end(), part.begin(), part.end());
        }
        for (std::int64_t f = 10; f < 5000; ++f)
            ASSERT_FLOAT_EQ(left(out, f), 0.05f + static_cast<float>((f - 10) % len) * 1e-5f) << buffer << " at " << f;
        EXPECT_TRUE(m.isPlaying(v));
    }
}

TEST(AudioVoice, LoopAfterTransitionMeetsItExactly) {
    // The music pattern: a transition booked with an end at its length, the loop
    // booked at that same time, then the loop's end at a later repetition; the
    // clock moves in game frames of 1/60 s and the bookings use float lengths.
    Mixer m;
    HeadlessAudioDevice dev(m);
    dev.advance(0.37); // somewhere in the run
    auto transition = m.createVoice();
    auto loop = m.createVoice();
    const auto tClip = constantClip("t", 40001, 0.25f); // 0.8333... s
    const auto lClip = rampClip("l", 24007, 0.3f); // stays under the master limiter's knee
    m.setClip(transition, tClip);
    m.setClip(loop, lClip);
    m.setLoop(loop, true);

    dev.startCapture();
    const double start = m.dspTime();
    const std::int64_t s0 = m.samplesMixed();
    ASSERT_EQ(s0, dev.captureStartSample());
    m.playScheduled(transition, start);
    const double loopStart = start + static_cast<double>(tClip->lengthSeconds());
    m.setScheduledEndTime(transition, loopStart);
    m.playScheduled(loop, loopStart);
    const double loopEnd = loopStart + 3.0 * static_cast<double>(lClip->lengthSeconds());
    for (int frame = 0; frame < 60; ++frame) dev.advance(1.0 / 60.0);
    m.setScheduledEndTime(loop, loopEnd);
    for (int frame = 0; frame < 120; ++frame) dev.advance(1.0 / 60.0);

    const auto& out = dev.captured();
    const std::int64_t a = 40001, b = a + 3 * 24007;
    ASSERT_GT(static_cast<std::int64_t>(out.size()) / 2, b + 100);
    for (std::int64_t f = 0; f < a; ++f) ASSERT_EQ(left(out, f), 0.25f) << "transition at " << f;
    for (std::int64_t f = a; f < b; ++f)
        ASSERT_FLOAT_EQ(left(out, f), 0.3f + static_cast<float>((f - a) % 24007) * 1e-5f) << "loop at " << f;
    for (std::int64_t f = b; f < b + 100; ++f) ASSERT_EQ(left(out, f), 0.0f) << "after the end at " << f;
    EXPECT_FALSE(m.isPlaying(transition));
    EXPECT_FALSE(m.isPlaying(loop));
}

TEST(AudioVoice, VolumeScalesAndVoicesSum) {
    Mixer m;
    auto a = m.createVoice(), b = m.createVoice();
    m.setClip(a, constantClip("a", 100, 0.2f));
    m.setClip(b, constantClip("b", 100, 0.4f));
    m.setVolume(b, 0.5f);
    m.play(a);
    m.play(b);
    auto out = mixAll(m, 10);
    EXPECT_FLOAT_EQ(left(out, 5), 0.4f);
    m.setVolume(a, -3.0f); // counts as 0
    out = mixAll(m, 10);
    EXPECT_FLOAT_EQ(left(out, 5), 0.2f);
}

TEST(AudioVoice, StereoClipKeepsItsSides) {
    Mixer m;
    auto v = m.createVoice();
    m.setClip(v, std::make_shared<const AudioClip>("s", std::vector<float>{0.1f, -0.2f, 0.15f, -0.3f}, 2));
    auto w = m.createVoice();
    m.setClip(w, constantClip("c", 2, 0.5f));
    m.play(v);
    m.play(w);
    auto out = mixAll(m, 3);
    EXPECT_FLOAT_EQ(left(out, 0), 0.6f);
    EXPECT_FLOAT_EQ(right(out, 0), 0.3f);
    EXPECT_FLOAT_EQ(left(out, 1), 0.65f);
    EXPECT_FLOAT_EQ(right(out, 1), 0.2f);
    EXPECT_EQ(left(out, 2), 0.0f);
}

TEST(AudioLimiter, LoudSumsStayUnderTheCeilingAndQuietOnesAreUntouched) {
    // Voices that sum far past full scale, then a quiet stretch: the loud part never
    // exceeds the ceiling (-1 dBFS), follows the sum's shape (one side louder than the
    // other stays so), and once the limiter has come back the quiet part is the plain sum.
    Mixer m;
    const float ceiling = std::pow(10.0f, -1.0f / 20.0f);
    std::vector<Mixer::VoiceId> loud;
    for (int i = 0; i < 4; ++i) {
        auto v = m.createVoice();
        std::vector<float> s(2 * 4800);
        for (std::size_t k = 0; k < 4800; ++k) {
            const float x = 0.45f * std::sin(static_cast<float>(k) * 0.05f * static_cast<float>(i + 1));
            s[2 * k] = x;
            s[2 * k + 1] = 0.5f * x;
        }
        m.setClip(v, std::make_shared<const AudioClip>("loud", std::move(s), 2));
        m.play(v);
        loud.push_back(v);
    }
    auto quiet = m.createVoice();
    m.setClip(quiet, rampClip("quiet", 48000, -0.6f, 2e-5f)); // -0.6 .. 0.36: under the knee
    m.playScheduled(quiet, 0.1);
    const auto out = mixAll(m, 48000);
    float most = 0;
    bool pulled = false;
    for (std::size_t f = 0; f < 4800; ++f) {
        most = std::max({most, std::abs(left(out, f)), std::abs(right(out, f))});
        EXPECT_LE(std::abs(right(out, f)), std::abs(left(out, f)) + 1e-6f) << f;
        pulled = pulled || std::abs(left(out, f)) > 0.75f;
    }
    EXPECT_LE(most, ceiling);
    EXPECT_TRUE(pulled) << "the peaks come close to the ceiling, not far under it";
    // 80 ms of release after the loud part: from 0.5 s on the limiter is at rest.
    for (std::size_t f = 24000; f < 48000; ++f) {
        const float expected = -0.6f + static_cast<float>(f - 4800) * 2e-5f;
        ASSERT_EQ(left(out, f), expected) << f;
        ASSERT_EQ(right(out, f), expected) << f;
    }
}

TEST(AudioVoice, NothingToPlayAndStaleIdsAreHarmless) {
    Mixer m;
    auto v = m.createVoice();
    m.play(v); // no clip
    EXPECT_FALSE(m.isPlaying(v));
    m.setClip(v, constantClip("empty", 0, 0.0f));
    m.setLoop(v, true);
    m.play(v); // an empty looping clip must not spin
    EXPECT_FALSE(m.isPlaying(v));
    mixAll(m, 100);

    m.setClip(v, constantClip("c", 10, 0.5f));
    m.play(v);
    m.destroyVoice(v);
    EXPECT_FALSE(m.voiceExists(v));
    auto w = m.createVoice(); // reuses the slot
    EXPECT_NE(v, w);
    m.play(v);
    EXPECT_FALSE(m.isPlaying(w)) << "an old id must not reach the voice that took its slot";
    m.setClip(w, constantClip("c", 10, 0.5f));
    m.play(w);
    m.reset();
    EXPECT_FALSE(m.voiceExists(w));
    EXPECT_EQ(m.samplesMixed(), 0);
    EXPECT_EQ(m.groupCount(), 1);
}

TEST(AudioVoice, OutputDoesNotDependOnBufferSplits) {
    auto run = [](const std::vector<int>& buffers) {
        Mixer m;
        const auto g = m.addGroup("G");
        const auto snap = m.addSnapshot("Low", {{g, -30.0f}});
        auto v = m.createVoice();
        m.setClip(v, rampClip("r", 500, 0.3f, 1e-4f));
        m.setLoop(v, true);
        m.setGroup(v, g);
        m.play(v);
        m.transitionTo(snap, 0.05);
        std::vector<float> out;
        std::size_t i = 0;
        while (out.size() < 2 * 4800) {
            std::vector<float> part(static_cast<std::size_t>(2 * buffers[i % buffers.size()]));
            m.mix(part.data(), buffers[i % buffers.size()]);
            out.insert(out.end(), part.begin(), part.end());
            ++i;
        }
        out.resize(2 * 4800);
        return out;
    };
    const auto whole = run({4800});
    for (auto split : {std::vector<int>{1}, std::vector<int>{7, 64, 1000}, std::vector<int>{800}, std::vector<int>{333, 1}}) {
        const auto parts = run(split);
        for (std::size_t k = 0; k < whole.size(); ++k) ASSERT_NEAR(parts[k], whole[k], 1e-6f) << split[0] << " at " << k;
    }
}

TEST(AudioVoice, SkippingMovesEverythingOnAsMixingWould) {
    // Two mixers with the same voices: one mixes every buffer, the other skips the
    // first stretch (a device that nobody listens to) and then mixes. Voices that
    // start, end, loop and stop inside the skipped stretch, a snapshot transition
    // and a volume ramp across its end must leave the second where the first is:
    // same clock, same voices playing at the same positions, same output after.
    struct Setup {
        Mixer::VoiceId loop, late, cut, shortOne, stereo;
        Mixer::SnapshotId low;
    };
    auto setUp = [](Mixer& m) {
        Setup s{};
        const auto g = m.addGroup("G");
        m.exposeVolume(g, "GVolume");
        const auto h = m.addGroup("H", g, -6.0f);
        s.low = m.addSnapshot("Low", {{g, -20.0f}, {h, -3.0f}});
        s.loop = m.createVoice();
        m.setClip(s.loop, rampClip("loop", 777, 0.1f, 1e-4f));
        m.setLoop(s.loop, true);
        m.setGroup(s.loop, h);
        m.play(s.loop);
        s.late = m.createVoice();
        m.setClip(s.late, rampClip("late", 5000, -0.2f));
        m.setGroup(s.late, g);
        m.playScheduled(s.late, 1234.0 / 48000.0);
        s.cut = m.createVoice();
        m.setClip(s.cut, constantClip("cut", 100000, 0.05f));
        m.setLoop(s.cut, true);
        m.play(s.cut);
        m.setScheduledEndTime(s.cut, 3001.0 / 48000.0);
        s.shortOne = m.createVoice();
        m.setClip(s.shortOne, constantClip("short", 900, 0.3f));
        m.play(s.shortOne);
        s.stereo = m.createVoice();
        m.setClip(s.stereo, std::make_shared<const AudioClip>("st", std::vector<float>(2 * 2500, 0.07f), 2));
        m.setVolume(s.stereo, 0.5f);
        m.playScheduled(s.stereo, 4000.0 / 48000.0);
        m.transitionTo(s.low, 0.1); // 4800 frames, over the end of the skipped stretch
        return s;
    };
    const std::vector<int> buffers{800, 7, 64, 1000, 333, 800, 129, 1, 800, 2000, 800};
    for (std::size_t skipped = 1; skipped < buffers.size(); ++skipped) {
        Mixer a, b;
        const Setup sa = setUp(a), sb = setUp(b);
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            const int n = buffers[i];
            if (i == skipped) {
                // A change at the end of the skipped stretch ramps from where the skipped volumes stood.
                a.setParameter("GVolume", -9.0f);
                b.setParameter("GVolume", -9.0f);
            }
            const auto outA = mixAll(a, n);
            std::vector<float> outB(outA.size());
            if (i < skipped) b.skip(n);
            else b.mix(outB.data(), n);
            ASSERT_EQ(a.samplesMixed(), b.samplesMixed());
            for (auto [va, vb] : {std::pair{sa.loop, sb.loop}, {sa.late, sb.late}, {sa.cut, sb.cut}, {sa.shortOne, sb.shortOne},
                                  {sa.stereo, sb.stereo}}) {
                ASSERT_EQ(a.isPlaying(va), b.isPlaying(vb)) << "skipped " << skipped << " buffer " << i;
                ASSERT_EQ(a.playPosition(va), b.playPosition(vb)) << "skipped " << skipped << " buffer " << i;
            }
            if (i < skipped) continue;
            for (std::size_t k = 0; k < outA.size(); ++k) ASSERT_EQ(outA[k], outB[k]) << "skipped " << skipped << " buffer " << i << " at " << k;
        }
        EXPECT_EQ(a.playingVoiceCount(), b.playingVoiceCount());
    }
}

TEST(AudioVoice, ClipsMadeWhenFirstHeardAreNotMadeBySkipping) {
    // A clip whose samples come from a maker: skipping (nobody listening) never calls it;
    // the first mix does, once, and hears what an eager clip of the same samples gives.
    int made = 0;
    auto lazy = std::make_shared<const AudioClip>("lazy", 1, 3000, [&made] {
        ++made;
        std::vector<float> s(2000, 0.25f); // fewer than its length: the rest is silence
        return s;
    });
    EXPECT_EQ(lazy->lengthSamples(), 3000);
    std::vector<float> eagerSamples(2000, 0.25f);
    eagerSamples.resize(3000, 0.0f);
    auto eager = std::make_shared<const AudioClip>("eager", std::move(eagerSamples), 1);
    Mixer a, b;
    for (auto [m, c] : {std::pair{&a, lazy}, std::pair{&b, ClipPtr(eager)}}) {
        const auto v = m->createVoice();
        m->setClip(v, c);
        m->setLoop(v, true);
        m->play(v);
        m->skip(2500);
    }
    EXPECT_EQ(made, 0) << "skipping makes nothing";
    EXPECT_FALSE(lazy->samplesMade());
    const auto outA = mixAll(a, 4000), outB = mixAll(b, 4000);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(lazy->samplesMade());
    EXPECT_EQ(outA, outB);
    (void)mixAll(a, 100);
    EXPECT_EQ(made, 1) << "made once";
}


TEST(AudioCompact, SixteenBitClipsMixAsTheirFloatsWithinHalfAStep) {
    // What a sound device plays is kept in 16 bits: each sample within half a step of its float
    // (a step being 1/32767 of the clip's peak when louder than 1), mixed and looped the same.
    struct Case {
        const char* what;
        int channels;
        float amplitude;
        bool lazy;
    };
    const Case cases[] = {
        {"mono, within full scale", 1, 0.8f, false},
        {"stereo, within full scale", 2, 0.5f, false},
        {"stereo, louder than 1 (a limiter's overshoot)", 2, 1.7f, false},
        {"made when first asked for", 2, 0.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t frames = 777;
        auto wave = [&] {
            std::vector<float> s(static_cast<std::size_t>(frames * c.channels));
            for (std::size_t i = 0; i < s.size(); ++i) s[i] = c.amplitude * std::sin(0.013f * static_cast<float>(i) + (i % 2 ? 1.0f : 0.0f));
            return s;
        };
        int made = 0;
        const std::vector<float> want = wave();
        auto exact = std::make_shared<const AudioClip>("f", wave(), c.channels);
        auto small = c.lazy ? std::make_shared<const AudioClip>("c", c.channels, frames, [&] { ++made; return wave(); })
                            : std::make_shared<const AudioClip>("c", wave(), c.channels);
        small->keepCompact();
        ASSERT_TRUE(small->compact());
        EXPECT_TRUE(small->samplesMade());
        EXPECT_EQ(made, c.lazy ? 1 : 0);
        ASSERT_EQ(small->compactSamples().size(), want.size());
        float peak = 0;
        for (float v : want) peak = std::max(peak, std::fabs(v));
        const float step = std::max(1.0f, peak) / 32767.0f;
        EXPECT_FLOAT_EQ(small->compactScale(), step);
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_NEAR(static_cast<float>(small->compactSamples()[i]) * small->compactScale(), want[i], step * 0.5f + 1e-7f) << i;
        // Asked for as floats (a tool measuring it): the 16-bit values, expanded.
        EXPECT_NEAR(small->samples()[100], want[100], step);
        EXPECT_EQ(made, c.lazy ? 1 : 0) << "made once";

        // Looped past its end, at half volume: the mix follows the floats' mix.
        auto mixed = [](const ClipPtr& clip) {
            Mixer m;
            auto v = m.createVoice();
            m.setClip(v, clip);
            m.setLoop(v, true);
            m.setVolume(v, 0.5f);
            m.play(v);
            return mixAll(m, 2000);
        };
        const std::vector<float> floats = mixed(exact), shorts = mixed(small);
        for (std::size_t i = 0; i < floats.size(); ++i) ASSERT_NEAR(shorts[i], floats[i], 0.5f * step) << "sample " << i;
    }
}

TEST(AudioCompact, ASampleThatIsNoNumberIsKeptAsSilence) {
    auto c = std::make_shared<const AudioClip>("n", std::vector<float>{0.5f, std::nanf(""), INFINITY, -0.25f}, 1);
    c->keepCompact();
    ASSERT_EQ(c->compactSamples().size(), 4u);
    EXPECT_EQ(c->compactSamples()[1], 0);
    EXPECT_EQ(c->compactSamples()[2], 0);
    EXPECT_NEAR(c->compactSamples()[3] * c->compactScale(), -0.25f, 1e-4f);
}
