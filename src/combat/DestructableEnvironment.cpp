#include "combat/DestructableEnvironment.h"

#include "platform/gfx/Animator.h"

namespace Quarn {

using namespace Engine;

void DestructableEnvironment::start() { Anim = object().getComponent<Animator>(); }

void DestructableEnvironment::ApplyDamage(float damage, const std::string&) {
    health -= damage;
    if (Animator* a = Anim.get()) a->setFloat("health", health);
    if (health < 1.0f) invoke("Destroy", 1.6f);
}

void DestructableEnvironment::Destroy() { Engine::destroy(this); }

} // namespace Quarn
