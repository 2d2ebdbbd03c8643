// The Jungle boss: its start and its place with the camera, the volleys and the
// thrown logs with their triggers, its death in the three orders of the
// player's and the boss's deaths, and the endless run's score before it goes.
#include "tests/bosses/BossFixture.h"

#include "platform/gfx/Animator.h"
#include "run/CameraFollow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace Quarn {
namespace {

using Quarn::Test::BossTest;
namespace E = Quarn::Engine;

class JungleBossTest : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        load();
        boss = spawnBoss();
        ASSERT_NE(boss, nullptr);
    }
    /// A trigger component of this class in the running level, started.
    template <class T> T* trigger(const std::string& json) {
        E::Template* t = world->defineTemplate("Trigger", json);
        T* c = E::instantiate(*t, {60, 1, 0})->getComponent<T>();
        world->frame();
        return c;
    }
    SawAttack* sawTrigger(int lo, int hi) {
        return trigger<SawAttack>(R"({"name": "Saw", "components": [{"type": "BoxCollider2D", "isTrigger": true},
            {"type": "SawAttack", "MinBlades": )" + std::to_string(lo) + R"(, "MaxBlades": )" + std::to_string(hi) + "}]}");
    }
    void kill() {
        stages(boss, 2);
        boss->ApplyDamage(500, "Shot");
    }
    /// Lets the player's health run out: dying now, dead one second later.
    void playerDies() {
        pc()->currentHealth = 0;
        pc()->Move(false, false);
    }
    std::vector<E::SceneObject*> blades() { return objectsNamed("TestSaw"); }

    JungleBoss* boss = nullptr;
};

TEST_F(JungleBossTest, OnStartItLeavesItsPieceWhereItStandsAndTheTriggersKnowIt) {
    EXPECT_EQ(boss->object().parent(), nullptr);
    EXPECT_FLOAT_EQ(boss->object().position().x, 25);
    EXPECT_TRUE(SawAttack::boss.refersTo(boss));
    EXPECT_TRUE(LogAttack::boss.refersTo(boss));
    EXPECT_EQ(Boss::bossLoad.subscriberCount(), 0u);
    EXPECT_EQ(boss->deathevent.subscriberCount(), 1u) << "the level manager's level end";
}

TEST_F(JungleBossTest, SecondContactActivatesFifthPutsItOnTheCamera) {
    E::SceneObject* camera = world->find("Main Camera");
    E::Animator* anim = boss->object().getComponent<E::Animator>();
    stages(boss, 2);
    EXPECT_TRUE(boss->isActivated());
    stages(boss, 2);
    EXPECT_FALSE(boss->inView());
    EXPECT_FALSE(anim->getBool("Activated"));
    stages(boss, 1);
    EXPECT_TRUE(boss->inView());
    EXPECT_EQ(boss->object().parent(), camera);
    EXPECT_EQ(boss->object().position(), (E::Vec3{25, 0, 0}));
    EXPECT_TRUE(anim->getBool("Activated"));
    // From now on it moves with the camera, at the same place on screen.
    camera->setPosition({14, 2, -10});
    EXPECT_EQ(boss->object().position(), (E::Vec3{35, 0, 0}));
    stages(boss, 1); // the sixth contact does nothing more
    EXPECT_EQ(boss->object().parent(), camera);
}

// Joined to a camera raised after the runner's jump, the boss would keep its height to the
// raised camera and stand sunk in the ground once the camera comes down: it keeps to the ground
// until the camera stands (the runner on the ground within its area), then rides with it.
TEST_F(JungleBossTest, JoinedToACameraThatDoesNotStandItKeepsToTheGroundUntilTheCameraStands) {
    E::SceneObject* camera = world->find("Main Camera");
    auto* follow = camera->addComponent<CameraFollow>();
    follow->enabled = false; // the camera moved by hand; the boss reads whether it follows the runner
    // The ground under the runner (the layer it stands on).
    E::SceneObject* ground = world->engine.activeScene().createObject("Ground");
    ground->setLayer(8);
    ground->setPosition(pc()->object().position());
    ground->addComponent<E::BoxCollider2D>()->size = {4, 1};
    struct Case {
        const char* what;
        float airborne;  ///< seconds the runner is still in the air after the contact
        float following; ///< seconds the camera still follows it (the runner outside its area)
        float keeps;     ///< seconds the boss keeps to the ground
    };
    const Case cases[] = {
        {"the runner on the ground within the camera's area", 0, 0, 0},
        {"the runner in the air within the camera's area", 0.5f, 0, 0.5f},
        {"the camera following the runner on the ground", 0, 0.7f, 0.7f},
        {"a camera that keeps following: not for longer than the longest follow", 5, 5, JungleBoss::kLongestFollow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (boss) E::destroy(&boss->object());
        camera->setPosition({4, 2, -10});
        world->frame();
        boss = spawnBoss();
        ASSERT_NE(boss, nullptr);
        auto set = [&](float t) {
            ground->setActive(t >= c.airborne);
            follow->exited = t < c.following;
        };
        set(0);
        world->frame();
        // Joined at the fifth contact, whatever the camera does.
        camera->setPosition({4, 3, -10});
        stages(boss, 5);
        ASSERT_TRUE(boss->inView());
        EXPECT_EQ(boss->object().parent(), camera);
        float t = 0, kept = 0;
        while (t < 8) {
            t += 1.0f / 60;
            set(t);
            // The camera bobs (raised, then a step down as it goes on following).
            camera->setPosition({4, 3.0f - 0.25f * static_cast<float>(static_cast<int>(t * 60) % 2), -10});
            run(1.0f / 60);
            if (std::fabs(boss->object().position().y) < 1e-4f) kept = t;
            else break;
        }
        EXPECT_NEAR(kept, c.keeps, 0.05f);
        // Then it rides with the camera, at the height to it that it has now.
        const float y = boss->object().position().y, cameraY = camera->position().y;
        camera->setPosition({4, cameraY + 1, -10});
        run(1.0f / 60);
        EXPECT_NEAR(boss->object().position().y, y + 1, 1e-4);
    }
}

TEST_F(JungleBossTest, AVolleyThrowsItsBladesOneAfterAnotherFromTheFirstThreeSpawnPoints) {
    boss->sawbladeattack(0);
    run(2);
    EXPECT_TRUE(blades().empty()) << "a volley of 0 throws nothing";

    boss->sawbladeattack(3);
    ASSERT_EQ(blades().size(), 1u) << "the first blade at once";
    E::SceneObject* first = blades()[0];
    EXPECT_EQ(first->tag(), "EnemyShot");
    EXPECT_TRUE(first->getComponent<Damage>()->immune.refersTo(&boss->object()));
    run(0.8f);
    EXPECT_EQ(blades().size(), 1u);
    run(0.05f);
    EXPECT_EQ(blades().size(), 2u) << "0.82 s later";
    run(0.82f);
    EXPECT_EQ(blades().size(), 3u);
    run(2);
    EXPECT_EQ(blades().size(), 3u);
    for (E::SceneObject* b : blades()) {
        const E::Vec2 v = b->getComponent<E::Rigidbody2D>()->velocity();
        EXPECT_NEAR(v.x, -3, 1e-4) << "-sawspeed along the boss's right";
        EXPECT_NEAR(v.y, 0, 1e-4);
    }
}

TEST_F(JungleBossTest, BladesLeaveFromTheSpawnPointsPositionAndTurnAndNeverFromTheFourth) {
    std::set<int> heights;
    int thrown = 0;
    auto look = [&] {
        // A blade is placed where its spawn point stands, turned as it is (it has not moved yet).
        for (E::SceneObject* b : blades()) {
            if (b->name != "TestSaw") continue;
            b->name = "Seen";
            ++thrown;
            EXPECT_NEAR(b->position().x, 22, 1e-4);
            const float y = b->position().y;
            heights.insert(static_cast<int>(std::lround(y * 100)));
            EXPECT_FLOAT_EQ(b->rotation(), std::fabs(y - 1.25f) < 0.01f ? 10.0f : 0.0f);
        }
    };
    for (int volley = 0; volley < 20; ++volley) {
        boss->sawbladeattack(3);
        look();
        for (int f = 0; f < 150; ++f) {
            world->frame();
            look();
        }
        for (E::SceneObject* b : objectsNamed("Seen")) E::destroy(b);
        world->frame();
    }
    EXPECT_EQ(thrown, 60);
    EXPECT_EQ(heights, (std::set<int>{50, 125, 175})) << "the first three, all of them, never the fourth (at 40)";
}

TEST_F(JungleBossTest, MinTwoMaxFiveGivesVolleysOfTwoToFour) {
    SawAttack* saw = sawTrigger(2, 5);
    std::set<std::int64_t> sizes;
    for (int i = 0; i < 80; ++i) saw->triggerAttack();
    for (const std::string& e : events("boss_attack")) {
        const auto p = e.find("\"blades\":");
        if (p != std::string::npos) sizes.insert(std::stoll(e.substr(p + 9)));
    }
    EXPECT_EQ(sizes, (std::set<std::int64_t>{2, 3, 4}));
}

TEST_F(JungleBossTest, EqualBoundsGiveTheMinimum) {
    SawAttack* saw = sawTrigger(3, 3);
    saw->triggerAttack();
    ASSERT_EQ(events("boss_attack").size(), 1u);
    EXPECT_NE(events("boss_attack")[0].find("\"blades\":3"), std::string::npos);
}

TEST_F(JungleBossTest, TriggersTellTheBossAtTheFirstContactAndAttackAtTheThird) {
    SawAttack* saw = sawTrigger(2, 3);
    auto* log = trigger<LogAttack>(R"({"name": "Log", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "LogAttack"}]})");
    E::Animator* anim = boss->object().getComponent<E::Animator>();
    stages(saw, 1);
    EXPECT_EQ(anim->triggerCount("SawWindup"), 1);
    stages(log, 1);
    EXPECT_EQ(anim->triggerCount("LogWindup"), 1);
    stages(saw, 1);
    stages(log, 1);
    EXPECT_TRUE(events("boss_attack").empty());
    stages(saw, 1);
    EXPECT_EQ(blades().size(), 1u);
    stages(log, 1);
    EXPECT_EQ(objectsNamed("TestLog").size(), 1u);
    stages(saw, 3);
    stages(log, 3);
    EXPECT_EQ(events("boss_attack").size(), 2u) << "later contacts do nothing";
}

TEST_F(JungleBossTest, ALogLeavesTheLogSpawnWithItsTagAndFliesAtLogspeed) {
    boss->logattack();
    auto logs = objectsNamed("TestLog");
    ASSERT_EQ(logs.size(), 1u);
    E::SceneObject* log = logs[0];
    EXPECT_EQ(log->position(), (E::Vec3{26, 3, 0}));
    EXPECT_FLOAT_EQ(log->rotation(), 5);
    EXPECT_EQ(log->tag(), "LogTag");
    EXPECT_TRUE(log->findChild("Hurt")->getComponent<Damage>()->immune.refersTo(&boss->object()));
    const E::Vec2 v = log->getComponent<E::Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.x, -2, 1e-4);
    EXPECT_NEAR(v.y, 0, 1e-4);
}

TEST_F(JungleBossTest, TriggersWithoutALiveBossDoNothing) {
    SawAttack* saw = sawTrigger(2, 3);
    auto* log = trigger<LogAttack>(R"({"name": "Log", "components": [{"type": "LogAttack"}]})");
    E::destroy(&boss->object());
    world->frame();
    EXPECT_FALSE(SawAttack::boss.alive());
    stages(saw, 3);
    stages(log, 3);
    saw->triggerAttack();
    log->triggerAttack();
    world->frame();
    EXPECT_TRUE(blades().empty());
    EXPECT_TRUE(objectsNamed("TestLog").empty());
}

TEST_F(JungleBossTest, AttacksAfterTheDeathAreRefusedAndAVolleyUnderWayGoesOnUntilTheBossIsGone) {
    boss->sawbladeattack(10);
    run(0.9f);
    ASSERT_EQ(blades().size(), 2u);
    kill();
    boss->sawbladeattack(3);
    boss->logattack();
    boss->windUp("saw");
    EXPECT_EQ(events("boss_attack").size(), 1u);
    EXPECT_TRUE(objectsNamed("TestLog").empty());
    EXPECT_EQ(boss->object().getComponent<E::Animator>()->triggerCount("SawWindup"), 0);
    // The volley of ten goes on, one blade every 0.82 s, until the boss goes 4 s after its death.
    run(3.9f);
    EXPECT_EQ(blades().size(), 6u) << "at 0, 0.82, ... 4.1 s; the boss goes at 4.9 s";
    run(3);
    EXPECT_EQ(blades().size(), 6u);
}

TEST_F(JungleBossTest, KilledWhileThePlayerLivesItSavesTheDefeatAndLoadsTheUnlockSceneFourSecondsLater) {
    std::remove(PersistantData::gameDataFile().c_str());
    E::Handle<E::SceneObject> object(&boss->object());
    kill();
    EXPECT_FALSE(boss->alive());
    EXPECT_TRUE(PersistantData::isBossDefeated("Jungle"));
    EXPECT_EQ(progressReports("achievement_arachnophobia"), 1u);
    EXPECT_EQ(boss->object().getComponent<E::Animator>()->triggerCount("Death"), 1);
    EXPECT_EQ(boss->particles->playCount(), 1);
    EXPECT_TRUE(boss->deathfx->isPlaying());
    EXPECT_FALSE(deathPanelShown()) << "no level end";
    EXPECT_TRUE(events("level_end").empty());

    run(3.9f);
    EXPECT_FALSE(unlockRequested());
    EXPECT_EQ(PersistantData::instance->lastUnlockedPowerup, nullptr);
    run(0.15f);
    EXPECT_TRUE(unlockRequested());
    EXPECT_FALSE(object.alive());
    ASSERT_NE(PersistantData::instance->lastUnlockedPowerup, nullptr);
    EXPECT_EQ(PersistantData::instance->lastUnlockedPowerup->assetName(), "DoubleJump");
    EXPECT_FALSE(deathPanelShown());
    // The defeat is in the file.
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::isBossDefeated("Jungle"));
}

TEST_F(JungleBossTest, ThePlayerDyingWithinTheFourSecondsKeepsTheDefeatAndLoadsNoUnlockScene) {
    kill();
    run(1);
    playerDies();
    run(1.2f);
    EXPECT_FALSE(PlayerCharacter::isAlive);
    EXPECT_TRUE(deathPanelShown()) << "the player's own death ends the level";
    EXPECT_EQ(events("level_end").size(), 1u);
    EXPECT_EQ(PersistantData::levelTries("Jungle"), 0) << "no try once the boss is beaten";
    run(3);
    EXPECT_FALSE(unlockRequested());
    EXPECT_NE(events("boss_gone")[0].find("\"unlockScene\":false"), std::string::npos);
    EXPECT_NE(PersistantData::instance->lastUnlockedPowerup, nullptr) << "handed over all the same";
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::isBossDefeated("Jungle"));
}

TEST_F(JungleBossTest, AKillWhileThePlayerIsDeadEndsTheLevelAndLoadsNoScene) {
    playerDies();
    run(1.2f);
    ASSERT_EQ(events("level_end").size(), 1u);
    world->find("DeathPanel")->setActive(false);
    kill();
    EXPECT_EQ(events("level_end").size(), 2u) << "the boss's deathevent ends the level";
    EXPECT_TRUE(deathPanelShown());
    EXPECT_TRUE(PersistantData::isBossDefeated("Jungle"));
    run(4.2f);
    EXPECT_FALSE(unlockRequested());
    EXPECT_TRUE(objectsNamed("Boss").empty());
}

TEST_F(JungleBossTest, EveryHitAfterTheLethalOneRepeatsTheDeathAndTheFirstRemovalEndsIt) {
    kill();
    const std::size_t saves = events("save").size();
    run(1);
    boss->ApplyDamage(10, "Shot");
    run(1);
    boss->ApplyDamage(10, "Shot");
    EXPECT_EQ(events("boss_death").size(), 3u);
    EXPECT_EQ(progressReports("achievement_arachnophobia"), 3u);
    EXPECT_EQ(events("save").size(), saves + 2 * 2) << "the defeat and a save, each time";
    EXPECT_EQ(boss->particles->playCount(), 3);
    run(2.1f); // 4 s after the first death
    EXPECT_EQ(events("boss_gone").size(), 1u);
    run(3);
    EXPECT_EQ(events("boss_gone").size(), 1u);
    EXPECT_EQ(std::count_if(sceneErrors.begin(), sceneErrors.end(),
                            [](const std::string& e) { return e.find("UnlockProbe") != std::string::npos; }),
              1);
}

// An endless run's distance and high score are recorded before the boss leaves the level for the
// unlock scene, as the level end records them; a normal run keeps its high score untouched.
struct EndlessCase {
    const char* name;
    bool endless;
    int stored;
    float x;
    int highScore;
    bool reported;
};

class EndlessScore : public BossTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessScore, IsRecordedBeforeTheUnlockScene) {
    const EndlessCase& c = GetParam();
    PersistantData::SetHighScore("Jungle", c.stored);
    RunData::NewRun(c.endless);
    load(c.x);
    JungleBoss* boss = spawnBoss();
    stages(boss, 2);
    boss->ApplyDamage(500, "Shot");
    run(3.9f);
    EXPECT_EQ(PersistantData::levelHighScore("Jungle"), c.stored);
    run(0.15f);
    ASSERT_TRUE(unlockRequested());
    EXPECT_TRUE(events("level_end").empty());
    EXPECT_EQ(PersistantData::levelHighScore("Jungle"), c.highScore);
    EXPECT_EQ(progressReports("achievement_post_a_high_score"), c.reported ? 1u : 0u);
    if (c.endless) {
        EXPECT_FLOAT_EQ(RunData::GetScore(), c.x);
    }
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_EQ(PersistantData::levelHighScore("Jungle"), c.highScore) << "saved";
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessScore,
                         ::testing::Values(EndlessCase{"endless_new_best", true, 100, 853.9f, 853, true},
                                           EndlessCase{"endless_short_of_the_best", true, 900, 853.9f, 900, false},
                                           EndlessCase{"normal_run", false, 100, 853.9f, 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Quarn
