// The Desert boss: its start and its place with the camera from the third
// contact, the missile volleys from all of its spawn points with their
// trigger, the tail's plasma shot and its PlasmaBall, attacks after its death,
// its death and removal, and the data it refuses.
#include "tests/bosses/BossFixture.h"

#include "bosses/DesertBoss.h"
#include "bosses/PlasmaBall.h"
#include "bosses/ScorpionMissle.h"
#include "bosses/ScorpionPlasmaBall.h"
#include "platform/Files.h"
#include "platform/gfx/Animator.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace Quarn {
namespace {

using Quarn::Test::BossTest;
namespace E = Quarn::Engine;

// Kinematic and without gravity, so a missile keeps its launch velocity; the volley test relies on
// this when it reads the speeds seconds after the launches.
const char* kTestMissile = R"({"name": "TestMissile", "components": [
    {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
    {"type": "BoxCollider2D", "size": [0.5, 0.2], "isTrigger": true},
    {"type": "Damage", "damage": 15, "source": "Missile"}]})";

// The plasma shot: a body on its root, whose controller has "Transform"; the ball, its Damage and its
// trigger area on a child.
const char* kTestPlasma = R"({"name": "TestPlasma", "tag": "PlasmaTag", "components": [
    {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.2},
    {"type": "Animator", "controller": {"parameters": {"Transform": "trigger"}, "states": [{"name": "Ball"}]}}],
    "children": [{"name": "Core", "components": [{"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true},
                                                 {"type": "PlasmaBall"}, {"type": "Damage", "damage": 20, "source": "Plasma"}]}]})";

/// The Desert boss for the tests: 120 health, three missile spawn points at three heights (the
/// second turned), a sting, a burst and a sound for its death.
std::string desertBossJson(const std::string& spawns = R"(["@boss/M0", "@boss/M1", "@boss/M2"])",
                           const std::string& plasma = "\"TestPlasma\"") {
    // The plasma argument is pasted in as raw JSON, so callers pass the template's name with its
    // quotes. The children's offsets and turns are the numbers the tests check: M1 is turned by 8
    // degrees and T by 4, which shows whether a shot takes over its spawn point's rotation.
    return R"({"name": "Boss", "id": "boss", "components": [
      {"type": "SpriteRenderer", "picture": "Desert/BossIdle"},
      {"type": "Animator", "controller": {"parameters": {"Activated": "bool", "Death": "trigger", "MissileWindup": "trigger",
        "PlasmaWindup": "trigger"}, "states": [{"name": "Idle"}]}},
      {"type": "BoxCollider2D", "isTrigger": true, "size": [2, 1.7], "offset": [0.5, 1.1]},
      {"type": "DesertBoss", "maxHealth": 120, "id": "Test Desert Boss", "uibacking": "Desert/BossHealthBack",
       "uihealth": "Desert/BossHealthFill", "particles": "@boss/Burst", "deathfx": "@boss/Sound",
       "unlockedPowerup": "Bullettime", "Missles": "TestMissile", "TailPlasma": )" + plasma + R"(, "plasmaspeed": 2.5,
       "Misslespeed": 4, "Misslespawns": )" + spawns + R"(, "TailPlasmaSpawn": "@boss/T"}],
     "children": [{"name": "M0", "position": [-2, 0.45, 0]}, {"name": "M1", "position": [-2, 1.3, 0], "rotation": 8},
                  {"name": "M2", "position": [-2, 3.6, 0]}, {"name": "T", "position": [-1, 3, 0], "rotation": 4},
                  {"name": "Burst", "components": [{"type": "ParticleEmitter"}]},
                  {"name": "Sound", "components": [{"type": "AudioSource", "clip": "Desert/BossDeath"}]}]})";
}

// Starts each test with a Desert level and one boss that has started but has had no contact yet,
// so a test has to hand out the contacts it needs.
class DesertBossTest : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        // Must be set before load(), which uses it both as the level manager's LevelID and as the
        // scene's name.
        levelID = "Desert";
        world->defineTemplate("TestMissile", kTestMissile);
        world->defineTemplate("TestPlasma", kTestPlasma);
        // Loaded before the boss is spawned: the piece it is cloned into comes from the scene, and
        // the level manager must be listening when the boss announces itself.
        load();
        boss = spawn();
        // A fatal failure in SetUp makes the test framework skip the test's body, so no test runs
        // with a null boss.
        ASSERT_NE(boss, nullptr);
    }
    DesertBoss* spawn() {
        E::Template* t = world->defineTemplate("TestDesertBoss", desertBossJson());
        E::SceneObject* piece = world->find("Piece");
        // The piece stands at x 20 and the boss 5 further on, so it starts at x 25; the positions
        // expected in the tests are counted from there.
        E::SceneObject* o = E::instantiate(*t, piece->position() + E::Vec3{5, 0, 0}, 0, piece);
        world->frame();
        return o->getComponent<DesertBoss>();
    }
    // Makes an attack trigger from JSON and lets it start. The template's name is reused and
    // redefined by each call, and T has to sit on the root object, where getComponent looks for
    // it.
    template <class T> T* trigger(const std::string& json) {
        E::Template* t = world->defineTemplate("Trigger", json);
        T* c = E::instantiate(*t, {60, 1, 0})->getComponent<T>();
        world->frame();
        return c;
    }
    ScorpionMissle* missileTrigger(int lo, int hi) {
        return trigger<ScorpionMissle>(R"({"name": "Missiles", "components": [{"type": "BoxCollider2D", "isTrigger": true},
            {"type": "ScorpionMissle", "MinMissles": )" + std::to_string(lo) + R"(, "MaxMissles": )" + std::to_string(hi) + "}]}");
    }
    ScorpionPlasmaBall* plasmaTrigger() {
        return trigger<ScorpionPlasmaBall>(R"({"name": "Plasma", "components": [{"type": "BoxCollider2D", "isTrigger": true},
            {"type": "ScorpionPlasmaBall"}]})");
    }
    // Two contacts activate a fresh boss, without which the hit would be ignored; 500 is more than
    // its 120 health. The third contact is left out, so the boss dies without having been put on
    // the camera.
    void kill() {
        stages(boss, 2);
        boss->ApplyDamage(500, "Shot");
    }
    // Empties the health directly, without a hit, and calls Move once. The level's end is not
    // expected at once: the test that uses this runs 1.2 s before it looks for the event.
    void playerDies() {
        pc()->currentHealth = 0;
        pc()->Move(false, false);
    }
    std::vector<E::SceneObject*> missiles() { return objectsNamed("TestMissile"); }
    std::vector<std::int64_t> volleySizes() {
        std::vector<std::int64_t> out;
        for (const std::string& e : events("boss_attack")) {
            const auto p = e.find("\"missiles\":");
            // The key with its quotes and colon is 11 characters long, so the number starts at p +
            // 11, and stoll stops at the first character that is no digit. Events without the key
            // are skipped, and the sizes keep the order of the log.
            if (p != std::string::npos) out.push_back(std::stoll(e.substr(p + 11)));
        }
        return out;
    }

    // A plain pointer that is not cleared when the boss is destroyed. Tests that run past its
    // removal must not use it afterwards; they watch a handle or search the scene by name.
    DesertBoss* boss = nullptr;
};

TEST_F(DesertBossTest, OnStartItLeavesItsPieceWhereItStandsAndTheTriggersKnowIt) {
    EXPECT_EQ(boss->object().parent(), nullptr);
    // Leaving the piece must not move the boss: its world position stays 20 + 5 = 25.
    EXPECT_FLOAT_EQ(boss->object().position().x, 25);
    EXPECT_TRUE(ScorpionMissle::boss.refersTo(boss));
    EXPECT_TRUE(ScorpionPlasmaBall::boss.refersTo(boss));
    EXPECT_EQ(Boss::bossLoad.subscriberCount(), 0u);
    EXPECT_EQ(boss->deathevent.subscriberCount(), 1u) << "the level manager's level end";
}

TEST_F(DesertBossTest, SecondContactActivatesThirdPutsItOnTheCamera) {
    E::SceneObject* camera = world->find("Main Camera");
    E::Animator* anim = boss->object().getComponent<E::Animator>();
    stages(boss, 1);
    EXPECT_FALSE(boss->isActivated());
    stages(boss, 1);
    EXPECT_TRUE(boss->isActivated());
    EXPECT_FALSE(boss->inView()) << "one contact after the activation";
    EXPECT_FALSE(anim->getBool("Activated"));
    stages(boss, 1);
    EXPECT_TRUE(boss->inView());
    EXPECT_EQ(boss->object().parent(), camera);
    // Becoming a child of the camera keeps the world position, so there is no jump at the moment
    // of the third contact.
    EXPECT_EQ(boss->object().position(), (E::Vec3{25, 0, 0}));
    EXPECT_TRUE(anim->getBool("Activated"));
    // The camera goes from x 4 to 14, and the boss by the same 10 from 25 to 35. No frame is
    // needed, since a child follows its parent at once.
    camera->setPosition({14, 2, -10});
    EXPECT_EQ(boss->object().position(), (E::Vec3{35, 0, 0})) << "it rides with the camera";
    // The camera rises with a jump of the runner (and comes down again): the boss stays on its ground.
    for (float y : {4.5f, 0.5f}) {
        // At x 16 the camera is 12 from where it started, so the boss is expected at 37. Unlike
        // the sideways ride, the height is looked at only after a frame, which gives the boss the
        // chance to make up for the camera's rise or fall.
        camera->setPosition({16, y, -10});
        world->frame();
        EXPECT_EQ(boss->object().position(), (E::Vec3{37, 0, 0})) << "the camera at height " << y;
    }
    stages(boss, 3); // the later contacts change nothing more
    EXPECT_EQ(boss->object().parent(), camera);
}

TEST_F(DesertBossTest, AVolleyLaunchesItsMissilesOneEvery113Seconds) {
    boss->missleattack(0);
    run(2);
    EXPECT_TRUE(missiles().empty()) << "a volley of 0 launches nothing";

    boss->missleattack(3);
    ASSERT_EQ(missiles().size(), 1u) << "the first missile at once";
    E::SceneObject* first = missiles()[0];
    EXPECT_EQ(first->tag(), "EnemyShot");
    // The missile's Damage names the boss's own object as immune, so the boss is not hurt by what
    // it launches.
    EXPECT_TRUE(first->getComponent<Damage>()->immune.refersTo(&boss->object()));
    // 1.1 s is 66 frames, just short of the 67.8 that 1.13 s takes. The three frames of the next
    // step carry the time past it, so the two checks enclose the interval closely.
    run(1.1f);
    EXPECT_EQ(missiles().size(), 1u);
    run(0.05f);
    EXPECT_EQ(missiles().size(), 2u) << "1.13 s later";
    run(1.13f);
    EXPECT_EQ(missiles().size(), 3u);
    run(3);
    EXPECT_EQ(missiles().size(), 3u) << "three and no more";
    for (E::SceneObject* m : missiles()) {
        const E::Vec2 v = m->getComponent<E::Rigidbody2D>()->velocity();
        // The boss is not turned, so its right is +x and the missiles fly left. The y of 0 holds
        // for a missile from the turned point M1 too: its picture is turned by 8 degrees, its
        // flight is not.
        EXPECT_NEAR(v.x, -4, 1e-4) << "-Misslespeed along the boss's right";
        EXPECT_NEAR(v.y, 0, 1e-4);
    }
}

TEST_F(DesertBossTest, MissilesLeaveFromEachOfTheThreeSpawnPointsAsTheyStand) {
    // Heights are kept as whole hundredths, so 1.3 becomes 130 and the set compares exact integers
    // instead of floats.
    std::set<int> heights;
    int launched = 0;
    auto look = [&] {
        for (E::SceneObject* m : missiles()) {
            if (m->name != "TestMissile") continue;
            // Renaming marks the missile as counted. The next look skips it, and each launch is
            // examined once, while it is still at its spawn point.
            m->name = "Seen";
            ++launched;
            // 25 - 2 = 23. The tolerance only holds for a missile that has not moved: at speed 4 a
            // single frame would shift it by about 0.067, which is why look() runs after each
            // frame.
            EXPECT_NEAR(m->position().x, 23, 1e-4);
            const float y = m->position().y;
            heights.insert(static_cast<int>(std::lround(y * 100)));
            EXPECT_FLOAT_EQ(m->rotation(), std::fabs(y - 1.3f) < 0.01f ? 8.0f : 0.0f);
        }
    };
    for (int volley = 0; volley < 20; ++volley) {
        boss->missleattack(3);
        look();
        // 210 frames are 3.5 s, longer than the 2.26 s until the third missile, so each volley is
        // complete before the next one starts.
        for (int f = 0; f < 210; ++f) {
            world->frame();
            look();
        }
        // Removes the counted missiles so they do not pile up in the scene over the twenty
        // volleys.
        for (E::SceneObject* m : objectsNamed("Seen")) E::destroy(m);
        world->frame();
    }
    EXPECT_EQ(launched, 60);
    EXPECT_EQ(heights, (std::set<int>{45, 130, 360})) << "all three spawn points are used";
}

TEST_F(DesertBossTest, MinOneMaxFourGivesVolleysOfOneToThree) {
    ScorpionMissle* t = missileTrigger(1, 4);
    // The attack is called directly, without contacts and without frames in between: the sizes are
    // read from the event log, so no missile has to fly. Eighty draws leave very little chance
    // that one of the three sizes fails to turn up.
    for (int i = 0; i < 80; ++i) t->triggerAttack();
    const auto sizes = volleySizes();
    // Comparing whole sets checks both sides: each of 1, 2 and 3 occurs, and the upper bound 4
    // does not, so MaxMissles is exclusive.
    EXPECT_EQ(std::set<std::int64_t>(sizes.begin(), sizes.end()), (std::set<std::int64_t>{1, 2, 3}));
    // Equal bounds give the minimum.
    missileTrigger(2, 2)->triggerAttack();
    EXPECT_EQ(volleySizes().back(), 2);
}

TEST_F(DesertBossTest, TriggersTellTheBossAtTheFirstContactAndAttackAtTheThird) {
    // With the upper bound exclusive, 1 and 2 always give a volley of one, so exactly one missile
    // can be expected at the third contact.
    ScorpionMissle* volley = missileTrigger(1, 2);
    ScorpionPlasmaBall* plasma = plasmaTrigger();
    E::Animator* anim = boss->object().getComponent<E::Animator>();
    stages(volley, 1);
    EXPECT_EQ(anim->triggerCount("MissileWindup"), 1);
    stages(plasma, 1);
    EXPECT_EQ(anim->triggerCount("PlasmaWindup"), 1);
    stages(volley, 1);
    stages(plasma, 1);
    EXPECT_TRUE(events("boss_attack").empty());
    stages(volley, 1);
    EXPECT_EQ(missiles().size(), 1u);
    stages(plasma, 1);
    EXPECT_EQ(objectsNamed("TestPlasma").size(), 1u);
    stages(volley, 3);
    stages(plasma, 3);
    // One volley and one plasma shot are logged; the six further contacts add nothing.
    EXPECT_EQ(events("boss_attack").size(), 2u) << "later contacts do nothing";
}

TEST_F(DesertBossTest, APlasmaShotLeavesTheStingWithItsTagAndFliesAtPlasmaspeed) {
    boss->plasmaattack();
    auto shots = objectsNamed("TestPlasma");
    ASSERT_EQ(shots.size(), 1u);
    E::SceneObject* shot = shots[0];
    // 25 - 1 = 24 at height 3, the place of the sting. No frame has run since the attack, so the
    // shot has not moved yet.
    EXPECT_EQ(shot->position(), (E::Vec3{24, 3, 0}));
    EXPECT_FLOAT_EQ(shot->rotation(), 4);
    EXPECT_EQ(shot->tag(), "PlasmaTag") << "the shot keeps its template's tag";
    EXPECT_TRUE(shot->findChild("Core")->getComponent<Damage>()->immune.refersTo(&boss->object()));
    const E::Vec2 v = shot->getComponent<E::Rigidbody2D>()->velocity();
    // The sting is turned by 4 degrees, but the flight follows the boss's right. Along the sting's
    // own direction y would be about 0.17 off, far outside the tolerance.
    EXPECT_NEAR(v.x, -2.5, 1e-4);
    EXPECT_NEAR(v.y, 0, 1e-4);
}

TEST_F(DesertBossTest, ThePlasmaBallChangesAtEveryTouchOfTheGroundAndOnlyThere) {
    boss->plasmaattack();
    world->frame();
    E::SceneObject* shot = objectsNamed("TestPlasma").at(0);
    // The animator is on the shot's root and the PlasmaBall on its child, so the ball has to reach
    // its parent's controller to set "Transform".
    E::Animator* anim = shot->getComponent<E::Animator>();
    PlasmaBall* ball = shot->findChild("Core")->getComponent<PlasmaBall>();
    E::Template* g = world->defineTemplate("Floor", R"({"name": "Floor", "tag": "Ground", "components": [{"type": "BoxCollider2D"}]})");
    E::Template* w = world->defineTemplate("Wall", R"({"name": "Wall", "tag": "Weavable", "components": [{"type": "BoxCollider2D"}]})");
    // Floor and wall stand far from the shot, so they do not touch it by themselves and the
    // contacts handed over below are the only ones counted.
    E::Collider* floor = E::instantiate(*g, {-50, -50, 0})->getComponent<E::Collider>();
    E::Collider* wall = E::instantiate(*w, {-60, -50, 0})->getComponent<E::Collider>();
    ball->onTriggerEnter(*wall);
    EXPECT_EQ(anim->triggerCount("Transform"), 0);
    ball->onTriggerEnter(*floor);
    EXPECT_EQ(anim->triggerCount("Transform"), 1);
    ball->onTriggerEnter(*floor);
    EXPECT_EQ(anim->triggerCount("Transform"), 2) << "every further touch of the ground again";
}

TEST_F(DesertBossTest, APlasmaBallWithoutAParentNeverChangesAndRaisesNoFailure) {
    // Ball and animator share one object that has no parent. A ball that looked for the controller
    // on itself would set the trigger here, and one that did not check for a parent would fail.
    E::Template* t = world->defineTemplate("LoneBall", R"({"name": "LoneBall", "components": [
        {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}, {"type": "PlasmaBall"},
        {"type": "Animator", "controller": {"parameters": {"Transform": "trigger"}, "states": [{"name": "Ball"}]}}]})");
    E::SceneObject* lone = E::instantiate(*t, {-40, -40, 0});
    world->frame();
    E::Template* g = world->defineTemplate("Floor", R"({"name": "Floor", "tag": "Ground", "components": [{"type": "BoxCollider2D"}]})");
    E::Collider* floor = E::instantiate(*g, {-50, -50, 0})->getComponent<E::Collider>();
    lone->getComponent<PlasmaBall>()->onTriggerEnter(*floor);
    world->frame();
    EXPECT_EQ(lone->getComponent<E::Animator>()->triggerCount("Transform"), 0) << "its own controller is not its parent's";
    EXPECT_TRUE(sceneErrors.empty());
}

TEST_F(DesertBossTest, TriggersWithoutALiveBossDoNothing) {
    ScorpionMissle* volley = missileTrigger(1, 4);
    ScorpionPlasmaBall* plasma = plasmaTrigger();
    // The frame after this carries out the destruction. From then on the triggers' static handles
    // report the boss as gone, and the fixture's own pointer may no longer be used.
    E::destroy(&boss->object());
    world->frame();
    EXPECT_FALSE(ScorpionMissle::boss.alive());
    stages(volley, 3);
    stages(plasma, 3);
    // Both ways to an attack are tried: by contacts, as in the game, and by calling it directly,
    // so the check for a live boss cannot sit in the contact handling alone.
    volley->triggerAttack();
    plasma->triggerAttack();
    world->frame();
    EXPECT_TRUE(missiles().empty());
    EXPECT_TRUE(objectsNamed("TestPlasma").empty());
}

TEST_F(DesertBossTest, AttacksAfterTheDeathAreRefusedAndAVolleyUnderWayGoesOnUntilTheBossIsGone) {
    boss->missleattack(10);
    // 1.2 s covers the launches at 0 and 1.13 s. The kill therefore falls at 1.2 s, and the boss's
    // removal 4 s later at 5.2 s.
    run(1.2f);
    ASSERT_EQ(missiles().size(), 2u);
    kill();
    boss->missleattack(3);
    boss->plasmaattack();
    boss->windUp("plasma");
    // The one event is the volley of ten started before the death; the volley and the plasma shot
    // asked for afterwards are not logged.
    EXPECT_EQ(events("boss_attack").size(), 1u);
    EXPECT_TRUE(objectsNamed("TestPlasma").empty());
    EXPECT_EQ(boss->object().getComponent<E::Animator>()->triggerCount("PlasmaWindup"), 0);
    // The volley of ten goes on, a missile every 1.13 s, until the boss goes 4 s after its death.
    run(3.9f);
    EXPECT_EQ(missiles().size(), 5u) << "at 0, 1.13, 2.26, 3.39, 4.52 s; the boss goes at 5.2 s";
    // The sixth missile would be due at 5.65 s, after the boss has gone at 5.2 s. Running on to
    // about 8.1 s shows that the volley ended with it.
    run(3);
    EXPECT_EQ(missiles().size(), 5u);
}

TEST_F(DesertBossTest, KilledWhileThePlayerLivesItSavesTheDefeatAndLoadsTheUnlockSceneFourSecondsLater) {
    // Removes a save file left by an earlier run; otherwise an old defeat in it could satisfy the
    // last check of this test.
    std::remove(PersistantData::gameDataFile().c_str());
    // The boss is destroyed during the test, so its removal is watched through a handle rather
    // than the fixture's pointer.
    E::Handle<E::SceneObject> object(&boss->object());
    kill();
    EXPECT_FALSE(boss->alive());
    EXPECT_TRUE(PersistantData::isBossDefeated("Desert"));
    EXPECT_FALSE(PersistantData::isBossDefeated("Jungle"));
    EXPECT_EQ(progressReports("achievement_xerophobia"), 1u);
    EXPECT_EQ(boss->object().getComponent<E::Animator>()->triggerCount("Death"), 1);
    EXPECT_EQ(boss->particles->playCount(), 1);
    EXPECT_FALSE(deathPanelShown()) << "no level end";

    // Together the two steps enclose the 4 s: at 3.9 s nothing has been asked for, at 4.05 s the
    // unlock scene has been requested and the boss is gone.
    run(3.9f);
    EXPECT_FALSE(unlockRequested());
    run(0.15f);
    EXPECT_TRUE(unlockRequested());
    EXPECT_FALSE(object.alive());
    ASSERT_NE(PersistantData::instance->lastUnlockedPowerup, nullptr);
    EXPECT_EQ(PersistantData::instance->lastUnlockedPowerup->assetName(), "Bullettime");
    // Drops the state in memory and reads it again, so the defeat can only come from what was
    // written to the file.
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::isBossDefeated("Desert")) << "the defeat is in the file";
}

TEST_F(DesertBossTest, AKillWhileThePlayerIsDeadEndsTheLevelWithoutATryAndLoadsNoScene) {
    playerDies();
    run(1.2f);
    ASSERT_EQ(events("level_end").size(), 1u);
    // The player's own death has already shown the panel. Hiding it here means that a panel seen
    // after the kill was shown by the boss's deathevent.
    world->find("DeathPanel")->setActive(false);
    kill();
    EXPECT_EQ(events("level_end").size(), 2u) << "the boss's deathevent ends the level";
    EXPECT_TRUE(deathPanelShown());
    EXPECT_EQ(PersistantData::levelTries("Desert"), 0) << "a Desert level end counts no try";
    // Goes past the 4 s after which a kill by a living player would load the unlock scene; here
    // the boss is still removed, but no scene is requested.
    run(4.2f);
    EXPECT_FALSE(unlockRequested());
    EXPECT_TRUE(objectsNamed("Boss").empty());
}

// Data the boss refuses when it is read, each with the file and the place.
struct BadData {
    const char* name;
    std::string spawns;
    std::string plasma;
    // The field, with its index where an entry is at fault, that the error must contain; `what` is
    // a piece of its reason.
    const char* place;
    const char* what;
};

class DesertBossData : public BossTest, public ::testing::WithParamInterface<BadData> {};

TEST_P(DesertBossData, IsRefusedNamingTheFileAndThePlace) {
    const BadData& c = GetParam();
    // This fixture derives from BossTest directly, whose SetUp defines only the Jungle boss's
    // templates, so the Desert ones are defined here.
    world->defineTemplate("TestMissile", kTestMissile);
    world->defineTemplate("TestPlasma", kTestPlasma);
    // Has the body, the ball and the Damage but no animator with a "Transform" parameter, so that
    // is the one thing the boss can object to.
    world->defineTemplate("PlainPlasma", R"({"name": "PlainPlasma", "components": [{"type": "Rigidbody2D"}],
        "children": [{"name": "Core", "components": [{"type": "PlasmaBall"}, {"type": "Damage", "damage": 20}]}]})");
    // The case's name is part of the file name, so cases that run at the same time do not write
    // over each other.
    const std::string file = (std::filesystem::temp_directory_path() / ("quarn-desert-boss-" + std::string(c.name) + ".json")).string();
    // The stream is a temporary: it is closed, and its text written out, at the end of this
    // statement, before the file is read below.
    std::ofstream(file) << desertBossJson(c.spawns, c.plasma);
    try {
        E::Templates::define(std::string("Bad") + c.name, E::Data::loadJsonFile(file), E::Files::displayPath(file));
        // Reached only if define() returned without an exception, which means the bad data was
        // taken.
        ADD_FAILURE() << "accepted";
    } catch (const E::DataError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find(E::Files::displayPath(file)), std::string::npos) << m;
        EXPECT_NE(m.find(c.place), std::string::npos) << m;
        EXPECT_NE(m.find(c.what), std::string::npos) << m;
        EXPECT_EQ(m.find('\n'), std::string::npos) << "one line";
    }
    std::filesystem::remove(file);
}

// In the second case the gap is the middle entry, so the error must name index 1. The third case
// has a single spawn point, which is enough for the boss, so only the plasma template is left to
// refuse.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesertBossData,
    ::testing::Values(BadData{"NoSpawns", "[]", "\"TestPlasma\"", "Misslespawns", "at least one"},
                      BadData{"EmptyEntry", R"(["@boss/M0", null, "@boss/M2"])", "\"TestPlasma\"", "Misslespawns[1]", "spawn point"},
                      BadData{"PlasmaWithoutTransform", R"(["@boss/M0"])", "\"PlainPlasma\"", "TailPlasma", "Transform"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Quarn
