#include "combat/Damage.h"

#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Math.h"
#include "platform/physics/Physics.h"
#include "platform/gfx/Effects.h"

namespace Quarn {

namespace {
// The whole pickup: the parent of the carrier, or the carrier itself when it stands alone.
Engine::SceneObject* pickupRoot(Engine::SceneObject& carrier) {
    return carrier.parent() ? carrier.parent() : &carrier;
}
} // namespace

void Damage::onTriggerEnter(Engine::Collider& other) {
    Engine::SceneObject& hit = other.object();
    IDamageable<float>* receiver = receiverOn(hit);
    if (!receiver) return;
    if (flag) return;
    if (immune.get() == &hit) return;

    Engine::SceneObject& self = object();
    // A pickup passes what does not take pickups (the shield ahead of the player) unspent.
    if ((self.compareTag("HealthDrop") || self.compareTag("Powerup")) && !receiver->takesPickups()) return;
    // Everything but the player's shots hits once, on the first receiver that got this far.
    if (!self.compareTag("Shot")) flag = true;

    const bool player = hit.compareTag("Player");
    if (player) {
        if (self.compareTag("EnemyShot")) {
            Engine::destroy(&self);
        } else if (self.compareTag("HealthDrop")) {
            Engine::EventLog::record("pickup", {{"kind", std::string("health")}, {"amount", static_cast<double>(-damage)}});
            Engine::destroy(pickupRoot(self));
        } else if (self.compareTag("Powerup")) {
            PersistantData::setPowerUps(Engine::addSaturating(PersistantData::PowerUps(), 1));
            Engine::EventLog::record("pickup", {{"kind", std::string("powerup")}, {"powerups", static_cast<std::int64_t>(PersistantData::PowerUps())}});
            Engine::destroy(pickupRoot(self));
        }
    }
    // Sparks where a shot lands, a burst where a pickup is taken.
    const Engine::Vec2 at = self.position().xy();
    if (self.compareTag("Shot")) Engine::Effects::play("shotSpark", at);
    else if (self.compareTag("EnemyShot") && player) Engine::Effects::play("enemyShotSpark", at);
    else if (player && self.compareTag("HealthDrop")) Engine::Effects::play("pickupHealth", pickupRoot(self)->position().xy());
    else if (player && self.compareTag("Powerup")) Engine::Effects::play("pickupPowerup", pickupRoot(self)->position().xy());
    // Destruction waits for the end of the frame: the receiver is still called.
    struct Dealing {
        const Damage* outer;
        explicit Dealing(const Damage* d) : outer(dealing_) { dealing_ = d; }
        ~Dealing() { dealing_ = outer; }
    } during(this);
    receiver->ApplyDamage(damage, source);
}

} // namespace Quarn
