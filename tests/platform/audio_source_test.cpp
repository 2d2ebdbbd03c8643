// The AudioSource component on the engine mixer, driven the way the music
// code drives it: bookings on the sound clock from float clip lengths while
// the device without hardware advances frame by frame.
#include "platform/Reflect.h"
#include "platform/Runtime.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

using namespace Quarn::Engine;

namespace {

struct NoObjects : LoadContext {
    SceneObject* resolveObject(const std::string&, const DataPath& where) override { where.fail("no objects here"); }
    Template* resolveTemplate(const std::string&, const DataPath& where) override { where.fail("no templates here"); }
};

struct SourceFixture : ::testing::Test {
    HeadlessAudioDevice* dev = nullptr;
    void SetUp() override {
        Audio::reset();
        Audio::open(true);
        dev = Audio::headlessDevice();
        // Lengths that are not whole numbers of game frames.
        Audio::addClip(std::make_shared<const AudioClip>("intro", std::vector<float>(30011, 0.25f), 1));
        std::vector<float> ramp(20021);
        for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = 0.5f + static_cast<float>(k) * 1e-5f;
        Audio::addClip(std::make_shared<const AudioClip>("groove", std::move(ramp), 1));
    }
    void TearDown() override { Audio::reset(); }
    float at(std::int64_t frame) const { return dev->captured()[static_cast<std::size_t>(2 * frame)]; }
};

} // namespace

TEST_F(SourceFixture, BookingsFromClipLengthsLandOnExactFrames) {
    AudioSource intro, groove;
    intro.clip.name = "intro";
    groove.clip.name = "groove";
    groove.loop = true;
    EXPECT_FLOAT_EQ(intro.clipLength(), 30011.0f / 48000.0f);

    dev->advance(2.345); // the level has been running
    dev->startCapture();
    const std::int64_t origin = dev->captureStartSample();
    // The transition, then its loop booked behind it; the loop's end booked
    // later, after two more repetitions were booked at the clock's pace.
    double clipEnding = AudioSettings::dspTime();
    double clipStarting = clipEnding;
    intro.playScheduled(clipStarting);
    clipEnding = clipStarting + static_cast<double>(intro.clipLength());
    intro.setScheduledEndTime(clipEnding);
    int bookings = 0;
    for (int frame = 0; frame < 240; ++frame) {
        if (bookings < 3 && AudioSettings::dspTime() >= clipStarting) {
            clipStarting = clipEnding;
            clipEnding += static_cast<double>(groove.clipLength());
            if (!groove.isPlaying()) groove.playScheduled(clipStarting);
            ++bookings;
        }
        if (bookings == 3 && frame == 80) groove.setScheduledEndTime(clipEnding);
        Audio::advance(1.0 / 60.0);
    }
    EXPECT_EQ(bookings, 3);
    const std::int64_t a = 30011, b = a + 3 * 20021;
    EXPECT_EQ(Mixer::timeToSample(clipEnding) - origin, b);
    for (std::int64_t f = 0; f < a; ++f) ASSERT_EQ(at(f), 0.25f) << f;
    for (std::int64_t f = a; f < b; ++f) ASSERT_FLOAT_EQ(at(f), 0.5f + static_cast<float>((f - a) % 20021) * 1e-5f) << f;
    EXPECT_EQ(at(b), 0.0f);
    EXPECT_FALSE(groove.isPlaying());
    EXPECT_FALSE(intro.isPlaying());
}

TEST_F(SourceFixture, PlayStopAndTheFieldsReachTheMixer) {
    Audio::applyMixerLayout(Data::parseJson(R"({"groups": [{"name": "SrcSFX", "volume": -6.0206}]})", "l.json"),
                            DataPath("l.json"));
    AudioSource s;
    EXPECT_FALSE(s.isPlaying());
    s.play(); // no clip: nothing
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.clipLength(), 0.0f);

    s.clip.name = "intro";
    s.volume = 0.5f;
    s.group = Assets::find<AudioMixerGroup>("SrcSFX");
    ASSERT_NE(s.group, nullptr);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    dev->startCapture();
    Audio::advance(0.01);
    EXPECT_NEAR(at(100), 0.25f * 0.5f * 0.5f, 1e-6f);
    s.setVolume(1.0f);
    dev->clearCapture();
    Audio::advance(0.01);
    EXPECT_NEAR(at(100), 0.25f * 0.5f, 1e-6f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    dev->clearCapture();
    Audio::advance(0.01);
    EXPECT_EQ(at(100), 0.0f);

    // A clip that does not loop ends by itself; setLoop makes the playing one repeat.
    s.play();
    s.setLoop(true);
    Audio::advance(1.0);
    EXPECT_TRUE(s.isPlaying());
    s.setLoop(false);
    Audio::advance(1.0);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SourceFixture, PlayOnAwakeAndTheVoiceGoesWithTheSource) {
    Mixer::VoiceId voice;
    {
        AudioSource s;
        s.clip.name = "groove";
        s.loop = true;
        s.playOnAwake = true;
        s.start();
        EXPECT_TRUE(s.isPlaying());
        voice = s.voice();
        EXPECT_TRUE(Audio::mixer().voiceExists(voice));
    }
    EXPECT_FALSE(Audio::mixer().voiceExists(voice));
    EXPECT_EQ(Audio::mixer().playingVoiceCount(), 0);

    // A source that outlives a reset of the sound system gets a new voice.
    AudioSource s;
    s.clip.name = "groove";
    s.play();
    Audio::reset();
    Audio::open(true);
    Audio::addClip(std::make_shared<const AudioClip>("groove", std::vector<float>(10, 0.1f), 1));
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(SourceFixture, SceneFieldsAreRead) {
    Audio::applyMixerLayout(Data::parseJson(R"({"groups": [{"name": "SrcMusic"}]})", "l.json"), DataPath("l.json"));
    ClassInfo<AudioSource> info;
    AudioSource::describe(info);
    AudioSource s;
    NoObjects ctx;
    info.readFields(&s, Data::parseJson(R"({"clip": "groove", "loop": true, "volume": 0.75, "group": "SrcMusic", "playOnAwake": true})", "scene.json"),
                    ctx, DataPath("scene.json"));
    EXPECT_EQ(s.clip.name, "groove");
    EXPECT_TRUE(s.loop);
    EXPECT_FLOAT_EQ(s.volume, 0.75f);
    ASSERT_NE(s.group, nullptr);
    EXPECT_EQ(s.group->groupName(), "SrcMusic");
    EXPECT_TRUE(s.playOnAwake);
    EXPECT_THROW(info.readFields(&s, Data::parseJson(R"({"group": "NoSuchGroup"})", "scene.json"), ctx, DataPath("scene.json")),
                 DataError);
    ASSERT_NE(info.findOp("play"), nullptr);
    info.findOp("play")->call(&s, nullptr);
    EXPECT_TRUE(s.isPlaying());
}

// At a scene load the sounds only the scenes before used are let go; the new scene's, those a
// source or someone else still holds, and those made by code stay. One let go is made again when
// asked for.
TEST(AudioClips, ASceneLoadLetsGoOfWhatOnlyTheScenesBeforeUsed) {
    Audio::reset();
    Audio::registerComponents();
    Audio::addClip(std::make_shared<const AudioClip>("made", std::vector<float>(100, 0.1f), 1));
    Runtime engine;
    AudioModule sounds;
    engine.addModule(&sounds);
    auto scene = [](const char* clip) {
        return Data::parseJson(std::string(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": ")") + clip +
                               R"("}]}]})", "scene.json");
    };
    engine.loadSceneFromData("A", scene("RunShot"));
    std::weak_ptr<const AudioClip> onlyA = Audio::clip("RunShot");
    std::weak_ptr<const AudioClip> askedInA = Audio::clip("RunLand");
    ClipPtr kept = Audio::clip("RunHurt");
    std::weak_ptr<const AudioClip> both = Audio::clip("RunDeath");
    ASSERT_FALSE(onlyA.expired());

    engine.loadSceneFromData("B", Data::parseJson(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "RunDeath"}]}]})", "b.json"));
    EXPECT_TRUE(onlyA.expired()) << "named only by the scene before";
    EXPECT_TRUE(askedInA.expired()) << "asked for only while the scene before ran";
    EXPECT_FALSE(both.expired()) << "the new scene names it";
    EXPECT_EQ(Audio::clip("RunHurt"), kept) << "held elsewhere";
    EXPECT_NE(Audio::clip("made"), nullptr) << "made by code, it cannot be made again";
    EXPECT_NE(Audio::clip("RunShot"), nullptr) << "made again when asked for";
    engine.shutdown();
    Audio::reset();
}
