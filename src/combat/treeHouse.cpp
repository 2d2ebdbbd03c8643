/*
 * Hides the cutaway when a collider tagged "Player" enters; a missing wall is ignored.
 */
#include "combat/treeHouse.h"

#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void treeHouse::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (SceneObject* wall = cutaway.get()) wall->setActive(false);
}

} // namespace Quarn
