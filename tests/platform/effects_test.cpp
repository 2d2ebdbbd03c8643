// Feedback effects: bursts that live their lifetime, a shake that stays within its
// amplitude and dies away, a flash that fades, unknown names told once, definitions
// checked with file and place, and the game's random source never touched.
#include "platform/Data.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Effects.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Quarn::Engine {
namespace {

// The effects live in static state, so the fixture clears them before and after each test;
// definitions or live bursts of one test would otherwise reach the next. The sprite in the scene
// is there for the flash to be played on.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Effects::reset();
        // A lifetime jitter of 0 gives all 12 particles exactly 0.5 seconds, so a test can tell by
        // which frame they must be gone.
        Effects::define(Data::parseJson(R"({
          "pop": {"burst": {"count": 12, "speed": 3, "lifetime": 0.5, "lifetimeJitter": 0}},
          "thump": {"shake": 0.2, "shakeSeconds": 0.4},
          "blink": {"flash": "#ffffffff", "flashSeconds": 0.3}})", "fx.json"),
                        "fx.json");
        world.loadScene(R"({"objects": [{"name": "Thing", "components": [{"type": "SpriteRenderer", "picture": "GfxTest_Box"}]}]})");
        world.frame();
    }
    void TearDown() override { Effects::reset(); }
    Quarn::Test::TestWorld world;
};

TEST_F(EffectsTest, ABurstLivesItsLifetimeAndLeavesTheGamesRandomSourceAlone) {
    // Seeding twice with 7 makes the draw after play() comparable with the first one: had play()
    // taken a number, the next value would be a later one of the sequence.
    Random::seed(7);
    const float expected = Random::value();
    Random::seed(7);
    Effects::play("pop", {1, 2});
    EXPECT_EQ(Effects::liveParticles(), 12u);
    EXPECT_EQ(Random::value(), expected) << "an effect drew from the game's random source";
    world.frames(15); // a quarter of a second
    ASSERT_EQ(Effects::sparks().size(), 12u);
    // The bound is 3 * 1.5 * 0.25 = 1.125 units from (1, 2): the defined speed and half as much
    // again, over a quarter of a second.
    for (const auto& s : Effects::sparks()) EXPECT_LT(std::hypot(s.pos.x - 1, s.pos.y - 2), 3 * 1.5f * 0.25f + 1e-3f);
    world.frames(20);
    EXPECT_TRUE(Effects::sparks().empty()) << "a burst outlived its lifetime";
    Effects::play("pop", {0, 0});
    world.loadScene(R"({"objects": []})");
    // One frame is far shorter than 0.5 seconds, so age cannot be what ends these particles.
    world.frame();
    EXPECT_EQ(Effects::liveParticles(), 0u) << "a burst went on into the next scene";
}

TEST_F(EffectsTest, AShakeStaysWithinItsAmplitudeAndDiesAway) {
    Effects::play("thump", {0, 0});
    float most = 0;
    // 30 frames are 0.5 seconds, past the shake's 0.4. The largest offset is kept because the
    // upper bounds alone would also pass with no shake at all.
    for (int i = 0; i < 30; ++i) {
        world.frame();
        const Vec2 o = Effects::shakeOffset();
        most = std::max(most, std::max(std::fabs(o.x), std::fabs(o.y)));
        EXPECT_LE(std::fabs(o.x), 0.2f + 1e-4f);
        EXPECT_LE(std::fabs(o.y), 0.2f + 1e-4f);
    }
    EXPECT_GT(most, 0.02f) << "no shake";
    EXPECT_EQ(Effects::shakeOffset(), (Vec2{0, 0})) << "still shaking after its time";
}

TEST_F(EffectsTest, AFlashWashesThePicturesOfWhatItIsPlayedOnAndFades) {
    SceneObject* thing = world.find("Thing");
    auto* sprite = thing->getComponent<SpriteRenderer>();
    Effects::play("blink", {0, 0}, thing);
    world.frame();
    const float first = Effects::flashOf(*sprite).a;
    EXPECT_GT(first, 0.5f);
    world.frames(8);
    EXPECT_LT(Effects::flashOf(*sprite).a, first);
    // 1 + 8 + 20 = 29 frames are about 0.48 seconds, past the flash's 0.3, so its alpha must be
    // exactly 0.
    world.frames(20);
    EXPECT_EQ(Effects::flashOf(*sprite).a, 0.0f);
    EXPECT_EQ(sprite->tint, (Color{1, 1, 1, 1})) << "the flash is not the sprite's own tint";
}

TEST_F(EffectsTest, UnknownNamesAreToldOnceAndBadDefinitionsNameTheFileAndPlace) {
    {
        LogCapture log;
        Effects::play("nothing", {0, 0});
        Effects::play("nothing", {0, 0});
        int told = 0;
        for (const std::string& l : log.lines())
            if (l.find("no effect named \"nothing\"") != std::string::npos) ++told;
        EXPECT_EQ(told, 1);
    }
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {R"({"a": {"shake": 9}})", "fx.json: a.shake: expected a number from"},
        {R"({"a": {"burst": {"count": 9000}}})", "fx.json: a.burst.count: expected 0 to 500 particles"},
        {R"({"a": {"colour": 1}})", "fx.json: a.colour: unknown key"},
        {R"({"a": 3})", "fx.json: a: expected an effect"},
    };
    for (const Case& c : cases) {
        // A definition that is accepted reaches ADD_FAILURE. Only a part of the message is
        // compared, so the first case leaves the limits of the range open.
        try {
            Effects::define(Data::parseJson(c.json, "fx.json"), "fx.json");
            ADD_FAILURE() << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace Quarn::Engine
