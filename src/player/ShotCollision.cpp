#include "player/ShotCollision.h"

#include "platform/physics/Physics.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterControl.h"

namespace Quarn {

using namespace Engine;

void ShotCollision::start() {
    if (charControl) return;
    if (PlayerCharacter* p = PlayerCharacter::player.get())
        charControl = p->object().getComponent<PlayerCharacterControl>();
}

void ShotCollision::onTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    if (o.compareTag("Shot")) {
        if (PlayerCharacterControl* control = charControl.get()) control->RecycleShot(&o);
        // Only the position changes: the shot stays active and keeps its velocity.
        o.setPosition(PlayerCharacterControl::kParked);
    } else if (o.compareTag("EnemyShot")) {
        destroy(&o);
    }
}

} // namespace Quarn
