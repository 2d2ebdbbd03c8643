// Powerup files: the shipped ones make the powerups the game names; a bad one
// fails with one line naming the file and the place.
#include "platform/Files.h"
#include "powerups/PowerupAssets.h"
#include "tests/powerups/PowerupFixture.h"

#include <filesystem>
#include <fstream>

namespace Quarn {
namespace {

namespace QT = Quarn::Test;
using QT::PowerupTest;

// Reads the real powerup assets, so a change to their tuning has to be made here as well.
TEST_F(PowerupTest, TheShippedPowerupsHaveTheirTuning) {
    EXPECT_EQ(QT::bullettime().effectduration, 10.0f);
    EXPECT_EQ(QT::bullettime().effectwarp, 0.5f);
    EXPECT_FALSE(QT::bullettime().UIBacking.empty());
    EXPECT_FALSE(QT::bullettime().UIDuration.empty());
    EXPECT_FALSE(QT::shield().UIBacking.empty());
    ASSERT_NE(QT::shield().shieldTemplate().target, nullptr);
    EXPECT_EQ(QT::shield().Name(), "Shield");
    EXPECT_EQ(QT::bullettime().Name(), "Bullet Time");
    EXPECT_EQ(QT::doubleJump().Name(), "Double Jump");
}

// Each case becomes a file in a temporary asset folder and is looked up by its bare name; the
// error text must contain the case's words.
TEST_F(PowerupTest, ABadPowerupFileNamesTheFileAndPlace) {
    // The template exists but lacks a ShieldObject, so PlainShield fails on the missing component
    // and not on an unknown template.
    world->defineTemplate("TestNoShieldObject", R"({"name": "Plain"})");
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    };
    // The last column is a part of the message, not all of it. BadPicture pins down just the file
    // and field, NotJson just the file.
    const Case cases[] = {
        {"BadWarp", R"({"type": "Bullettime", "effectwarp": 0})", "BadWarp.json: effectwarp: the time scale of the effect must be above 0"},
        {"BadLength", R"({"type": "Bullettime", "effectduration": -1})", "BadLength.json: effectduration: the effect must last"},
        {"BadField", R"({"type": "Bullettime", "speed": 2})", "BadField.json: speed: unknown field of Bullettime"},
        {"BadType", R"({"type": "Rocket"})", "BadType.json: type: unknown powerup class Rocket"},
        {"NoType", R"({"effectwarp": 0.5})", "NoType.json: type: expected a powerup class"},
        {"BadPicture", R"({"type": "Bullettime", "UIBacking": "NoSuchPicture"})", "BadPicture.json: UIBacking"},
        {"NoShield", R"({"type": "Shield"})", "NoShield.json: TheShieldPrefab: expected the shield's template"},
        {"PlainShield", R"({"type": "Shield", "TheShieldPrefab": "TestNoShieldObject"})",
         "PlainShield.json: TheShieldPrefab: the root of template \"TestNoShieldObject\" has no ShieldObject"},
        {"NotJson", R"({"type": )", "NotJson.json"},
    };
    QT::TempDir dir;
    // The asset folder is a setting for the whole process, so it is kept here and put back at the
    // end.
    const std::string before = Engine::Files::assetDir();
    std::filesystem::create_directories(dir.path() + "/powerups");
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before anything reads it.
    for (const auto& c : cases) std::ofstream(dir.path() + "/powerups/" + c.name + ".json") << c.text;
    Engine::Files::setAssetDir(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Engine::Assets::find(c.name);
            // Reached when the lookup did not throw. The failure is not fatal, so the other cases
            // still run and the asset folder is still restored.
            ADD_FAILURE() << "read";
        } catch (const Engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // A file that does not exist is no error: the lookup gives null. Asking after each bad
        // file also shows that a failed read leaves lookups working.
        EXPECT_EQ(Engine::Assets::find("NoSuchPowerup"), nullptr);
    }
    Engine::Files::setAssetDir(before);
}

} // namespace
} // namespace Quarn
