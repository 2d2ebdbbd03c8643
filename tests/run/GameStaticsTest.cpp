// The game's statics all go back as at app start through the one reset that the game
// folders register beside their classes (what every test world does on the way in and
// out), so that no test passes or fails by the order the tests run in.
#include "bosses/Boss.h"
#include "combat/BaseEnemy.h"
#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantData.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterControl.h"
#include "player/ShotCollision.h"
#include "platform/Time.h"
#include "powerups/Bullettime.h"
#include "powerups/DoubleJump.h"
#include "run/CameraFollow.h"
#include "run/InitScene.h"
#include "run/LevelManager.h"
#include "run/LevelTransition.h"
#include "run/RunData.h"
#include "tests/support/GameState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Quarn {
namespace {

TEST(GameStatics, OneResetPutsEveryStaticBackAsAtAppStart) {
    // Live things for the handles to point at: the reset must empty the handles, not
    // leave them to the liveness test.
    PlayerCharacter player;
    PlayerCharacterControl control;
    LevelManager level;
    CameraFollow camera;
    Engine::SceneObject object("Thing");
    DoubleJump powerup;

    RunData::NewRun(true);
    PersistantData::instance = std::make_shared<PersistantData>();
    LeftHandedToggle::lefthanded = true;
    PlayerCharacter::player.reset(&player);
    PlayerCharacter::trans.reset(&object);
    PlayerCharacter::isAlive = true;
    ShotCollision::charControl.reset(&control);
    LevelManager::instance.reset(&level);
    CameraFollow::script.reset(&camera);
    CameraFollow::position.reset(&object);
    LevelTransition::Camera.reset(&camera);
    InitScene::optionsflag = true;
    MenuButtons::optionsflag = true;
    Boss::bossLoad.subscribe([](Boss*) {});
    BaseEnemy::deathEvent.subscribe([](std::string) {});
    Powerup::AllPowerups.push_back({"Jungle", &powerup});
    Powerup::AvailablePowerups.push_back(&powerup);
    // An effect running in a shared powerup object (it outlives scenes and runs).
    Quarn::registerAllComponents();
    Bullettime* slow = Engine::Assets::find<Bullettime>("Bullettime");
    ASSERT_NE(slow, nullptr);
    ASSERT_TRUE(slow->Activate({}));
    Engine::Time::setTimeScale(1);

    Quarn::Test::resetGameStatics();

    EXPECT_FALSE(RunData::HasRun());
    EXPECT_EQ(PersistantData::instance, nullptr);
    EXPECT_FALSE(LeftHandedToggle::lefthanded);
    EXPECT_EQ(PlayerCharacter::player.raw(), nullptr);
    EXPECT_EQ(PlayerCharacter::trans.raw(), nullptr);
    EXPECT_FALSE(PlayerCharacter::isAlive);
    EXPECT_EQ(ShotCollision::charControl.raw(), nullptr);
    EXPECT_EQ(LevelManager::instance.raw(), nullptr);
    EXPECT_EQ(CameraFollow::script.raw(), nullptr);
    EXPECT_EQ(CameraFollow::position.raw(), nullptr);
    EXPECT_EQ(LevelTransition::Camera.raw(), nullptr);
    EXPECT_FALSE(InitScene::optionsflag);
    EXPECT_FALSE(MenuButtons::optionsflag);
    EXPECT_EQ(Boss::bossLoad.subscriberCount(), 0u);
    EXPECT_EQ(BaseEnemy::deathEvent.subscriberCount(), 0u);
    EXPECT_TRUE(Powerup::AllPowerups.empty());
    EXPECT_TRUE(Powerup::AvailablePowerups.empty());
    EXPECT_FALSE(slow->effectRunning());
}

} // namespace
} // namespace Quarn
