#include "platform/Reflect.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterControl.h"
#include "player/ShotCollision.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerPlayerComponents() {
    Engine::Registry::add<PlayerCharacter>("PlayerCharacter");
    Engine::Registry::add<PlayerCharacterControl>("PlayerCharacterControl");
    Engine::Registry::add<ShotCollision>("ShotCollision");

    Engine::Registry::addReset([] {
        PlayerCharacter::player.reset();
        PlayerCharacter::trans.reset();
        PlayerCharacter::isAlive = false;
        ShotCollision::charControl.reset();
    });
}

} // namespace Quarn
