/*
 * Freezes the game behind a health prompt once the runner is hurt, and handles the click that
 * dismisses whichever prompt is up. The completion flags link the two: fixedUpdate keeps showing
 * the health prompt until OnClick has set its flag.
 */
#include "tutorial/TutorialManager.h"

#include "platform/EventLog.h"
#include "platform/Time.h"
#include "player/PlayerCharacter.h"

namespace Quarn {

using Engine::Handle;
using Engine::SceneObject;

namespace {
// An object awaiting destruction can still be reached through its handle, so it is ruled out
// explicitly.
bool shown(const Handle<SceneObject>& prompt) {
    const SceneObject* o = prompt.get();
    return o && !o->destroyPending() && o->activeSelf();
}
} // namespace

void TutorialManager::fixedUpdate() {
    const PlayerCharacter* player = PlayerCharacter::player.get();
    if (!player || player->currentHealth >= 100 || HealthTutorialComplete) return;
    Engine::Time::setTimeScale(0);
    SceneObject* prompt = HealthTutorialText.get();
    if (!prompt) return;
    // Tested before activation, so repeated steps log one event per showing.
    if (!prompt->activeSelf()) Engine::EventLog::record("tutorial_prompt", {{"prompt", prompt->name}, {"end", false}});
    prompt->setActive(true);
}

bool TutorialManager::anyShown() const {
    return shown(JumpTutorialText) || shown(SlideTutorialText) || shown(ShootTutorialText) || shown(HealthTutorialText);
}

void TutorialManager::OnClick() {
    if (!anyShown()) return;
    // Flags are set before hiding, since shown() reads the active state. If jump and health are
    // both up, only jump is marked, and health returns while the runner is below 100.
    if (shown(JumpTutorialText)) JumpTutorialComplete = true;
    else if (shown(SlideTutorialText)) SlideTutorialComplete = true;
    else if (shown(ShootTutorialText)) ShootTutorialComplete = true;
    else HealthTutorialComplete = true;
    Engine::EventLog::record("tutorial_dismiss", {});
    for (auto* prompt : {&JumpTutorialText, &SlideTutorialText, &ShootTutorialText, &HealthTutorialText})
        if (SceneObject* o = prompt->get()) o->setActive(false);
    Engine::Time::setTimeScale(1);
}

} // namespace Quarn
