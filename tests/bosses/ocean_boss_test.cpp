// The Ocean boss: its attack on its own clock (rise, volley, sinking back), the
// missiles' flight, the triggers, its death, its missiles sparing it, and the
// checks of its data at load.
#include "tests/bosses/BossFixture.h"

#include "bosses/MissleAttack.h"
#include "bosses/OceanBoss.h"
#include "bosses/OceanBossMissles.h"
#include "platform/Files.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace Quarn {
namespace {

using Quarn::Test::BossTest;
namespace E = Quarn::Engine;

// A missile at speed 8 with damage 20; the tests rely on both numbers, as in the velocities {0, 8}
// and {-8, 0} and the drop in health from 120 to 100. Gravity is off so the velocity stays
// constant in flight. One test swaps the exact text "layer": 11 for another layer, so that
// spelling must stay.
const char* kTestMissile = R"({"name": "TestMissile", "layer": 11, "components": [
    {"type": "Rigidbody2D", "gravityScale": 0, "constraints": {"freezeRotation": true}},
    {"type": "CircleCollider2D", "radius": 0.2, "isTrigger": true},
    {"type": "Damage", "damage": 20, "source": "Missile"},
    {"type": "OceanBossMissles", "speed": 8}]})";

/// The Ocean boss for the tests: 120 health, three spawn points (the third far above the others),
/// on the boss's layer (12).
std::string oceanBossJson(const std::string& spawns = R"(["@boss/S0", "@boss/S1", "@boss/S2"])", const std::string& missile = "TestMissile") {
    // The OceanBoss must stay the fourth component, because a data case expects its errors under
    // components[3]. The missile's name goes in between quotes, while spawns is pasted in as raw
    // JSON, so a caller passes a whole array such as ["@boss/S0", null]. S1 alone is rotated, by
    // 10, which lets a test tell whose rotation a missile took.
    return R"({"name": "Boss", "id": "boss", "layer": 12, "components": [
      {"type": "SpriteRenderer", "picture": "Ocean/BossIdle"},
      {"type": "Animator", "controller": {"parameters": {"Activated": "bool", "Death": "trigger", "Attacking": "bool"},
        "states": [{"name": "Idle"}]}},
      {"type": "BoxCollider2D", "isTrigger": true, "size": [3.6, 2.6], "offset": [0, 1.3]},
      {"type": "OceanBoss", "maxHealth": 120, "id": "Test Ocean Boss", "uibacking": "Ocean/BossHealthBack",
       "uihealth": "Ocean/BossHealthFill", "particles": "@boss/Burst", "deathfx": "@boss/Sound",
       "unlockedPowerup": "DoubleJump", "Missles": ")" + missile + R"(", "Misslespawn": )" + spawns + R"(, "bossoffset": 2}],
     "children": [{"name": "S0", "position": [-0.5, 2.5, 0]}, {"name": "S1", "position": [0.5, 2.5, 0], "rotation": 10},
                  {"name": "S2", "position": [0, 40, 0]},
                  {"name": "Burst", "components": [{"type": "ParticleEmitter"}]},
                  {"name": "Sound", "components": [{"type": "AudioSource", "clip": "Ocean/BossDeath"}]}]})";
}

// A quarter has an exact binary form, so sums of it carry no rounding: 12 frames are exactly 3 s
// and 13 are the first moment past it. The tests of the boundaries at 3 s and 6 s depend on that
// difference.
constexpr double kTick = 0.25; // frames of a quarter second: game times add up exactly

// Puts a started but not yet activated boss into a running level. The helpers count time in frames
// of kTick, so the tests read as a timeline in which four ticks make one second.
class OceanBossTest : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        // The missile's template has to exist before the boss's, whose data is checked against it
        // as the boss's template is defined.
        world->defineTemplate("TestMissile", kTestMissile);
        world->loadScene(Quarn::Test::bossLevelJson(0, true), "Ocean");
        tick();
        E::Time::setTimeScale(1); // the level manager froze the level until a tap
        E::Template* t = world->defineTemplate("TestOceanBoss", oceanBossJson());
        E::SceneObject* piece = world->find("Piece");
        // The boss begins as a child of the piece, as it would in a laid-out level, so that its
        // start has a parent to leave.
        boss = E::instantiate(*t, piece->position() + E::Vec3{5, -2, 0}, 0, piece)->getComponent<OceanBoss>();
        ASSERT_NE(boss, nullptr);
        // Runs the boss's start, after which it stands free of the piece and the triggers can
        // reach it.
        tick();
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) world->frame(kTick);
    }
    // World height, not height under the parent: -2 at rest and 0 when risen by the bossoffset of
    // 2, also once the camera has become the parent.
    float y() const { return boss->object().position().y; }
    std::vector<E::SceneObject*> missiles() { return objectsNamed("TestMissile"); }
    void clearMissiles() {
        // The frame that follows lets the destroyed missiles leave before anyone counts again. It
        // also moves game time on by a quarter second, which matters to a test that is timing an
        // attack.
        for (E::SceneObject* m : missiles()) E::destroy(m);
        tick();
    }
    // Two contacts activate the boss first, since hits do not count before that. 500 is far above
    // its 120 health, so one hit is enough.
    void kill() {
        stages(boss, 2);
        boss->ApplyDamage(500, "Shot");
    }
    // Dangles once the boss's object goes, 4 s after a kill. Tests that wait that long take an
    // E::Handle beforehand or search by name.
    OceanBoss* boss = nullptr;
};

TEST_F(OceanBossTest, OnStartItLeavesItsPieceWhereItStandsAndTheTriggersKnowIt) {
    EXPECT_EQ(boss->object().parent(), nullptr);
    // The piece's position plus the {5, -2, 0} of SetUp: leaving the parent must not shift the
    // boss in the world.
    EXPECT_EQ(boss->object().position(), (E::Vec3{25, -2, 0}));
    EXPECT_TRUE(MissleAttack::boss.refersTo(boss));
    EXPECT_EQ(boss->deathevent.subscriberCount(), 1u) << "the level manager's level end";
    // Activated at the second contact, with the camera from the fifth, as the Jungle's.
    stages(boss, 4);
    // Four contacts lie between the two thresholds, so activation and coming into view are seen
    // apart.
    EXPECT_TRUE(boss->isActivated());
    EXPECT_FALSE(boss->inView());
    stages(boss, 1);
    EXPECT_TRUE(boss->inView());
    EXPECT_EQ(boss->object().parent(), world->find("Main Camera"));
    EXPECT_TRUE(boss->object().getComponent<E::Animator>()->getBool("Activated"));
    // The camera rises with a jump of the runner and comes down again: the boss stays in its
    // water, at rest and risen for an attack alike.
    E::SceneObject* camera = world->find("Main Camera");
    // Each height in the loop is measured from this saved position, so the steps do not add up. As
    // a child of the camera the boss would move with it unless it corrected its own height. The
    // three frames spent risen take 0.75 s, too short for the attack to launch or end.
    const E::Vec3 c = camera->position();
    for (bool risen : {false, true}) {
        if (risen) boss->triggermissleattack();
        for (float up : {2.5f, -1.0f, 0.0f}) {
            camera->setPosition({c.x, c.y + up, c.z});
            tick();
            EXPECT_FLOAT_EQ(y(), risen ? 0 : -2) << "the camera " << up << " units up, the boss risen: " << risen;
        }
    }
}

// Follows one attack frame by frame. The launch comes as soon as 3 s are reached (tick 12), but
// the end only once 6 s are exceeded (tick 25, at 6.25 s), so the two comparisons differ at their
// boundary.
TEST_F(OceanBossTest, AnAttackRisesLaunchesAtThreeSecondsAndSinksBackPastSix) {
    E::Animator* anim = boss->object().getComponent<E::Animator>();
    boss->triggermissleattack();
    EXPECT_TRUE(boss->isAttacking());
    EXPECT_FLOAT_EQ(y(), 0) << "risen by bossoffset at once";
    EXPECT_TRUE(anim->getBool("Attacking"));
    tick(11); // 2.75 s
    EXPECT_TRUE(missiles().empty());
    tick(); // exactly 3 s: the volley
    EXPECT_TRUE(boss->hasLaunched());
    // The size of a volley is drawn at random, so it is kept here and compared after the attack to
    // show that nothing was added.
    const std::size_t n = missiles().size();
    EXPECT_TRUE(n == 1 || n == 2) << n;
    tick(11); // 5.75 s
    EXPECT_TRUE(boss->isAttacking());
    tick(); // exactly 6 s: still risen
    EXPECT_TRUE(boss->isAttacking());
    EXPECT_FLOAT_EQ(y(), 0);
    tick(); // the first update past 6 s
    EXPECT_FALSE(boss->isAttacking());
    // The launch mark must be cleared with the attack, or the next attack would find its volley
    // already spent.
    EXPECT_FALSE(boss->hasLaunched());
    EXPECT_FLOAT_EQ(y(), -2);
    EXPECT_FALSE(anim->getBool("Attacking"));
    EXPECT_EQ(missiles().size(), n) << "one volley per attack";
}

TEST_F(OceanBossTest, ATriggerDuringAnAttackIsIgnoredAndOneAfterTheStopStartsAnother) {
    boss->triggermissleattack();
    tick(4);
    // A second rise would put the boss at 2 instead of 0.
    boss->triggermissleattack(); // ignored: the clock and the height stay
    EXPECT_FLOAT_EQ(y(), 0);
    tick(8);
    // 4 + 8 ticks make 3 s since the first trigger but only 2 s since the second, so a restarted
    // clock would not have launched yet.
    EXPECT_TRUE(boss->hasLaunched()) << "3 s after the first trigger, not the second";
    tick(13);
    ASSERT_FALSE(boss->isAttacking());
    EXPECT_FLOAT_EQ(y(), -2) << "sunk back once";
    clearMissiles();
    boss->triggermissleattack();
    EXPECT_TRUE(boss->isAttacking());
    EXPECT_FLOAT_EQ(y(), 0);
    tick(12);
    EXPECT_FALSE(missiles().empty()) << "a second volley";
    // Through the level's trigger: its third contact.
    tick(13);
    // The attack is over by now, 25 ticks after it began, so the level's trigger meets a boss that
    // is free to start.
    clearMissiles();
    E::Template* t = world->defineTemplate("Trigger", R"({"name": "MA", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "MissleAttack"}]})");
    // The trigger has no link to the boss in its data; it reaches it through the static
    // MissleAttack::boss that the boss's start filled in.
    MissleAttack* trigger = E::instantiate(*t, {60, 1, 0})->getComponent<MissleAttack>();
    tick();
    stages(trigger, 2);
    EXPECT_FALSE(boss->isAttacking());
    stages(trigger, 1);
    EXPECT_TRUE(boss->isAttacking());
}

// Size, spawn point and offset are random, so many volleys are drawn: each one must keep the
// rules, and over all of them both sizes and both spawn points must turn up.
TEST_F(OceanBossTest, AVolleyIsOneOrTwoMissilesFromTheFirstTwoSpawnPointsEachWithItsOwnOffset) {
    std::set<std::size_t> sizes;
    int fromFirst = 0, fromSecond = 0;
    for (int volley = 0; volley < 60; ++volley) {
        boss->triggermissleattack();
        tick(12);
        // The spawn points where the risen boss holds them; a missile stands there until it starts.
        const E::Vec3 s0 = world->find("S0")->position(), s1 = world->find("S1")->position();
        const auto ms = missiles();
        sizes.insert(ms.size());
        // A set drops duplicates, so it is as large as the volley only if no two missiles share an
        // offset.
        std::set<float> offsets;
        for (E::SceneObject* m : ms) {
            const float offset = m->getComponent<OceanBossMissles>()->offset;
            EXPECT_TRUE(offset == 3.0f || offset == 3.5f || offset == 4.0f) << offset;
            offsets.insert(offset);
            const E::Vec3 p = m->position();
            // Exact comparison works because the missile has not had its start yet and still
            // stands on its spawn point.
            if (p == s0) {
                ++fromFirst;
                EXPECT_FLOAT_EQ(m->rotation(), 0);
            } else if (p == s1) {
                ++fromSecond;
                EXPECT_FLOAT_EQ(m->rotation(), 10) << "the spawn point's rotation";
            } else {
                ADD_FAILURE() << "a missile left from " << p.x << ", " << p.y << ": never from the third spawn point";
            }
        }
        EXPECT_EQ(offsets.size(), ms.size()) << "the missiles of a volley have different offsets";
        // Ends the attack at 3 s instead of waiting past 6 s. Without it the next trigger would be
        // ignored, as the boss would still be attacking.
        boss->stopattack();
        clearMissiles();
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2}));
    EXPECT_GT(fromFirst, 0);
    EXPECT_GT(fromSecond, 0);
}

TEST_F(OceanBossTest, AMissileRisesForThreeSecondsAndTurnsAtTheFirstUpdatePastThem) {
    std::set<float> heights;
    // The height after the turn is random, so several missiles are flown until both have been
    // seen.
    for (int i = 0; i < 12; ++i) {
        E::Template* t = E::Templates::get("TestMissile");
        E::SceneObject* m = E::instantiate(*t, {40, 3, 0});
        tick(); // its start
        auto* mc = m->getComponent<OceanBossMissles>();
        auto* rb = m->getComponent<E::Rigidbody2D>();
        EXPECT_EQ(rb->velocity(), (E::Vec2{0, 8})) << "straight up at its speed";
        tick(12); // exactly 3 s since its start
        EXPECT_FALSE(mc->turned());
        // At 8 units a second it climbs some 24 units in 3 s from its start at y 3, well past 20.
        EXPECT_GT(m->position().y, 20.0f) << "still climbing";
        tick();
        ASSERT_TRUE(mc->turned());
        EXPECT_EQ(rb->velocity(), (E::Vec2{-8, 0}));
        const E::Vec3 p = m->position();
        EXPECT_FLOAT_EQ(p.x, pc()->object().position().x + 30);
        EXPECT_TRUE(p.y == -0.25f || p.y == 0.25f) << p.y;
        EXPECT_FLOAT_EQ(m->rotation(), 90);
        heights.insert(p.y);
        // Once: from now on it only flies.
        tick(2);
        // Two ticks are half a second, which at speed 8 gives 4 units to the left.
        EXPECT_NEAR(m->position().x, p.x - 4, 0.05f);
        EXPECT_FLOAT_EQ(m->position().y, p.y);
        E::destroy(m);
    }
    EXPECT_EQ(heights.size(), 2u) << "both heights come";
}

TEST_F(OceanBossTest, AnAttackStartedBeforeTheDeathStillLaunchesAndAfterTheDeathNothingStarts) {
    boss->triggermissleattack();
    tick(10); // 2.5 s
    kill();
    EXPECT_FALSE(boss->alive());
    tick(2); // 3 s after the attack began, half a second after the death
    EXPECT_FALSE(missiles().empty()) << "the volley still leaves";
    const std::size_t launched = missiles().size();
    tick(13); // 6.25 s: the boss goes at 6.5 s, 4 s after its death
    EXPECT_FALSE(boss->isAttacking()) << "and the boss sinks back while it is there";
    // A trigger after the death does nothing.
    const float before = y();
    boss->triggermissleattack();
    EXPECT_FALSE(boss->isAttacking());
    EXPECT_FLOAT_EQ(y(), before);
    // Taken while the boss still exists, because the boss pointer cannot be asked once the object
    // is gone.
    E::Handle<E::SceneObject> object(&boss->object());
    tick(13);
    EXPECT_FALSE(object.alive());
    EXPECT_EQ(missiles().size(), launched) << "no second volley";
}

TEST_F(OceanBossTest, KilledWhileThePlayerLivesItSavesTheDefeatAndHandsOverTheDoubleJumpFourSecondsLater) {
    // Deletes progress saved by earlier tests, so that the defeat read at the end can only come
    // from this kill. A file that does not exist is no problem, as the result is ignored.
    std::remove(PersistantData::gameDataFile().c_str());
    E::Handle<E::SceneObject> object(&boss->object());
    kill();
    EXPECT_TRUE(PersistantData::isBossDefeated("Ocean"));
    EXPECT_FALSE(PersistantData::isBossDefeated("Jungle"));
    EXPECT_EQ(progressReports("achievement_hydrophobia"), 1u);
    EXPECT_EQ(boss->object().getComponent<E::Animator>()->triggerCount("Death"), 1);
    EXPECT_EQ(boss->particles->playCount(), 1);
    EXPECT_FALSE(deathPanelShown()) << "no level end";
    tick(15); // 3.75 s
    EXPECT_FALSE(unlockRequested());
    // 17 ticks after the kill are 4.25 s, the first look past the 4 s delay.
    tick(2);
    EXPECT_TRUE(unlockRequested());
    EXPECT_FALSE(object.alive());
    ASSERT_NE(PersistantData::instance->lastUnlockedPowerup, nullptr);
    EXPECT_EQ(PersistantData::instance->lastUnlockedPowerup->assetName(), "DoubleJump");
    // Reset and load again, so the last check reads the defeat from the saved file and not from
    // memory.
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::isBossDefeated("Ocean"));
}

TEST_F(OceanBossTest, AKillWhileThePlayerIsDeadEndsTheLevelAndLoadsNoScene) {
    // With no health left, the call to Move and the frames after it bring the runner's own death
    // and the first level_end.
    pc()->currentHealth = 0;
    pc()->Move(false, false);
    tick(5);
    ASSERT_EQ(events("level_end").size(), 1u);
    // Hidden so that finding it shown later proves the boss's death raised it again, rather than
    // it being left over from the runner's.
    world->find("DeathPanel")->setActive(false);
    kill();
    EXPECT_EQ(events("level_end").size(), 2u) << "the boss's deathevent ends the level";
    EXPECT_TRUE(deathPanelShown());
    tick(17);
    EXPECT_FALSE(unlockRequested());
    EXPECT_TRUE(objectsNamed("Boss").empty());
}

// Nothing in the volley tags a missile or makes it spare its boss: the missile's template puts it
// on layer 11, and the game's collision matrix keeps that layer and the boss's (12) apart. On any
// other layer, a missile launched from inside the boss would spend its hit on the boss.
TEST_F(OceanBossTest, ItsMissilesNeverHurtItWhereTheirTemplateKeepsThemApart) {
    // The collision matrix is shared by all tests in the process. The destructor puts this pair
    // back even when an ASSERT leaves the test early.
    struct Matrix {
        Matrix() { E::Physics2D::loadCollisionMatrix(E::Files::assetDir() + "/physics.json"); }
        ~Matrix() { E::Physics2D::setLayerCollision(11, 12, true); } // as the other tests have it
    } shipped;
    ASSERT_FALSE(E::Physics2D::layersCollide(11, 12));
    std::string other = kTestMissile;
    const std::string layer = "\"layer\": 11";
    other.replace(other.find(layer), layer.size(), "\"layer\": 0");
    world->defineTemplate("TestStrayMissile", other);
    stages(boss, 2); // hits count from now on
    // 1.3 is the offset of the boss's collider, so the missile starts at the centre of its box and
    // overlaps it from the outset.
    const E::Vec3 inside = boss->object().position() + E::Vec3{0, 1.3f, 0};
    E::SceneObject* spared = E::instantiate(*E::Templates::get("TestMissile"), inside);
    tick(2);
    EXPECT_FLOAT_EQ(boss->health(), 120) << "on layer 11";
    EXPECT_FALSE(spared->getComponent<Damage>()->flag) << "its hit is kept for the runner";
    // Removed before the stray one appears, so the next change in health has a single possible
    // cause.
    E::destroy(spared);
    E::instantiate(*E::Templates::get("TestStrayMissile"), inside);
    tick(2);
    // The counter-check: 120 less the missile's 20. It shows that the first missile was harmless
    // because of its layer and not because it could not hurt at all.
    EXPECT_FLOAT_EQ(boss->health(), 100) << "a missile on another layer would hurt it";
}

// --- the data of an Ocean boss ---

struct DataCase {
    // Becomes the end of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores.
    const char* name;
    std::string spawns;
    std::string missile;
    const char* expected; // in the error; "" for data that loads
};

// Builds on BossTest directly, since these cases only load data and need no boss standing in a
// level.
class OceanBossData : public BossTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(OceanBossData, SpawnPointsAndTheMissileAreCheckedAtLoad) {
    const DataCase& c = GetParam();
    world->defineTemplate("TestMissile", kTestMissile);
    // Has a body but no OceanBossMissles, so it fails just one half of what the check asks of a
    // missile.
    world->defineTemplate("TestNoFlight", R"({"name": "TestNoFlight", "components": [{"type": "Rigidbody2D"}]})");
    std::string error;
    try {
        // Called directly to pass the file name along, which the error has to repeat. If nothing
        // is thrown, error stays empty and a case that expects a message fails on the searches
        // below.
        E::Templates::define("Checked", E::Data::parseJson(oceanBossJson(c.spawns, c.missile), "Checked.json"), "Checked.json");
    } catch (const E::DataError& e) {
        error = e.what();
    }
    if (std::string(c.expected).empty()) {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find("Checked.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

// The count is checked apart from the entries: [null, S1] has two entries and so passes the count,
// and the error then names index 0. The third entry may be null or absent because volleys use only
// the first two.
INSTANTIATE_TEST_SUITE_P(
    Cases, OceanBossData,
    ::testing::Values(DataCase{"three_points", R"(["@boss/S0", "@boss/S1", "@boss/S2"])", "TestMissile", ""},
                      DataCase{"two_points", R"(["@boss/S0", "@boss/S1"])", "TestMissile", ""},
                      DataCase{"the_third_empty", R"(["@boss/S0", "@boss/S1", null])", "TestMissile", ""},
                      DataCase{"one_point", R"(["@boss/S0"])", "TestMissile", "components[3].Misslespawn: needs 2 spawn points, has 1"},
                      DataCase{"none", "[]", "TestMissile", "Misslespawn: needs 2 spawn points, has 0"},
                      DataCase{"the_first_empty", R"([null, "@boss/S1"])", "TestMissile", "Misslespawn[0]: a spawn point is needed"},
                      DataCase{"the_second_empty", R"(["@boss/S0", null, "@boss/S2"])", "TestMissile", "Misslespawn[1]: a spawn point is needed"},
                      DataCase{"a_missile_that_cannot_fly", R"(["@boss/S0", "@boss/S1"])", "TestNoFlight",
                               "Missles: the template TestNoFlight needs a Rigidbody2D and an OceanBossMissles on its root"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same check for a boss written straight into a scene. Here Misslespawn is left out
// altogether, which counts as 0 spawn points, and the path in the error starts from the scene's
// objects.
TEST_F(BossTest, AnOceanBossWithoutSpawnPointsInASceneIsRefusedWithFileAndPlace) {
    world->defineTemplate("TestMissile", kTestMissile);
    std::string error;
    try {
        world->loadScene(R"({"objects": [{"name": "B", "components": [{"type": "OceanBoss", "maxHealth": 10, "Missles": "TestMissile"}]}]})", "Lone");
    } catch (const E::DataError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Lone.json: objects[0].components[0].Misslespawn: needs 2 spawn points, has 0"), std::string::npos) << error;
}

} // namespace
} // namespace Quarn
