/*
 * Checks how touches and keys turn into a jump, a slide, a shot or a powerup, one simulated frame
 * at a time. A test typically sets the run's static state, loads a scene with the player, queues
 * input and runs a frame. The outcome is read from the control's latches, from the idle shots left
 * in its pool of three, and from a powerup that counts its activations. Timing matters: a default
 * frame lasts 1/60 s and a physics step 0.02 s, so a frame can pass without a step while latched
 * input waits.
 */
#include "powerups/DoubleJump.h"
#include "tests/player/PlayerFixture.h"

#include <span>

namespace Quarn {
namespace {

using Engine::Input;
using Engine::Key;
using Engine::Time;
using Quarn::Test::PlayerTest;
using Quarn::Test::RecordingPowerup;

enum class Action { Powerup, Shoot, Jump, Slide, Nothing };

// Gives the words that EXPECT_STREQ compares, so a failed case prints "jump" against "slide"
// instead of two numbers.
const char* name(Action a) {
    switch (a) {
    case Action::Powerup: return "powerup";
    case Action::Shoot: return "shoot";
    case Action::Jump: return "jump";
    case Action::Slide: return "slide";
    case Action::Nothing: return "nothing";
    }
    return "?";
}

class ControlsTest : public PlayerTest {
protected:
    // The ASSERTs return from this helper alone, not from the test that called it. The later
    // counts rely on the full pool of three checked here: one shot leaves 2 idle.
    void loadPlayer() {
        load(Quarn::Test::playerJson(false));
        ASSERT_NE(control(), nullptr);
        ASSERT_EQ(control()->idleShots(), 3u);
    }
    /// What the control did in the last frame, read from its latches, its pool and the powerup.
    Action observed(std::size_t idleBefore, int activationsBefore) {
        // A shot shows as a drop in the idle count, which stays visible after the shoot latch is
        // cleared. Jump and slide have no such trace, so their latches have to be read before the
        // next physics step consumes them.
        const bool shot = control()->idleShots() < idleBefore;
        const bool fired = powerup.activations > activationsBefore;
        // Each bool adds 0 or 1, so the sum is the number of different actions seen in the frame.
        const int count = shot + fired + control()->jumpLatched() + control()->slideLatched();
        if (count == 0) return Action::Nothing;
        if (count > 1) return Action::Nothing; // more than one action is never right; shows as a mismatch
        if (shot) return Action::Shoot;
        if (fired) return Action::Powerup;
        return control()->jumpLatched() ? Action::Jump : Action::Slide;
    }
    /// A touch that begins in the next frame; the action it caused.
    Action touch(float x, float y) {
        // Both counters are read before the frame runs, because observed() works on differences: 3
        // idle shots before and 2 after mean one shot.
        const std::size_t idle = control()->idleShots();
        const int fired = powerup.activations;
        world->queueTouch(x, y);
        world->frame();
        return observed(idle, fired);
    }
    /// Runs frames until a physics step has consumed the latches.
    void untilStep() {
        // Ten default frames are about 0.17 s, far more than one step needs. The bound keeps a
        // stopped clock from looping forever; in that case the function returns without a step
        // having run.
        for (int i = 0; i < 10; ++i) {
            world->frame();
            if (world->engine.stepsLastFrame() > 0) return;
        }
    }

    RecordingPowerup powerup;
};

struct TouchCase {
    float x, y;
    Action expected;
};

// Walks the four screen quarters and their borders in both layouts. Column 640 belongs to the left
// half and 641 to the right, whichever hand is chosen. The middle row depends on the role of the
// half: at y 360 the action half fires the powerup, while the movement half slides and jumps only
// from 361 up.
TEST_F(ControlsTest, TouchTablesOnA1280x720Screen) {
    const TouchCase rightHanded[] = {
        {1000, 500, Action::Powerup}, {1000, 100, Action::Shoot}, {300, 500, Action::Jump},
        {300, 100, Action::Slide},    {640, 500, Action::Jump},   {641, 500, Action::Powerup},
        {1000, 360, Action::Powerup}, {300, 360, Action::Slide},  {300, 361, Action::Jump},
        {640, 100, Action::Slide},    {1000, 359, Action::Shoot},
    };
    // The roles of the halves are swapped, but the border column stays on the left: (640, 500)
    // jumps in the normal layout and fires the powerup here.
    const TouchCase leftHanded[] = {
        {300, 500, Action::Powerup}, {300, 100, Action::Shoot},   {1000, 500, Action::Jump},
        {1000, 100, Action::Slide},  {640, 500, Action::Powerup}, {641, 500, Action::Jump},
        {300, 360, Action::Powerup}, {1000, 360, Action::Slide},  {640, 100, Action::Shoot},
    };
    for (bool left : {false, true}) {
        for (const auto& c : left ? std::span<const TouchCase>(leftHanded) : std::span<const TouchCase>(rightHanded)) {
            SCOPED_TRACE((left ? "left-handed " : "normal ") + std::to_string(int(c.x)) + "," + std::to_string(int(c.y)));
            // The layout flag is static and survives a scene load, so each case sets it before its
            // player is loaded.
            LeftHandedToggle::lefthanded = left;
            RunData::NewRun(false);
            RunData::SetActivePowerup(&powerup);
            PersistantData::setPowerUps(3);
            loadPlayer();
            const int before = powerup.activations;
            EXPECT_STREQ(name(touch(c.x, c.y)), name(c.expected));
            // Only a fired powerup costs a unit: 3 becomes 2. A shot, a jump or a slide leaves the
            // 3 untouched.
            EXPECT_EQ(PersistantData::PowerUps(), c.expected == Action::Powerup ? 2 : 3);
            if (c.expected == Action::Powerup) {
                EXPECT_EQ(powerup.activations, before + 1);
                EXPECT_EQ(powerup.firedAt, world->find("Player")->findChild("ShotSpawn")->position());
            }
        }
    }
}

// Touches the upper action quarter with different powerup states. The touch falls back to a shot
// when there is no powerup, no unit left or a double jump selected. A powerup that is asked and
// refuses ends the matter: no unit is spent and no shot follows.
TEST_F(ControlsTest, TheActionHalfShootsUnlessTheSelectedPowerupCanFire) {
    DoubleJump doubleJump;
    struct Case {
        const char* what;
        Powerup* selected;
        int count;
        // What the recording powerup returns when it is asked to fire; false plays the refusal. It
        // has no effect in the cases where another powerup, or none, is selected.
        bool answer;
        Action expected;
        int countAfter;
    };
    const Case cases[] = {
        {"no powerup selected", nullptr, 3, true, Action::Shoot, 3},
        {"double jump selected", &doubleJump, 3, true, Action::Shoot, 3},
        {"count of 0", &powerup, 0, true, Action::Shoot, 0},
        {"refusing powerup", &powerup, 3, false, Action::Nothing, 3},
        {"count of 1", &powerup, 1, true, Action::Powerup, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunData::NewRun(false);
        RunData::SetActivePowerup(c.selected);
        PersistantData::setPowerUps(c.count);
        powerup.answer = c.answer;
        loadPlayer();
        const int before = powerup.activations;
        const Action got = touch(1000, 500);
        // The refusal is checked by hand because observed() takes any rise in activations for a
        // fired powerup. Here the count rises by one although nothing was fired, so got would read
        // "powerup".
        if (c.expected == Action::Nothing) {
            EXPECT_EQ(powerup.activations, before + 1) << "the refusing powerup was asked";
            EXPECT_EQ(control()->idleShots(), 3u) << "a refusal produces no shot";
        } else {
            EXPECT_STREQ(name(got), name(c.expected));
        }
        EXPECT_EQ(PersistantData::PowerUps(), c.countAfter);
    }
}

// Q fires the selected powerup as the upper action quarter does, and never shoots instead.
TEST_F(ControlsTest, QFiresTheSelectedPowerupAndNothingElse) {
    DoubleJump doubleJump;
    struct Case {
        const char* what;
        Powerup* selected;
        int count;
        bool answer;
        // Counts how often the powerup was asked, not how often it succeeded: a refusal counts 1
        // and keeps the 3 units, while a count of 0 stops the request before it reaches the
        // powerup.
        int activations;
        int countAfter;
    };
    const Case cases[] = {
        {"fires", &powerup, 3, true, 1, 2},
        {"refused: nothing spent", &powerup, 3, false, 1, 3},
        {"count of 0", &powerup, 0, true, 0, 0},
        {"no powerup selected", nullptr, 3, true, 0, 3},
        {"double jump selected", &doubleJump, 3, true, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunData::NewRun(false);
        RunData::SetActivePowerup(c.selected);
        PersistantData::setPowerUps(c.count);
        powerup.answer = c.answer;
        loadPlayer();
        const int before = powerup.activations;
        world->queueKey(Key::Q);
        world->frame();
        EXPECT_EQ(powerup.activations - before, c.activations);
        EXPECT_EQ(PersistantData::PowerUps(), c.countAfter);
        // Unlike the touch quarter, Q has no fallback, so the pool must stay full even in the
        // cases where the powerup is missing or has no units.
        EXPECT_EQ(control()->idleShots(), 3u);
        EXPECT_FALSE(control()->shootLatched());
    }
}

// Follows one finger from press to release. Only its beginning acts: the hold, the small move, the
// move into the jump quarter and the release leave the pool at 2 and latch no jump.
TEST_F(ControlsTest, AHeldOrMovedTouchActsOnce) {
    RunData::NewRun(false);
    loadPlayer();
    world->queue([] { Input::touchDown(1, {1000, 100}); });
    world->frame();
    EXPECT_EQ(control()->idleShots(), 2u);
    world->frame();
    world->queue([] { Input::touchMove(1, {1000, 120}); });
    world->frame();
    world->queue([] { Input::touchMove(1, {300, 500}); });
    world->frame();
    EXPECT_EQ(control()->idleShots(), 2u);
    EXPECT_FALSE(control()->jumpLatched());
    world->queue([] { Input::touchUp(1, {300, 500}); });
    world->frames(2);
    EXPECT_EQ(control()->idleShots(), 2u);
}

TEST_F(ControlsTest, OnlyTheFirstTouchOfTheFrameCounts) {
    RunData::NewRun(false);
    loadPlayer();
    // Two fingers beginning together: only the first listed acts.
    world->queue([] {
        Input::touchDown(1, {300, 500});
        Input::touchDown(2, {1000, 100});
    });
    world->frame();
    EXPECT_TRUE(control()->jumpLatched());
    EXPECT_EQ(control()->idleShots(), 3u);
    // Clears the jump latch from the first finger. Without this the later check that no jump is
    // latched would see the old one.
    untilStep();

    // A finger beginning while the first one is still held and listed first does nothing.
    world->queue([] { Input::touchDown(3, {1000, 100}); });
    world->frame();
    EXPECT_EQ(control()->idleShots(), 3u);
    EXPECT_FALSE(control()->jumpLatched());
}

// Queues a touch in the shoot quarter together with the jump, shoot and powerup keys, and expects
// none of them to act while one blocking condition holds.
TEST_F(ControlsTest, NoInputIsReadWhileFrozenDeadOrRefused) {
    struct Case {
        const char* what;
        void (*setUp)(PlayerCharacter&, PlayerCharacterControl&);
    };
    const Case cases[] = {
        {"time scale 0", [](PlayerCharacter&, PlayerCharacterControl&) { Time::setTimeScale(0); }},
        {"health 0", [](PlayerCharacter& p, PlayerCharacterControl&) { p.currentHealth = 0; }},
        {"acceptInput false", [](PlayerCharacter&, PlayerCharacterControl& c) { c.acceptInput = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Time::setTimeScale(1);
        RunData::NewRun(false);
        loadPlayer();
        // The condition is applied after the load, since it changes the freshly created character
        // and control, or the clock that the load should run with at normal speed.
        c.setUp(*pc(), *control());
        world->queue([] { Input::touchDown(1, {1000, 100}); });
        world->queueKey(Key::Space);
        world->queueKey(Key::E);
        world->queueKey(Key::Q);
        RunData::SetActivePowerup(&powerup);
        PersistantData::setPowerUps(3);
        const int fired = powerup.activations;
        world->frame();
        EXPECT_EQ(powerup.activations, fired);
        EXPECT_EQ(control()->idleShots(), 3u);
        EXPECT_FALSE(control()->jumpLatched());
        // The time scale is global, so it is put back here for whatever runs after the last case.
        Time::setTimeScale(1);
    }
}

TEST_F(ControlsTest, AFourthShotWhileThreeFlyDoesNothing) {
    RunData::NewRun(false);
    loadPlayer();
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(name(touch(1000, 100)), "shoot");
        // Together with the next touch's frame this makes 0.033 s, which is more than one 0.02 s
        // step, so a step runs between two shots.
        world->frame();
    }
    EXPECT_EQ(control()->idleShots(), 0u);
    EXPECT_TRUE(anim()->getBool("Shoot"));
    EXPECT_TRUE(sound("Shot")->isPlaying());

    // The third shot left the flag and the sound on. Both are switched off so that a refused
    // fourth shot would give itself away by turning either on again.
    anim()->setBool("Shoot", false);
    sound("Shot")->stop();
    world->queueTouch(1000, 100);
    world->frame();
    EXPECT_FALSE(anim()->getBool("Shoot"));
    EXPECT_FALSE(sound("Shot")->isPlaying());
    EXPECT_EQ(control()->idleShots(), 0u);
}

TEST_F(ControlsTest, AShotLeavesFromTheSpawnPointAndComesBackThroughRecycle) {
    RunData::NewRun(false);
    loadPlayer();
    for (const auto& s : control()->allShots()) EXPECT_EQ(s->position(), PlayerCharacterControl::kParked);

    touch(1000, 100);
    world->frame();
    Engine::SceneObject* shot = control()->lastShot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->position(), world->find("Player")->findChild("ShotSpawn")->position());
    EXPECT_TRUE(shot->activeSelf());

    // The first shot left two idle, so this call brings the pool back to 3. The two calls after it
    // must not raise it to 4 or 5.
    control()->RecycleShot(shot);
    control()->RecycleShot(shot); // a second report of the same shot adds nothing
    auto* stranger = world->engine.activeScene().createObject("Stranger");
    control()->RecycleShot(stranger); // not one of the pool's shots
    EXPECT_EQ(control()->idleShots(), 3u);

    // The pool is first in, first out: the recycled shot is fired last.
    std::vector<Engine::SceneObject*> order;
    for (int i = 0; i < 3; ++i) {
        touch(1000, 100);
        order.push_back(control()->lastShot());
        world->frame();
    }
    // With shots A, B and C, firing A leaves B, C in the queue and recycling appends A. The next
    // three shots are therefore B, C, A.
    EXPECT_EQ(order.back(), shot);
}

TEST_F(ControlsTest, KeysLatchUntilTheNextPhysicsStep) {
    RunData::NewRun(false);
    loadPlayer();

    // Space held for half a second gives one jump input.
    world->queue([] { Input::keyDown(Key::Space); });
    // Thirty frames cover about 25 physics steps. Counting the steps that see the jump input shows
    // that the held key reaches just one of them.
    int jumpSteps = 0;
    for (int i = 0; i < 30; ++i) {
        world->frame();
        if (world->engine.stepsLastFrame() > 0 && pc()->jumpInput()) ++jumpSteps;
    }
    world->queue([] { Input::keyUp(Key::Space); });
    world->frame();
    EXPECT_EQ(jumpSteps, 1);

    // E twice between two physics steps shoots once.
    do world->frame(0.001); while (world->engine.stepsLastFrame() == 0);
    world->queueKey(Key::E);
    world->frame(0.001);
    world->queueKey(Key::E);
    world->frame(0.001);
    ASSERT_EQ(world->engine.stepsLastFrame(), 0);
    EXPECT_EQ(control()->idleShots(), 2u);
    untilStep();
    world->queueKey(Key::E);
    world->frame();
    EXPECT_EQ(control()->idleShots(), 1u);

    // S latches a slide for the next step.
    world->queueKey(Key::S);
    world->frame(0.001);
    EXPECT_TRUE(control()->slideLatched());
    untilStep();
    EXPECT_FALSE(control()->slideLatched());
}

// Each frame has one GUI pass here, so five frames must add exactly five draws.
TEST_F(ControlsTest, TheSelectedPowerupDrawsOnEachGuiPass) {
    RunData::NewRun(false);
    RunData::SetActivePowerup(&powerup);
    loadPlayer();
    const int before = powerup.guiPasses;
    world->frames(5);
    EXPECT_EQ(powerup.guiPasses, before + 5);
}

TEST_F(ControlsTest, ShotCollisionParksShotsAndDestroysEnemyShots) {
    RunData::NewRun(false);
    // The leading comma continues the object list that playerJson begins, so the wall, the enemy
    // shot and the rock share the player's scene.
    load(Quarn::Test::playerJson(false) + R"(, {"name": "Wall", "components": [{"type": "ShotCollision"}]},
        {"name": "EnemyShot", "tag": "EnemyShot"}, {"name": "Rock", "tag": "Untagged"})");
    auto* wall = world->component<ShotCollision>("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(ShotCollision::charControl.get(), control());

    touch(1000, 100);
    Engine::SceneObject* shot = control()->lastShot();
    auto* shotCollider = shot->addComponent<Engine::CircleCollider2D>();
    // The trigger is called directly, so no physics contact is needed. The shot goes back to its
    // parking place, stays active and is idle again, which restores the count from 2 to 3.
    wall->onTriggerEnter(*shotCollider);
    EXPECT_EQ(shot->position(), PlayerCharacterControl::kParked);
    EXPECT_TRUE(shot->activeSelf());
    EXPECT_EQ(control()->idleShots(), 3u);

    auto* enemyShot = world->find("EnemyShot");
    wall->onTriggerEnter(*enemyShot->addComponent<Engine::CircleCollider2D>());
    auto* rock = world->find("Rock");
    wall->onTriggerEnter(*rock->addComponent<Engine::CircleCollider2D>());
    // The lookup for the destroyed enemy shot is made after a full frame, so a removal that waits
    // for the end of the frame has happened by then.
    world->frame();
    EXPECT_EQ(world->find("EnemyShot"), nullptr);
    EXPECT_NE(world->find("Rock"), nullptr);

    // In the next scene the static is refreshed to the new control.
    Engine::Handle<PlayerCharacterControl> old(control());
    load(Quarn::Test::playerJson(false) + R"(, {"name": "Wall", "components": [{"type": "ShotCollision"}]})");
    EXPECT_FALSE(old.alive());
    EXPECT_EQ(ShotCollision::charControl.get(), control());
}

} // namespace
} // namespace Quarn
