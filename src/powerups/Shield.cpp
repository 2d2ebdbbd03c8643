/*
 * Runs one shield at a time, guarded by isActive. Activate spawns it and keeps a handle; GUIEvent
 * draws its health and, once the object is gone, calls Cleanup, which lets Activate succeed again.
 */
#include "powerups/Shield.h"

#include "platform/EventLog.h"
#include "platform/Runtime.h"
#include "player/PlayerCharacter.h"
#include "powerups/ShieldObject.h"

namespace Quarn {

using namespace Engine;

bool Shield::Activate(Vec3) {
    if (isActive) return false;
    PlayerCharacter* player = PlayerCharacter::player.get();
    // Nothing to stand in front of, or nothing to raise: nothing starts and nothing is spent.
    if (!player || !TheShieldPrefab) return false;
    SceneObject* clone = instantiate(TheShieldPrefab);
    if (!clone) return false;
    isActive = true;
    TheShield = clone->getComponent<ShieldObject>();
    SceneObject& runner = player->object();
    clone->setParent(&runner, true);
    clone->setPosition(runner.position() + kAhead);
    return true;
}

void Shield::Cleanup() {
    // Recorded only while active, so a repeated Cleanup logs no second end.
    if (isActive) EventLog::record("powerup_end", {{"name", Name()}});
    isActive = false;
}

void Shield::GUIEvent() {
    if (!isActive) return;
    ShieldObject* s = TheShield.get();
    if (s && !s->object().destroyPending()) {
        // The casts keep the fraction: 15 of 30 gives 0.5, where integer division would give 0.
        const float fraction = s->maxhealth > 0 ? static_cast<float>(s->currenthealth) / static_cast<float>(s->maxhealth) : 0.0f;
        DrawBar(UIBacking, UIDuration, fraction);
        return;
    }
    Cleanup();
}

void Shield::resetRunState() {
    isActive = false;
    TheShield.reset();
}

} // namespace Quarn
