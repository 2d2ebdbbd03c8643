#pragma once
// The common part of every killable enemy: health, damage intake, a weighted
// random drop and the death routine that counts the kill, plays the death
// animation and removes the enemy.
//
// An enemy is a root object carrying the animation controller (and, for a
// charging enemy, the body) with a child that carries the enemy component and
// its colliders. The death routine removes the root.
#include "combat/IDamageable.h"
#include "combat/RangeTriggered.h"
#include "platform/Runtime.h"
#include "platform/Event.h"
#include "platform/Routine.h"

#include <string>
#include <vector>

namespace Quarn {
namespace Engine {
class AudioSource;
} // namespace Engine

/// One possible drop of an enemy: its probability and the template it places.
class WeightedDrop {
public:
    /// The probability of this entry, 0 to 1.
    float droprate = 0;
    /// The template to clone; may be empty (the entry then drops nothing).
    Engine::TemplateRef drop;

    static void describe(Engine::RecordInfo<WeightedDrop>& r) {
        r.field("droprate", &WeightedDrop::droprate).field("drop", &WeightedDrop::drop);
    }
};

class BaseEnemy : public RangeTriggered, public IDamageable<float> {
public:
    float health = 100;
    /// The enemy kind's key in the run's kill tally.
    std::string achievementIdentifier;
    /// Raised with achievementIdentifier whenever an enemy's health reaches 0 or below.
    static inline Engine::Event<std::string> deathEvent;
    /// The possible drops, walked in order.
    std::vector<WeightedDrop> drops;
    /// Where drops appear (and where a shooter's shots start).
    Engine::Handle<Engine::SceneObject> ShotSpawn;
    /// Kept for the scenes; the drop choice does not read it.
    float DropRate = 0;
    /// The powerup pickup; held back while no boss has been defeated.
    Engine::TemplateRef powerupDrop;
    /// Death sound; may be absent.
    Engine::Handle<Engine::AudioSource> deathSFX;

    /// Removal by the bottom volume, or health loss with the death choice once it runs out.
    void ApplyDamage(float damage, const std::string& source) override;
    /// The death routine (started by ApplyDamage).
    Engine::Routine Death();

    /// Whether the death has been counted (tests).
    bool isKilled() const { return killed; }

    template <class Info> static void describeBase(Info& c) {
        RangeTriggered::describeBase(c);
        c.field("health", &BaseEnemy::health)
            .field("achievementIdentifier", &BaseEnemy::achievementIdentifier)
            .field("drops", &BaseEnemy::drops)
            .field("ShotSpawn", &BaseEnemy::ShotSpawn)
            .field("DropRate", &BaseEnemy::DropRate)
            .field("powerupDrop", &BaseEnemy::powerupDrop)
            .field("deathSFX", &BaseEnemy::deathSFX);
    }

protected:
    BaseEnemy() = default; // abstract: only the enemy kinds are made

    /// Where shots and drops start: ShotSpawn, or the enemy itself when it has none.
    Engine::SceneObject& spawnPoint() const;
    /// A component of the enemy's root (the parent carrying the animation controller and
    /// body), or nullptr when there is no root or it has none.
    template <class T> T* onRoot() const {
        Engine::SceneObject* root = object().parent();
        return root ? root->getComponent<T>() : nullptr;
    }

private:
    /// Places one drop (nothing for the held-back powerup or an empty entry).
    void Drop(const WeightedDrop& drop);

    std::string activeScene;
    bool killed = false;
};

} // namespace Quarn
