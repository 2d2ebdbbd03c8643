#include "bosses/PlasmaBall.h"

#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"

namespace Quarn {

void PlasmaBall::start() {
    // With no parent there is no controller to look up, and the ball never changes.
    if (Engine::SceneObject* parent = object().parent()) Anim = parent->getComponent<Engine::Animator>();
}

void PlasmaBall::onTriggerEnter(Engine::Collider& other) {
    if (!other.object().compareTag("Ground")) return;
    if (Engine::Animator* a = Anim.get()) a->setTrigger("Transform");
}

} // namespace Quarn
