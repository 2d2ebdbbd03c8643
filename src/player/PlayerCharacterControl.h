#pragma once
// Touches and keys to the runner's actions. The screen splits into a movement
// half (upper quarter jump, lower quarter slide) and an action half (upper
// quarter fires the selected powerup, lower quarter shoots); the left-handed
// layout swaps the halves. Shots come from a pool of three.
#include "platform/Runtime.h"

#include <deque>
#include <vector>

namespace Quarn {
namespace Engine {
class Animator;
class AudioSource;
} // namespace Engine

class PlayerCharacter;

class PlayerCharacterControl : public Engine::Component {
public:
    /// Input is read only while true.
    bool acceptInput = true;
    Engine::Handle<Engine::AudioSource> shotfx;

    /// Returns a shot of this control's pool to the end of the pool.
    void RecycleShot(Engine::SceneObject* shot);
    /// Fires the run's powerup if one that fires is selected and the count is at least 1
    /// (one unit is spent if it starts); false if there was nothing to fire.
    bool FirePowerup();

    // Read-only views (tests).
    std::size_t idleShots() const { return shots.size(); }
    Engine::SceneObject* lastShot() const { return playershot.get(); }
    const std::vector<Engine::Handle<Engine::SceneObject>>& allShots() const { return pool_; }
    bool jumpLatched() const { return b_Jump; }
    bool slideLatched() const { return b_Slide; }
    bool shootLatched() const { return b_Shoot; }

    /// Where pooled shots wait.
    static constexpr Engine::Vec3 kParked{0, -100, 0};

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onGUI() override;

    static void describe(Engine::ClassInfo<PlayerCharacterControl>& c);

private:
    void Shoot();
    /// Where shots and powerups start: ShotSpawn, or the player when it has none.
    Engine::Vec3 shotOrigin() const;
    /// The touch's half: true for the action half.
    bool actionHalf(float x) const;

    Engine::Handle<PlayerCharacter> Character;
    bool b_Jump = false;
    bool b_Slide = false;
    bool b_Shoot = false;
    std::deque<Engine::Handle<Engine::SceneObject>> shots;
    Engine::Handle<Engine::SceneObject> playershot;
    Engine::Handle<Engine::Animator> Anim;
    Engine::TemplateRef ShotPrefab;
    Engine::Handle<Engine::SceneObject> ShotSpawn;
    float shotspeed = 0;
    std::vector<Engine::Handle<Engine::SceneObject>> pool_; ///< every shot this control made
};

} // namespace Quarn
