// Enemies: the damage rule and its order, the weighted drop walk, the held-back
// powerup, the death routine (colliders, one count, animation, removal), the
// shooter's stage patterns and its shots, the melee enemy, the moving hazard
// and the one-time push.
#include "combat/BaseEnemy.h"
#include "combat/Damage.h"
#include "combat/MeleNME.h"
#include "combat/MovingEnemy.h"
#include "combat/PushPlayer.h"
#include "combat/nme.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Time.h"
#include "platform/gfx/Animator.h"
#include "player/PlayerCharacter.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Quarn;
namespace E = Quarn::Engine;

namespace {

// The root's controller: "Attack" as the shooter uses it (bool) or as the melee enemy does (trigger).
std::string controller(const char* attackKind) {
    // Only "Death" drives a transition. "Attack" has no state of its own, so tests read the
    // parameter or its trigger count instead of the current state.
    return std::string(R"({"parameters": {"Attack": ")") + attackKind +
           R"(", "Death": "trigger"}, "states": [{"name": "Idle"}, {"name": "Dead"}],
             "transitions": [{"from": "any", "to": "Dead", "when": [{"param": "Death"}]}]})";
}

// Tests set only what differs from a shooter with a controller and no body. Designated
// initializers must name the members in the order declared here.
struct EnemyBuild {
    std::string kind = "nme";
    std::string fields;          // extra fields of the enemy component, starting with a comma
    bool animator = true;
    bool body = false;           // a body on the root
    float rotation = 0;
};

/// One enemy built as the templates build it (root with controller, child "Body" with the
/// enemy, its collider, a hitbox grandchild and the spawn marker), and a range indicator.
std::string enemyScene(const EnemyBuild& s) {
    // Holds the inside of a JSON array, which may be empty; the comma is added only when both the
    // animator and the body are present.
    std::string rootComponents;
    if (s.animator)
        rootComponents += R"({"type": "Animator", "controller": )" + controller(s.kind == "nme" ? "bool" : "trigger") + "}";
    if (s.body) {
        if (!rootComponents.empty()) rootComponents += ",";
        rootComponents += R"({"type": "Rigidbody2D", "gravityScale": 0})";
    }
    // The indicator stands at 500, 500, far from the enemy, so it does not advance the stages
    // through physics. Tests do that by calling stage().
    return R"({"objects": [
      {"name": "Enemy", "id": "root", "position": [0, 0, 0], "rotation": )" + std::to_string(s.rotation) +
           R"(, "components": [)" + rootComponents + R"(],
       "children": [{"name": "Body", "id": "body",
         "components": [{"type": ")" + s.kind + R"(", "achievementIdentifier": "Drone", "ShotSpawn": "@spawn")" + s.fields +
           R"(}, {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}],
         "children": [{"name": "Spawn", "id": "spawn", "position": [-0.2, 0.1, 0]},
                      {"name": "Hitbox", "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [0.5, 0.5]}]}]}]},
      {"name": "Indicator", "tag": "RangeIndicator", "position": [500, 500, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]}
    ]})";
}

// Each test gets a new world, but the time scale, event log, saved data and run data are reached
// through static calls. SetUp therefore prepares them for every test.
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        E::Time::setTimeScale(1);
        // The log is switched to memory and emptied before the world exists, so events() sees
        // everything this test logs and nothing from earlier ones.
        E::EventLog::keepInMemory(true);
        E::EventLog::clearMemory();
        w = std::make_unique<Quarn::Test::TestWorld>();
        PersistantData::Load();
        RunData::NewRun(false);
        // The same identifier as achievementIdentifier in enemyScene(); tally() reads the kills
        // back under it.
        RunData::RegisterEnemy("Drone");
        w->defineTemplate("TestDropA", R"({"name": "TestDropA"})");
        w->defineTemplate("TestDropB", R"({"name": "TestDropB"})");
        w->defineTemplate("TestPowerup", R"({"name": "TestPowerup"})");
        // The template has no tag and no immune object. Both are set when the shooter fires, which
        // the shot tests check.
        w->defineTemplate("TestEnemyShot", R"({"name": "TestEnemyShot",
          "components": [{"type": "Rigidbody2D", "gravityScale": 0},
                         {"type": "CircleCollider2D", "radius": 0.1, "isTrigger": true},
                         {"type": "Damage", "damage": 10, "source": "EnemyShot"}]})");
    }
    void TearDown() override {
        // The world goes first, so that whatever is logged while it is torn down is cleared as
        // well.
        w.reset();
        E::EventLog::keepInMemory(false);
        E::EventLog::clearMemory();
    }

    // The scene name matters to the rules: kills are tallied in "Jungle" but not in "Tutorial".
    void load(const EnemyBuild& s, const std::string& sceneName = "Jungle") { w->loadScene(enemyScene(s), sceneName); }
    E::SceneObject* root() { return w->find("Enemy"); }
    E::SceneObject* body() { return w->find("Body"); }
    template <class T> T* enemy() { return body()->getComponent<T>(); }
    E::Animator* anim() { return root()->getComponent<E::Animator>(); }
    // Each call is one contact with the range indicator and advances the enemy by one stage.
    // Stages count from 0, so stage 2 is reached by the third call.
    void stage() {
        E::SceneObject* ri = w->find("Indicator");
        body()->getComponent<RangeTriggered>()->onTriggerEnter(*ri->getComponent<E::Collider>());
    }
    int tally() { return RunData::ReturnKillTally()["Drone"]; }
    /// Live root objects of this name.
    int count(const std::string& name) {
        int n = 0;
        for (auto& o : w->engine.activeScene().objects())
            if (o->name == name && !o->parent() && !o->destroyPending()) ++n;
        return n;
    }
    int events(const std::string& type) {
        int n = 0;
        // This is a plain text search, so it depends on the log writing the key and value with no
        // space between them.
        for (const auto& l : E::EventLog::lines())
            if (l.find("\"type\":\"" + type + "\"") != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<Quarn::Test::TestWorld> w;
};

// --- the kill count ---

struct TallyCase {
    const char* scene;
    int counted;
};
class KillTally : public EnemyTest, public ::testing::WithParamInterface<TallyCase> {};

// Health starts at 100, so the first 60 leaves 40 and the second is lethal. The two further hits
// must not count again. The log gets its one event in both scenes; only the tally leaves the
// tutorial out.
TEST_P(KillTally, OneCountPerEnemyHoweverManyHitsAndNoneInTheTutorial) {
    load({}, GetParam().scene);
    w->frame();
    nme* e = enemy<nme>();
    e->ApplyDamage(60, "Shot");
    EXPECT_EQ(tally(), 0) << "still alive at 40";
    e->ApplyDamage(60, "Shot");
    e->ApplyDamage(60, "Shot");
    e->ApplyDamage(60, "Shot");
    EXPECT_TRUE(e->isKilled());
    EXPECT_EQ(tally(), GetParam().counted);
    EXPECT_EQ(events("enemy_killed"), 1);
}
INSTANTIATE_TEST_SUITE_P(Scenes, KillTally, ::testing::Values(TallyCase{"Jungle", 1}, TallyCase{"Tutorial", 0}));

// The event and the tally follow different rules: a hit on an enemy that is already dead raises
// deathEvent once more but does not add a second kill. Subscribers must expect repeats.
TEST_F(EnemyTest, EveryLethalHitRaisesTheEventAgain) {
    load({});
    w->frame();
    std::vector<std::string> raised;
    BaseEnemy::deathEvent.subscribe([&](std::string id) { raised.push_back(id); });
    enemy<nme>()->ApplyDamage(100, "Shot");
    enemy<nme>()->ApplyDamage(1, "Shot");
    EXPECT_EQ(raised, (std::vector<std::string>{"Drone", "Drone"}));
    EXPECT_EQ(tally(), 1);
}

// --- the death routine ---

TEST_F(EnemyTest, DeathDisablesCollidersAnimatesAndRemovesTheRootAfterOneSecond) {
    load({});
    w->frame();
    // A handle is used because the root is removed during the test, and its raw pointer could not
    // be asked about that afterwards.
    E::Handle<E::SceneObject> rootHandle(root());
    enemy<nme>()->ApplyDamage(100, "Shot");
    // The search starts at Body and goes down, so the hitbox on its child is checked too. A dying
    // enemy must not go on colliding while its animation plays.
    for (E::Collider* c : body()->getComponentsInChildren<E::Collider>()) EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(anim()->triggerCount("Death"), 1);

    // At 60 frames a second, 55 frames stop just short of one second and the 10 after them pass it
    // (65 frames, 1.08 s), which brackets the delay from both sides.
    w->frames(55); // 0.92 s
    ASSERT_TRUE(rootHandle.alive()) << "the death animation plays for one second";
    w->frames(10);
    EXPECT_FALSE(rootHandle.alive());
}

// With no death animation to wait for, one frame is enough to remove the root, and the kill is
// counted all the same.
TEST_F(EnemyTest, WithoutAControllerTheRootGoesAtOnce) {
    load({.kind = "nme", .fields = "", .animator = false});
    w->frame();
    E::Handle<E::SceneObject> rootHandle(root());
    enemy<nme>()->ApplyDamage(100, "Shot");
    w->frame();
    EXPECT_FALSE(rootHandle.alive());
    EXPECT_EQ(tally(), 1);
}

// The source text alone selects this path: 1 damage leaves 4 of 5 health, so the hit would not be
// lethal. The drop rate of 1 means a normal kill would certainly have dropped something, and 70
// frames outlast the one-second death delay.
TEST_F(EnemyTest, BottomDestroyerRemovesTheEnemyObjectWithoutCountDropOrAnimation) {
    load({.fields = R"(, "health": 5, "drops": [{"droprate": 1, "drop": "TestDropA"}])"});
    w->frame();
    int raised = 0;
    BaseEnemy::deathEvent.subscribe([&](std::string) { ++raised; });
    E::Handle<E::SceneObject> bodyHandle(body()), rootHandle(root());
    enemy<nme>()->ApplyDamage(1, "Bottom Destroyer");
    w->frames(70);
    EXPECT_FALSE(bodyHandle.alive());
    EXPECT_TRUE(rootHandle.alive()) << "only the enemy component's own object goes";
    EXPECT_EQ(tally(), 0);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(count("TestDropA"), 0);
    EXPECT_EQ(anim()->triggerCount("Death"), 0);
    EXPECT_EQ(events("enemy_killed"), 0);
}

// --- drops ---

struct DropCase {
    float rateA, rateB;
    // Expected fraction of lethal hits that place each drop.
    double shareA, shareB;
};
class DropShares : public EnemyTest, public ::testing::WithParamInterface<DropCase> {};

// Every lethal hit runs the drop choice again, so one enemy gives many seeded draws.
TEST_P(DropShares, TheWalkSubtractsEachRateInTurn) {
    const DropCase& c = GetParam();
    load({.fields = R"(, "drops": [{"droprate": )" + std::to_string(c.rateA) + R"(, "drop": "TestDropA"},
                                   {"droprate": )" + std::to_string(c.rateB) + R"(, "drop": "TestDropB"}])"});
    w->frame();
    // With 3000 draws the standard deviation of a share is below 0.01, so the tolerance of 0.03
    // leaves room for chance but still tells 0.3 from 0.7.
    const int n = 3000;
    // No frame runs inside the loop, so the delayed removal of the root does not happen and the
    // dead enemy stays available for every hit.
    for (int i = 0; i < n; ++i) enemy<nme>()->ApplyDamage(100, "Shot");
    EXPECT_NEAR(count("TestDropA") / double(n), c.shareA, 0.03);
    EXPECT_NEAR(count("TestDropB") / double(n), c.shareB, 0.03);
    EXPECT_EQ(tally(), 1);
}
// A draw of 0.8 shows the walk for rates 0.7 and 0.7: it is past the first entry, the remaining
// 0.1 falls in the second. The second entry can only get what the first leaves, 0.3. With 0.2 and
// 0.3, a draw of 0.6 leaves 0.4, which is past both, and nothing drops.
INSTANTIATE_TEST_SUITE_P(Rates, DropShares,
                         ::testing::Values(DropCase{0.2f, 0.3f, 0.2, 0.3}, // half the kills drop nothing
                                           DropCase{0.7f, 0.7f, 0.7, 0.3})); // never 70 % for the second

// The marker sits at (-0.2, 0.1) from the root, so with the root moved to (5, 2) the drop belongs
// at (4.8, 2.1). Moving it after loading shows that the position is read at death. The drop has no
// parent, so it does not go when the enemy is removed.
TEST_F(EnemyTest, DropAppearsAtTheSpawnMarker) {
    load({.fields = R"(, "drops": [{"droprate": 1, "drop": "TestDropA"}])"});
    w->frame();
    root()->setPosition({5, 2, 0});
    enemy<nme>()->ApplyDamage(100, "Shot");
    E::SceneObject* drop = w->find("TestDropA");
    ASSERT_NE(drop, nullptr);
    EXPECT_FLOAT_EQ(drop->position().x, 4.8f);
    EXPECT_FLOAT_EQ(drop->position().y, 2.1f);
    EXPECT_EQ(drop->parent(), nullptr);
}

// The parameter says whether a boss has been defeated before the kill.
class HeldBackPowerup : public EnemyTest, public ::testing::WithParamInterface<bool> {};

// Both entries cover the whole range: a draw lands on the powerup and, while no boss is
// defeated, nothing is placed; the second entry is not tried and no second value is drawn.
TEST_P(HeldBackPowerup, PlacesNothingWithoutASecondDraw) {
    const bool bossDefeated = GetParam();
    if (bossDefeated) PersistantData::DefeatBoss("Jungle");
    load({.fields = R"(, "powerupDrop": "TestPowerup",
                         "drops": [{"droprate": 1, "drop": "TestPowerup"}, {"droprate": 1, "drop": "TestDropA"}])"});
    w->frame();

    // The seed is used twice: first to learn the next two values, then to replay them. If the kill
    // draws exactly one, the next value drawn afterwards equals the second one noted here.
    E::Random::seed(77);
    const float first = E::Random::value();
    const float second = E::Random::value();
    ASSERT_LT(first, 1.0f);
    E::Random::seed(77);
    enemy<nme>()->ApplyDamage(100, "Shot");
    EXPECT_EQ(E::Random::value(), second) << "exactly one value drawn for the drop";
    // The draw and the chosen entry are the same in both cases; a defeated boss only decides
    // whether the chosen powerup is placed.
    EXPECT_EQ(count("TestPowerup"), bossDefeated ? 1 : 0);
    EXPECT_EQ(count("TestDropA"), 0);
}
INSTANTIATE_TEST_SUITE_P(Bosses, HeldBackPowerup, ::testing::Bool());

// --- the shooter ---

/// A seed whose first integer draw in [0, 7) is `pattern`.
std::uint64_t seedFor(int pattern) {
    // Tries seeds upwards from 1 and returns 0 if none fits. The search has already drawn from the
    // generator when it returns, so callers must seed it again with the result.
    for (std::uint64_t s = 1; s < 100000; ++s) {
        E::Random::seed(s);
        if (E::Random::range(0, 7) == pattern) return s;
    }
    return 0;
}

struct PatternCase {
    int pattern;
    // Indexed by stage, from 0 to 5.
    std::array<int, 6> shotsAtStage;
};
class ShooterPattern : public EnemyTest, public ::testing::WithParamInterface<PatternCase> {};

// The lowest bit stands for stage 2, the next for stage 3 and the highest for stage 4; a set bit
// holds fire. Pattern 5 has the lowest and highest set, so only stage 3 fires.
TEST_P(ShooterPattern, FiresAtTheStagesWhoseBitIsClear) {
    const PatternCase& c = GetParam();
    load({.fields = R"(, "shot": "TestEnemyShot", "shotspeed": 8)"});
    const std::uint64_t seed = seedFor(c.pattern);
    ASSERT_NE(seed, 0u);
    E::Random::seed(seed); // the shooter draws its pattern when it starts, in the next frame
    w->frame();
    std::array<int, 6> shots{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Earlier shots remain in the scene because no frame runs between stages, so each stage is
        // measured by the difference.
        const int before = count("TestEnemyShot");
        stage();
        shots[i] = count("TestEnemyShot") - before;
    }
    EXPECT_EQ(shots, c.shotsAtStage);
}
INSTANTIATE_TEST_SUITE_P(Patterns, ShooterPattern,
                         ::testing::Values(PatternCase{0, {0, 0, 1, 1, 1, 0}},   // all three stages
                                           PatternCase{5, {0, 0, 0, 1, 0, 0}},   // bits 101: stage 3 only
                                           PatternCase{6, {0, 0, 1, 0, 0, 0}})); // bits 110: stage 2 only

// The draw covers 0 to 6. Pattern 7 would set all three bits and give a shooter that never fires,
// so the upper limit of the draw must stay exclusive.
TEST_F(EnemyTest, EveryDrawnPatternFiresAtLeastOnceAndNeverAtTheFirstTwoStages) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // Loading again gives a new enemy for each seed. The seed is set after the load and before
        // the frame in which the shooter starts and draws its pattern.
        load({.fields = R"(, "shot": "TestEnemyShot", "shotspeed": 8)"});
        E::Random::seed(seed);
        w->frame();
        nme* e = enemy<nme>();
        EXPECT_FALSE(e->shootsAt(0) || e->shootsAt(1) || e->shootsAt(5));
        EXPECT_TRUE(e->shootsAt(2) || e->shootsAt(3) || e->shootsAt(4)) << "seed " << seed;
    }
}

// The shot's speed is 8 in both cases. At rotation 0 the enemy's right is +x, so the shot flies at
// -8; turned by 180 degrees it flies at +8.
struct ShotCase {
    float rotation;
    float vx;
};
class ShooterShot : public EnemyTest, public ::testing::WithParamInterface<ShotCase> {};

// The shot starts inside the shooter's own collider, flies against the enemy's right
// direction and never hurts the shooter; it spends itself on the player.
TEST_P(ShooterShot, FliesAgainstTheRightDirectionAndSparesTheShooter) {
    load({.fields = R"(, "shot": "TestEnemyShot", "shotspeed": 8)", .rotation = GetParam().rotation});
    // Pattern 0 has no bit set, so the shooter fires at stage 2, the first stage at which it can.
    E::Random::seed(seedFor(0));
    w->frame();
    nme* e = enemy<nme>();
    stage();
    stage();
    stage(); // stage 2 fires
    E::SceneObject* shot = w->find("TestEnemyShot");
    ASSERT_NE(shot, nullptr);
    // The tag decides how the shot's hit is handled, and immune keeps it from hurting the enemy it
    // starts inside. Neither comes from the template, so firing has to set both.
    EXPECT_EQ(shot->tag(), "EnemyShot");
    EXPECT_EQ(shot->getComponent<Damage>()->immune.get(), body());
    EXPECT_TRUE(anim()->getBool("Attack"));
    // These frames run real physics while the shot is still near the shooter. Health at 100 and a
    // clear flag then show that the overlap neither hurt the shooter nor spent the shot.
    w->frames(3);
    EXPECT_FALSE(anim()->getBool("Attack")) << "cleared every physics step";
    EXPECT_NEAR(shot->getComponent<E::Rigidbody2D>()->velocity().x, GetParam().vx, 1e-3);
    EXPECT_FLOAT_EQ(e->health, 100);
    EXPECT_FALSE(shot->getComponent<Damage>()->flag);
}
INSTANTIATE_TEST_SUITE_P(Facings, ShooterShot, ::testing::Values(ShotCase{0, -8}, ShotCase{180, 8}));

// The object is still there after a lethal hit, waiting for its removal, so Shoot() can still be
// called on it and has to refuse by itself.
TEST_F(EnemyTest, ADyingShooterDoesNotShoot) {
    load({.fields = R"(, "shot": "TestEnemyShot", "shotspeed": 8)"});
    w->frame();
    enemy<nme>()->ApplyDamage(100, "Shot");
    enemy<nme>()->Shoot();
    EXPECT_EQ(count("TestEnemyShot"), 0);
}

// --- the melee enemy and the moving hazard ---

struct MeleeCase {
    bool movement;
    float vx;
};
class Melee : public EnemyTest, public ::testing::WithParamInterface<MeleeCase> {};

// With trigger 1 the first contact, stage 0, does nothing and the second one attacks. The trigger
// count stays at 1 through four more stages, so passing the stage must not start another attack.
TEST_P(Melee, AttacksAtItsStageAndChargesOnlyWhenItMoves) {
    const std::string moves = GetParam().movement ? "true" : "false";
    // The charge moves the root's body, so the build needs one even for the case that is expected
    // to stand still.
    load({.kind = "MeleNME", .fields = R"(, "speed": 6, "trigger": 1, "movement": )" + moves, .body = true});
    w->frame();
    stage();
    EXPECT_EQ(anim()->triggerCount("Attack"), 0);
    stage();
    EXPECT_EQ(anim()->triggerCount("Attack"), 1);
    w->frame();
    EXPECT_NEAR(root()->getComponent<E::Rigidbody2D>()->velocity().x, GetParam().vx, 1e-3);
    for (int i = 0; i < 4; ++i) stage();
    EXPECT_EQ(anim()->triggerCount("Attack"), 1);
}
INSTANTIATE_TEST_SUITE_P(Movement, Melee, ::testing::Values(MeleeCase{false, 0}, MeleeCase{true, -6}));

// Trigger 0 would attack at the first contact, so the missing controller in the first half and the
// health of 0 in the second are what prevent it. Without a controller the charge does not start
// either.
TEST_F(EnemyTest, MeleeWithoutAControllerOrHealthDoesNothing) {
    load({.kind = "MeleNME", .fields = R"(, "speed": 6, "trigger": 0, "movement": true)", .animator = false, .body = true});
    w->frame();
    stage();
    w->frame();
    EXPECT_FLOAT_EQ(root()->getComponent<E::Rigidbody2D>()->velocity().x, 0);

    load({.kind = "MeleNME", .fields = R"(, "speed": 6, "trigger": 0, "movement": true, "health": 0)", .body = true});
    w->frame();
    stage();
    EXPECT_EQ(anim()->triggerCount("Attack"), 0);
}

// The hazard carries its body on its own object. With trigger 2 the first two contacts leave it at
// rest and the third sets it moving at 4 against its right direction, which is -4 at rotation 0.
TEST_F(EnemyTest, MovingHazardStartsMovingAtItsStage) {
    w->loadScene(R"({"objects": [
      {"name": "Roller", "rotation": 0, "components": [{"type": "Rigidbody2D", "gravityScale": 0},
        {"type": "CircleCollider2D", "radius": 0.5}, {"type": "MovingEnemy", "speed": 4, "trigger": 2}]},
      {"name": "Indicator", "tag": "RangeIndicator", "position": [500, 500, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]}]})");
    w->frame();
    auto* mover = w->component<MovingEnemy>("Roller");
    auto* ri = w->find("Indicator")->getComponent<E::Collider>();
    auto* rb = w->component<E::Rigidbody2D>("Roller");
    mover->onTriggerEnter(*ri);
    mover->onTriggerEnter(*ri);
    w->frame();
    EXPECT_FLOAT_EQ(rb->velocity().x, 0);
    mover->onTriggerEnter(*ri);
    w->frame();
    EXPECT_NEAR(rb->velocity().x, -4, 1e-3);
}

// --- the push ---

TEST_F(EnemyTest, PushPlayerPushesOnlyTheFirstTime) {
    // The bumper is placed 50 units away, so the contacts are only those the test makes by calling
    // the handler.
    w->loadScene(R"({"objects": [
      {"name": "Player", "tag": "Player", "components": [{"type": "BoxCollider2D"}, {"type": "PlayerCharacter"}],
       "children": [{"name": "GroundCheck", "position": [0, -0.5, 0]}]},
      {"name": "Other", "components": [{"type": "BoxCollider2D"}]},
      {"name": "Bumper", "position": [50, 0, 0], "components": [{"type": "PushPlayer"}]}]})");
    w->frame();
    auto* push = w->component<PushPlayer>("Bumper");
    auto* player = w->component<PlayerCharacter>("Player");
    // A collider without the player's tag must not use up the single push, or the player would
    // pass the bumper unpushed.
    push->onTriggerEnter(*w->component<E::Collider>("Other"));
    EXPECT_FALSE(player->push);
    EXPECT_FALSE(push->triggered);

    push->onTriggerEnter(*w->component<E::Collider>("Player"));
    EXPECT_TRUE(player->push);
    EXPECT_TRUE(push->triggered);

    // The flag is cleared by hand so that a second push would be visible; it stays false because
    // the bumper has already been triggered.
    player->push = false;
    push->onTriggerEnter(*w->component<E::Collider>("Player"));
    EXPECT_FALSE(player->push);
}

// --- the test level ---

// The enemy test level in a headless run: after the tap the weaving spawns enemies by
// difficulty; they shoot, die with their animation and count in the kill tally; the camera
// follows with its vertical creep; the background drifts.
TEST_F(EnemyTest, EnemyTestLevelRuns) {
    w->engine.loadSceneNow("EnemyTest");
    w->frame();
    w->queueTouch(640, 360); // "Tap to Start"
    // Adds up the shots present in each frame, so one shot counts many times. Only zero or more
    // than zero has a meaning here.
    int enemyShots = 0;
    // The extremes start far outside any expected height, so the first frame replaces both.
    float cameraYMin = 1e9f, cameraYMax = -1e9f;
    E::SceneObject* cam = w->find("Main Camera");
    ASSERT_NE(cam, nullptr);
    E::SceneObject* hill = w->find("Far Hills 0");
    ASSERT_NE(hill, nullptr);
    const E::Vec3 hillPlaced = hill->position();
    // 2400 frames, which is 40 seconds at 60 frames a second.
    for (int f = 0; f < 60 * 40; ++f) {
        w->frame();
        for (auto& o : w->engine.activeScene().objects())
            if (o->compareTag("EnemyShot") && !o->destroyPending()) ++enemyShots;
        cameraYMin = std::min(cameraYMin, cam->position().y);
        cameraYMax = std::max(cameraYMax, cam->position().y);
    }
    ASSERT_TRUE(PlayerCharacter::trans.alive());
    const float px = PlayerCharacter::trans->position().x;
    EXPECT_GT(px, 100) << "the player ran";
    EXPECT_TRUE(PlayerCharacter::isAlive);
    // The camera is expected about 4 units ahead of the player, and the tolerance of 0.5 allows
    // for some lag.
    EXPECT_NEAR(cam->position().x, px + 4, 0.5);
    EXPECT_GT(enemyShots, 0);
    EXPECT_GT(events("enemy_killed"), 3);
    int kills = 0;
    // The tally is summed over every enemy identifier because the level may spawn several kinds,
    // while the log is counted by event type alone. Both record one entry per kill outside the
    // tutorial, so the totals must agree.
    for (auto& [id, n] : RunData::ReturnKillTally()) kills += n;
    EXPECT_EQ(kills, events("enemy_killed"));
    EXPECT_GT(cameraYMax - cameraYMin, 0.9f) << "the vertical creep moved the camera";
    EXPECT_NE(hill->position().x, hillPlaced.x);
}

} // namespace
