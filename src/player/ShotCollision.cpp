#include "player/ShotCollision.h"

#include "platform/physics/Physics.h"
#include "platform/gfx/Effects.h"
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
        // A shot that lands on the ground or scenery throws sparks (the catcher out of view does not).
        if (sparks) Effects::play("shotSpark", o.position().xy());
        if (PlayerCharacterControl* control = charControl.get()) control->RecycleShot(&o);
        // Only the position changes: the shot stays active and keeps its velocity.
        o.setPosition(PlayerCharacterControl::kParked);
    } else if (o.compareTag("EnemyShot")) {
        if (sparks) Effects::play("enemyShotSpark", o.position().xy());
        destroy(&o);
    }
}

} // namespace Quarn
