/*
 * Makes the run components known to the registry and hands it one function that clears the state
 * they keep outside their objects. Registration ties a string to a class, and scene files depend
 * on that string, so it has to stay the same when a class is renamed. A new static added to one of
 * these classes needs its own line in the reset.
 */
#include "platform/Reflect.h"
#include "run/BackdropDrift.h"
#include "run/DistanceDisplay.h"
#include "run/FPSDisplay.h"
#include "run/InitScene.h"
#include "run/CameraFollow.h"
#include "run/LevelCard.h"
#include "run/LevelManager.h"
#include "run/LevelSelect.h"
#include "run/LevelTransition.h"
#include "run/ParallaxingObject.h"
#include "run/QuitGame.h"
#include "run/RunData.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerRunComponents() {
    Engine::Registry::add<LevelSelect>("LevelSelect");
    Engine::Registry::add<LevelCard>("LevelCard");
    Engine::Registry::add<InitScene>("InitScene");
    Engine::Registry::add<MenuButtons>("MenuButtons");
    Engine::Registry::add<FPSDisplay>("FPSDisplay");
    Engine::Registry::add<DistanceDisplay>("DistanceDisplay");
    Engine::Registry::add<DebugScript>("DebugScript");
    Engine::Registry::add<LevelManager>("LevelManager");
    Engine::Registry::add<CameraFollow>("CameraFollow");
    Engine::Registry::add<ParallaxingObject>("ParallaxingObject");
    Engine::Registry::add<LevelTransition>("LevelTransition");
    Engine::Registry::add<BackdropDrift>("BackdropDrift");
    Engine::Registry::add<QuitGame>("QuitGame");

    // The lambda captures nothing and touches only statics, so it does not depend on a live
    // component. Both panel flags go back to false because a leftover true would make the next
    // toggle hide a panel that is already closed.
    Engine::Registry::addReset([] {
        RunData::reset();
        LevelManager::instance.reset();
        CameraFollow::script.reset();
        CameraFollow::position.reset();
        LevelTransition::Camera.reset();
        InitScene::optionsflag = false;
        MenuButtons::optionsflag = false;
    });
}

} // namespace Quarn
