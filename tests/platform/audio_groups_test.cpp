// Mixer groups: decibel volumes along the tree, exposed parameters, snapshots
// and their timed transitions, and the named handles the scenes use.
#include "platform/Asset.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quarn::Engine;

namespace {

// Makes a one-channel clip whose samples all equal `value`. Any sample of the mixed output is then
// `value` times the gain in force at that frame, so a test can read gains straight from the
// output.
ClipPtr constantClip(std::int64_t frames, float value) {
    return std::make_shared<const AudioClip>("c", std::vector<float>(static_cast<std::size_t>(frames), value), 1);
}

// A mixer with Master → Music → Tracks and Master → SFX, and a looping voice of
// constant 0.5 in `Tracks`.
struct GroupsFixture : ::testing::Test {
    // Must stay the first member: the initialisers below run in declaration order and call into
    // it, and `tracks` needs the id of `music` as its parent. GoogleTest builds a new fixture for
    // each test, so each starts with its own mixer and its clock at 0.
    Mixer m;
    Mixer::GroupId music = m.addGroup("Music");
    Mixer::GroupId tracks = m.addGroup("Tracks", music);
    Mixer::GroupId sfx = m.addGroup("SFX");
    Mixer::VoiceId v = m.createVoice();
    void SetUp() override {
        // The clip has only 1000 frames while tests mix up to 24000 in one call, so without the
        // loop the voice would run out and read as silence.
        m.setClip(v, constantClip(1000, 0.5f));
        m.setLoop(v, true);
        m.setGroup(v, tracks);
        m.play(v);
    }
    // The left sample of the last frame of the next `frames` mixed.
    float level(int frames = 640) {
        // Output is interleaved stereo, two floats per frame, so `size() - 2` is the left sample
        // of the last frame. Each call also moves the mixer's clock on by `frames`. The default
        // 640 is five blocks of 128, so a volume ramp started just before the call has ended by
        // the sample returned.
        std::vector<float> out(static_cast<std::size_t>(2 * frames));
        m.mix(out.data(), frames);
        return out[out.size() - 2];
    }
};

} // namespace

TEST(AudioGain, DecibelsToGain) {
    struct Case {
        // Gain is 10^(db/20) between the limits: -20 gives 0.1. Above 20 dB it stays at 10, which
        // is why 35 gives 10 too, and from -80 down it is 0 rather than a tiny number.
        float db, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {20, 10}, {35, 10}, {-79.9f, 1.0116e-4f}, {-80, 0}, {-200, 0}};
    // The tolerance is a thousandth of the expected gain, so small gains are checked as strictly
    // as large ones; the added 1e-9 leaves a usable margin where the gain is 0.
    for (auto& c : cases) EXPECT_NEAR(Mixer::dbToGain(c.db), c.gain, c.gain * 1e-3f + 1e-9f) << c.db;
    EXPECT_EQ(Mixer::dbToGain(std::nanf("")), 0.0f);
}

TEST_F(GroupsFixture, GainsMultiplyAlongTheTree) {
    EXPECT_FLOAT_EQ(level(), 0.5f);
    // -6.0206 dB is a factor of 0.5. With both groups on the voice's path lowered, 0.5 * 0.5 * 0.5
    // = 0.125.
    m.setGroupVolume(music, -6.0206f);
    m.setGroupVolume(tracks, -6.0206f);
    EXPECT_NEAR(level(), 0.125f, 1e-5f);
    m.setGroupVolume(sfx, -80.0f); // another branch
    EXPECT_NEAR(level(), 0.125f, 1e-5f);
    m.setGroupVolume(Mixer::kMaster, -80.0f);
    EXPECT_EQ(level(), 0.0f) << "-80 dB is silence";
}

TEST_F(GroupsFixture, AVolumeChangeRampsOverOneBlockAtMost) {
    // Leaves the clock at 100, inside the block that ends at 128, so the ramp has 28 frames rather
    // than a whole block.
    level(100); // mid-block
    m.setGroupVolume(music, -80.0f);
    std::vector<float> out(2 * 200);
    m.mix(out.data(), 200);
    // The clock stood at 100: the ramp ends at the block edge, frame 128.
    EXPECT_GT(out[0], 0.0f);
    EXPECT_LT(out[2 * 20], out[0]) << "falls, no step";
    // Index 28 here is clock frame 128; from there the group must be exactly silent, not just
    // quiet.
    for (int f = 28; f < 200; ++f) ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], 0.0f) << f;
}

TEST_F(GroupsFixture, ExposedParameterOverridesSnapshotsUntilCleared) {
    ASSERT_TRUE(m.exposeVolume(music, "MusicVolume"));
    EXPECT_FALSE(m.exposeVolume(sfx, "MusicVolume")) << "names are unique";
    EXPECT_FALSE(m.setParameter("Nope", 0.0f));
    // Ids of snapshots start at 0 and a refusal is negative, so `quiet` has to be checked before
    // it is used.
    const auto quiet = m.addSnapshot("Quiet", {{music, -80.0f}});
    ASSERT_GE(quiet, 0);

    ASSERT_TRUE(m.setParameter("MusicVolume", -6.0206f));
    float value = 0;
    ASSERT_TRUE(m.getParameter("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -6.0206f);
    EXPECT_NEAR(level(), 0.25f, 1e-5f);
    // With no parameter set, this would silence the voice at once. The level staying at 0.25 shows
    // that the value from `setParameter` wins.
    m.transitionTo(quiet, 0.0);
    EXPECT_NEAR(level(), 0.25f, 1e-5f) << "a parameter set by code is not moved by snapshots";
    ASSERT_TRUE(m.clearParameter("MusicVolume"));
    EXPECT_EQ(level(), 0.0f) << "cleared, the group follows its snapshot again";
}

TEST_F(GroupsFixture, TransitionIsLinearInDecibelsOnTheSoundClock) {
    const auto mute = m.addSnapshot("Mute", {{tracks, -80.0f}});
    const auto play = m.addSnapshot("Play", {{tracks, 0.0f}});
    ASSERT_TRUE(m.transitionTo(mute, 1.0));
    // Mixing is what moves a transition on. At 48000 frames a second, 24000 frames are half of the
    // one second, so the way from 0 to -80 dB stands at -40.
    level(24000);
    EXPECT_NEAR(m.groupVolume(tracks), -40.0f, 0.01f);
    level(24000);
    EXPECT_FLOAT_EQ(m.groupVolume(tracks), -80.0f);
    EXPECT_EQ(level(), 0.0f);

    // A transition that interrupts another starts from where that one stood.
    ASSERT_TRUE(m.transitionTo(play, 1.0));
    // A quarter of the second from -80 towards 0 gives -60. The next transition then runs from -60
    // to -80 in 0.5 s, and 12000 frames are half of that, giving -70.
    level(12000);
    EXPECT_NEAR(m.groupVolume(tracks), -60.0f, 0.01f);
    ASSERT_TRUE(m.transitionTo(mute, 0.5));
    level(12000);
    EXPECT_NEAR(m.groupVolume(tracks), -70.0f, 0.01f);
    EXPECT_FALSE(m.transitionTo(99, 0.0));
}

TEST_F(GroupsFixture, TransitionOfZeroSecondsTakesEffectAtOnce) {
    const auto mute = m.addSnapshot("Mute", {{tracks, -80.0f}});
    const auto play = m.addSnapshot("Play", {{tracks, 0.0f}});
    // Negative and NaN durations count as zero; they must neither stall the transition nor put NaN
    // into a volume.
    for (double seconds : {0.0, -1.0, std::nan("")}) {
        m.transitionTo(mute, seconds);
        // Read before anything is mixed: the new volume has to hold from the call itself, not from
        // the next block.
        EXPECT_EQ(m.groupVolume(tracks), -80.0f) << seconds;
        EXPECT_EQ(level(), 0.0f);
        m.transitionTo(play, seconds);
        EXPECT_FLOAT_EQ(level(), 0.5f);
    }
}

TEST_F(GroupsFixture, SnapshotsAndGroupsRefuseBadInput) {
    EXPECT_EQ(m.addGroup("Music"), -1) << "taken";
    EXPECT_EQ(m.addGroup(""), -1);
    EXPECT_EQ(m.addGroup("X", 42), -1) << "no such parent";
    EXPECT_EQ(m.addSnapshot("S", {{42, 0.0f}}), -1);
    // The refused call above used the same name, so this also shows that a failed `addSnapshot`
    // leaves the name free.
    EXPECT_GE(m.addSnapshot("S", {}), 0);
    EXPECT_EQ(m.addSnapshot("S", {}), -1) << "taken";
    // The first argument is the group asked about, the second the root of the subtree; the next
    // lines show that the order matters.
    EXPECT_TRUE(m.isInSubtree(tracks, music));
    EXPECT_TRUE(m.isInSubtree(tracks, Mixer::kMaster));
    EXPECT_FALSE(m.isInSubtree(music, tracks));
    EXPECT_FALSE(m.isInSubtree(sfx, music));
}

TEST(AudioMixerHandles, ReachParametersInTheirSubtreeAndSwitchSnapshots) {
    // `Audio` is shared by the whole process, so the test clears it here and again at the end to
    // keep its groups from other tests.
    Audio::reset();
    const Data layout = Data::parseJson(R"({
        "groups": [
            {"name": "HMusic", "expose": "HMusicVolume"},
            {"name": "HMusicTracks", "parent": "HMusic"},
            {"name": "HSFX", "expose": "HSFXVolume", "volume": -3}
        ],
        "snapshots": [
            {"name": "HMute", "volumes": {"HMusicTracks": -80}},
            {"name": "HPlay", "volumes": {"HMusicTracks": 0}}
        ]})", "mixer.json");
    Audio::applyMixerLayout(layout, DataPath("mixer.json"));
    // Applying a second, empty layout must leave the first one's groups and volumes in place; the
    // -3 dB read below depends on it.
    Audio::applyMixerLayout(Data::parseJson(R"({})", "again.json"), DataPath("again.json"));

    // These pointers are used again after `Audio::reset()` below, so the handles have to outlive
    // the mixer's groups.
    auto* music = Assets::find<AudioMixerGroup>("HMusic");
    auto* master = Assets::find<AudioMixerGroup>("Master");
    auto* sfx = Assets::find<AudioMixerGroup>("HSFX");
    auto* mute = Assets::find<MixerSnapshot>("HMute");
    auto* play = Assets::find<MixerSnapshot>("HPlay");
    ASSERT_TRUE(music && master && sfx && mute && play);

    // Starts at a value the layout doesn't hold, so a `getFloat` that succeeds without writing
    // would be noticed.
    float v = 1;
    EXPECT_TRUE(sfx->getFloat("HSFXVolume", v));
    EXPECT_FLOAT_EQ(v, -3.0f) << "the layout's volume";
    EXPECT_TRUE(music->setFloat("HMusicVolume", -12.5f));
    EXPECT_TRUE(master->getFloat("HMusicVolume", v)) << "Master reaches every group";
    EXPECT_FLOAT_EQ(v, -12.5f);
    EXPECT_FALSE(sfx->setFloat("HMusicVolume", 0.0f)) << "not in that group's subtree";
    EXPECT_FALSE(music->getFloat("Unknown", v));

    Mixer& m = Audio::mixer();
    // "HMusicTracks" exposes no parameter, so its volume can only be read from the mixer by id.
    // The id belongs to the groups before the reset and isn't used after it.
    const auto tracks = m.findGroup("HMusicTracks");
    mute->transitionTo(0.0f);
    EXPECT_EQ(m.groupVolume(tracks), -80.0f);
    play->transitionTo(0.0f);
    EXPECT_EQ(m.groupVolume(tracks), 0.0f);

    // After a reset the handles hold only names: they find the new groups, or nothing.
    Audio::reset();
    // The reset took the exposed parameter away with its group, so the call must return false;
    // once the layout is applied again, the same handle works.
    EXPECT_FALSE(music->setFloat("HMusicVolume", 0.0f));
    mute->transitionTo(0.0f); // harmless
    Audio::applyMixerLayout(layout, DataPath("mixer.json"));
    EXPECT_TRUE(music->setFloat("HMusicVolume", 0.0f));
    Audio::reset();
}

TEST(AudioMixerHandles, LayoutErrorsNameTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"groups": [{"name": "A", "parent": "Nope"}]})", "m.json: groups[0].parent: unknown group \"Nope\" (list parents first)"},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "m.json: groups[1].name: group \"A\" is listed twice"},
        {R"({"groups": [{"name": "A", "volum": 0}]})", "m.json: groups[0].volum: unknown key"},
        {R"({"groups": [{"name": "A", "volume": "loud"}]})", "m.json: groups[0].volume: expected a number, got a string"},
        {R"({"groups": [{"name": "A", "expose": "P"}, {"name": "B", "expose": "P"}]})",
         "m.json: groups[1].expose: parameter \"P\" is already exposed or empty"},
        {R"({"snapshots": [{"name": "S", "volumes": {"Nope": 0}}]})", "m.json: snapshots[0].volumes.Nope: unknown group"},
        {R"({"snapshots": [{"volumes": {}}]})", "m.json: snapshots[0]: missing \"name\""},
        {R"({"groups": {}})", "m.json: groups: expected a list, got an object"},
    };
    for (auto& c : cases) {
        // A new mixer for each case, because names such as "A" and "P" recur and would otherwise
        // be refused as taken for the wrong reason.
        Mixer m;
        try {
            readMixerLayout(m, Data::parseJson(c.json, "m.json"), DataPath("m.json"));
            // Reached only if the layout was accepted. `ADD_FAILURE` records that without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            // Compares the whole text, so file name, key path and list index (counted from 0) are
            // all fixed: a second "A" is reported at `groups[1].name`.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}
