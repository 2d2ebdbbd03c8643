// The catalogue check: what unlocks with which boss, in which order, once.
#include "platform/Files.h"
#include "powerups/PowerupCheck.h"

#include <filesystem>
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

/// Every "unlockedPowerup" value set in a data value (a scene or a template), with the place.
void unlockedIn(const Engine::Data& d, std::vector<std::string>& out) {
    if (d.isObject()) {
        for (const auto& [key, value] : d.members()) {
            if (key == "unlockedPowerup" && value.isString()) out.push_back(value.asString());
            unlockedIn(value, out);
        }
    } else if (d.isArray()) {
        for (std::size_t i = 0; i < d.size(); ++i) unlockedIn(d[i], out);
    }
}

// A beaten boss hands its powerup to the unlock scene, the catalogue makes it available: the two
// must name the same powerup for each level. A boss's data is named after its level.
TEST_F(CatalogueTest, EveryBossUnlocksThePowerupTheCatalogueGivesItsLevel) {
    ASSERT_TRUE(PowerupCheck::RunCatalogue());
    for (const char* folder : {"templates", "scenes"}) {
        for (const auto& e : std::filesystem::directory_iterator(Engine::Files::assetDir() + "/" + folder)) {
            if (e.path().extension() != ".json") continue;
            std::vector<std::string> named;
            unlockedIn(Engine::Data::loadJsonFile(e.path().string()), named);
            if (named.empty()) continue;
            const std::string file = e.path().filename().string();
            SCOPED_TRACE(std::string(folder) + "/" + file);
            const Powerup::PowerUpPair* pair = nullptr;
            for (const auto& p : Powerup::AllPowerups)
                if (file.rfind(p.levelID, 0) == 0) pair = &p;
            ASSERT_NE(pair, nullptr) << "a boss outside the catalogue's levels";
            for (const std::string& n : named) EXPECT_EQ(n, pair->powerup->assetName()) << pair->levelID;
        }
    }
}

} // namespace
} // namespace Quarn
