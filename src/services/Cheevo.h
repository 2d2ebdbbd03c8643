#pragma once
// Reports to the online game services: the run's kills as increments of the
// incremental achievements, and the achievement for a new high score (which
// is also posted to the level's leaderboard). On start it activates the
// client and signs the local user in.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Quarn {

class Cheevo : public Engine::Component {
public:
    /// Hands the run's kills by enemy identifier to the incremental achievements.
    static void ReportAchievementIncrements(const std::map<std::string, int>& killtally);
    /// Reports a new endless-mode high score of a level.
    static void ReportHighScore(const std::string& levelID, long long highscore);

    /// Level identifier to leaderboard identifier, in the order "Jungle", "Ocean", "Desert".
    static const std::vector<std::pair<std::string, std::string>>& LeaderboardIDs();

    void start() override;

    static void describe(Engine::ClassInfo<Cheevo>&) {}
};

} // namespace Quarn
