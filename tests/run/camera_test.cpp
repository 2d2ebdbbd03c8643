// The camera follower (offset, the vertical creep while the player is outside
// the camera's trigger area, no move while the player is dead), parallax
// scenery and level transitions.
#include "platform/Log.h"
#include "platform/Time.h"
#include "player/PlayerCharacter.h"
#include "run/CameraFollow.h"
#include "run/LevelTransition.h"
#include "run/ParallaxingObject.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Quarn;
namespace E = Quarn::Engine;

namespace {

// A player on a kinematic body (moved by hand) carrying a trigger volume ahead of it, and
// the camera with a trigger area 3 units high around the player's place.
std::string cameraScene(float playerX, float playerY, const std::string& cameraFields = "") {
    // The camera stands 4 units right of the player, so the offset of -4 puts its trigger area
    // back over the player. cameraFields is pasted right behind the ymax value and so must be
    // empty or begin with a comma.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "CameraFollow", "ymin": -3, "ymax": 3)" + cameraFields + R"(},
                      {"type": "BoxCollider2D", "isTrigger": true, "size": [2, 3], "offset": [-4, 0]}]},
      {"name": "Player", "tag": "Player", "position": [)" + std::to_string(playerX) + ", " + std::to_string(playerY) + R"(, 0],
       "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [0.8, 1.5]},
                      {"type": "PlayerCharacter"}],
       "children": [{"name": "GroundCheck", "position": [0, -0.75, 0]},
                    {"name": "Carried", "position": [0, 5, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true}]}]}
    ]})";
}

// The camera's height in these scenes is 2 plus adjustment().y. With ymin -3 and ymax 3 it can
// therefore range from -1 to 5, which is where the expected heights below come from.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The time scale is static and may have been left at 0 by another test, which would stop
        // everything timed.
        E::Time::setTimeScale(1);
        w = std::make_unique<Quarn::Test::TestWorld>();
    }
    void load(float x, float y, const std::string& fields = "") {
        w->loadScene(cameraScene(x, y, fields));
        cam = w->component<CameraFollow>("Main Camera");
        player = w->find("Player");
    }
    E::Vec3 camPos() { return w->find("Main Camera")->position(); }

    std::unique_ptr<Quarn::Test::TestWorld> w;
    // Both point into the loaded scene and are set by load(); tests that build their own scene
    // must not use them.
    CameraFollow* cam = nullptr;
    E::SceneObject* player = nullptr;
};

TEST_F(CameraTest, StandsAtTheOffsetRightOfThePlayer) {
    // Set to another value first, so that the 60 read after loading proves the follower sets it.
    E::Time::setTargetFrameRate(30);
    load(100, 1);
    EXPECT_EQ(E::Time::targetFrameRate(), 60);
    EXPECT_EQ(CameraFollow::script.get(), cam);
    EXPECT_EQ(CameraFollow::position.get(), w->find("Main Camera"));
    w->frames(3);
    EXPECT_FALSE(cam->exited);
    // x is 100 + 4. The height is the resting 2, so the area spans y 0.5 to 3.5 around the player.
    EXPECT_EQ(camPos(), (E::Vec3{104, 2, -10}));
    player->setPosition({100.5f, 1.5f, 0}); // still inside the area
    w->frames(2);
    EXPECT_EQ(camPos(), (E::Vec3{104.5f, 2, -10})) << "the x follows, the height does not";
}

TEST_F(CameraTest, CreepsOneStepAFrameTowardsThePlayerUpToYmaxAndKeepsTheHeight) {
    load(0, 1);
    w->frames(3);
    player->setPosition({0, 20, 0}); // far above the area
    w->frames(2);
    ASSERT_TRUE(cam->exited);
    std::vector<float> heights;
    // From 0 to ymax 3 takes 3 / 0.5 = 6 steps, so eight readings cover the whole creep and its
    // stop.
    for (int i = 0; i < 8; ++i) {
        heights.push_back(camPos().y);
        w->frame();
    }
    // Steps of 0.5 a frame (per frame, not per second) until the offset reaches ymax 3.
    EXPECT_FLOAT_EQ(heights.back(), 5);
    // The small margin allows for float rounding only; a larger step means more than one step a
    // frame.
    for (std::size_t i = 1; i < heights.size(); ++i) EXPECT_LE(heights[i] - heights[i - 1], 0.5f + 1e-5f);
    EXPECT_FLOAT_EQ(cam->adjustment().y, 3);

    // The camera is at 5 now, so the area spans 3.5 to 6.5 and holds a player at 5, and at 4.5 as
    // well.
    player->setPosition({0, 5, 0}); // back inside the area
    w->frames(3);
    EXPECT_FALSE(cam->exited);
    EXPECT_FLOAT_EQ(camPos().y, 5);
    player->setPosition({0, 4.5f, 0});
    w->frames(5);
    EXPECT_FLOAT_EQ(camPos().y, 5) << "inside the area the height stays";
}

TEST_F(CameraTest, CreepsDownToYminForAPlayerBelow) {
    load(0, 1);
    w->frames(3);
    player->setPosition({0, -30, 0});
    // Six steps reach ymin; the remaining frames show that the creep stops there.
    w->frames(20);
    EXPECT_FLOAT_EQ(cam->adjustment().y, -3);
    EXPECT_FLOAT_EQ(camPos().y, -1);
}

TEST_F(CameraTest, VolumesThePlayerCarriesDoNotCountAsThePlayer) {
    load(0, 1);
    w->frames(3);
    // The carried trigger volume enters and leaves the area; the character stays inside.
    w->find("Carried")->setLocalPosition({0, 0, 0});
    w->frames(2);
    // If the volume's leaving counted as the player's, exited would be set here and the camera
    // would start to creep.
    w->find("Carried")->setLocalPosition({0, 5, 0});
    w->frames(2);
    EXPECT_FALSE(cam->exited);
    EXPECT_FLOAT_EQ(camPos().y, 2);
}

TEST_F(CameraTest, StandsStillWhileThePlayerIsDeadButTheOffsetKeepsAdjusting) {
    load(10, 1);
    w->frames(3);
    const E::Vec3 before = camPos();
    PlayerCharacter::isAlive = false;
    // Moved both sideways and out of the area: x shows that the camera holds still, the height
    // that the offset goes on changing.
    player->setPosition({30, 20, 0});
    w->frames(4);
    EXPECT_EQ(camPos(), before);
    EXPECT_GT(cam->adjustment().y, 0) << "the creep goes on";
    PlayerCharacter::isAlive = true;
    w->frame();
    // One frame after the revival the camera has caught up in a single jump, to 30 + 4.
    EXPECT_FLOAT_EQ(camPos().x, 34);
}

TEST_F(CameraTest, StandsStillOnceThePlayerIsGone) {
    load(10, 1);
    w->frames(3);
    const E::Vec3 before = camPos();
    E::destroy(player);
    w->frames(3);
    EXPECT_EQ(camPos(), before);
}

// --- parallax ---

TEST_F(CameraTest, ParallaxFactorFromDepthHalvesSizeAndOffset) {
    w->loadScene(R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "CameraFollow"}]},
      {"name": "Hill", "position": [30, 6, 10], "scale": [2, 4], "components": [{"type": "ParallaxingObject"}]},
      {"name": "Near", "position": [30, 6, 0], "components": [{"type": "ParallaxingObject"}]}]})");
    PlayerCharacter::trans.reset(); // no player: the camera stays put
    w->frame();
    auto* hill = w->component<ParallaxingObject>("Hill");
    // The factor is 10 over the depth between scenery and camera. Hill is 10 - (-10) = 20 away,
    // giving 0.5; Near is 10 away, giving 1.
    EXPECT_FLOAT_EQ(hill->parallaxingFactor, 0.5f);
    EXPECT_EQ(hill->absPosition, (E::Vec3{30, 6, 10}));
    EXPECT_EQ(w->find("Hill")->localScale(), (E::Vec3{1, 2, 1}));
    // The place is the camera's plus the factor times the distance from it: 0 + 30 * 0.5 = 15 and
    // 0 + 6 * 0.5 = 3. The depth goes to 0.
    EXPECT_EQ(w->find("Hill")->position(), (E::Vec3{15, 3, 0}));
    EXPECT_FLOAT_EQ(w->component<ParallaxingObject>("Near")->parallaxingFactor, 1);
    EXPECT_EQ(w->find("Near")->position(), (E::Vec3{30, 6, 0})) << "10 units behind: stays where it was placed";

    w->find("Main Camera")->setPosition({20, 2, -10});
    w->frame();
    // 20 + (30 - 20) * 0.5 = 25 and 2 + (6 - 2) * 0.5 = 4, reckoned from absPosition and not from
    // the place of the last frame.
    EXPECT_EQ(w->find("Hill")->position(), (E::Vec3{25, 4, 0})) << "drifts at half the camera's speed";
}

TEST_F(CameraTest, ParallaxSceneryNotBehindTheCameraStaysAndIsReported) {
    // Made before the scene, so that it also catches what is logged while loading.
    E::LogCapture log;
    w->loadScene(R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "CameraFollow"}]},
      {"name": "Flat", "position": [5, 1, -10], "components": [{"type": "ParallaxingObject"}]}]})");
    PlayerCharacter::trans.reset();
    w->frame();
    w->find("Main Camera")->setPosition({20, 2, -10});
    w->frame();
    EXPECT_EQ(w->find("Flat")->position(), (E::Vec3{5, 1, -10}));
    EXPECT_EQ(w->find("Flat")->localScale(), (E::Vec3{1, 1, 1}));
    // Flat has the camera's own depth, so no factor can be formed from the distance of 0. Two
    // frames ran, yet it is reported once.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("ParallaxingObject on Flat"), std::string::npos);
}

// --- level transitions ---

TEST_F(CameraTest, FirstPlayerEntryMovesTheHeightSmoothlyToTheMarker) {
    load(0, 3); // high enough to stay inside the area all along
    w->frame();
    E::SceneObject* gate = w->engine.activeScene().createObject("Gate");
    // Far from the player, so that no real contact sets the transition off; the test calls
    // onTriggerEnter itself.
    gate->setPosition({200, 0, 0});
    E::SceneObject* marker = w->engine.activeScene().createObject("Marker");
    marker->setPosition({0, 4, 0});
    auto* t = gate->addComponent<LevelTransition>();
    t->yOffset = marker;
    t->Time = 1;
    // Lets the new component start, which is when it finds the camera.
    w->frame();
    EXPECT_EQ(LevelTransition::Camera.get(), cam);

    auto* stranger = w->engine.activeScene().createObject("Stranger")->addComponent<E::BoxCollider2D>();
    stranger->object().setPosition({-300, 0, 0});
    t->onTriggerEnter(*stranger);
    EXPECT_FALSE(t->made());
    t->onTriggerEnter(*player->getComponent<E::Collider>());
    EXPECT_TRUE(t->made());

    // One second is 60 frames. The marker at 4 asks for an adjustment of 4 - 2 = 2, so half way it
    // is near 1; the bounds are wide because the curve is smooth and not a straight line.
    w->frames(31); // half way
    const float mid = cam->adjustment().y;
    EXPECT_GT(mid, 0.5f);
    EXPECT_LT(mid, 1.5f);
    w->frames(40);
    EXPECT_FLOAT_EQ(cam->adjustment().y, 2) << "the camera stands at the marker's height";
    EXPECT_FLOAT_EQ(camPos().y, 4);

    marker->setPosition({0, -2, 0});
    // Had this entry counted, the camera would be on its way down to the marker's new height.
    t->onTriggerEnter(*player->getComponent<E::Collider>()); // later entries do nothing
    w->frames(70);
    EXPECT_FLOAT_EQ(camPos().y, 4);
}

TEST_F(CameraTest, MakeTransitionKeepsWithinTheLimitsAndTheNewestWins) {
    load(0, 3);
    w->frame();
    cam->makeTransition({0, 40, 0}, 0.5f);
    // Started while the first is still under way. Its goal is 1 - 2 = -1, whereas the first,
    // clamped, would end at 3.
    cam->makeTransition({0, 1, 0}, 0.5f);
    w->frames(40);
    EXPECT_FLOAT_EQ(cam->adjustment().y, -1);
    // With a duration of 0 the camera must arrive at once, without a division by the time going
    // wrong: 40 - 2 = 38 is cut to 3.
    cam->makeTransition({0, 40, 0}, 0);
    w->frames(2);
    EXPECT_FLOAT_EQ(cam->adjustment().y, 3) << "clamped to ymax";
}

} // namespace
