#pragma once
// A level for the bosses' tests: the camera (tagged "MainCamera"), a player, a
// level manager with its panels, a level piece the boss arrives in, and a range
// indicator to hand out stages by hand. The Jungle boss is a template cloned
// into the piece once the level runs, as the weaving would; its saw blade and
// log are small templates of their own. The build list's index 5 names a scene
// that does not exist, so that a request of the unlock scene shows as a failed
// load naming it.
#include "bosses/JungleBoss.h"
#include "bosses/LogAttack.h"
#include "bosses/SawAttack.h"
#include "combat/Damage.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/services/RecordingGameServices.h"
#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Quarn::Test {

inline const char* kTestSaw = R"({"name": "TestSaw", "components": [
    {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
    {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true},
    {"type": "Damage", "damage": 20, "source": "Saw Blade"}]})";

inline const char* kTestLog = R"({"name": "TestLog", "tag": "LogTag", "components": [
    {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.3}],
    "children": [{"name": "Hurt", "components": [{"type": "CircleCollider2D", "radius": 0.32, "isTrigger": true},
                                                 {"type": "Damage", "damage": 20, "source": "Log"}]}]})";

/// The Jungle boss for the tests: 120 health, four spawn points (the fourth far above the
/// others), a log spawn, a burst and a sound for its death.
inline std::string jungleBossJson(const std::string& spawns = R"(["@boss/S0", "@boss/S1", "@boss/S2", "@boss/S3"])") {
    return R"({"name": "Boss", "id": "boss", "components": [
      {"type": "SpriteRenderer", "picture": "JungleBossIdle"},
      {"type": "Animator", "controller": {"parameters": {"Activated": "bool", "Death": "trigger", "SawWindup": "trigger",
        "LogWindup": "trigger"}, "states": [{"name": "Idle"}]}},
      {"type": "BoxCollider2D", "isTrigger": true, "size": [4, 3], "offset": [0, 1.5]},
      {"type": "JungleBoss", "maxHealth": 120, "id": "Test Boss", "uibacking": "JungleBossHealthBack",
       "uihealth": "JungleBossHealthFill", "particles": "@boss/Burst", "deathfx": "@boss/Sound",
       "unlockedPowerup": "DoubleJump", "Sawblades": "TestSaw", "ThrownLog": "TestLog", "logspeed": 2, "sawspeed": 3,
       "AttackSpawns": )" + spawns + R"(, "LogSpawn": "@boss/L"}],
     "children": [{"name": "S0", "position": [-3, 0.5, 0]}, {"name": "S1", "position": [-3, 1.25, 0], "rotation": 10},
                  {"name": "S2", "position": [-3, 1.75, 0]}, {"name": "S3", "position": [-3, 40, 0]},
                  {"name": "L", "position": [1, 3, 0], "rotation": 5},
                  {"name": "Burst", "components": [{"type": "ParticleEmitter"}]},
                  {"name": "Sound", "components": [{"type": "AudioSource", "clip": "JungleBossDeath"}]}]})";
}

inline std::string bossLevelJson(float playerX, bool withManager, const std::string& levelID = "Jungle") {
    std::string level = withManager ? R"(,
      {"name": "Level", "components": [{"type": "LevelManager", "DeathPanel": "@death", "PausePanel": "@pause",
        "retrybutton": "@retry", "LevelID": ")" + levelID + R"(", "BossLocation": 100, "pauseSprite": "RunPause"}]},
      {"name": "DeathPanel", "id": "death", "active": false},
      {"name": "PausePanel", "id": "pause", "active": false},
      {"name": "RetryButton", "id": "retry", "active": false})"
                                    : "";
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [4, 2, -10]},
      {"name": "Player", "tag": "Player", "position": [)" + std::to_string(playerX) + R"(, 1, 0],
       "components": [{"type": "PlayerCharacter", "WhatIsGround": [8]}], "children": [{"name": "GroundCheck", "position": [0, -0.5, 0]}]},
      {"name": "Piece", "position": [20, 0, 0]},
      {"name": "Indicator", "tag": "RangeIndicator", "position": [500, 500, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      {"name": "Stranger", "position": [-500, 500, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true}]})" +
           level + "]}";
}

class BossTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::setTimeScale(1);
        world = std::make_unique<TestWorld>(); // the game's statics as at app start
        services = std::make_unique<Engine::RecordingGameServices>();
        Engine::Audio::registerComponents();
        Engine::EventLog::keepInMemory(true);
        Engine::EventLog::clearMemory();
        PersistantData::Load();
        RunData::NewRun(false);
        world->defineTemplate("TestSaw", kTestSaw);
        world->defineTemplate("TestLog", kTestLog);
        world->engine.setBuildList({"Level_Select", "Tutorial", "Jungle", "Desert", "Ocean", "UnlockProbe"});
        world->engine.onSceneError = [this](const std::string& e) { sceneErrors.push_back(e); };
    }
    void TearDown() override {
        world.reset();
        services.reset();
        Engine::EventLog::keepInMemory(false);
        Engine::EventLog::clearMemory();
        Engine::Time::setTimeScale(1);
    }

    /// Loads the level and runs its first frame; the boss comes with `spawnBoss()`.
    void load(float playerX = 0, bool withManager = true) {
        world->loadScene(bossLevelJson(playerX, withManager, levelID), levelID);
        world->frame();
        Engine::Time::setTimeScale(1); // the level manager froze the level until a tap
    }
    /// Clones the boss into the level piece, as the weaving would, and lets it start.
    JungleBoss* spawnBoss() {
        Engine::Template* t = world->defineTemplate("TestJungleBoss", jungleBossJson());
        Engine::SceneObject* piece = world->find("Piece");
        Engine::SceneObject* o = Engine::instantiate(*t, piece->position() + Engine::Vec3{5, 0, 0}, 0, piece);
        world->frame();
        return o->getComponent<JungleBoss>();
    }
    /// Hands `n` range-indicator contacts to a staged component.
    void stages(RangeTriggered* c, int n) {
        for (int i = 0; i < n; ++i) c->onTriggerEnter(*world->component<Engine::Collider>("Indicator"));
    }
    /// Objects of the scene whose name starts with this.
    std::vector<Engine::SceneObject*> objectsNamed(const std::string& prefix) {
        std::vector<Engine::SceneObject*> out;
        for (auto& o : world->engine.activeScene().objects())
            if (!o->destroyPending() && o->name.rfind(prefix, 0) == 0) out.push_back(o.get());
        return out;
    }
    /// Event-log lines of a type.
    std::vector<std::string> events(const std::string& type) {
        std::vector<std::string> out;
        for (const auto& l : Engine::EventLog::lines())
            if (l.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(l);
        return out;
    }
    /// Runs frames for `seconds` of game time.
    void run(float seconds) { world->frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    /// Whether a load of the unlock scene (build index 5) was asked for.
    bool unlockRequested() const {
        for (const auto& e : sceneErrors)
            if (e.find("UnlockProbe") != std::string::npos) return true;
        return false;
    }
    bool deathPanelShown() { return world->find("DeathPanel")->activeSelf(); }
    PlayerCharacter* pc() { return world->component<PlayerCharacter>("Player"); }
    std::size_t progressReports(const std::string& id) const {
        std::size_t n = 0;
        for (const auto& c : services->callsOf(Engine::RecordingGameServices::Op::Progress))
            if (c.id == id && c.progress == 100.0) ++n;
        return n;
    }

    /// The level the test plays (its level manager's LevelID and the scene's name).
    std::string levelID = "Jungle";
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<Engine::RecordingGameServices> services;
    std::vector<std::string> sceneErrors;
};

} // namespace Quarn::Test
