/*
 * Builds scene text for a runner and its ground and loads it into a world made afresh for each
 * test. playerJson and groundJson return single JSON objects; a test joins them with commas, and
 * load wraps them in a scene and runs one frame before the test looks. The accessors then find
 * things by the object name "Player", so they depend on the names playerJson writes. Time scale
 * and input live outside the world, which is why both are reset before and after each test. SetUp
 * also defines the shot template that the player's controls refer to by name.
 */
#pragma once
// Scenes for the player's tests: the runner with its controls, sounds,
// particle and animation controller, optionally on flat ground.
#include "bosses/Boss.h"
#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantData.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterControl.h"
#include "player/ShotCollision.h"
#include "powerups/Powerup.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Quarn::Test {

/// A powerup that records its calls and answers as told.
class RecordingPowerup : public Powerup {
public:
    // What Activate returns. A test sets it to false to play a powerup that refuses.
    bool answer = true;
    int activations = 0;
    int guiPasses = 0;
    Engine::Vec3 firedAt;
    std::string Name() const override { return "Recording"; }
    std::string Desc() const override { return "Records its calls."; }
    // The call is counted and the position kept before the answer is given, so a refused
    // activation shows up in the counters too.
    bool Activate(Engine::Vec3 at) override {
        ++activations;
        firedAt = at;
        return answer;
    }
    void GUIEvent() override { ++guiPasses; }
};

/// The player object; its body and collider come with `withPhysics`, its controls with `withControls`.
inline std::string playerJson(bool withPhysics, float x = 0, float y = 1, bool withControls = true) {
    // This text opens the component list and therefore ends with a comma; the Animator follows it
    // in either case.
    const std::string physics = withPhysics ? R"(
        {"type": "Rigidbody2D", "mass": 1, "constraints": {"freezeRotation": true}},
        {"type": "BoxCollider2D", "size": [0.8, 1.0]},)"
                                            : "";
    // This text closes the component list and therefore begins with a comma, so leaving it out
    // still gives valid JSON.
    const std::string controls = withControls ? R"(,
        {"type": "PlayerCharacterControl", "shotfx": "@player/Sounds/Shot", "ShotPrefab": "TestPlayerShot",
         "ShotSpawn": "@player/ShotSpawn", "shotspeed": 15})"
                                              : "";
    // The "@player/..." references go through the id "player", not the name. GroundCheck sits at
    // -0.5, the lower edge of the 1.0 high collider: at the default y of 1 that is 0.5, just the
    // top of the 1 high ground centred on y 0.
    return R"({"name": "Player", "id": "player", "tag": "Player", "position": [)" + std::to_string(x) +
           ", " + std::to_string(y) + R"(, 0],
       "components": [)" + physics + R"(
        {"type": "Animator", "controller": "RunPlayer"},
        {"type": "PlayerCharacter", "particle": "@player/Burst", "landfx": "@player/Sounds/Land",
         "deathfx": "@player/Sounds/Death", "damagefx": "@player/Sounds/Hurt",
         "uibacking": "RunHealthBack", "uihealth": "RunHealthFill", "WhatIsGround": [8]})" + controls + R"(],
       "children": [
        {"name": "GroundCheck", "position": [0, -0.5, 0]},
        {"name": "ShotSpawn", "position": [0.6, 0.1, 0]},
        {"name": "Burst", "components": [{"type": "ParticleEmitter", "count": 10}]},
        {"name": "Sounds", "children": [
          {"name": "Land", "components": [{"type": "AudioSource", "clip": "RunLand"}]},
          {"name": "Death", "components": [{"type": "AudioSource", "clip": "RunDeath"}]},
          {"name": "Hurt", "components": [{"type": "AudioSource", "clip": "RunHurt"}]},
          {"name": "Shot", "components": [{"type": "AudioSource", "clip": "RunShot"}]}]}]})";
}

// Layer 8 is the one the player's WhatIsGround lists, so the two must change together. x is the
// middle of the strip: x 0 with width 200 reaches from -100 to 100.
inline std::string groundJson(float x, float width, const std::string& name = "Ground") {
    return R"({"name": ")" + name + R"(", "tag": "Ground", "layer": 8, "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "BoxCollider2D", "size": [)" + std::to_string(width) + R"(, 1]}]})";
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::setTimeScale(1);
        Engine::Input::reset();
        world = std::make_unique<TestWorld>();
        // Must come before load, since the player's Sounds children carry AudioSource components.
        Engine::Audio::registerComponents();
        PersistantData::Load();
        // The call is made here and not in a constructor, so a derived fixture's shotTemplate is
        // the one used.
        world->defineTemplate("TestPlayerShot", shotTemplate());
    }
    void TearDown() override {
        // The world goes first, so the resets below have the last word on time scale and input.
        world.reset();
        Engine::Time::setTimeScale(1);
        Engine::Input::reset();
    }
    virtual std::string shotTemplate() const { return R"({"name": "Shot", "tag": "Shot"})"; }

    /// Loads a scene of these objects (JSON object texts joined by commas).
    void load(const std::string& objects, const std::string& sceneName = "Test") {
        world->loadScene(R"({"objects": [)" + objects + "]}", sceneName);
        world->frame();
    }
    PlayerCharacter* pc() { return world->component<PlayerCharacter>("Player"); }
    PlayerCharacterControl* control() { return world->component<PlayerCharacterControl>("Player"); }
    Engine::Animator* anim() { return world->component<Engine::Animator>("Player"); }
    // No step of this chain checks for null: the scene needs a player from playerJson, and the
    // name must be Land, Death, Hurt or Shot.
    Engine::AudioSource* sound(const std::string& name) {
        return world->find("Player")->findChild("Sounds")->findChild(name)->getComponent<Engine::AudioSource>();
    }

    // Owns the scene that the accessors' raw pointers lead into; none of them may be used after
    // TearDown.
    std::unique_ptr<TestWorld> world;
};

} // namespace Quarn::Test
