#pragma once
// The runner: ground test, running right, jumping (with the Double Jump
// powerup once more in the air), sliding, push-back, health with its bar,
// death and respawn at the last level piece it stood on.
#include "combat/IDamageable.h"
#include "platform/Runtime.h"
#include "platform/Event.h"
#include "platform/Routine.h"

#include <string>

namespace Quarn {
namespace Engine {
class Animator;
class AudioSource;
class ParticleEmitter;
class Rigidbody2D;
} // namespace Engine

class PlayerCharacter : public Engine::Component, public IDamageable<float> {
public:
    /// The live player, its scene object, and whether it is alive (set on creation).
    static inline Engine::Handle<PlayerCharacter> player;
    static inline Engine::Handle<Engine::SceneObject> trans;
    static inline bool isAlive = false;

    Engine::Handle<Engine::ParticleEmitter> particle; ///< played on death
    Engine::Handle<Engine::AudioSource> landfx;
    Engine::Handle<Engine::AudioSource> deathfx;
    Engine::Handle<Engine::AudioSource> damagefx;
    Engine::PictureRef uibacking;                      ///< health bar background
    Engine::PictureRef uihealth;                       ///< health bar fill
    Engine::PictureRef uiicon;                         ///< drawn at the health bar's left end (none: no icon)
    Engine::Color uiframe{0, 0, 0, 0};                 ///< a rounded frame around the health bar (transparent: none)

    /// Raised (with an empty identifier) one second after the health ran out.
    Engine::Event<std::string> deathEvent;

    float maxHealth = 100;
    float currentHealth = 0;
    /// Knock-back request; cleared when the player leaves the ground.
    bool push = false;

    static constexpr float GroundedRadius = 0.2f;

    /// Every physics step with the inputs gathered since the previous one.
    void Move(bool slide, bool jump);
    /// The jump itself: an ordinary upward force within the current step.
    void Jump();
    /// Damage (a negative amount heals); the amount is truncated toward zero.
    void ApplyDamage(float damage, const std::string& source) override;
    /// Puts the player back at the last piece it stood on, alive and at full health.
    void Respawn();

    // Read-only views of the private state (tests, other parts).
    bool grounded() const { return Grounded; }
    bool airJumpUsed() const { return dblJump; }
    /// The jump input of the latest Move.
    bool jumpInput() const { return isjumpping; }
    float jumpForce() const { return JumpForce; }
    /// The level piece last found under the player (nullptr if none or gone).
    Engine::Component* lastPlatform() const { return lastplatform.get(); }
    /// What dealt the last hit that hurt: the name of the hurting thing (the object tree
    /// its damage carrier belongs to, as cloned from its template), or the source text of
    /// a hit without a carrier ("Bottom Destroyer"); empty before the first hit.
    const std::string& lastHurtBy() const { return hurtBy_; }

    void awake() override;
    void fixedUpdate() override;
    void onGUI() override;

    static void describe(Engine::ClassInfo<PlayerCharacter>& c);

private:
    Engine::Routine Dying();
    Engine::Vec3 respawnPoint() const;

    Engine::Handle<Engine::Component> lastplatform;
    bool isgrounded = false;
    bool isjumpping = false;
    bool Grounded = false;
    bool dblJump = false;
    float JumpForce = 400;
    Engine::LayerMask WhatIsGround;
    Engine::Handle<Engine::SceneObject> GroundCheck;
    Engine::Handle<Engine::Animator> Anim;
    Engine::Handle<Engine::Rigidbody2D> body;
    std::string activeScene;
    Engine::Vec3 spawnPosition_;
    std::string hurtBy_;
};

} // namespace Quarn
