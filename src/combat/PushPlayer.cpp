#include "combat/PushPlayer.h"

#include "platform/physics/Physics.h"
#include "player/PlayerCharacter.h"

namespace Quarn {

using namespace Engine;

void PushPlayer::start() { player = PlayerCharacter::player; }

void PushPlayer::onTriggerEnter(Collider& other) {
    if (triggered || !other.object().compareTag("Player")) return;
    // A player made after this component started is taken now.
    if (!player) player = PlayerCharacter::player;
    if (PlayerCharacter* p = player.get()) p->push = true;
    triggered = true;
}

} // namespace Quarn
