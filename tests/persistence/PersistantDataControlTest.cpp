// The component that mirrors the progress into a scene.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/GameRegistry.h"
#include "persistence/PersistantDataControl.h"
#include "platform/Reflect.h"

namespace QuarnTest {
namespace {

using Quarn::PersistantData;
using Quarn::PersistantDataControl;
using Quarn::Engine::Files;
using Quarn::Engine::LogCapture;

// Checks how a PersistantDataControl picks up the live progress in start() and hands it back in
// onAppQuit(). The cases change values through the component, past it, or after a new Load(), and
// then look at which side wins. PersistantData::instance and the save file are shared state, so a
// case that asks what reached the file calls reset() and Load() before it reads the values.
class PersistantDataControlTest : public DataDirTest {};

TEST_F(PersistantDataControlTest, IsRegisteredByItsName) {
    Quarn::registerAllComponents();
    EXPECT_NE(Quarn::Engine::Registry::find("PersistantDataControl"), nullptr);
}

TEST_F(PersistantDataControlTest, StartMirrorsTheLiveProgress) {
    PersistantData::Load();
    PersistantData::instance->powerups = 4;
    PersistantData::instance->tutorialComplete = true;
    PersistantDataControl c;
    c.start();
    EXPECT_EQ(c.LevelData, &PersistantData::instance->levelData);  // the list itself
    EXPECT_TRUE(c.TutorialComplete);
    EXPECT_EQ(c.Powerups, 4);
    // The properties go straight to the live progress and do not save.
    std::filesystem::remove(saveFile());
    c.setPowerups(6);
    c.setTutorialComplete(false);
    EXPECT_EQ(PersistantData::instance->powerups, 6);
    EXPECT_FALSE(c.tutorialComplete());
    EXPECT_EQ(c.powerups(), 6);
    EXPECT_EQ(c.levelData(), &PersistantData::instance->levelData);
    // The first Load() wrote a default file, which was removed before the setters ran, so a file
    // found here could only come from one of them.
    EXPECT_FALSE(Files::exists(saveFile()));
}

TEST_F(PersistantDataControlTest, QuitKeepsWhatTheProgressReceivedSinceStart) {
    PersistantData::Load();
    PersistantDataControl c;
    c.start();
    PersistantData::setTutorialComplete(true);                 // the tutorial finished
    // The component still holds the 0 it copied in start(), so a quit that blindly wrote its copy
    // back would undo this reward.
    PersistantData::setPowerUps(PersistantData::PowerUps() + 5);  // a reward
    c.LevelData->at(0).value.tries = 3;                        // a change through the mirrored list
    std::filesystem::remove(saveFile());
    c.onAppQuit();
    EXPECT_TRUE(PersistantData::TutorialComplete());
    EXPECT_EQ(PersistantData::PowerUps(), 5);
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::TutorialComplete());
    EXPECT_EQ(PersistantData::PowerUps(), 5);
    EXPECT_EQ(PersistantData::levelTries("Jungle"), 3);
}

TEST_F(PersistantDataControlTest, QuitWritesBackValuesChangedThroughIt) {
    PersistantData::Load();
    PersistantDataControl c;
    c.start();
    // Assigning the field, unlike calling setPowerups(), leaves the live progress at 0 until
    // onAppQuit() carries the 99 over.
    c.Powerups = 99;
    c.TutorialComplete = true;
    c.onAppQuit();
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_EQ(PersistantData::PowerUps(), 99);
    EXPECT_TRUE(PersistantData::TutorialComplete());
}

TEST_F(PersistantDataControlTest, AListOfAReplacedProgressIsNotWrittenBack) {
    PersistantData::Load();
    PersistantDataControl c;
    c.start();
    PersistantData::incrimentLevelTries("Ocean");
    PersistantData::Load();  // back at the menu: a new object replaces the old one
    c.LevelData->at(1).value.tries = 50;  // still safe to touch: the component keeps its list alive
    c.onAppQuit();
    // The old list says 50 and the reloaded progress says 1; the live one must win.
    EXPECT_EQ(PersistantData::levelTries("Ocean"), 1);
}

TEST_F(PersistantDataControlTest, WithoutProgressItDoesNothing) {
    PersistantDataControl c;
    c.start();
    EXPECT_EQ(c.LevelData, nullptr);
    EXPECT_EQ(c.levelData(), nullptr);
    c.setPowerups(3);
    // The setter had no progress to change and must not create one.
    EXPECT_EQ(c.powerups(), 0);
    LogCapture log;
    c.onAppQuit();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(Files::exists(saveFile()));
}

}  // namespace
}  // namespace QuarnTest
