// The kill report, the high-score report and the screen buttons, against the
// recording double of the game-services client.
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/services/RecordingGameServices.h"
#include "services/Cheevo.h"
#include "services/ProjectQuarn.h"
#include "services/ShowAchievements.h"
#include "services/ShowLeaderboard.h"
#include "tests/services/ServicesWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace Quarn {
namespace {

using Engine::RecordingGameServices;
using Op = RecordingGameServices::Op;

// Holds one recorded increment as an id and a step count, so calls can be compared by value with a
// written list. The tests create a RecordingGameServices, call Cheevo and then read rec.calls. The
// recorder is never passed to Cheevo, so it must be constructed before the call it is meant to
// catch. Call order is part of what is checked, along with ids and amounts.
struct Increment {
    std::string id;
    long long steps;
    // Compares both members; EXPECT_EQ on two vectors of Increment needs it.
    bool operator==(const Increment&) const = default;
};
// GoogleTest prints vector elements through this operator, so a mismatch reads as an id followed
// by " +3" instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Increment& i) { return o << i.id << " +" << i.steps; }

// Keeps the order of the calls but drops other kinds of call, so a list built here cannot reveal
// an extra score or progress report. Tests that care also check the size of rec.calls.
std::vector<Increment> incrementsOf(const RecordingGameServices& rec) {
    std::vector<Increment> out;
    for (const auto& c : rec.callsOf(Op::Increment)) out.push_back({c.id, c.amount});
    return out;
}

// The tally is a map and therefore sorted by key, while expected is a vector, so a case can state
// an order that differs from the key order.
struct TallyCase {
    const char* name;
    std::map<std::string, int> tally;
    std::vector<Increment> expected;
};

TEST(CheevoKillReport, SendsTwoIncrementsPerPresentKindInTableOrder) {
    // A kind that is present yields two increments with the same count: RoboJack 3 and Drone 2
    // give 3, 3, 2, 2. Presence is decided by the exact key, not by the count, so "DRONE" sends
    // nothing while a Soldier Bot count of 0 still sends two calls.
    const std::vector<TallyCase> cases = {
        {"RoboJack and Drone",
         {{"RoboJack", 3}, {"Drone", 2}},
         {{ProjectQuarn::achievement_cut_them_down, 3},
          {ProjectQuarn::achievement_clear_cutting, 3},
          {ProjectQuarn::achievement_charge, 2},
          {ProjectQuarn::achievement_rush, 2}}},
        {"Antlion without Drone", {{"Antlion", 4}}, {{ProjectQuarn::achievement_digging, 4}, {ProjectQuarn::achievement_holed, 4}}},
        {"Drone without Antlion", {{"Drone", 1}}, {{ProjectQuarn::achievement_charge, 1}, {ProjectQuarn::achievement_rush, 1}}},
        {"empty tally", {}, {}},
        {"case differs", {{"robojack", 3}, {"DRONE", 2}, {"Soldier bot", 1}}, {}},
        {"unknown kinds ignored", {{"Boss", 9}, {"Heavy", 1}}, {{ProjectQuarn::achievement_hotel_down, 1}, {ProjectQuarn::achievement_insuppressible, 1}}},
        {"zero count still sends both", {{"Soldier Bot", 0}}, {{ProjectQuarn::achievement_tango_down, 0}, {ProjectQuarn::achievement_unstoppable, 0}}},
        // The map sorts "Antlion" and "Canon" before "RoboJack"; the table's order wins.
        {"table order, not key order",
         {{"Antlion", 1}, {"Canon", 2}, {"RoboJack", 3}, {"Bulldozer", 4}},
         {{ProjectQuarn::achievement_cut_them_down, 3},
          {ProjectQuarn::achievement_clear_cutting, 3},
          {ProjectQuarn::achievement_pusher, 4},
          {ProjectQuarn::achievement_shover, 4},
          {ProjectQuarn::achievement_alert, 2},
          {ProjectQuarn::achievement_battlestations, 2},
          {ProjectQuarn::achievement_digging, 1},
          {ProjectQuarn::achievement_holed, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps earlier calls out of both the list and the total.
        RecordingGameServices rec;
        Cheevo::ReportAchievementIncrements(c.tally);
        EXPECT_EQ(incrementsOf(rec), c.expected);
        // With the increments already matched, an equal total means that no other kind of call was
        // made.
        EXPECT_EQ(rec.calls.size(), c.expected.size()) << "only increments are sent";
        rec.answerAll(true); // the callbacks given ignore their answer
    }
}

TEST(CheevoKillReport, EveryKindFeedsItsOwnPair) {
    RecordingGameServices rec;
    // The counts 1 to 9 all differ, so a pair wired to the wrong kind shows up as a wrong number:
    // Antlion's 8 must land on digging and holed and nowhere else.
    Cheevo::ReportAchievementIncrements({{"RoboJack", 1}, {"Soldier Bot", 2}, {"Flamethrower", 3}, {"Heavy", 4}, {"Forklift", 5},
                                         {"Bulldozer", 6}, {"Canon", 7}, {"Antlion", 8}, {"Drone", 9}});
    const std::vector<Increment> expected = {
        {ProjectQuarn::achievement_cut_them_down, 1}, {ProjectQuarn::achievement_clear_cutting, 1},
        {ProjectQuarn::achievement_tango_down, 2},    {ProjectQuarn::achievement_unstoppable, 2},
        {ProjectQuarn::achievement_blazing, 3},       {ProjectQuarn::achievement_scorched, 3},
        {ProjectQuarn::achievement_hotel_down, 4},    {ProjectQuarn::achievement_insuppressible, 4},
        {ProjectQuarn::achievement_do_you_even_lift, 5}, {ProjectQuarn::achievement_sick_gains_bro, 5},
        {ProjectQuarn::achievement_pusher, 6},        {ProjectQuarn::achievement_shover, 6},
        {ProjectQuarn::achievement_alert, 7},         {ProjectQuarn::achievement_battlestations, 7},
        {ProjectQuarn::achievement_digging, 8},       {ProjectQuarn::achievement_holed, 8},
        {ProjectQuarn::achievement_charge, 9},        {ProjectQuarn::achievement_rush, 9},
    };
    EXPECT_EQ(incrementsOf(rec), expected);
}

TEST(CheevoHighScore, ReportsTheAchievementThenPostsToTheLevelsLeaderboard) {
    struct Case {
        const char* level;
        const char* board; // nullptr: no leaderboard for this level
    };
    // Level names match exactly: "jungle" has no board although "Jungle" does. A level without a
    // board still reports the achievement.
    for (const Case& c : {Case{"Jungle", ProjectQuarn::leaderboard_jungle}, Case{"Desert", ProjectQuarn::leaderboard_desert},
                          Case{"Ocean", ProjectQuarn::leaderboard_ocean}, Case{"Tutorial", nullptr}, Case{"jungle", nullptr}}) {
        SCOPED_TRACE(c.level);
        RecordingGameServices rec;
        Cheevo::ReportHighScore(c.level, 1234);
        // ASSERT stops the test here, because calls[0] would be out of range if nothing had been
        // recorded.
        ASSERT_GE(rec.calls.size(), 1u);
        // A progress call carries its percentage in the last field and leaves the amount at 0; a
        // score call does the reverse, with 1234 in the amount.
        EXPECT_EQ(rec.calls[0], (RecordingGameServices::Call{Op::Progress, ProjectQuarn::achievement_post_a_high_score, 0, 100.0}));
        if (c.board) {
            ASSERT_EQ(rec.calls.size(), 2u);
            EXPECT_EQ(rec.calls[1], (RecordingGameServices::Call{Op::Score, c.board, 1234, 0}));
        } else {
            EXPECT_EQ(rec.calls.size(), 1u);
        }
    }
}

// The pairs are checked by index, with Ocean before Desert, so sorting the table by level name
// would fail here.
TEST(CheevoHighScore, LeaderboardTableIsInItsOrder) {
    const auto& ids = Cheevo::LeaderboardIDs();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], (std::pair<std::string, std::string>{"Jungle", ProjectQuarn::leaderboard_jungle}));
    EXPECT_EQ(ids[1], (std::pair<std::string, std::string>{"Ocean", ProjectQuarn::leaderboard_ocean}));
    EXPECT_EQ(ids[2], (std::pair<std::string, std::string>{"Desert", ProjectQuarn::leaderboard_desert}));
}

TEST(CheevoComponent, StartActivatesThenSignsInAndButtonsOpenTheScreens) {
    ::Quarn::Test::ServicesWorld sw;
    // Must exist before the first frame, since that is when the Cheevo component makes its
    // activation and sign-in calls.
    RecordingGameServices rec;
    sw.world.loadScene(R"({"objects": [
        {"name": "Services", "components": [{"type": "Cheevo"}]},
        {"name": "AchievementsButton", "components": [{"type": "ShowAchievements"}]},
        {"name": "LeaderboardButton", "components": [{"type": "ShowLeaderboard"}]}]})");
    sw.world.frame();
    ASSERT_EQ(rec.calls.size(), 2u);
    // Activation has to come first: the local client answers false to a sign-in made without it.
    EXPECT_EQ(rec.calls[0].op, Op::Activate);
    EXPECT_EQ(rec.calls[1].op, Op::SignIn);
    rec.answerAll(false); // the sign-in's callback ignores the answer

    // The handler is invoked by its string name, so this also pins the name "OnClick" on both
    // components.
    ASSERT_TRUE(sw.world.component<ShowAchievements>("AchievementsButton")->callOperation("OnClick"));
    ASSERT_TRUE(sw.world.component<ShowLeaderboard>("LeaderboardButton")->callOperation("OnClick"));
    // The two calls from the first frame are still in the list, so the screen calls sit at indexes
    // 2 and 3.
    ASSERT_EQ(rec.calls.size(), 4u);
    EXPECT_EQ(rec.calls[2].op, Op::ShowAchievements);
    EXPECT_EQ(rec.calls[3].op, Op::ShowLeaderboard);
}

// The identifiers are the service's configuration: every constant must name an
// entry of the local service's catalogue, and every kill achievement must have a total.
TEST(ProjectQuarnCatalogue, EveryIdentifierIsConfigured) {
    // Reads the catalogue from the real asset folder, so editing that file can break this test
    // without a code change.
    const Engine::Data d = Engine::Data::loadJsonFile(Engine::Files::assetDir() + "/services/achievements.json");
    std::map<std::string, long long> steps;
    // An entry without "steps" is stored as 0. The loops below depend on this: above 0 means
    // incremental, exactly 0 means one-off.
    for (const auto& a : d.find("achievements")->items()) steps[a.find("id")->asString()] = a.has("steps") ? a.find("steps")->asInt() : 0;
    std::set<std::string> boards;
    for (const auto& b : d.find("leaderboards")->items()) boards.insert(b.find("id")->asString());

    // These two lists are kept by hand. A new achievement must be added to one of them as well as
    // to the catalogue, or the size check at the end fails.
    const std::vector<std::string> incremental = {
        ProjectQuarn::achievement_cut_them_down, ProjectQuarn::achievement_clear_cutting, ProjectQuarn::achievement_tango_down,
        ProjectQuarn::achievement_unstoppable, ProjectQuarn::achievement_blazing, ProjectQuarn::achievement_scorched,
        ProjectQuarn::achievement_hotel_down, ProjectQuarn::achievement_insuppressible, ProjectQuarn::achievement_do_you_even_lift,
        ProjectQuarn::achievement_sick_gains_bro, ProjectQuarn::achievement_pusher, ProjectQuarn::achievement_shover,
        ProjectQuarn::achievement_alert, ProjectQuarn::achievement_battlestations, ProjectQuarn::achievement_digging,
        ProjectQuarn::achievement_holed, ProjectQuarn::achievement_charge, ProjectQuarn::achievement_rush};
    const std::vector<std::string> oneOff = {ProjectQuarn::achievement_post_a_high_score, ProjectQuarn::achievement_completed_tutorial,
                                             ProjectQuarn::achievement_arachnophobia, ProjectQuarn::achievement_xerophobia,
                                             ProjectQuarn::achievement_hydrophobia};
    for (const auto& id : incremental) {
        // Checked before steps[id] is read, because operator[] would insert a missing id with 0
        // and hide that it is absent.
        ASSERT_TRUE(steps.count(id)) << id;
        EXPECT_GT(steps[id], 0) << id << " needs a step total";
    }
    for (const auto& id : oneOff) {
        ASSERT_TRUE(steps.count(id)) << id;
        EXPECT_EQ(steps[id], 0) << id << " is a one-off";
    }
    // The ids were all found above, so equal sizes (18 incremental plus 5 one-off, 23 in total)
    // mean the catalogue has no entry that these lists lack.
    EXPECT_EQ(steps.size(), incremental.size() + oneOff.size());
    // Comparing whole sets catches a missing board and an extra one alike.
    EXPECT_EQ(boards, (std::set<std::string>{ProjectQuarn::leaderboard_jungle, ProjectQuarn::leaderboard_desert,
                                             ProjectQuarn::leaderboard_ocean}));
}

} // namespace
} // namespace Quarn
