// Contact damage: the hit rule's order (receiver, latch, immune, tag cases,
// the call made even when the carrier goes) and the powerup count.
#include "combat/Damage.h"
#include "platform/Log.h"
#include "weaving/BottomDestroyer.h"
#include "persistence/PersistantData.h"
#include "platform/physics/Physics.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Quarn;
namespace E = Quarn::Engine;

namespace {

// Records every ApplyDamage it receives.
class Receiver : public E::Component, public IDamageable<float> {
public:
    // One entry per call, in order of arrival, so a test can check how often the receiver was hit
    // as well as with what.
    std::vector<std::pair<float, std::string>> hits;
    void ApplyDamage(float damage, const std::string& source) override { hits.emplace_back(damage, source); }
    static void describe(E::ClassInfo<Receiver>&) {}
};

// Most tests here call the trigger handler by hand instead of stepping physics, so contacts happen
// exactly in the order of the touch() calls. Destruction only becomes pending during a touch;
// w.frame() carries it out.
class DamageTest : public ::testing::Test {
protected:
    // The empty scene gives make() an active scene to create objects in, with nothing else there
    // to touch.
    void SetUp() override { w.loadScene(R"({"objects": []})"); }

    // Each object gets a collider because touch() dereferences the one it finds on the object it
    // is given.
    E::SceneObject* make(const std::string& name, const std::string& tag, E::SceneObject* parent = nullptr) {
        E::SceneObject* o = w.engine.activeScene().createObject(name, parent);
        o->setTag(tag);
        o->addComponent<E::BoxCollider2D>();
        return o;
    }
    /// An object with a receiver and a collider.
    Receiver* target(const std::string& name, const std::string& tag) {
        // Receiver and collider share one object on purpose: the hit rule looks for the receiver
        // on the collider's own object.
        return make(name, tag)->addComponent<Receiver>();
    }
    // A parent is passed for pickups, whose root is the object that goes when the player takes
    // them. Without one the carrier stands at the top of the scene.
    Damage* carrier(const std::string& tag, float amount = 10, E::SceneObject* parent = nullptr) {
        Damage* d = make("Carrier", tag, parent)->addComponent<Damage>();
        d->damage = amount;
        d->source = "Test";
        return d;
    }
    /// The carrier's trigger area is entered by `o`'s collider.
    static void touch(Damage* d, E::SceneObject& o) { d->onTriggerEnter(*o.getComponent<E::Collider>()); }

    Quarn::Test::TestWorld w;
};

// A contact that finds no receiver must not set the latch or destroy the shot. Otherwise the wall
// would use up the hit and the player behind it would take nothing.
TEST_F(DamageTest, ReceiverLessFirstContactKeepsTheHit) {
    Damage* shot = carrier("EnemyShot", 7);
    E::SceneObject* wall = make("Wall", "Ground");
    Receiver* player = target("Player", "Player");

    touch(shot, *wall);
    EXPECT_FALSE(shot->flag);
    EXPECT_FALSE(shot->object().destroyPending());

    touch(shot, player->object());
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0], std::make_pair(7.0f, std::string("Test")));
    EXPECT_TRUE(shot->flag);
    // The handle is taken while the object still exists, because after the frame a raw pointer to
    // it could no longer be used to ask whether it is gone.
    E::Handle<E::SceneObject> gone(&shot->object());
    w.frame();
    EXPECT_FALSE(gone.alive());
}

// The lookup does not climb to the parent: touching the limb leaves the enemy unhurt and the latch
// clear, so the same hazard can still hit the enemy's own collider afterwards.
TEST_F(DamageTest, ReceiverIsLookedUpOnTheColliderObjectOnly) {
    Damage* hazard = carrier("Untagged");
    Receiver* enemy = target("Enemy", "Untagged");
    E::SceneObject* limb = make("Limb", "Untagged", &enemy->object()); // a collider child, no receiver of its own

    touch(hazard, *limb);
    EXPECT_TRUE(enemy->hits.empty());
    EXPECT_FALSE(hazard->flag);

    // Of two receivers on one object, the first takes the hit.
    Receiver* second = enemy->object().addComponent<Receiver>();
    touch(hazard, enemy->object());
    EXPECT_EQ(enemy->hits.size(), 1u);
    EXPECT_TRUE(second->hits.empty());
}

// Contacts with the immune object leave the latch clear and the shot in place, even when repeated,
// so the player's later contact still counts as the first.
TEST_F(DamageTest, ImmunePassesThroughWithoutSpendingTheHit) {
    Receiver* shooter = target("Shooter", "Untagged");
    Receiver* player = target("Player", "Player");
    Damage* shot = carrier("EnemyShot");
    shot->immune = &shooter->object();

    touch(shot, shooter->object());
    touch(shot, shooter->object());
    EXPECT_TRUE(shooter->hits.empty());
    EXPECT_FALSE(shot->flag);
    EXPECT_FALSE(shot->object().destroyPending());

    touch(shot, player->object());
    EXPECT_EQ(player->hits.size(), 1u);
}

// The second target is made after the frame that removes the shooter, so the immune reference no
// longer names a live object when the contact comes. A dead reference must not block the hit.
TEST_F(DamageTest, ImmuneThatIsGoneProtectsNobody) {
    Receiver* shooter = target("Shooter", "Untagged");
    Damage* shot = carrier("EnemyShot");
    shot->immune = &shooter->object();
    E::destroy(&shooter->object());
    w.frame();
    Receiver* other = target("Other", "Untagged");
    touch(shot, other->object());
    EXPECT_EQ(other->hits.size(), 1u);
}

// The latch belongs to the carrier, not to each target. An untagged hazard stays in the scene
// after its hit, yet both the player and a second touch by the enemy get nothing.
TEST_F(DamageTest, LatchSpentOnAnEnemyLeavesThePlayerUnhurt) {
    Damage* hazard = carrier("Untagged");
    Receiver* enemy = target("Enemy", "Untagged");
    Receiver* player = target("Player", "Player");

    touch(hazard, enemy->object());
    touch(hazard, player->object());
    touch(hazard, enemy->object());
    EXPECT_EQ(enemy->hits.size(), 1u);
    EXPECT_TRUE(player->hits.empty());
    EXPECT_TRUE(hazard->flag);
}

// The "Shot" tag is the exception to the latch: three touches give three hits, and the player is
// hit after them. The carrier is not destroyed by any of these contacts either.
TEST_F(DamageTest, PlayerShotsNeverLatch) {
    Damage* shot = carrier("Shot", 25);
    Receiver* enemy = target("Enemy", "Untagged");
    Receiver* player = target("Player", "Player");
    for (int i = 0; i < 3; ++i) touch(shot, enemy->object());
    touch(shot, player->object());
    EXPECT_EQ(enemy->hits.size(), 3u);
    EXPECT_EQ(player->hits.size(), 1u);
    EXPECT_FALSE(shot->flag);
    EXPECT_FALSE(shot->object().destroyPending());
}

// What the first contact with a receiver does, by the carrier's tag and the toucher's tag.
// Pickups sit on a child of the pickup's root.
struct FirstContact {
    const char* carrierTag;
    const char* toucherTag;
    bool carrierGoes;   // the carrier's own object is destroyed
    bool rootGoes;      // the pickup's root (the parent) is destroyed
    // Change in the powerup count, not its total.
    int powerupsAdded;
    // State of the carrier's flag after the contact; false only in the "Shot" row.
    bool latched;
};

class FirstContactTable : public DamageTest, public ::testing::WithParamInterface<FirstContact> {};

TEST_P(FirstContactTable, DestroysCountsAndStillCallsTheReceiver) {
    const FirstContact c = GetParam();
    // Every row gets a root, even those for shots, so that a rule which wrongly destroys the
    // parent shows up there too.
    E::SceneObject* root = w.engine.activeScene().createObject("Pickup");
    Damage* d = carrier(c.carrierTag, -30, root);
    Receiver* toucher = target("Toucher", c.toucherTag);
    // The count is reached through static calls and not through the fixture, so it is compared
    // with its value before the contact instead of with a fixed number.
    const int before = PersistantData::PowerUps();

    touch(d, toucher->object());

    ASSERT_EQ(toucher->hits.size(), 1u) << "the receiver is called in every case";
    EXPECT_EQ(toucher->hits[0].first, -30.0f);
    EXPECT_EQ(d->flag, c.latched);
    EXPECT_EQ(PersistantData::PowerUps(), before + c.powerupsAdded);
    EXPECT_EQ(root->destroyPending(), c.rootGoes);
    // Destroying the root marks its child as pending as well, so the carrier is expected to go in
    // either case.
    EXPECT_EQ(d->object().destroyPending(), c.carrierGoes || c.rootGoes);
    // Both handles are taken before the frame, which may remove the objects behind the raw
    // pointers.
    E::Handle<E::SceneObject> rootH(root), carrierH(&d->object());
    w.frame();
    EXPECT_EQ(rootH.alive(), !c.rootGoes);
    EXPECT_EQ(carrierH.alive(), !(c.carrierGoes || c.rootGoes));
}

// The toucher decides whether a pickup is collected, but not whether it is spent. "Powerup" with
// "Player" removes the root and adds 1; with "Untagged" it removes nothing and adds 0, yet is
// latched all the same. Only an "EnemyShot" meeting the player destroys its own object and leaves
// the root.
INSTANTIATE_TEST_SUITE_P(Tags, FirstContactTable,
                         ::testing::Values(
                             // carrier      toucher   self   root   +pow  latch
                             FirstContact{"EnemyShot", "Player", true, false, 0, true},
                             FirstContact{"EnemyShot", "Untagged", false, false, 0, true},
                             FirstContact{"HealthDrop", "Player", false, true, 0, true},
                             FirstContact{"HealthDrop", "Untagged", false, false, 0, true},
                             FirstContact{"Powerup", "Player", false, true, 1, true},
                             FirstContact{"Powerup", "Untagged", false, false, 0, true},
                             FirstContact{"Shot", "Player", false, false, 0, false},
                             FirstContact{"Untagged", "Player", false, false, 0, true}));

// The pickup is still there for the second touch, since its removal waits for the end of the
// frame. Without the latch the count would go from 4 to 6 instead of 5.
TEST_F(DamageTest, PowerupPickupAddsExactlyOneAndIsSpent) {
    PersistantData::setPowerUps(4);
    E::SceneObject* root = w.engine.activeScene().createObject("Pickup");
    Damage* d = carrier("Powerup", 0, root);
    Receiver* player = target("Player", "Player");
    touch(d, player->object());
    touch(d, player->object()); // same step, before the end of the frame: the latch holds
    EXPECT_EQ(PersistantData::PowerUps(), 5);
    EXPECT_EQ(player->hits.size(), 1u);
}

// Adding 1 to INT_MAX would overflow a signed integer, which is undefined behaviour in C++, so the
// count has to be checked before it is raised.
TEST_F(DamageTest, PowerupCountStaysAtTheLargestIntegerInsteadOfWrapping) {
    PersistantData::setPowerUps(INT_MAX);
    E::SceneObject* root = w.engine.activeScene().createObject("Pickup");
    touch(carrier("Powerup", 0, root), target("Player", "Player")->object());
    EXPECT_EQ(PersistantData::PowerUps(), INT_MAX);
}

// The enemy receives the -20 and sets the latch, so the player gets nothing from the drop
// afterwards. The pickup's root is not destroyed and is still found after the frame.
TEST_F(DamageTest, HealthDropTouchedByAnEnemyIsSpentOnIt) {
    E::SceneObject* root = w.engine.activeScene().createObject("Pickup");
    Damage* drop = carrier("HealthDrop", -20, root);
    Receiver* enemy = target("Enemy", "Untagged");
    Receiver* player = target("Player", "Player");
    touch(drop, enemy->object());
    touch(drop, player->object());
    w.frame();
    EXPECT_EQ(enemy->hits.size(), 1u);
    EXPECT_EQ(enemy->hits[0].first, -20.0f);
    EXPECT_TRUE(player->hits.empty());
    EXPECT_NE(w.find("Pickup"), nullptr);
}

// With no parent to destroy, the carrier itself is removed, and the player still receives the hit.
TEST_F(DamageTest, PickupWithoutParentRemovesItself) {
    Damage* drop = carrier("HealthDrop", -20); // no root above it
    Receiver* player = target("Player", "Player");
    E::Handle<E::SceneObject> h(&drop->object());
    touch(drop, player->object());
    EXPECT_EQ(player->hits.size(), 1u);
    w.frame();
    EXPECT_FALSE(h.alive());
}

// "@s" refers to the object whose id is "s", so immune must resolve to the Shooter object. The
// flag is not among the fields given and starts false.
TEST_F(DamageTest, SceneFieldsAreRead) {
    w.loadScene(R"({"objects": [
        {"name": "Shooter", "id": "s"},
        {"name": "Shot", "tag": "EnemyShot", "components": [{"type": "Damage", "damage": 12.5, "source": "Laser", "immune": "@s"}]}
    ]})");
    Damage* d = w.component<Damage>("Shot");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->damage, 12.5f);
    EXPECT_EQ(d->source, "Laser");
    EXPECT_EQ(d->immune.get(), w.find("Shooter"));
    EXPECT_FALSE(d->flag);
}

// Amounts outside the usual range (-10 to 100) still load, as the health pickups' -25 does,
// with one warning naming the file and the place, however often the scene is read.
TEST_F(DamageTest, AmountsOutsideTheUsualRangeLoadWithOneWarning) {
    const std::string scene = R"({"objects": [
        {"name": "Drop", "components": [{"type": "Damage", "damage": -25}]},
        {"name": "Ok", "components": [{"type": "Damage", "damage": 100}]},
        {"name": "Pit", "components": [{"type": "BottomDestroyer", "damage": 1000}]}
    ]})";
    // The capture has to exist before the first load, or the warnings it is meant to compare would
    // be missed.
    E::LogCapture log;
    w.loadScene(scene, "RangeTest");
    w.loadScene(scene, "RangeTest");
    EXPECT_EQ(w.component<Damage>("Drop")->damage, -25.0f);
    EXPECT_EQ(w.component<BottomDestroyer>("Pit")->damage, 1000.0f);
    // Comparing the whole list proves three things at once: the second load adds no line, the
    // limit 100 itself gives no warning (objects[1] is absent), and the rule also covers
    // BottomDestroyer.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Warning: assets/scenes/RangeTest.json: objects[0].components[0].damage: -25 is outside -10 to 100; used as it is",
                               "Warning: assets/scenes/RangeTest.json: objects[2].components[0].damage: 1000 is outside -10 to 100; used as it is"}));
}

TEST(DamageWorld, EnemyShotFliesPastAWallAndHitsThePlayerOnce) {
    // The type must be registered before a scene names "CombatTestReceiver". The static local
    // makes that happen once per process, even if the test is repeated.
    static const bool registered = [] {
        E::Registry::add<Receiver>("CombatTestReceiver");
        return true;
    }();
    (void)registered;
    Quarn::Test::TestWorld w;
    w.loadScene(R"({"objects": [
        {"name": "Shot", "tag": "EnemyShot", "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
            {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.2},
            {"type": "Damage", "damage": 7, "source": "Laser"}]},
        {"name": "Wall", "position": [2, 0, 0], "components": [{"type": "BoxCollider2D", "size": [0.2, 2]}]},
        {"name": "Player", "tag": "Player", "position": [4, 0, 0], "components": [
            {"type": "BoxCollider2D", "size": [1, 2]}, {"type": "CombatTestReceiver"}]}
    ]})");
    E::Handle<E::SceneObject> shot(w.find("Shot"));
    // At 10 units a second the shot overlaps the wall near x = 2, then reaches the player's left
    // edge at 3.5. With its radius of 0.2 that is at x = 3.3, after about a third of a second and
    // well within the 60 frames.
    w.component<E::Rigidbody2D>("Shot")->setVelocity({10, 0});
    auto* player = w.component<Receiver>("Player");
    w.frames(60);
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0], std::make_pair(7.0f, std::string("Laser")));
    EXPECT_FALSE(shot.alive());
}

} // namespace
