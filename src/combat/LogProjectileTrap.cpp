/*
 * Draws the launch values at random on start and puts release() into stage slot 0, which the
 * inherited stage rule runs when the first range indicator enters.
 */
#include "combat/LogProjectileTrap.h"

#include "platform/Random.h"
#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void LogProjectileTrap::start() {
    body = object().getComponent<Rigidbody2D>();
    RangeIndicators[0] = [this] { release(); };
    logspeed = Random::range(6.0f, 8.0f);
    logforce = Random::range(500.0f, 600.0f);
    logtorque = Random::range(25.0f, 50.0f);
}

void LogProjectileTrap::release() {
    Rigidbody2D* b = body.get();
    if (!b) return;
    b->setConstraints(Constraints::none());
    // Negated to launch against the right direction: a drawn speed of 7 with right at (1, 0) gives
    // (-7, 0).
    b->setVelocity(object().right().xy() * -logspeed);
    // Forces, not impulses: they act during the next physics step.
    b->addForce({0, logforce});
    b->addTorque(logtorque);
    b->wakeUp();
}

} // namespace Quarn
