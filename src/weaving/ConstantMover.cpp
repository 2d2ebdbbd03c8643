/*
 * Reapplies the velocity on every physics step; the z part counts only without a body, when the
 * transform moves.
 */
#include "weaving/ConstantMover.h"

#include "platform/Time.h"
#include "platform/physics/Physics.h"

namespace Quarn {

void ConstantMover::fixedUpdate() {
    if (auto* body = getComponent<Engine::Rigidbody2D>()) {
        body->setVelocity(velocity.xy());
        return;
    }
    object().setPosition(object().position() + velocity * Engine::Time::deltaTime());
}

} // namespace Quarn
