/*
 * Translates game identifiers into service identifiers through two fixed tables and sends the
 * results to the current game services. Kill tallies go through the enemy table, high scores
 * through the leaderboard table. The calls pass a callback that drops the outcome, so a failed
 * report is neither retried nor logged here.
 */
#include "services/Cheevo.h"

#include "platform/services/GameServices.h"
#include "services/ProjectQuarn.h"

namespace Quarn {
namespace {

/// Each enemy kind feeds two incremental achievements, in this order.
struct KillRow {
    // Looked up as a key in the kill tally, so it must match the registered enemy identifier
    // exactly, including capitals and spaces.
    const char* enemy;
    const char* first;
    const char* second;
};
constexpr KillRow kKillRows[] = {
    {"RoboJack", ProjectQuarn::achievement_cut_them_down, ProjectQuarn::achievement_clear_cutting},
    {"Soldier Bot", ProjectQuarn::achievement_tango_down, ProjectQuarn::achievement_unstoppable},
    {"Flamethrower", ProjectQuarn::achievement_blazing, ProjectQuarn::achievement_scorched},
    {"Heavy", ProjectQuarn::achievement_hotel_down, ProjectQuarn::achievement_insuppressible},
    {"Forklift", ProjectQuarn::achievement_do_you_even_lift, ProjectQuarn::achievement_sick_gains_bro},
    {"Bulldozer", ProjectQuarn::achievement_pusher, ProjectQuarn::achievement_shover},
    {"Canon", ProjectQuarn::achievement_alert, ProjectQuarn::achievement_battlestations},
    {"Antlion", ProjectQuarn::achievement_digging, ProjectQuarn::achievement_holed},
    {"Drone", ProjectQuarn::achievement_charge, ProjectQuarn::achievement_rush},
};

// Serves wherever the services want a completion callback but the result changes nothing here.
void ignore(bool) {}

} // namespace

void Cheevo::start() {
    auto& services = Engine::GameServices::current();
    services.activate();
    services.authenticate(ignore);
}

void Cheevo::ReportAchievementIncrements(const std::map<std::string, int>& killtally) {
    auto& services = Engine::GameServices::current();
    for (const KillRow& row : kKillRows) {
        // The tally holds only registered enemies, and at() throws on a missing key, so absent
        // ones are skipped first.
        if (!killtally.count(row.enemy)) continue;
        // Both achievements get the full count: a tally of 3 for "Drone" adds 3 to each of its
        // two.
        services.incrementAchievement(row.first, killtally.at(row.enemy), ignore);
        services.incrementAchievement(row.second, killtally.at(row.enemy), ignore);
    }
}

void Cheevo::ReportHighScore(const std::string& levelID, long long highscore) {
    auto& services = Engine::GameServices::current();
    // Reported for whatever level is passed in, while the score below is posted only if the level
    // has a row in LeaderboardIDs().
    services.reportProgress(ProjectQuarn::achievement_post_a_high_score, 100.0, ignore);
    // The new best also goes to the level's leaderboard, so that its screen shows it.
    for (const auto& [level, board] : LeaderboardIDs())
        if (level == levelID) services.reportScore(board, highscore, ignore);
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// returned reference.
const std::vector<std::pair<std::string, std::string>>& Cheevo::LeaderboardIDs() {
    static const std::vector<std::pair<std::string, std::string>> ids = {
        {"Jungle", ProjectQuarn::leaderboard_jungle},
        {"Ocean", ProjectQuarn::leaderboard_ocean},
        {"Desert", ProjectQuarn::leaderboard_desert},
    };
    return ids;
}

} // namespace Quarn
