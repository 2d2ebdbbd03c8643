#pragma once
// The shooting enemy: on start it draws which of the stages 2, 3 and 4 it
// fires at (at least one of them), and at those stages it sends a shot
// against its right direction, towards where the player comes from.
#include "combat/BaseEnemy.h"

namespace Quarn {
namespace Engine {
class Animator;
} // namespace Engine

class nme : public BaseEnemy {
public:
    /// The enemy shot's template.
    Engine::TemplateRef shot;
    float shotspeed = 0;
    /// The root's animation controller (found on start).
    Engine::Handle<Engine::Animator> Anim;
    Engine::Handle<Engine::AudioSource> shotSFX;

    void start() override;
    void fixedUpdate() override;
    /// Fires one shot (nothing once the health is gone).
    void Shoot();

    /// Whether a stage slot holds the shot (tests).
    bool shootsAt(int slot) const {
        return slot >= 0 && slot < kSlots && static_cast<bool>(RangeIndicators[static_cast<std::size_t>(slot)]);
    }

    static void describe(Engine::ClassInfo<nme>& c);

private:
    /// The stage pattern drawn on start, one bit per stage from 2 up (0 = fire there).
    int trigger = 0;
};

} // namespace Quarn
