#include "platform/Reflect.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterControl.h"
#include "player/ShotCollision.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerPlayerComponents() {
    Engine::Registry::add<PlayerCharacter>("PlayerCharacter");
    Engine::Registry::add<PlayerCharacterControl>("PlayerCharacterControl");
    Engine::Registry::add<ShotCollision>("ShotCollision");
}

} // namespace Quarn
