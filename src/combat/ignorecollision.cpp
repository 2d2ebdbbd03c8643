/*
 * Switches off collision between two objects once, in start(), so colliders added to either one
 * later are not covered.
 */
#include "combat/ignorecollision.h"

#include "platform/physics/Physics.h"
#include "player/PlayerCharacter.h"

namespace Quarn {

using namespace Engine;

void ignorecollision::start() {
    // A target set in the data wins over the player's character.
    if (!ignore) ignore = PlayerCharacter::trans;
    const int layer = object().layer();
    if (layer != 9 && layer != 10) return;
    SceneObject* other = ignore.get();
    if (!other) return;
    for (Collider* a : other->getComponents<Collider>())
        for (Collider* b : object().getComponents<Collider>()) Physics2D::ignoreCollision(a, b, true);
}

} // namespace Quarn
