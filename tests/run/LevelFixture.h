/*
 * Builds a small level scene as JSON from a few parameters and gives tests a fixture to load it,
 * send taps and read back what is shown or drawn. SetUp creates the world and the recording
 * services anew for each test, and load() then puts a scene into that world. Derived fixtures that
 * override SetUp or TearDown must call these too, since the other helpers use the world and
 * services made here.
 */
#pragma once
// A level scene for the level manager's tests: a player (no body), the level
// manager with its panels, in a fresh data folder with the default progress.
#include "bosses/Boss.h"
#include "persistence/PersistantData.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/services/RecordingGameServices.h"
#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Quarn::Test {

struct LevelSpec {
    std::string levelID = "Jungle";
    std::string sceneName = "Jungle";
    float playerX = 0;
    float bossLocation = 100;
    float difficulty = 0;
};

// The "@" values refer to objects by their "id", not their "name". levelID is pasted in unescaped,
// so it must hold no quote or backslash; sceneName is not part of the JSON and goes to loadScene
// instead.
inline std::string levelSceneJson(const LevelSpec& s) {
    return R"({"objects": [
      {"name": "Player", "id": "player", "tag": "Player", "position": [)" + std::to_string(s.playerX) + R"(, 1, 0],
       "components": [{"type": "PlayerCharacter"}],
       "children": [{"name": "GroundCheck", "position": [0, -0.5, 0]}]},
      {"name": "Level", "components": [{"type": "LevelManager", "DeathPanel": "@death", "PausePanel": "@pause",
        "retrybutton": "@retry", "LevelID": ")" + s.levelID + R"(", "BossLocation": )" + std::to_string(s.bossLocation) +
           R"(, "Difficulty": )" + std::to_string(s.difficulty) + R"(, "pauseSprite": "RunPause",
        "enemies": ["Drone", "RoboJack"]}]},
      {"name": "DeathPanel", "id": "death", "active": false},
      {"name": "PausePanel", "id": "pause", "active": false},
      {"name": "RetryButton", "id": "retry", "active": false}
    ]})";
}

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::setTimeScale(1);
        Engine::Input::reset();
        world = std::make_unique<TestWorld>();
        services = std::make_unique<Engine::RecordingGameServices>();
        Engine::Audio::registerComponents();
        PersistantData::Load();
    }
    void TearDown() override {
        // Reset by hand because the members' own destruction runs in reverse order and would drop
        // the services before the world.
        world.reset();
        services.reset();
        // A test may end while paused, with the time scale at 0.
        Engine::Time::setTimeScale(1);
        Engine::Input::reset();
    }
    void load(const LevelSpec& s = {}) {
        world->loadScene(levelSceneJson(s), s.sceneName);
        world->frame();
    }
    LevelManager* lm() { return world->component<LevelManager>("Level"); }
    PlayerCharacter* pc() { return world->component<PlayerCharacter>("Player"); }
    // Reads the object's own flag, whatever its parents' state; the name must exist in the scene.
    bool shown(const std::string& name) { return world->find(name)->activeSelf(); }
    /// Whether the last GUI pass drew a text.
    bool drewText(const std::string& text) {
        // The whole text must match, not a part of it.
        for (const auto& c : world->gui.commands())
            if (c.kind == Engine::GuiCommand::Kind::Text && c.text == text) return true;
        return false;
    }
    /// A tap (down in one frame, up in the next), in pixels from the bottom-left.
    void tap(float x, float y) {
        world->queueTouch(x, y);
        world->frames(2);
    }

    std::size_t callsOf(Engine::RecordingGameServices::Op op) const { return services->callsOf(op).size(); }

    std::unique_ptr<TestWorld> world;
    std::unique_ptr<Engine::RecordingGameServices> services;
};

} // namespace Quarn::Test
