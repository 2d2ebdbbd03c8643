#include "platform/Reflect.h"
#include "services/Cheevo.h"
#include "services/ShowAchievements.h"
#include "services/ShowLeaderboard.h"
#include "services/WatchAd.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerServicesComponents() {
    Engine::Registry::add<Cheevo>("Cheevo");
    Engine::Registry::add<ShowAchievements>("ShowAchievements");
    Engine::Registry::add<ShowLeaderboard>("ShowLeaderboard");
    Engine::Registry::add<WatchAd>("WatchAd");
}

} // namespace Quarn
