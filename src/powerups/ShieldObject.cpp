#include "powerups/ShieldObject.h"

#include "combat/Damage.h"
#include "platform/EventLog.h"
#include "platform/Math.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cstdint>

namespace Quarn {

using namespace Engine;

void ShieldObject::awake() { currenthealth = maxhealth; }

void ShieldObject::start() { currenthealth = maxhealth; }

void ShieldObject::onTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    if (!o.compareTag("EnemyShot") || o.destroyPending()) return;
    // The shot hits the shield as it is stopped: its own notification of this contact may come
    // after this one, and a shot on its way out is told nothing more.
    if (Damage* d = o.getComponent<Damage>())
        if (Collider* mine = object().getComponent<Collider>()) d->onTriggerEnter(*mine);
    destroy(&o);
    EventLog::record("shield_block", {{"health", static_cast<std::int64_t>(currenthealth)}});
}

void ShieldObject::ApplyDamage(float damage, const std::string& source) {
    const std::int32_t d = truncToInt(damage);
    if (d >= 100 || source == "Shot") return;
    const std::int64_t left = static_cast<std::int64_t>(currenthealth) - d;
    currenthealth = static_cast<int>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
    if (currenthealth <= 0) destroy(&object());
}

} // namespace Quarn
