#pragma once
// Scenery that can be shot apart: every hit lowers its health and shows it
// through the animation controller's "health"; once the health is below 1 the
// behaviour removes itself 1.6 s later, leaving the object as its animation left it.
#include "combat/IDamageable.h"
#include "combat/RangeTriggered.h"

namespace Quarn {
namespace Engine {
class Animator;
} // namespace Engine

class DestructableEnvironment : public RangeTriggered, public IDamageable<float> {
public:
    float health = 30;
    /// Its own animation controller, taken on start.
    Engine::Handle<Engine::Animator> Anim;

    void start() override;
    /// Takes the amount off the health (a negative amount adds to it); the source is ignored.
    void ApplyDamage(float damage, const std::string& source) override;
    /// Removes this component.
    void Destroy();

    static void describe(Engine::ClassInfo<DestructableEnvironment>& c) {
        describeBase(c);
        c.field("health", &DestructableEnvironment::health).op("Destroy", &DestructableEnvironment::Destroy);
    }
};

} // namespace Quarn
