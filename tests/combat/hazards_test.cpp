// Environment hazards: destructible scenery and its delayed removal, the log
// trap's draws and launch, the vine's stage, the player-entry hazards, and the
// collision exceptions of layers 9 and 10.
#include "combat/DestructableEnvironment.h"
#include "combat/Fallaway.h"
#include "combat/LogProjectileTrap.h"
#include "combat/bearTrap.h"
#include "combat/ignorecollision.h"
#include "combat/treeHouse.h"
#include "combat/treeWithSaw.h"
#include "combat/vinescirpt.h"
#include "platform/Time.h"
#include "platform/gfx/Animator.h"
#include "player/PlayerCharacter.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Quarn;
namespace E = Quarn::Engine;

namespace {

// Each test gets its own world, and hazards are driven by calling their onTriggerEnter directly
// with one of the helper colliders. Entries therefore happen exactly when a test asks for them,
// with no overlap having to be simulated.
class HazardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The time scale is static and outlives a world, so it is put back to 1 before each test;
        // the frame counts below assume unscaled time.
        E::Time::setTimeScale(1);
        w = std::make_unique<Quarn::Test::TestWorld>();
    }
    /// Loads the objects (a JSON list body) with a range indicator, a player-tagged and an
    /// untagged collider far from everything.
    void load(const std::string& objects) {
        // The text is spliced in front of a comma, so it must hold at least one object and no
        // trailing comma. Several objects may be passed, as the saw test does.
        w->loadScene(R"({"objects": [)" + objects + R"(,
          {"name": "Indicator", "tag": "RangeIndicator", "position": [500, 500, 0],
           "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
          {"name": "Toucher", "tag": "Player", "position": [-500, 500, 0], "components": [{"type": "BoxCollider2D"}]},
          {"name": "Stranger", "position": [-500, -500, 0], "components": [{"type": "BoxCollider2D"}]}]})");
        // One frame runs before the test touches anything, because start-up work such as the log's
        // random draws happens in the first frame rather than at load.
        w->frame();
    }
    // The loaded scene must hold this name with a collider on it, since the pointer is
    // dereferenced at once.
    E::Collider& collider(const std::string& name) { return *w->component<E::Collider>(name); }
    // Counts as one stage: the collider passed carries the RangeIndicator tag that staged hazards
    // react to.
    void stage(E::Component* c) { c->onTriggerEnter(collider("Indicator")); }
    /// Runs frames until one of them ran a physics step (a frame of 1/60 s runs at most one).
    void step() {
        // A physics step is 0.02 s and a frame about 0.0167 s, so roughly one frame in six runs no
        // step. The loop body comes first so that the count belongs to a new frame and not to the
        // one before the call.
        do w->frame();
        while (w->engine.stepsLastFrame() == 0);
    }

    std::unique_ptr<Quarn::Test::TestWorld> w;
};

// The animator's default health equals the component's 30, so both start in agreement before the
// first hit.
const char* kCrate = R"({"name": "Crate", "components": [{"type": "BoxCollider2D"},
    {"type": "Animator", "controller": {"parameters": {"health": {"type": "float", "default": 30}},
      "states": [{"name": "Whole"}]}},
    {"type": "DestructableEnvironment", "health": 30}]})";

// --- DestructableEnvironment ---

TEST_F(HazardTest, ThirtyHealthHitThreeTimesIsRemovedOnePointSixSecondsAfterTheThird) {
    load(kCrate);
    auto* crate = w->component<DestructableEnvironment>("Crate");
    auto* anim = w->component<E::Animator>("Crate");
    // The handle can be asked whether the component still exists after its removal, when the raw
    // pointer must no longer be used.
    E::Handle<DestructableEnvironment> alive(crate);
    const float expected[] = {20, 10, 0};
    // Hits land 30 frames, or 0.5 s, apart. Health goes 30, 20, 10, 0, and only the last value is
    // below 1, so the delay counts from the third hit.
    for (float e : expected) {
        crate->ApplyDamage(10, "Shot");
        EXPECT_FLOAT_EQ(anim->getFloat("health"), e);
        w->frames(30);
    }
    // The third hit was 0.5 s ago.
    w->frames(60); // 1.5 s after it
    ASSERT_TRUE(alive.alive());
    // The two checks bracket the 1.6 s delay: 30 + 60 = 90 frames is 1.5 s, and 12 more make 102
    // frames, or 1.7 s.
    w->frames(12); // 1.7 s after it
    EXPECT_FALSE(alive.alive());
    EXPECT_NE(w->find("Crate"), nullptr) << "the object stays as its animation left it";
    EXPECT_NE(w->component<E::Animator>("Crate"), nullptr);
}

// One hit on a fresh 30-health crate: the damage dealt, the health expected afterwards, and
// whether the component must be gone in the end.
struct CrateHit {
    float damage;
    float health;
    bool removed;
};
class CrateHits : public HazardTest, public ::testing::WithParamInterface<CrateHit> {};

TEST_P(CrateHits, HealthBelowOneSchedulesTheRemoval) {
    load(kCrate);
    auto* crate = w->component<DestructableEnvironment>("Crate");
    E::Handle<DestructableEnvironment> alive(crate);
    crate->ApplyDamage(GetParam().damage, "anything");
    EXPECT_FLOAT_EQ(crate->health, GetParam().health);
    EXPECT_FLOAT_EQ(w->component<E::Animator>("Crate")->getFloat("health"), GetParam().health);
    // 100 frames are about 1.67 s, just past the 1.6 s delay, so a scheduled removal has happened
    // by now.
    w->frames(100);
    EXPECT_EQ(alive.alive(), !GetParam().removed);
}
// The first two cases sit on either side of the limit: 30 - 29.5 = 0.5 is below 1 and removes the
// crate, while 30 - 29 = 1 does not. The last shows that health is not clamped at zero: 30 - 100 =
// -70.
INSTANTIATE_TEST_SUITE_P(Amounts, CrateHits,
                         ::testing::Values(CrateHit{29.5f, 0.5f, true}, CrateHit{29, 1, false},
                                           CrateHit{-10, 40, false}, // negative damage adds health
                                           CrateHit{100, -70, true}));

// --- LogProjectileTrap ---

const char* kLog = R"({"name": "Log", "components": [
    {"type": "Rigidbody2D", "mass": 2, "constraints": {"freezePositionX": true, "freezePositionY": true, "freezeRotation": true}},
    {"type": "BoxCollider2D", "size": [1.5, 0.4]}, {"type": "LogProjectileTrap"}]})";

TEST_F(HazardTest, LogDrawsSpeedForceAndTorqueInOrderWithinTheirBounds) {
    // The scene is loaded afresh for each seed, because the trap makes its draws once, in the
    // first frame after loading.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        w->loadScene(std::string(R"({"objects": [)") + kLog + "]}");
        // The expected values come from the same generator: seed it, draw in the trap's order,
        // then seed it again so the trap repeats the sequence. Swapping two draws in the trap, or
        // adding one before them, would break the exact comparisons below.
        E::Random::seed(seed);
        const float speed = E::Random::range(6.0f, 8.0f);
        const float force = E::Random::range(500.0f, 600.0f);
        const float torque = E::Random::range(25.0f, 50.0f);
        E::Random::seed(seed);
        w->frame();
        auto* log = w->component<LogProjectileTrap>("Log");
        EXPECT_EQ(log->logspeed, speed);
        EXPECT_EQ(log->logforce, force);
        EXPECT_EQ(log->logtorque, torque);
        // Both ends of each range are accepted, so the check does not depend on whether the
        // generator can return the upper bound.
        EXPECT_TRUE(log->logspeed >= 6 && log->logspeed <= 8);
        EXPECT_TRUE(log->logforce >= 500 && log->logforce <= 600);
        EXPECT_TRUE(log->logtorque >= 25 && log->logtorque <= 50);
    }
}

TEST_F(HazardTest, LogIsLaunchedLeftWithAHopAtTheFirstStageOnly) {
    load(kLog);
    auto* log = w->component<LogProjectileTrap>("Log");
    auto* rb = w->component<E::Rigidbody2D>("Log");
    // Gravity gets five frames to act, which shows that the frozen constraints hold the log until
    // its first stage.
    w->frames(5);
    EXPECT_FLOAT_EQ(rb->velocity().y, 0) << "held by its constraints";
    stage(log);
    EXPECT_EQ(rb->getConstraints(), E::Constraints::none());
    // The launch shows up in the velocity only once a physics step has run, and one frame alone
    // may not contain one.
    step();
    // Horizontal speed is the drawn speed itself, to the left. The upward part depends on the
    // force: a draw of 500 gives 500 * 0.02 / 2 = 5, less 0.196 for gravity, so about 4.8 units
    // per second.
    EXPECT_NEAR(rb->velocity().x, -log->logspeed, 0.05);
    // The force for one 0.02 s step on mass 2, less a step of gravity.
    EXPECT_NEAR(rb->velocity().y, log->logforce * 0.02f / 2 - 9.81f * 0.02f, 0.1);
    EXPECT_GT(rb->angularVelocity(), 0);
    // A second launch would add at least 5 to the upward speed, whereas gravity alone lowers it,
    // so comparing with this value tells the two apart.
    const float vy = rb->velocity().y;
    stage(log);
    step();
    EXPECT_LT(rb->velocity().y, vy) << "later stages add nothing";
}

// --- vinescirpt ---

TEST_F(HazardTest, VineFallsByTheThirdStageNeverLater) {
    // Counts how often each release slot comes up over the 30 seeds, so the final loop can require
    // that none of the three is left out.
    std::array<int, 3> seen{};
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        w->loadScene(R"({"objects": [{"name": "Vine", "components": [
            {"type": "Rigidbody2D", "constraints": {"freezePositionX": true, "freezePositionY": true, "freezeRotation": true}},
            {"type": "BoxCollider2D"}, {"type": "vinescirpt"}]},
          {"name": "Indicator", "tag": "RangeIndicator", "position": [500, 500, 0],
           "components": [{"type": "BoxCollider2D", "isTrigger": true}]}]})");
        // Seeded after loading and before the first frame, so the slot drawn in that frame depends
        // on this seed alone.
        E::Random::seed(seed);
        w->frame();
        auto* vine = w->component<vinescirpt>("Vine");
        auto* rb = w->component<E::Rigidbody2D>("Vine");
        const int slot = vine->releaseSlot();
        ASSERT_TRUE(slot >= 0 && slot <= 2);
        ++seen[static_cast<std::size_t>(slot)];
        for (int entry = 0; entry < 3; ++entry) {
            // Checked before each entry, so the vine is free only once its slot has been used.
            // With slot 1 the checks for entries 0 and 1 find it held, the second entry frees it,
            // and the check for entry 2 finds it free.
            EXPECT_EQ(rb->getConstraints() == E::Constraints::none(), entry > slot);
            stage(vine);
        }
        // With slot 2 the release comes from the last entry, after the loop's final check, so it
        // needs a check of its own.
        EXPECT_EQ(rb->getConstraints(), E::Constraints::none());
        const float y = w->find("Vine")->position().y;
        w->frames(10);
        EXPECT_LT(w->find("Vine")->position().y, y) << "it falls";
    }
    for (int n : seen) EXPECT_GT(n, 0) << "each of the three stages is drawn";
}

// --- the player-entry hazards ---

TEST_F(HazardTest, BearTrapSnapsAtEveryPlayerEntry) {
    load(R"({"name": "Trap", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "Animator", "controller": {"parameters": {"Triggered": "trigger"}, "states": [{"name": "Open"}]}},
        {"type": "bearTrap"}]})");
    auto* trap = w->component<bearTrap>("Trap");
    auto* anim = w->component<E::Animator>("Trap");
    // The stranger goes first because the trigger count accumulates; a wrong reaction would show
    // as a count above zero here.
    trap->onTriggerEnter(collider("Stranger"));
    EXPECT_EQ(anim->triggerCount("Triggered"), 0);
    trap->onTriggerEnter(collider("Toucher"));
    // The same collider enters twice with no exit between, and both entries count: the trap keeps
    // no "already sprung" state.
    trap->onTriggerEnter(collider("Toucher"));
    EXPECT_EQ(anim->triggerCount("Triggered"), 2);
}

TEST_F(HazardTest, TreeHouseHidesItsCutawayForThePlayer) {
    // "@wall" refers to the child by its id, not by its name, so renaming the object would not
    // break the link but changing the id would.
    load(R"({"name": "House", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "treeHouse", "cutaway": "@wall"}], "children": [{"name": "Wall", "id": "wall"}]})");
    auto* house = w->component<treeHouse>("House");
    house->onTriggerEnter(collider("Stranger"));
    EXPECT_TRUE(w->find("Wall")->activeSelf());
    house->onTriggerEnter(collider("Toucher"));
    EXPECT_FALSE(w->find("Wall")->activeSelf());
}

TEST_F(HazardTest, SawSwingsAtTheFifthStage) {
    load(R"({"name": "Tree", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "Animator", "controller": {"parameters": {"Attack": "trigger"}, "states": [{"name": "Still"}]}},
        {"type": "treeWithSaw"}]},
      {"name": "Bare Tree", "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "treeWithSaw"}]})");
    auto* tree = w->component<treeWithSaw>("Tree");
    auto* anim = w->component<E::Animator>("Tree");
    // Four entries use up the stages before the swing. The fifth sets the trigger, and the sixth
    // must leave the count at 1.
    for (int i = 0; i < 4; ++i) stage(tree);
    EXPECT_EQ(anim->triggerCount("Attack"), 0);
    stage(tree);
    EXPECT_EQ(anim->triggerCount("Attack"), 1);
    stage(tree);
    EXPECT_EQ(anim->triggerCount("Attack"), 1);

    auto* bare = w->component<treeWithSaw>("Bare Tree"); // no controller: nothing to do, nothing breaks
    // Six entries carry the bare tree past its fifth stage, the one where the animator would be
    // used.
    for (int i = 0; i < 6; ++i) stage(bare);
}

TEST_F(HazardTest, FallawayFreesPositionButKeepsRotationFrozenForThePlayer) {
    // "@ledge" points back at the ledge's own id, so the body to release is the one on the same
    // object.
    load(R"({"name": "Ledge", "id": "ledge", "components": [
        {"type": "Rigidbody2D", "constraints": {"freezePositionX": true, "freezePositionY": true, "freezeRotation": true}},
        {"type": "BoxCollider2D", "size": [3, 0.5]}, {"type": "Fallaway", "rbody": "@ledge"}],
       "children": [{"name": "Top", "components": [{"type": "BoxCollider2D", "isTrigger": true}]}]})");
    auto* fall = w->component<Fallaway>("Ledge");
    auto* rb = w->component<E::Rigidbody2D>("Ledge");
    fall->onTriggerEnter(collider("Stranger"));
    // An untagged collider must leave all the constraints in place; otherwise the check after the
    // player's entry would prove nothing about the player.
    EXPECT_EQ(rb->getConstraints(), E::Constraints::all());
    fall->onTriggerEnter(collider("Toucher"));
    // Only rotation is set, so the comparison fails if either position axis is still frozen as
    // well as if rotation has been freed.
    E::Constraints expected;
    expected.freezeRotation = true;
    EXPECT_EQ(rb->getConstraints(), expected);
    const float y = w->find("Ledge")->position().y;
    w->frames(10);
    EXPECT_LT(w->find("Ledge")->position().y, y);
}

// --- ignorecollision ---

struct LayerCase {
    int layer;
    bool passesThrough;
};
class IgnoreCollision : public HazardTest, public ::testing::WithParamInterface<LayerCase> {};

// A player's character dropped onto a two-collider block with ignorecollision and an empty
// `ignore`: on layers 9 and 10 it falls through, on any other it lands.
TEST_P(IgnoreCollision, OnlyLayersNineAndTenLetThePlayerThrough) {
    const std::string layer = std::to_string(GetParam().layer);
    w->loadScene(R"({"objects": [
      {"name": "Player", "tag": "Player", "position": [0, 2, 0], "components": [
        {"type": "Rigidbody2D", "constraints": {"freezeRotation": true}}, {"type": "BoxCollider2D", "size": [0.8, 1.5]},
        {"type": "PlayerCharacter"}], "children": [{"name": "GroundCheck", "position": [0, -0.75, 0]}]},
      {"name": "Block", "layer": )" + layer + R"(, "components": [{"type": "BoxCollider2D", "size": [4, 1]},
        {"type": "CircleCollider2D", "radius": 0.4}, {"type": "ignorecollision"}]}]})");
    // The exceptions are read only after a frame has run, which gives ignorecollision its chance
    // to register them.
    w->frame();
    auto* player = w->component<E::Collider>("Player");
    // Both colliders of the block are checked one by one, since a single one left solid would be
    // enough to stop the player.
    for (E::Collider* c : w->find("Block")->getComponents<E::Collider>())
        EXPECT_EQ(E::Physics2D::getIgnoreCollision(player, c), GetParam().passesThrough);
    // 90 frames are 1.5 s. A free fall covers about 11 units in that time, far more than the drop
    // from 2 to below -2.
    w->frames(90);
    const float y = w->find("Player")->position().y;
    // On landing, the centre rests half the player's height above the block: the top is at 0.5 and
    // half of 1.5 is 0.75, so y is 1.25. The circle of radius 0.4 stays inside the box and does
    // not change this.
    if (GetParam().passesThrough) EXPECT_LT(y, -2);
    else EXPECT_NEAR(y, 0.5f + 0.75f, 0.05);
}
// Layer 8 lies directly below the excepted pair, which catches a range that starts too early.
INSTANTIATE_TEST_SUITE_P(Layers, IgnoreCollision,
                         ::testing::Values(LayerCase{8, false}, LayerCase{9, true}, LayerCase{10, true},
                                           LayerCase{0, false}));

} // namespace
