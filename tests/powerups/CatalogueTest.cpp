// The catalogue check: what unlocks with which boss, in which order, once.
#include "powerups/PowerupCheck.h"
#include "tests/powerups/PowerupFixture.h"

namespace Quarn {
namespace {

namespace QT = Quarn::Test;
using QT::PowerupTest;

std::string checkJson(const std::string& pairs, const std::string& name = "Check") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "PowerupCheck", "AllPowerups": [)" + pairs + "]}]}";
}

const std::string kCatalogue = R"({"levelID": "Jungle", "powerup": "Shield"},
                                  {"levelID": "Desert", "powerup": "Bullettime"},
                                  {"levelID": "Ocean", "powerup": "DoubleJump"})";

class CatalogueTest : public PowerupTest {};

TEST_F(CatalogueTest, TheBeatenBossesPowerupsJoinInCatalogueOrder) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> beaten;
        std::vector<Powerup*> expected;
    };
    const Case cases[] = {
        {"no boss beaten", {}, {}},
        {"the Jungle's", {"Jungle"}, {&QT::shield()}},
        {"the Ocean's", {"Ocean"}, {&QT::doubleJump()}},
        {"all three, beaten out of catalogue order", {"Ocean", "Jungle", "Desert"},
         {&QT::shield(), &QT::bullettime(), &QT::doubleJump()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PersistantData::reset();
        std::filesystem::remove(PersistantData::gameDataFile());
        PersistantData::Load();
        Powerup::AvailablePowerups.clear();
        for (const char* l : c.beaten) PersistantData::DefeatBoss(l);
        load(checkJson(kCatalogue));
        EXPECT_EQ(Powerup::AvailablePowerups, c.expected);
    }
}

TEST_F(CatalogueTest, ALevelTheSaveDataDoesNotKnowNeverUnlocks) {
    beat({"Jungle", "Desert", "Ocean"});
    load(checkJson(R"({"levelID": "Tutorial", "powerup": "Shield"}, {"levelID": "Swamp", "powerup": "Bullettime"})"));
    EXPECT_TRUE(Powerup::AvailablePowerups.empty());
}

TEST_F(CatalogueTest, ARepeatedStartAddsNothingTwiceAndADefeatCountsFromTheNextStart) {
    beat({"Jungle"});
    load(checkJson(kCatalogue));
    ASSERT_EQ(Powerup::AvailablePowerups, std::vector<Powerup*>{&QT::shield()});

    // The defeat itself changes nothing; the next visit to the menu adds the new one only.
    PersistantData::DefeatBoss("Desert");
    EXPECT_EQ(Powerup::AvailablePowerups.size(), 1u);
    load(checkJson(kCatalogue));
    load(checkJson(kCatalogue));
    EXPECT_EQ(Powerup::AvailablePowerups, (std::vector<Powerup*>{&QT::shield(), &QT::bullettime()}));
}

TEST_F(CatalogueTest, TheFirstCatalogueToWakeIsKept) {
    load(checkJson(R"({"levelID": "Jungle", "powerup": "Shield"})") + "," +
         checkJson(R"({"levelID": "Jungle", "powerup": "DoubleJump"})", "Second"));
    ASSERT_EQ(Powerup::AllPowerups.size(), 1u);
    EXPECT_EQ(Powerup::AllPowerups[0].powerup, &QT::shield());
    load(checkJson(kCatalogue));
    EXPECT_EQ(Powerup::AllPowerups.size(), 1u);
}

// The game's own catalogue (which the menu and a level started directly both use) pairs each
// level with the powerup its boss hands to the unlock scene.
TEST_F(CatalogueTest, TheShippedCatalogueRunsWithoutTheMenu) {
    beat({"Jungle", "Desert", "Ocean"});
    ASSERT_TRUE(PowerupCheck::RunCatalogue());
    ASSERT_EQ(Powerup::AllPowerups.size(), 3u);
    const std::pair<const char*, Powerup*> expected[] = {
        {"Jungle", &QT::shield()}, {"Desert", &QT::bullettime()}, {"Ocean", &QT::doubleJump()}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Powerup::AllPowerups[i].levelID, expected[i].first);
        EXPECT_EQ(Powerup::AllPowerups[i].powerup, expected[i].second);
    }
    EXPECT_EQ(Powerup::AvailablePowerups.size(), 3u);
    EXPECT_TRUE(PowerupCheck::RunCatalogue());
    EXPECT_EQ(Powerup::AvailablePowerups.size(), 3u);
    EXPECT_FALSE(PowerupCheck::RunCatalogue("NoSuchCatalogue"));
}

} // namespace
} // namespace Quarn
