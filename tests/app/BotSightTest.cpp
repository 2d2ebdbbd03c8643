// The bot's eyes: the plain bot knows every thing as it is; with a person's eyes it knows only
// what stood in the view a reaction time ago, carried on by the motion it had then.
#include "app/BotSight.h"
#include "combat/Damage.h"
#include "platform/physics/Physics.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Quarn;
namespace E = Quarn::Engine;

namespace {

// The view: 10 units high, 17.8 wide on 1280 x 720, centred on the camera at (4, 2): x from
// -4.9 to 12.9. The runner stands at the origin.
class BotSightTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.loadScene(R"({"objects": [
          {"name": "Camera", "tag": "MainCamera", "position": [4, 2, -10]},
          {"name": "Player", "tag": "Player", "position": [0, 0.75, 0],
           "components": [{"type": "BoxCollider2D", "size": [0.7, 1.5]}]}]})");
        w.frame();
        runner = w.engine.activeScene().find("Player");
    }

    /// A hurting thing of radius 0.25 at (x, y), moving at (vx, 0).
    E::SceneObject* thing(float x, float y, float vx) {
        E::SceneObject* o = w.engine.activeScene().createObject("Thing");
        o->setPosition({x, y, 0});
        auto* body = o->addComponent<E::Rigidbody2D>();
        body->gravityScale = 0;
        body->setVelocity({vx, 0});
        auto* c = o->addComponent<E::CircleCollider2D>();
        c->radius = 0.25f;
        c->isTrigger = true;
        o->addComponent<Damage>()->damage = 10;
        return o;
    }
    /// One frame of the game, the eyes looking after it; what they know then.
    const std::vector<App::Seen>& step(App::BotSight& eyes, float ahead = 0) {
        w.frame();
        eyes.observe(++frame, runner);
        eyes.look(*runner, ahead);
        return eyes.carriers();
    }
    /// The frames (from the first, 1) until the eyes know of the thing; 0 if not within `most`.
    int framesUntilKnown(App::BotSight& eyes, int most) {
        for (int i = 1; i <= most; ++i)
            if (!step(eyes).empty()) return i;
        return 0;
    }

    Quarn::Test::TestWorld w;
    E::SceneObject* runner = nullptr;
    long long frame = 0;
};

TEST_F(BotSightTest, APersonKnowsOnlyWhatWasInViewAReactionTimeAgo) {
    constexpr int kReaction = App::BotSight::kReaction; // 15 frames: 250 ms
    static_assert(kReaction == 15);
    struct Case {
        const char* what;
        float x, y, vx;
        bool human;
        int known; ///< the frame it is first known in; 0: not in 40 frames
    };
    const Case cases[] = {
        {"standing in view, to the plain bot", 8, 1, 0, false, 1},
        {"standing in view, to a person", 8, 1, 0, true, 1 + kReaction},
        {"standing beyond the view, to the plain bot", 20, 1, 0, false, 1},
        {"standing beyond the view, to a person", 20, 1, 0, true, 0},
        {"standing above the view, to a person", 4, 8, 0, true, 0},
        {"standing behind the view, to a person", -6, 1, 0, true, 0},
        // Its left edge at 13.25 crosses the view's right edge (12.9) in its fourth frame.
        {"flying into view at 6 a second, to a person", 13.5f, 1, -6, true, 4 + kReaction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App::BotSight eyes(c.human);
        E::SceneObject* o = thing(c.x, c.y, c.vx);
        EXPECT_EQ(framesUntilKnown(eyes, 40), c.known);
        E::destroy(o);
        w.frame();
        frame += 5; // a break in the frames: a fresh memory
    }
}

TEST_F(BotSightTest, APersonSeesAChangeOfMotionAReactionTimeLateAndReckonsAhead) {
    App::BotSight eyes(true), plain(false);
    E::SceneObject* log = thing(8, 1, 0);
    for (int i = 0; i < 20; ++i) step(eyes);
    ASSERT_EQ(eyes.carriers().size(), 1u);
    // Thrown at the runner: for a reaction time it still seems to stand where it stood.
    log->getComponent<E::Rigidbody2D>()->setVelocity({-12, 0});
    for (int i = 1; i <= App::BotSight::kReaction; ++i) {
        SCOPED_TRACE(i);
        const auto& seen = step(eyes);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].velocity.x, 0.0f);
        EXPECT_NEAR(seen[0].position.x, 8.0f, 1e-4f);
        EXPECT_LT(log->position().x, 8.0f - 0.1f * static_cast<float>(i));
    }
    // Then it is known in flight, carried on to where it is now, and to where it will be.
    const auto& seen = step(eyes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].velocity.x, -12.0f, 1e-3f);
    EXPECT_NEAR(seen[0].position.x, log->position().x, 0.25f);
    eyes.look(*runner, 0.1f);
    ASSERT_EQ(eyes.carriers().size(), 1u);
    EXPECT_NEAR(eyes.carriers()[0].position.x, log->position().x - 1.2f, 0.25f);
    // The plain bot knows where it is at once.
    plain.observe(++frame, runner);
    plain.look(*runner, 0);
    ASSERT_EQ(plain.carriers().size(), 1u);
    EXPECT_EQ(plain.carriers()[0].position.x, log->position().x);
}

TEST_F(BotSightTest, APersonForgetsWhatItSawWhenTheFramesBreakOff) {
    App::BotSight eyes(true);
    thing(8, 1, 0);
    for (int i = 0; i < 20; ++i) step(eyes);
    ASSERT_EQ(eyes.carriers().size(), 1u);
    // A new scene (a gap in the frames): what was seen is of another world.
    frame += 3;
    EXPECT_TRUE(step(eyes).empty());
    // Without a runner nothing is seen.
    eyes.observe(++frame, nullptr);
    eyes.look(*runner, 0);
    EXPECT_TRUE(eyes.carriers().empty());
}

} // namespace
