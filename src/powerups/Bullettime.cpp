#include "powerups/Bullettime.h"

#include "platform/EventLog.h"
#include "platform/Time.h"

namespace Quarn {

using namespace Engine;

bool Bullettime::Activate(Vec3) {
    if (isActive) return false;
    isActive = true;
    Time::setTimeScale(effectwarp);
    starttime = Time::time();
    return true;
}

void Bullettime::Cleanup() {
    if (isActive) EventLog::record("powerup_end", {{"name", Name()}});
    isActive = false;
    // The effect's state outlives its scene: an effect found over while the game is paused,
    // or in a later level still waiting for its first tap, must leave it frozen.
    if (Time::timeScale() > 0) Time::setTimeScale(1);
}

void Bullettime::GUIEvent() {
    if (!isActive) return;
    const float t = Time::time();
    if (t <= starttime + effectduration) {
        DrawBar(UIBacking, UIDuration, (t - starttime) / effectduration);
        return;
    }
    Cleanup();
}

void Bullettime::resetRunState() {
    isActive = false;
    starttime = 0;
}

} // namespace Quarn
