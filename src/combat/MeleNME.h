#pragma once
// The melee enemy: at one stage it plays its attack and, when it moves,
// charges against its right direction.
#include "combat/BaseEnemy.h"

namespace Quarn {
namespace Engine {
class Animator;
class Rigidbody2D;
} // namespace Engine

class MeleNME : public BaseEnemy {
public:
    /// The root's animation controller and (for a charging enemy) body, found on start.
    Engine::Handle<Engine::Animator> Anim;
    Engine::Handle<Engine::Rigidbody2D> rbody;
    /// Charge speed.
    int speed = 0;
    Engine::Handle<Engine::AudioSource> attackSFX;
    /// Whether the enemy charges when it attacks.
    bool movement = false;
    /// The stage slot (0 to 5) at which it attacks.
    int trigger = 0;

    void start() override;
    void Attack();

    static void describe(Engine::ClassInfo<MeleNME>& c);
};

} // namespace Quarn
