// The music manager: states booked on the sound clock, checked in the mixed output.
#include "music/MusicManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/Time.h"
#include "run/LevelManager.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

constexpr int kRate = kAudioSampleRate;

// A mono clip of constant level `v`, `frames` long: its samples tell which clip is heard.
void addConstantClip(const std::string& name, float v, std::int64_t frames) {
    Audio::addClip(std::make_shared<AudioClip>(name, std::vector<float>(static_cast<std::size_t>(frames), v), 1));
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        addConstantClip("mt_trans1", 0.125f, kRate / 2);   // 0.5 s
        addConstantClip("mt_loop1", 0.25f, kRate / 4);     // 0.25 s
        addConstantClip("mt_trans2", 0.375f, kRate / 10);  // 0.1 s
        addConstantClip("mt_loop2", 0.5f, kRate / 5);      // 0.2 s
        addConstantClip("mt_loop3", 0.0625f, kRate / 8);
        // The game's mixer layout (loaded by the test world): music plays on "MusicPlayback".
    }

    // A level manager that never starts (disabled) keeps the difficulty the test
    // sets and leaves the time scale alone.
    void load(const std::string& states) {
        w.loadScene(R"({"objects":[
            {"name":"LM","components":[{"type":"LevelManager","enabled":false,"LevelID":"Tutorial","BossLocation":100}]},
            {"name":"T1","id":"t1","components":[{"type":"AudioSource","clip":"mt_trans1","group":"MusicPlayback"}]},
            {"name":"L1","id":"l1","components":[{"type":"AudioSource","clip":"mt_loop1","loop":true,"group":"MusicPlayback"}]},
            {"name":"T2","id":"t2","components":[{"type":"AudioSource","clip":"mt_trans2","group":"MusicPlayback"}]},
            {"name":"L2","id":"l2","components":[{"type":"AudioSource","clip":"mt_loop2","loop":true,"group":"MusicPlayback"}]},
            {"name":"L3","id":"l3","components":[{"type":"AudioSource","clip":"mt_loop3","loop":true,"group":"MusicPlayback"}]},
            {"name":"Music","components":[{"type":"MusicManager","mute":"MusicMute","play":"MusicPlay","states":)" +
                         states + "}]}]}",
                     "Tutorial");
        lm = w.component<LevelManager>("LM");
        mm = w.component<MusicManager>("Music");
        dev = Audio::headlessDevice();
        ASSERT_NE(dev, nullptr);
        dev->startCapture();
    }
    float at(std::int64_t sample) const {
        std::int64_t i = sample - dev->captureStartSample();
        if (i < 0 || 2 * i >= static_cast<std::int64_t>(dev->captured().size())) return -1;
        return dev->captured()[static_cast<std::size_t>(2 * i)];
    }
    // The first captured sample from `from` on whose level differs from `level`.
    std::int64_t changeAfter(std::int64_t from, float level) const {
        const auto& c = dev->captured();
        for (std::int64_t i = std::max<std::int64_t>(0, from - dev->captureStartSample()); 2 * i < static_cast<std::int64_t>(c.size()); ++i)
            if (std::fabs(c[static_cast<std::size_t>(2 * i)] - level) > 1e-4f) return i + dev->captureStartSample();
        return -1;
    }

    Quarn::Test::TestWorld w;
    LevelManager* lm = nullptr;
    MusicManager* mm = nullptr;
    HeadlessAudioDevice* dev = nullptr;
};

const char* kThreeStates = R"([{"transitionTrack":"@t1","loopTrack":"@l1","difficultyBounds":0.3},
                               {"transitionTrack":"@t2","loopTrack":"@l2","difficultyBounds":0.6},
                               {"loopTrack":"@l3","difficultyBounds":1}])";

TEST_F(MusicTest, TransitionsAndLoopsStartOnTheirScheduledSamples) {
    load(kThreeStates);
    lm->Difficulty = 0.0f;
    w.frame();
    // The first transition begins at the routine's start; find it.
    w.frames(120); // 2 s: transition 0.5 s, then loops of 0.25 s
    std::int64_t t1 = changeAfter(0, 0.0f);
    ASSERT_GE(t1, 0);
    EXPECT_FLOAT_EQ(at(t1), 0.125f);
    // The loop follows the transition on exactly the next sample, and repeats without a seam.
    EXPECT_EQ(changeAfter(t1, 0.125f), t1 + kRate / 2);
    EXPECT_FLOAT_EQ(at(t1 + kRate / 2), 0.25f);
    EXPECT_EQ(changeAfter(t1 + kRate / 2, 0.25f), -1); // constant: no gap between repetitions
    // Raise the difficulty: the loop stops at the end of the repetition booked last,
    // and the next transition starts on that very sample.
    lm->Difficulty = 0.5f;
    w.frames(60);
    std::int64_t t2 = changeAfter(t1 + kRate / 2, 0.25f);
    ASSERT_GT(t2, 0);
    EXPECT_EQ((t2 - (t1 + kRate / 2)) % (kRate / 4), 0); // on a loop boundary
    EXPECT_FLOAT_EQ(at(t2), 0.375f);
    EXPECT_EQ(changeAfter(t2, 0.375f), t2 + kRate / 10);
    EXPECT_FLOAT_EQ(at(t2 + kRate / 10), 0.5f);
    // A difficulty above 1 counts as 1: the last state (bound 1) plays on.
    lm->Difficulty = 7.0f;
    w.frames(120);
    std::int64_t t3 = changeAfter(t2 + kRate / 10, 0.5f);
    ASSERT_GT(t3, 0);
    EXPECT_FLOAT_EQ(at(t3), 0.0625f);
    EXPECT_EQ(changeAfter(t3, 0.0625f), -1);
}

TEST_F(MusicTest, AStateWhoseBoundIsAlreadyExceededPlaysItsTransitionButNeverItsLoop) {
    load(kThreeStates);
    lm->Difficulty = 0.45f; // above the first bound, within the second
    w.frames(60);
    std::int64_t t1 = changeAfter(0, 0.0f);
    ASSERT_GE(t1, 0);
    EXPECT_FLOAT_EQ(at(t1), 0.125f);
    EXPECT_EQ(changeAfter(t1, 0.125f), t1 + kRate / 2);
    EXPECT_FLOAT_EQ(at(t1 + kRate / 2), 0.375f); // straight into the second transition
    EXPECT_FALSE(w.component<AudioSource>("L1")->isPlaying());
}

TEST_F(MusicTest, AFirstStateWithoutTransitionIsHeardAtOnceAndLeavingTheLastStateEndsTheMusic) {
    load(R"([{"loopTrack":"@l2","difficultyBounds":0.5}])");
    lm->Difficulty = 0.0f;
    w.frames(30);
    std::int64_t s = changeAfter(0, 0.0f);
    ASSERT_GE(s, 0);
    EXPECT_LE(s, dev->captureStartSample() + kRate / 60 + 1); // within the first frame
    EXPECT_FLOAT_EQ(at(s), 0.5f);
    lm->Difficulty = 0.9f;
    w.frames(60);
    std::int64_t end = changeAfter(s, 0.5f);
    ASSERT_GT(end, 0);
    EXPECT_EQ((end - s) % (kRate / 5), 0); // a repetition is never cut
    EXPECT_FLOAT_EQ(at(end), 0.0f);
    EXPECT_EQ(changeAfter(end, 0.0f), -1);
}

TEST_F(MusicTest, MutesAtTimeScaleZeroAndUnmutesAtOne) {
    load(kThreeStates);
    lm->Difficulty = 0.0f;
    w.frame();
    EXPECT_FALSE(mm->isMuted());
    Time::setTimeScale(0.0f);
    w.frame();
    EXPECT_TRUE(mm->isMuted());
    Time::setTimeScale(0.5f); // a slowed time changes nothing
    w.frame();
    EXPECT_TRUE(mm->isMuted());
    Time::setTimeScale(1.0f);
    w.frame();
    EXPECT_FALSE(mm->isMuted());
}

TEST_F(MusicTest, PausingSilencesTheMusicHeardAndResumingBringsItBackToItsLevel) {
    // What a player hears, not the flag: after the frame that pauses, the next mix ramps the
    // music out within one block of 64 frames and stays silent; after the frame that resumes,
    // the music is back at the level of its clip.
    load(R"([{"loopTrack":"@l1","difficultyBounds":1}])");
    lm->Difficulty = 0.0f;
    w.frames(10);
    auto heard = [&](std::size_t from) { // the left channel captured from `from` on
        const auto& c = dev->captured();
        std::vector<float> v;
        for (std::size_t i = 2 * from; i < c.size(); i += 2) v.push_back(c[i]);
        return v;
    };
    for (float x : heard(dev->captured().size() / 2 - 100)) ASSERT_FLOAT_EQ(x, 0.25f) << "playing";

    Time::setTimeScale(0.0f);
    w.frame();                                            // the pause is seen here ...
    const std::size_t paused = dev->captured().size() / 2;
    w.frames(3);                                          // ... and heard from the next mix on
    const auto silent = heard(paused);
    ASSERT_GT(silent.size(), 2u * 800);
    for (std::size_t i = Engine::Mixer::kBlockFrames; i < silent.size(); ++i) ASSERT_EQ(silent[i], 0.0f) << "paused, frame " << i;

    Time::setTimeScale(1.0f);
    w.frame();
    const std::size_t resumed = dev->captured().size() / 2;
    w.frames(3);
    const auto back = heard(resumed);
    ASSERT_GT(back.size(), 2u * 800);
    for (std::size_t i = Engine::Mixer::kBlockFrames; i < back.size(); ++i) ASSERT_FLOAT_EQ(back[i], 0.25f) << "resumed, frame " << i;
}

TEST_F(MusicTest, PausingBeforeAnyTrackIsBookedDoesNothing) {
    load("[]");
    Time::setTimeScale(0.0f);
    w.frames(3);
    EXPECT_FALSE(mm->isMuted());
}

} // namespace
