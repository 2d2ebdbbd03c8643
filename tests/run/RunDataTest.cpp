/*
 * Checks the static store that holds the state of one run: score, endless and respawned flags,
 * active powerup and kill tally. NewRun replaces all of it, ResetRun clears all but the endless
 * flag, and without a run the setters do nothing while the getters give fixed neutral values. A
 * kind has to be registered before its kills count, and the tally is handed out by reference, so
 * callers see later changes.
 */
#include "powerups/DoubleJump.h"
#include "run/RunData.h"
#include "tests/support/GameState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Quarn {
namespace {

// Cleared on both sides: before, against leftovers of other tests in the same program, and after,
// because a test may have stored a pointer to a DoubleJump that ends with its body.
class RunDataTest : public ::testing::Test {
protected:
    void SetUp() override { Quarn::Test::resetGameStatics(); }
    void TearDown() override { Quarn::Test::resetGameStatics(); }
};

// Without a run every read is neutral and every write leaves no trace.
TEST_F(RunDataTest, WithoutARunReadsAreNeutralAndWritesLeaveNoTrace) {
    DoubleJump dj;
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case writes[] = {
        {"SetScore", [] { RunData::SetScore(12.5f); }},
        {"SetRespawned", [] { RunData::SetRespawned(true); }},
        {"SetActivePowerup", [&dj] { RunData::SetActivePowerup(&dj); }},
        {"RegisterEnemy", [] { RunData::RegisterEnemy("Drone"); }},
        {"IncrimentKillTally", [] { RunData::IncrimentKillTally("Drone"); }},
        {"ReturnKillTally written to", [] { RunData::ReturnKillTally()["Drone"] = 7; }},
    };
    // Nothing is reset between the rounds, so a write that did leave a trace would also fail the
    // rounds after it.
    for (const auto& c : writes) {
        SCOPED_TRACE(c.what);
        c.write();
        EXPECT_FALSE(RunData::HasRun());
        // -1 tells a missing run from a fresh one, whose score is 0.
        EXPECT_EQ(RunData::GetScore(), -1.0f);
        EXPECT_FALSE(RunData::GetEndless());
        EXPECT_FALSE(RunData::GetRespawned());
        EXPECT_EQ(RunData::GetActivePowerup(), nullptr);
        EXPECT_TRUE(RunData::ReturnKillTally().empty());
    }
}

TEST_F(RunDataTest, NewRunStartsClean) {
    // The second round begins on top of the first run, without a reset between them.
    for (bool endless : {false, true}) {
        RunData::NewRun(endless);
        EXPECT_EQ(RunData::GetEndless(), endless);
        EXPECT_EQ(RunData::GetScore(), 0.0f);
        EXPECT_FALSE(RunData::GetRespawned());
        EXPECT_EQ(RunData::GetActivePowerup(), nullptr);
        EXPECT_TRUE(RunData::ReturnKillTally().empty());
    }
}

TEST_F(RunDataTest, ResetRunKeepsOnlyTheEndlessFlag) {
    DoubleJump dj;
    RunData::NewRun(true);
    RunData::SetRespawned(true);
    RunData::SetScore(80);
    RunData::SetActivePowerup(&dj);
    RunData::RegisterEnemy("Drone");
    RunData::IncrimentKillTally("Drone");

    RunData::ResetRun();
    EXPECT_TRUE(RunData::GetEndless());
    EXPECT_FALSE(RunData::GetRespawned());
    EXPECT_EQ(RunData::GetScore(), 0.0f);
    EXPECT_EQ(RunData::GetActivePowerup(), nullptr);
    EXPECT_TRUE(RunData::ReturnKillTally().empty());

    // A new run replaces everything, the endless flag included.
    RunData::NewRun(false);
    EXPECT_FALSE(RunData::GetEndless());
}

TEST_F(RunDataTest, ResetRunWithoutARunBeginsANormalRun) {
    RunData::ResetRun();
    EXPECT_TRUE(RunData::HasRun());
    EXPECT_FALSE(RunData::GetEndless());
}

TEST_F(RunDataTest, KillTallyIsTheLiveMapAndCountsOnlyRegisteredKinds) {
    RunData::NewRun(false);
    // Taken before the kinds are registered, so the reads below work only if this is the live map
    // and not a copy.
    auto& tally = RunData::ReturnKillTally();
    RunData::RegisterEnemy("Drone");
    RunData::RegisterEnemy("RoboJack");
    for (int i = 0; i < 3; ++i) RunData::IncrimentKillTally("Drone");
    RunData::IncrimentKillTally("Unlisted");

    EXPECT_EQ(&tally, &RunData::ReturnKillTally());
    EXPECT_EQ(tally.at("Drone"), 3);
    EXPECT_EQ(tally.at("RoboJack"), 0);
    EXPECT_EQ(tally.count("Unlisted"), 0u);

    // Registering a kind again keeps its count.
    RunData::RegisterEnemy("Drone");
    EXPECT_EQ(tally.at("Drone"), 3);
}

TEST_F(RunDataTest, GettersReturnWhatTheSettersStored) {
    DoubleJump dj;
    RunData::NewRun(false);
    RunData::SetScore(53.9f);
    RunData::SetRespawned(true);
    RunData::SetActivePowerup(&dj);
    // Exact equality holds because the float is stored as given; only the high score is cut to a
    // whole number.
    EXPECT_EQ(RunData::GetScore(), 53.9f);
    EXPECT_TRUE(RunData::GetRespawned());
    EXPECT_EQ(RunData::GetActivePowerup(), &dj);
}

} // namespace
} // namespace Quarn
