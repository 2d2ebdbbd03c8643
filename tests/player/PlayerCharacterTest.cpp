/*
 * Checks the character's health, death, respawn, running and jumping. The first group calls Move
 * by hand and needs no physics. The second puts the player on real ground, where a driver
 * component calls Move at each physics step with inputs the test chooses. Damage only lowers
 * health; it is the next Move that notices zero health and starts the death, so the tests call
 * ApplyDamage first and Move or a physics step after it.
 */
#include "combat/Damage.h"
#include "platform/EventLog.h"
#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"
#include "powerups/DoubleJump.h"
#include "tests/player/PlayerFixture.h"
#include "weaving/RespawnPoint.h"

#include <cmath>
#include <functional>

namespace Quarn {
namespace {

using Engine::Time;
using Quarn::Test::PlayerTest;

// ---------------------------------------------------------------------------
// Health, death and the health bar (no physics needed).

class PlayerCharacterTest : public PlayerTest {
protected:
    // The player is created at (2, 1), which the respawn test later expects as the fallback place.
    void loadPlayer(const std::string& sceneName = "Test") {
        load(Quarn::Test::playerJson(false, 2, 1), sceneName);
        ASSERT_NE(pc(), nullptr);
    }
};

TEST_F(PlayerCharacterTest, CreationSetsTheStatics) {
    loadPlayer();
    EXPECT_EQ(PlayerCharacter::player.get(), pc());
    EXPECT_EQ(PlayerCharacter::trans.get(), world->find("Player"));
    EXPECT_TRUE(PlayerCharacter::isAlive);
    EXPECT_EQ(pc()->currentHealth, 100.0f);
    EXPECT_EQ(pc()->jumpForce(), 400.0f);
}

// The amount loses its fraction before it is applied: 25.5 takes 25 and leaves 75, 0.9 takes
// nothing. Negative amounts heal, and the result stays within 0 and 100, so 90 healed by 30 gives
// 100. The hurt sound follows the whole points, not the change in health: 5 points at health 0
// still play it, while NaN counts as nothing.
TEST_F(PlayerCharacterTest, DamageIsTruncatedAndHealthClamped) {
    struct Case {
        float start, damage, expected;
        bool hurtSound;
    };
    const Case cases[] = {
        {100, 0.9f, 100, false}, {100, 25.5f, 75, true}, {100, 2.7f, 98, true},  {50, -30, 80, false},
        {90, -30, 100, false},   {10, 25, 0, true},         {100, -0.9f, 100, false}, {0, 5, 0, true},
        {100, NAN, 100, false},
    };
    loadPlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " - " + std::to_string(c.damage));
        // A sound still playing from the case before would pass for this one's.
        sound("Hurt")->stop();
        pc()->currentHealth = c.start;
        pc()->ApplyDamage(c.damage, "Test");
        EXPECT_FLOAT_EQ(pc()->currentHealth, c.expected);
        EXPECT_EQ(sound("Hurt")->isPlaying(), c.hurtSound);
    }
}

// Follows a death from the lethal hit to its announcement. Move clears isAlive and starts burst
// and sound at once, while the event and the "Dead" animation come a second later.
TEST_F(PlayerCharacterTest, DeathIsAnnouncedOneSecondAfterTheHealthIsGone) {
    loadPlayer();
    int deaths = 0;
    std::string carried = "unset";
    pc()->deathEvent.subscribe([&](std::string id) {
        ++deaths;
        carried = id;
    });

    // Health gone but healed before the next step: no death.
    pc()->ApplyDamage(100, "Test");
    pc()->ApplyDamage(-10, "Test");
    pc()->Move(false, false);
    EXPECT_TRUE(PlayerCharacter::isAlive);

    pc()->ApplyDamage(100, "Test");
    EXPECT_TRUE(PlayerCharacter::isAlive) << "damage alone does not start the death";
    pc()->Move(false, false);
    EXPECT_FALSE(PlayerCharacter::isAlive);
    auto* burst = world->find("Player")->findChild("Burst")->getComponent<Engine::ParticleEmitter>();
    EXPECT_EQ(burst->playCount(), 1);
    EXPECT_TRUE(sound("Death")->isPlaying());
    EXPECT_FALSE(anim()->getBool("Dead"));

    const float diedAt = Time::time();
    while (deaths == 0 && Time::time() < diedAt + 3) world->frame();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(carried, "");
    // The event can only be seen at the end of a frame, so it may appear up to one frame of 1/60 s
    // late.
    EXPECT_NEAR(Time::time() - diedAt, 1.0f, 1.0f / 60 + 1e-4f);
    EXPECT_TRUE(anim()->getBool("Dead"));

    // A later Move while dead does not die again.
    pc()->Move(false, false);
    // Ninety frames are 1.5 s, longer than the one-second delay, so a second announcement would
    // have arrived by now.
    world->frames(90);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(burst->playCount(), 1);
}

TEST_F(PlayerCharacterTest, HealthBarRectanglesOn1280x720) {
    loadPlayer();
    struct Case {
        float health;
        int fill;
    };
    // The full bar is 256 pixels wide and the fill is cut to whole pixels: 33 health gives 84.48,
    // drawn as 84. The bar starts at 1019, which leaves 5 pixels to the right edge of a 1280
    // screen.
    for (const Case& c : {Case{100, 256}, Case{50, 128}, Case{33, 84}, Case{0, 0}}) {
        SCOPED_TRACE(c.health);
        pc()->currentHealth = c.health;
        world->frame();
        std::vector<Engine::GuiCommand> bars;
        for (const auto& cmd : world->gui.commands())
            if (cmd.kind == Engine::GuiCommand::Kind::Picture &&
                (cmd.picture.name == "RunHealthBack" || cmd.picture.name == "RunHealthFill"))
                bars.push_back(cmd);
        ASSERT_GE(bars.size(), 1u);
        EXPECT_EQ(bars[0].picture.name, "RunHealthBack");
        EXPECT_EQ(bars[0].rect, (Engine::RectInt{1019, 5, 256, 36}));
        if (c.fill > 0) {
            ASSERT_EQ(bars.size(), 2u);
            EXPECT_EQ(bars[1].rect, (Engine::RectInt{1019, 5, c.fill, 36}));
        }
    }
}

/// A level piece stand-in: a component that names its join marker.
class TestPiece : public Engine::Component, public RespawnPoint {
public:
    Engine::Handle<Engine::SceneObject> marker;
    Engine::SceneObject* respawnMarker() const override { return marker.get(); }
};

// Without a remembered piece, respawn goes back to the creation point, raised by an amount that
// depends on the scene name: 3 in Ocean, 0.5 in the others tried here. So y becomes 4 or 1.5.
TEST_F(PlayerCharacterTest, RespawnHeightsAndTheFallbackWithoutAPiece) {
    struct Case {
        const char* scene;
        float raise;
    };
    for (const Case& c : {Case{"Ocean", 3.0f}, Case{"Jungle", 0.5f}, Case{"Desert", 0.5f}}) {
        SCOPED_TRACE(c.scene);
        loadPlayer(c.scene);
        pc()->ApplyDamage(100, "Test");
        pc()->Move(false, false);
        // Seventy frames are about 1.17 s, enough for the delayed announcement to set "Dead", so
        // the later check that respawn clears it has something to clear.
        world->frames(70);
        ASSERT_FALSE(PlayerCharacter::isAlive);
        pc()->push = true;

        // Never stood on a piece: back where it was created.
        world->find("Player")->setPosition({40, -20, 0});
        pc()->Respawn();
        EXPECT_EQ(world->find("Player")->position(), (Engine::Vec3{2, 1 + c.raise, 0}));
        EXPECT_TRUE(PlayerCharacter::isAlive);
        EXPECT_EQ(pc()->currentHealth, 100.0f);
        EXPECT_FALSE(anim()->getBool("Dead"));
        EXPECT_TRUE(pc()->push) << "push keeps its value";
    }
}

// ---------------------------------------------------------------------------
// Running, jumping and the ground test, on flat ground with physics.

/// Calls Move at every physics step after the character's ground test, as the controls do.
class MoveDriver : public Engine::Component {
public:
    bool slide = false, jump = false;
    Engine::Vec2 velocityAfterMove; ///< as Move left it, before the world step (and its friction)
    // The inputs are passed on at each step until the test resets them, which is how a held key is
    // played. The velocity is copied straight after Move, before friction can change it.
    void fixedUpdate() override {
        if (auto* p = object().getComponent<PlayerCharacter>()) p->Move(slide, jump);
        if (auto* b = object().getComponent<Engine::Rigidbody2D>()) velocityAfterMove = b->velocity();
    }
};

class GroundTest : public PlayerTest {
protected:
    /// The player without controls, standing on a long ground piece.
    void loadOnGround(const std::string& sceneName = "Test") {
        // No controls: a driver takes their place so that the tests choose the inputs.
        load(Quarn::Test::playerJson(true, 0, 1.2f, false) + "," + Quarn::Test::groundJson(20, 60) + R"(, {"name": "Marker", "position": [33, 0.5, 0]})",
             sceneName);
        driver = world->find("Player")->addComponent<MoveDriver>();
        piece = world->find("Ground")->addComponent<TestPiece>();
        piece->marker = world->find("Marker");
        settle();
    }
    /// Until the player stands still (vertically) on the ground.
    void settle() {
        for (int i = 0; i < 120 && !pc()->grounded(); ++i) world->frame();
        ASSERT_TRUE(pc()->grounded());
        // Read at the moment of landing, because the sound may have ended by the time the second
        // loop has calmed the body.
        landSoundAtLanding = sound("Land")->isPlaying();
        for (int i = 0; i < 60 && std::fabs(body()->velocity().y) > 1e-3f; ++i) world->frame();
        ASSERT_NEAR(body()->velocity().y, 0.0f, 1e-3f);
    }
    /// Runs frames until the player is clearly off the ground (half a unit up).
    void untilAirborne() {
        // The height is required as well as the ground test, so that a jump asked for next counts
        // as an air jump.
        auto up = [this] { return !pc()->grounded() && world->find("Player")->position().y > 1.5f; };
        for (int i = 0; i < 60 && !up(); ++i) world->frame();
        ASSERT_TRUE(up());
    }
    void untilLanded() {
        for (int i = 0; i < 240 && !pc()->grounded(); ++i) world->frame();
        ASSERT_TRUE(pc()->grounded());
    }
    Engine::Rigidbody2D* body() { return world->component<Engine::Rigidbody2D>("Player"); }
    // Holds the input until one frame has contained a step. A default frame is shorter than a step
    // and so contains at most one, which means Move sees the jump exactly once.
    void jumpOnce() {
        driver->jump = true;
        do world->frame(); while (world->engine.stepsLastFrame() == 0);
        driver->jump = false;
    }

    MoveDriver* driver = nullptr;
    bool landSoundAtLanding = false;
    TestPiece* piece = nullptr;
};

TEST_F(GroundTest, RunsRightOnTheGroundAndRemembersThePiece) {
    RunData::NewRun(false);
    loadOnGround();
    EXPECT_EQ(driver->velocityAfterMove.x, 5.0f);
    EXPECT_TRUE(anim()->getBool("Ground"));
    EXPECT_EQ(anim()->getInteger("HP"), 100);
    EXPECT_EQ(pc()->lastPlatform(), piece);
    EXPECT_TRUE(landSoundAtLanding);

    // Shooting on the ground is cleared by the next ground contact.
    anim()->setBool("Shoot", true);
    // Three frames are 0.05 s and contain at least two physics steps, enough for a new ground
    // contact.
    world->frames(3);
    EXPECT_FALSE(anim()->getBool("Shoot"));

    // Respawn puts the player on the join marker of the piece it stood on.
    pc()->Respawn();
    // The marker is at y 0.5 and this scene raises the player by 0.5, hence 1.0.
    EXPECT_EQ(world->find("Player")->position(), (Engine::Vec3{33, 1.0f, 0}));
    EXPECT_EQ(body()->velocity(), (Engine::Vec2{0, 0}));
}

TEST_F(GroundTest, AJumpIsAnOrdinaryForceOfOneStep) {
    RunData::NewRun(false);
    loadOnGround();
    jumpOnce();
    // 400 N on 1 kg for 0.02 s, less a step of gravity: about 7.8 units per second.
    EXPECT_NEAR(body()->velocity().y, 8.0f - 9.81f * 0.02f, 0.3f);
    EXPECT_FALSE(anim()->getBool("Ground"));
}

TEST_F(GroundTest, TheGroundJumpIsRefusedWhileTheAnimationSaysNotGrounded) {
    struct Case {
        const char* what;
        bool doubleJump;
        int count;
        bool jumps;
        int countAfter;
    };
    const Case cases[] = {
        {"no powerup", false, 3, false, 3},
        {"double jump takes its place", true, 3, true, 2},
        {"double jump without units", true, 0, false, 0},
    };
    DoubleJump dj;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunData::NewRun(false);
        if (c.doubleJump) RunData::SetActivePowerup(&dj);
        PersistantData::setPowerUps(c.count);
        loadOnGround();
        // The body still rests on the ground and only the animation flag says otherwise. Move is
        // called at once, before another ground contact can set the flag again.
        anim()->setBool("Ground", false);
        pc()->Move(false, true);
        EXPECT_EQ(pc()->airJumpUsed(), c.jumps);
        EXPECT_EQ(PersistantData::PowerUps(), c.countAfter);
        world->frames(6);
        // After a tenth of a second a real jump shows as upward speed or as lost ground contact; a
        // refused one shows neither.
        EXPECT_EQ(body()->velocity().y > 1.0f || !pc()->grounded(), c.jumps);
    }
}

// Follows the unit count through two flights. The first air jump takes 5 to 4 and a second try in
// the same flight is refused. After a plain landing the next air jump takes 4 to 3. A landing with
// jump held gives a ground jump that costs nothing but does not restore the air jump, so the count
// stays at 3.
TEST_F(GroundTest, OneAirJumpPerLanding) {
    DoubleJump dj;
    RunData::NewRun(false);
    RunData::SetActivePowerup(&dj);
    PersistantData::setPowerUps(5);
    loadOnGround();

    jumpOnce();
    untilAirborne();
    jumpOnce(); // the air jump
    EXPECT_TRUE(pc()->airJumpUsed());
    EXPECT_EQ(PersistantData::PowerUps(), 4);
    world->frames(10);
    jumpOnce(); // refused: used since the last landing
    EXPECT_EQ(PersistantData::PowerUps(), 4);

    // A landing without a jump input restores it.
    untilLanded();
    world->frames(2);
    EXPECT_FALSE(pc()->airJumpUsed());

    // A landing while the jump input is held does not: the character jumps again from the ground.
    jumpOnce();
    untilAirborne();
    jumpOnce();
    EXPECT_EQ(PersistantData::PowerUps(), 3);
    driver->jump = true;
    bool fell = false, jumpedAgain = false;
    for (int i = 0; i < 240 && !jumpedAgain; ++i) {
        world->frame();
        // The rise counts only after a fall, because the air jump just made also moves up faster
        // than 3. While falling, the held input is refused, so the new rise has to come from the
        // ground.
        fell = fell || body()->velocity().y < -1;
        jumpedAgain = fell && body()->velocity().y > 3;
    }
    ASSERT_TRUE(jumpedAgain) << "the held input jumps again from the ground";
    driver->jump = false;
    untilAirborne();
    EXPECT_TRUE(pc()->airJumpUsed());
    world->frames(5);
    jumpOnce();
    EXPECT_EQ(PersistantData::PowerUps(), 3);
}

// Pushed back at 2 units per second for half a second, the player moves about one unit to the
// left. The push lasts while it stands on the ground and is cleared once it is airborne.
TEST_F(GroundTest, APushDrivesThePlayerBackUntilItIsInTheAir) {
    RunData::NewRun(false);
    loadOnGround();
    pc()->push = true;
    const float x0 = world->find("Player")->position().x;
    world->frames(30); // half a second
    EXPECT_EQ(driver->velocityAfterMove.x, -2.0f);
    // Ground friction takes a little off within each step.
    EXPECT_NEAR(world->find("Player")->position().x - x0, -1.0f, 0.1f);
    EXPECT_TRUE(anim()->getBool("Push"));

    jumpOnce();
    untilAirborne();
    world->frame();
    EXPECT_FALSE(pc()->push);
    EXPECT_FALSE(anim()->getBool("Push"));
}

TEST_F(GroundTest, SlideFiresTheTriggerOnTheGround) {
    RunData::NewRun(false);
    loadOnGround();
    const int before = anim()->triggerCount("Slide");
    driver->slide = true;
    do world->frame(); while (world->engine.stepsLastFrame() == 0);
    driver->slide = false;
    EXPECT_EQ(anim()->triggerCount("Slide"), before + 1);
}

TEST_F(GroundTest, DyingStopsTheRun) {
    RunData::NewRun(false);
    loadOnGround();
    pc()->ApplyDamage(100, "Test");
    // The first of these steps starts the death and stops the run, and the driver keeps calling
    // Move in the steps after it.
    world->frames(3);
    EXPECT_FALSE(PlayerCharacter::isAlive);
    EXPECT_EQ(driver->velocityAfterMove.x, 0.0f);
    world->frames(30);
    EXPECT_NEAR(body()->velocity().x, 0.0f, 1e-3f) << "a dead player does not run on its own";
}

// The recorded cause is the name of the carrier's root object, "SawTrap", not the child "Blade" or
// the source text "Saw". The last hit that takes at least one whole point decides it, and the
// dying event carries that cause together with the piece last stood on.
TEST_F(GroundTest, TheDeathNamesWhatKilledItAndThePieceItLastStoodOn) {
    // A hazard's tree as a template clones it: the carrier on a child of the named root.
    RunData::NewRun(false);
    loadOnGround();
    Engine::EventLog::keepInMemory(true);
    Engine::SceneObject* trap = world->engine.activeScene().createObject("SawTrap");
    Engine::SceneObject* blade = world->engine.activeScene().createObject("Blade", trap);
    blade->addComponent<Engine::BoxCollider2D>()->isTrigger = true;
    Damage* saw = blade->addComponent<Damage>();
    saw->source = "Saw";
    Engine::Collider& runner = *world->find("Player")->getComponent<Engine::Collider>();
    // Sets flag and damage afresh before calling the trigger, so the same carrier can hit again in
    // each case.
    auto hitBy = [&](float amount) {
        saw->flag = false;
        saw->damage = amount;
        saw->onTriggerEnter(runner);
    };

    // Only a hit that takes whole points names the cause: no heal, no scratch.
    hitBy(30);
    EXPECT_EQ(pc()->lastHurtBy(), "SawTrap");
    pc()->ApplyDamage(-20, "Health");
    // 0.9 is cut to 0 points, so it must not replace the cause.
    pc()->ApplyDamage(0.9f, "Bolt");
    EXPECT_EQ(pc()->lastHurtBy(), "SawTrap");

    struct Case {
        const char* what;
        std::function<void()> hits;
        const char* cause;
    };
    const Case cases[] = {
        {"a carrier's lethal hit", [&] { hitBy(100); }, "SawTrap"},
        {"a fall after a carrier's hit", [&] { hitBy(30); pc()->ApplyDamage(1000, "Bottom Destroyer"); }, "Bottom Destroyer"},
        {"a hit without a carrier after a carrier's", [&] { hitBy(90); pc()->ApplyDamage(15, "Bolt"); }, "Bolt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::EventLog::clearMemory();
        // Brings health back to 100, on which the amounts depend: 90 leaves 10, and the 15 that
        // follow are the lethal hit.
        pc()->Respawn();
        c.hits();
        EXPECT_EQ(pc()->lastHurtBy(), c.cause);
        pc()->Move(false, false);
        ASSERT_FALSE(PlayerCharacter::isAlive);
        std::string dying;
        for (const std::string& line : Engine::EventLog::lines())
            if (line.find("\"type\":\"player_dying\"") != std::string::npos) dying = line;
        // The match spans both fields, so the event must hold cause and piece side by side in this
        // order. If no event was logged, the string is empty and the check fails.
        EXPECT_NE(dying.find(std::string("\"cause\":\"") + c.cause + "\",\"piece\":\"Ground\""), std::string::npos) << dying;
    }
    // The log is shared state, so recording is switched off and emptied for the tests that follow.
    Engine::EventLog::keepInMemory(false);
    Engine::EventLog::clearMemory();
}

} // namespace
} // namespace Quarn
