#pragma once
// A button that shows a rewarded video and grants its reward once the video
// has been watched to the end: in a level, the run's respawn; on the menu (no
// player) and in the tutorial, five powerup units added to the saved progress.
#include "platform/Component.h"
#include "platform/Live.h"
#include "platform/Reflect.h"
#include "platform/services/AdService.h"

namespace Quarn {

class LevelManager;
class PlayerCharacter;

class WatchAd : public Engine::Component {
public:
    /// The player to respawn; left unset on the menu's button.
    Engine::Handle<PlayerCharacter> player;
    /// The level manager to tell about the respawn.
    Engine::Handle<LevelManager> uimanager;

    static constexpr const char* kPlacement = "rewardedVideo";

    /// The button's handler.
    void OnClick();
    /// Shows the placement if the service has it ready; otherwise nothing happens.
    void ShowRewardedAd();

    static void describe(Engine::ClassInfo<WatchAd>& c);

private:
    /// The result of the video, on the main thread after it has closed.
    void HandleShowResult(Engine::ShowResult result);
    /// The result's work with the player and level manager as they stand at that moment.
    static void handleResult(Engine::ShowResult result, PlayerCharacter* player, LevelManager* uimanager);
};

} // namespace Quarn
