/*
 * Passes the health left after each hit to the animation controller and, once that runs low,
 * schedules its own removal.
 */
#include "combat/DestructableEnvironment.h"

#include "platform/gfx/Animator.h"
#include "platform/gfx/Effects.h"

namespace Quarn {

using namespace Engine;

void DestructableEnvironment::start() { Anim = object().getComponent<Animator>(); }

void DestructableEnvironment::ApplyDamage(float damage, const std::string&) {
    health -= damage;
    if (damage > 0) Effects::play("sceneryHit", object().position().xy() + Vec2{0, 0.5f}, &object());
    if (Animator* a = Anim.get()) a->setFloat("health", health);
    // With 30 health, hits of 10 leave 20, 10, then 0, and the third schedules Destroy.
    if (health < 1.0f) invoke("Destroy", 1.6f);
}

void DestructableEnvironment::Destroy() { Engine::destroy(this); }

} // namespace Quarn
