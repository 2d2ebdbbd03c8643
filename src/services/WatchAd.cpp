/*
 * Requests a rewarded video and turns its outcome into a reward. A click checks that the placement
 * is ready and hands the service a callback; the result arrives there later and ends in the static
 * handleResult, which works with or without a living button. Only a finished video pays out.
 */
#include "services/WatchAd.h"

#include "persistence/PersistantData.h"
#include "platform/Runtime.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"

namespace Quarn {

void WatchAd::describe(Engine::ClassInfo<WatchAd>& c) {
    c.field("player", &WatchAd::player)
        .field("uimanager", &WatchAd::uimanager)
        .op("OnClick", &WatchAd::OnClick)
        .op("ShowRewardedAd", &WatchAd::ShowRewardedAd);
}

void WatchAd::OnClick() { ShowRewardedAd(); }

void WatchAd::ShowRewardedAd() {
    auto& ads = Engine::AdService::current();
    if (!ads.isReady(kPlacement)) return;
    Engine::ShowOptions options;
    // The result comes after the video has closed; by then the scene may have changed and this
    // button may be gone with it, together with the player it names.
    options.resultCallback = [self = Engine::Handle<WatchAd>(this)](Engine::ShowResult result) {
        // With the button gone, null pointers select the powerup branch, so a finished video still
        // earns its reward.
        if (WatchAd* w = self.get()) w->HandleShowResult(result);
        else handleResult(result, nullptr, nullptr);
    };
    ads.show(kPlacement, std::move(options));
}

void WatchAd::HandleShowResult(Engine::ShowResult result) { handleResult(result, player.get(), uimanager.get()); }

void WatchAd::handleResult(Engine::ShowResult result, PlayerCharacter* player, LevelManager* uimanager) {
    switch (result) {
    case Engine::ShowResult::Failed:
        Engine::Log::write("The ad failed to be shown.");
        break;
    case Engine::ShowResult::Skipped:
        Engine::Log::write("The ad was skipped before reaching the end.");
        break;
    case Engine::ShowResult::Finished:
        // The scene name is tested first, so the tutorial grants powerups even when a player is
        // set.
        if (Engine::SceneManager::activeScene().name() == "Tutorial" || !player) {
            // The saturating add holds a count near the type's limit at that limit instead of
            // wrapping.
            PersistantData::setPowerUps(Engine::addSaturating(PersistantData::PowerUps(), 5));
            PersistantData::Save();
            break;
        }
        player->Respawn();
        if (uimanager) uimanager->respawn();
        else Engine::Log::write("something done broke");
        break;
    default:
        break;
    }
}

} // namespace Quarn
