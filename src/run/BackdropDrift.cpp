/*
 * Moves its object along x by speed times the frame's duration.
 */
#include "run/BackdropDrift.h"

#include "platform/Time.h"

namespace Quarn {

void BackdropDrift::update() {
    Engine::Vec3 p = object().position();
    p.x += speed * Engine::Time::deltaTime();
    object().setPosition(p);
}

} // namespace Quarn
