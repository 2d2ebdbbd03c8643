#pragma once
// Scenes for the powerups' tests: the progress loaded from a fresh data folder
// (bosses beaten as a test asks) and the shared powerup objects as the game has
// them (made from assets/powerups/); the test world puts the game's statics,
// the effects' state among them, back as at app start on the way in and out.
#include "bosses/Boss.h"
#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/gfx/Gui.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterControl.h"
#include "player/ShotCollision.h"
#include "powerups/Bullettime.h"
#include "powerups/DoubleJump.h"
#include "powerups/Powerup.h"
#include "powerups/Shield.h"
#include "powerups/ShieldObject.h"
#include "run/RunData.h"
#include "tests/player/PlayerFixture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Quarn::Test {

inline Shield& shield() { return *Engine::Assets::find<Shield>("Shield"); }
inline Bullettime& bullettime() { return *Engine::Assets::find<Bullettime>("Bullettime"); }
inline DoubleJump& doubleJump() { return *Engine::Assets::find<DoubleJump>("DoubleJump"); }

class PowerupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::setTimeScale(1);
        Engine::Input::reset();
        world = std::make_unique<TestWorld>(); // the game's statics as at app start, the effects idle
        Engine::Audio::registerComponents();
        PersistantData::Load();
        world->defineTemplate("TestPlayerShot", R"({"name": "Shot", "tag": "Shot"})");
        Engine::EventLog::keepInMemory(true);
        Engine::EventLog::clearMemory();
    }
    void TearDown() override {
        world.reset();
        Engine::EventLog::keepInMemory(false);
        Engine::EventLog::clearMemory();
        Engine::Time::setTimeScale(1);
        Engine::Input::reset();
    }

    /// Marks these levels' bosses as beaten in the loaded progress.
    static void beat(std::initializer_list<const char*> levels) {
        for (const char* l : levels) PersistantData::DefeatBoss(l);
    }
    /// Loads a scene of these objects (JSON object texts joined by commas) and runs a frame.
    void load(const std::string& objects, const std::string& sceneName = "Test") {
        world->loadScene(R"({"objects": [)" + objects + "]}", sceneName);
        world->frame();
    }
    /// The player (with its controls) standing on flat ground.
    void loadPlayerOnGround(const std::string& more = "") {
        load(playerJson(true, 0, 1) + "," + groundJson(0, 200) + more);
    }
    /// Runs frames until `seconds` of real time have gone by.
    void run(double seconds) { world->frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    /// Event log lines of this type.
    static std::vector<std::string> events(const std::string& type) {
        std::vector<std::string> out;
        for (const auto& l : Engine::EventLog::lines())
            if (l.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(l);
        return out;
    }
    /// The pictures the last GUI pass drew, with their rectangles.
    std::vector<Engine::GuiCommand> drawn(const std::string& picture) const {
        std::vector<Engine::GuiCommand> out;
        for (const auto& c : world->gui.commands())
            if (c.kind == Engine::GuiCommand::Kind::Picture && c.picture.name == picture) out.push_back(c);
        return out;
    }

    std::unique_ptr<TestWorld> world;
};

} // namespace Quarn::Test
