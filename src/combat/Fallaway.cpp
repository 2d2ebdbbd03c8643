/*
 * Turns the player's touch into a fall by replacing the body's constraints.
 */
#include "combat/Fallaway.h"

#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void Fallaway::describe(ClassInfo<Fallaway>& c) { c.field("rbody", &Fallaway::rbody); }

void Fallaway::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (Rigidbody2D* b = rbody.get()) {
        Constraints c;
        c.freezeRotation = true;
        b->setConstraints(c);
        // A sleeping body could hang in place despite its new constraints.
        b->wakeUp();
    }
}

} // namespace Quarn
