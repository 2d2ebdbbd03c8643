// The shield: raised ahead of the runner and carried along, one at a time, its
// damage rule, enemy shots stopped, pickups let through, its bar, and its end.
#include "combat/Damage.h"
#include "tests/powerups/PowerupFixture.h"

namespace Quarn {
namespace {

namespace QT = Quarn::Test;
using QT::PowerupTest;

class ShieldTest : public PowerupTest {
protected:
    /// The player on flat ground with the shield selected, `count` units to spend.
    void ready(int count = 3) {
        RunData::NewRun(false);
        RunData::SetActivePowerup(&QT::shield());
        PersistantData::setPowerUps(count);
        loadPlayerOnGround();
    }
    Engine::SceneObject& player() { return *world->find("Player"); }
    /// Fires through the controls' key; the shield starts in the frame after.
    void fire() {
        world->queueKey(Engine::Key::Q);
        world->frames(2);
    }
    // The scene object may be destroyed at the end of a frame, so tests that wait for its end hold
    // a handle instead of this pointer.
    ShieldObject* raised() { return QT::shield().shieldObject(); }
};

TEST_F(ShieldTest, ItStandsJustAheadOfTheRunnerAndMovesWithIt) {
    ready();
    fire();
    ShieldObject* s = raised();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->object().parent(), &player());
    // Measured from the runner, because it has already been running during the frames that fire
    // took.
    const Engine::Vec3 at = s->object().position() - player().position();
    EXPECT_NEAR(at.x, 0.6f, 1e-4f);
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    EXPECT_EQ(PersistantData::PowerUps(), 2);
    EXPECT_EQ(s->currenthealth, s->maxhealth);
    run(1.0);
    // The runner must really have moved, or the unchanged distance below would prove nothing.
    EXPECT_GT(player().position().x, 2.0f);
    EXPECT_NEAR(s->object().position().x - player().position().x, 0.6f, 1e-3f);
}

// Follows the count through the test: 3, then 2 for the first shield, still 2 after the refusal,
// and 1 for the next shield.
TEST_F(ShieldTest, OneShieldAtATimeAndAnotherOnceItIsGone) {
    ready(3);
    fire();
    ShieldObject* first = raised();
    ASSERT_NE(first, nullptr);
    fire(); // refused while it stands: nothing spent
    EXPECT_EQ(raised(), first);
    EXPECT_EQ(PersistantData::PowerUps(), 2);
    // Asks the powerup itself, so the refusal is shown not to depend on the controls.
    EXPECT_FALSE(QT::shield().Activate({}));

    // A full shield has 30 health, so this one hit uses it up exactly.
    first->ApplyDamage(30, "Enemy Shot");
    world->frame(); // gone at the end of the frame; that frame's GUI pass ends the effect
    EXPECT_FALSE(QT::shield().effectRunning());
    EXPECT_EQ(events("powerup_end").size(), 1u);
    fire();
    EXPECT_NE(raised(), nullptr);
    EXPECT_EQ(PersistantData::PowerUps(), 1);
}

// Damage of 100 or more and damage from "Shot" are ignored. Other amounts lose their fraction and
// are subtracted: 10.5 takes 10 and leaves 20. Health is held at neither end, so 99.9 leaves -69
// and -15 gives 45. At 0 or below the shield is destroyed.
TEST_F(ShieldTest, TheDamageRule) {
    struct Case {
        const char* what;
        float damage;
        const char* source;
        int healthAfter;
        bool destroyed;
    };
    const Case cases[] = {
        {"99.9 takes 99", 99.9f, "Enemy Shot", 30 - 99, true},
        {"100 is ignored", 100.0f, "Enemy Shot", 30, false},
        {"250 is ignored", 250.0f, "Hazard", 30, false},
        {"the player's own shot is ignored", 20.0f, "Shot", 30, false},
        {"a negative amount raises it past full", -15.0f, "Health", 45, false},
        {"0.9 takes nothing", 0.9f, "Enemy Shot", 30, false},
        {"exactly the health left", 30.0f, "Enemy Shot", 0, true},
        {"a part", 10.5f, "Enemy Shot", 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The shield powerup is one shared object. Without this reset, a shield left standing by
        // the case before could make the next fire a refusal.
        Powerup::ResetAllRunStates();
        ready();
        fire();
        ShieldObject* s = raised();
        ASSERT_NE(s, nullptr);
        // The table's results are worked out from 30, so another full health should stop the case
        // here.
        ASSERT_EQ(s->maxhealth, 30);
        // A handle can still be asked whether the object lives after it is gone; the raw pointer
        // cannot.
        Engine::Handle<Engine::SceneObject> o(&s->object());
        s->ApplyDamage(c.damage, c.source);
        // The health changes at once while the object lasts until the end of the frame, so it can
        // still be read here.
        EXPECT_EQ(s->currenthealth, c.healthAfter);
        world->frame();
        EXPECT_EQ(!o.alive(), c.destroyed);
    }
}

TEST_F(ShieldTest, AnEnemyShotThatReachesItIsDestroyed) {
    ready();
    fire();
    ASSERT_NE(raised(), nullptr);
    // An enemy shot flying at the runner from ahead.
    world->engine.instantiate(*world->defineTemplate("TestEnemyShot", R"({"name": "Bolt", "tag": "EnemyShot", "components": [
        {"type": "Rigidbody2D", "mass": 0.1, "gravityScale": 0},
        {"type": "CircleCollider2D", "radius": 0.12, "isTrigger": true},
        {"type": "Damage", "damage": 10, "source": "Enemy Shot"}]})"),
                              player().position() + Engine::Vec3{4, 0.4f, 0});
    // The shot is found by its tag, which works because it is the one enemy shot in the scene.
    Engine::SceneObject* bolt = world->engine.activeScene().findWithTag("EnemyShot");
    ASSERT_NE(bolt, nullptr);
    Engine::Handle<Engine::SceneObject> h(bolt);
    // The shot starts 4 ahead of the runner and the shield stands at 0.6. At speed 6 it covers
    // those 3.4 in under 0.6 s even if the runner stood still, so the second below is enough.
    bolt->getComponent<Engine::Rigidbody2D>()->setVelocity({-6, 0});
    const float health = world->component<PlayerCharacter>("Player")->currentHealth;
    run(1.0);
    EXPECT_FALSE(h.alive());
    EXPECT_EQ(events("shield_block").size(), 1u);
    EXPECT_EQ(raised()->currenthealth, 20); // its damage went to the shield
    EXPECT_EQ(world->component<PlayerCharacter>("Player")->currentHealth, health);
}

// Calls the trigger handler by hand, first with the shield and then with the runner, so the order
// of contact does not depend on the physics.
TEST_F(ShieldTest, PickupsPassItAndReachTheRunner) {
    ready(3);
    fire();
    ShieldObject* s = raised();
    ASSERT_NE(s, nullptr);
    PlayerCharacter* pc = world->component<PlayerCharacter>("Player");
    // Below full health, so that the 25 gained from the negative damage shows: 50 becomes 75.
    pc->currentHealth = 50;
    struct Case {
        const char* tag;
        float amount;
    } cases[] = {{"HealthDrop", -25}, {"Powerup", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Engine::SceneObject* root = world->engine.activeScene().createObject("Pickup");
        // The Damage sits on a child, so the test can check that a pickup takes its whole object
        // with it, not just the carrier.
        Engine::SceneObject* carrier = world->engine.activeScene().createObject("Carrier", root);
        carrier->setTag(c.tag);
        carrier->addComponent<Engine::CircleCollider2D>();
        auto* d = carrier->addComponent<Damage>();
        d->damage = c.amount;
        // The shield ahead is touched first, then the runner.
        d->onTriggerEnter(*s->object().getComponent<Engine::Collider>());
        // The flag marks a pickup as used. It must still be clear after the shield, or the runner
        // would get nothing.
        EXPECT_FALSE(d->flag);
        EXPECT_EQ(s->currenthealth, 30);
        d->onTriggerEnter(*player().getComponent<Engine::Collider>());
        EXPECT_TRUE(d->flag);
        // The object is only marked here; no frame has run since the contact.
        EXPECT_TRUE(root->destroyPending());
    }
    EXPECT_EQ(pc->currentHealth, 75);
    EXPECT_EQ(PersistantData::PowerUps(), 3); // 2 after the shield, +1 from the pickup
}

TEST_F(ShieldTest, TheBarShowsTheHealthLeftAtTheScreensTopThird) {
    Engine::Screen::setSize(1920, 1080);
    ready();
    fire();
    raised()->ApplyDamage(10, "Enemy Shot");
    world->frame();
    const auto back = drawn("PowerupBarBack");
    const auto fill = drawn("PowerupShieldFill");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(fill.size(), 1u);
    // A third of the 1920 wide screen is 640, and the bar fills the middle third.
    EXPECT_EQ(back[0].rect, (Engine::RectInt{640, 5, 640, 54}));
    EXPECT_EQ(fill[0].rect, (Engine::RectInt{640, 5, 426, 54})); // floor(640 * 20 / 30)
    // Healed past full, the fill stops at the backing's end.
    raised()->ApplyDamage(-40, "Health");
    // Healing takes the shield from 20 to 60, twice its full health; unlimited, the fill would be
    // 1280 wide.
    world->frame();
    EXPECT_EQ(drawn("PowerupShieldFill").at(0).rect.w, 640);
    // The screen size outlasts the world, so it goes back to the size other tests count on, such
    // as the 720 in the selector's tap.
    Engine::Screen::setSize(1280, 720);
}

// Just ground is loaded. The controls would be on the missing player, so the powerup is activated
// directly; it has to answer false and start no effect.
TEST_F(ShieldTest, WithoutARunnerNothingIsRaisedOrSpent) {
    load(QT::groundJson(0, 10));
    EXPECT_FALSE(QT::shield().Activate({}));
    EXPECT_FALSE(QT::shield().effectRunning());
}

} // namespace
} // namespace Quarn
