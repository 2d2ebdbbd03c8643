/*
 * Starts a camera transition at most once per trigger object, finding the camera through a handle
 * that the triggers share.
 */
#include "run/LevelTransition.h"

#include "platform/physics/Physics.h"
#include "run/CameraFollow.h"

namespace Quarn {

using namespace Engine;

void LevelTransition::findCamera() {
    if (Camera) return;
    if (SceneObject* o = findObject("Main Camera")) Camera = o->getComponent<CameraFollow>();
}

void LevelTransition::start() { findCamera(); }

void LevelTransition::onTriggerEnter(Collider& other) {
    if (madeTransition || !other.object().compareTag("Player")) return;
    // Kept per object and not cleared again, so walking back through the trigger does not move the
    // camera a second time.
    madeTransition = true;
    findCamera(); // the camera may have been made after this trigger started
    CameraFollow* cam = Camera.get();
    SceneObject* marker = yOffset.get();
    if (cam && marker) cam->makeTransition(marker->position(), Time);
}

} // namespace Quarn
