#include "combat/BaseEnemy.h"

#include "platform/gfx/Effects.h"

#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Random.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"
#include "run/RunData.h"

namespace Quarn {

using namespace Engine;

SceneObject& BaseEnemy::spawnPoint() const {
    SceneObject* marker = ShotSpawn.get();
    return marker ? *marker : object();
}

void BaseEnemy::ApplyDamage(float damage, const std::string& source) {
    // Fallen out of the level: gone at once, without dying.
    if (source == "Bottom Destroyer") {
        Engine::destroy(&object());
        return;
    }

    health -= damage;
    // The hit flash, on the whole enemy (its root carries the pictures).
    if (damage > 0) {
        SceneObject& look = object().parent() ? *object().parent() : object();
        Effects::play("enemyHit", look.position().xy(), &look);
    }
    if (health > 0) return;

    if (deathEvent.hasSubscribers()) deathEvent.raise(achievementIdentifier);

    // Each entry takes its share of [0, 1] in turn; what the shares leave over drops nothing.
    float v = Random::value();
    for (const WeightedDrop& entry : drops) {
        if (v < entry.droprate) {
            Drop(entry);
            break;
        }
        v -= entry.droprate;
    }

    startRoutine(Death());
}

void BaseEnemy::Drop(const WeightedDrop& entry) {
    if (entry.drop == powerupDrop && PersistantData::BossesDefeated() == 0) return;
    if (!entry.drop) return;
    Engine::instantiate(entry.drop, spawnPoint().position(), 0);
}

Routine BaseEnemy::Death() {
    // A dying enemy can no longer be touched or hit.
    for (Collider* c : object().getComponentsInChildren<Collider>()) c->setEnabled(false);

    if (killed) co_return;
    killed = true;
    activeScene = SceneManager::activeScene().name();
    if (activeScene != "Tutorial") RunData::IncrimentKillTally(achievementIdentifier);
    EventLog::record("enemy_killed", {{"id", achievementIdentifier}});
    {
        SceneObject& look = object().parent() ? *object().parent() : object();
        Effects::play("enemyDeath", look.position().xy() + Vec2{0, 0.6f});
    }

    SceneObject* root = object().parent();
    if (!root) {
        // Built without a root: the enemy's own object is all there is to remove.
        Engine::destroy(&object());
        co_return;
    }
    Handle<SceneObject> rootHandle(root);
    if (Animator* anim = root->getComponent<Animator>()) {
        if (AudioSource* sfx = deathSFX.get()) sfx->play();
        anim->setTrigger("Death");
        co_await WaitSeconds{1.0f};
        if (SceneObject* r = rootHandle.get()) Engine::destroy(r);
    } else {
        Engine::destroy(root);
    }
}

} // namespace Quarn
