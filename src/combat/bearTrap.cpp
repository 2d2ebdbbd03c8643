/*
 * Sets the animator's "Triggered" trigger whenever a collider tagged "Player" enters; without an
 * animator nothing happens.
 */
#include "combat/bearTrap.h"

#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void bearTrap::start() { Anim = object().getComponent<Animator>(); }

void bearTrap::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (Animator* a = Anim.get()) a->setTrigger("Triggered");
}

} // namespace Quarn
