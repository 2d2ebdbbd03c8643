// The device without hardware: its clock follows the game loop exactly and its
// output can be captured; a real device that cannot be had falls back to it.
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Quarn::Engine;

TEST(AudioHeadless, AdvanceMixesWholeFramesAndCarriesTheRest) {
    struct Case {
        double frameSeconds;
        int frames;
        std::int64_t expected;
    } cases[] = {
        {1.0 / 60.0, 60, 48000},
        {1.0 / 60.0, 36000, 28800000},   // ten minutes of frames
        {1.0 / 144.0, 144, 48000},       // 333.33 frames each
        {1.0 / 144.0, 7, 2333},
        {0.1 / 48000.0, 25, 2},          // less than a frame each time
        {0.0, 10, 0},
        {-0.5, 10, 0},
    };
    for (auto& c : cases) {
        Mixer m;
        HeadlessAudioDevice dev(m);
        for (int i = 0; i < c.frames; ++i) dev.advance(c.frameSeconds);
        EXPECT_EQ(m.samplesMixed(), c.expected) << c.frameSeconds << " x" << c.frames;
    }
    Mixer m;
    HeadlessAudioDevice dev(m);
    dev.advance(std::nan(""));
    dev.advance(INFINITY);
    EXPECT_EQ(m.samplesMixed(), 0);
}

TEST(AudioHeadless, CapturesWhatItMixes) {
    Mixer m;
    HeadlessAudioDevice dev(m);
    auto v = m.createVoice();
    m.setClip(v, std::make_shared<const AudioClip>("c", std::vector<float>(10, 0.25f), 1));
    dev.advance(0.01); // 480 frames, not captured
    EXPECT_TRUE(dev.captured().empty());
    dev.startCapture();
    EXPECT_EQ(dev.captureStartSample(), 480);
    m.playScheduled(v, 500.0 / 48000.0);
    dev.mixFrames(10000); // more than one internal chunk
    ASSERT_EQ(dev.captured().size(), 2u * 10000);
    EXPECT_EQ(dev.captured()[2 * 19], 0.0f);
    EXPECT_EQ(dev.captured()[2 * 20], 0.25f) << "capture frame k is clock frame captureStartSample() + k";
    dev.clearCapture();
    EXPECT_TRUE(dev.captured().empty());
    EXPECT_EQ(dev.captureStartSample(), 10480);
    dev.stopCapture();
    dev.advance(1.0);
    EXPECT_TRUE(dev.captured().empty());
    EXPECT_EQ(m.samplesMixed(), 58480) << "the clock runs on while nothing is captured";
}

TEST(AudioDeviceFallback, UnavailableOutputFallsBackWithOneLogLine) {
    // A driver name SDL does not know: SDL's audio fails to start, so no device
    // is opened, and the sound system goes on without output.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::reset();
    {
        LogCapture log;
        AudioDevice& dev = Audio::open(false);
        EXPECT_TRUE(dev.headless());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("Audio device unavailable (", 0), 0u) << log.lines()[0];
    }
    ASSERT_NE(Audio::headlessDevice(), nullptr);
    Audio::advance(0.5);
    EXPECT_EQ(Audio::mixer().samplesMixed(), 24000);
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 0.5);
    {
        LogCapture log;
        Audio::open(true);
        EXPECT_TRUE(log.lines().empty()) << "asking for the device without hardware logs nothing";
    }
    Audio::reset();
    EXPECT_EQ(Audio::device(), nullptr);
    Audio::advance(1.0); // no device: nothing
    EXPECT_EQ(Audio::mixer().samplesMixed(), 0);
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDeviceClips, ADeviceThatPlaysKeepsItsSoundsInSixteenBitsARecordingDeviceInFloats) {
    // Two sounds no other test here asks for (what files made is remembered for the process).
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::reset();
    Audio::open(true);
    const ClipPtr quiet = Audio::clip("FxPickup");
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(quiet->compact()) << "the device without hardware mixes floats (what it records stays the same)";
    EXPECT_FALSE(quiet->samplesMade()) << "made when first heard";
    Audio::reset();
    const bool real = !Audio::open(false).headless();
    if (real) {
        const ClipPtr played = Audio::clip("FxPowerup");
        ASSERT_NE(played, nullptr);
        EXPECT_TRUE(played->compact()) << "made at once, before the device's thread mixes it";
        EXPECT_EQ(played->compactSamples().size(), static_cast<std::size_t>(played->lengthSamples() * played->channels()));
    }
    Audio::reset();
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    if (!real) GTEST_SKIP() << "SDL's dummy audio driver did not open";
}
