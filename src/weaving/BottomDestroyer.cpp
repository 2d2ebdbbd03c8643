/*
 * Damages whatever has a damage receiver, leaving its fate to ApplyDamage, and destroys any other
 * object that enters.
 */
#include "weaving/BottomDestroyer.h"

#include "combat/Damage.h"
#include "platform/physics/Physics.h"

namespace Quarn {

void BottomDestroyer::onTriggerEnter(Engine::Collider& other) {
    Engine::SceneObject& o = other.object();
    if (IDamageable<float>* receiver = Damage::receiverOn(o)) {
        receiver->ApplyDamage(damage, "Bottom Destroyer");
    } else {
        Engine::destroy(&o);
    }
}

} // namespace Quarn
