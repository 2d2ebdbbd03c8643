#pragma once
// Contact damage: a trigger area that hands its amount to the first receiver
// it touches. The same component serves for the player's shots, enemy shots,
// hazards, health pickups and powerup pickups, told apart by its object's tag.
#include "combat/IDamageable.h"
#include "platform/Runtime.h"

#include <string>

namespace Quarn {

class Damage : public Engine::Component {
public:
    /// The amount handed to ApplyDamage (negative heals the player).
    float damage = 10;
    /// Set once this carrier has dealt its one hit (never for objects tagged "Shot").
    bool flag = false;
    /// The one object this carrier never hurts (its shooter).
    Engine::Handle<Engine::SceneObject> immune;
    /// The source text handed to ApplyDamage.
    std::string source;

    void onTriggerEnter(Engine::Collider& other) override;

    /// The carrier whose hit a receiver is taking right now (inside its ApplyDamage), or
    /// nullptr: receivers that keep account of what hurt them ask it.
    static const Damage* dealing() { return dealing_; }

    /// The first component on `o` itself that can take a float amount, or nullptr.
    static IDamageable<float>* receiverOn(const Engine::SceneObject& o) { return o.getComponent<IDamageable<float>>(); }

    static void describe(Engine::ClassInfo<Damage>& c) {
        // Health pickups carry larger negative amounts than the usual range; they load with a warning.
        c.field("damage", &Damage::damage, Engine::FieldRange{-10, 100, Engine::FieldRange::Outside::Warn})
            .field("immune", &Damage::immune).field("source", &Damage::source);
    }

private:
    static inline const Damage* dealing_ = nullptr;
};

} // namespace Quarn
