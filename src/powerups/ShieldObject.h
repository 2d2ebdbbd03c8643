#pragma once
// The raised shield: a trigger area just ahead of the runner that stops enemy
// shots and soaks up damage until its health is gone. Health and powerup
// pickups pass it by and reach the runner behind it.
#include "combat/IDamageable.h"
#include "platform/Runtime.h"

#include <string>

namespace Quarn {

class ShieldObject : public Engine::Component, public IDamageable<float> {
public:
    /// Full health.
    int maxhealth = 30;
    /// Health left; set to maxhealth on start.
    int currenthealth = 0;

    /// Ignores hits of 100 or more and the player's own shots ("Shot"); the amount is
    /// truncated toward zero; a negative amount raises the health, past maxhealth too.
    /// The shield goes once its health is 0 or less.
    void ApplyDamage(float damage, const std::string& source) override;
    /// Pickups are the runner's, not the shield's.
    bool takesPickups() const override { return false; }

    void awake() override;
    void start() override;
    /// An enemy shot that enters is destroyed.
    void onTriggerEnter(Engine::Collider& other) override;

    static void describe(Engine::ClassInfo<ShieldObject>& c) {
        c.field("maxhealth", &ShieldObject::maxhealth).field("currenthealth", &ShieldObject::currenthealth);
    }
};

} // namespace Quarn
