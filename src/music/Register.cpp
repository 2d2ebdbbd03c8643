#include "music/MusicManager.h"
#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerMusicComponents() {
    Engine::Registry::add<MusicManager>("MusicManager");
}

} // namespace Quarn
