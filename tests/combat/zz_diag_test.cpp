/*
 * Plays the EnemyTest scene for 3600 frames and prints to stderr what happened in it: which
 * objects appeared, which enemies and hazards acted, the player's lowest health and the kill
 * tally. It makes no assertions, so the printed figures are its result. The static run and save
 * state is reset before the world is built, then loaded and a new run begun before the scene
 * loads. Each frame's scan adds to sets and counters that are printed once the loop is over.
 */
#include "combat/BaseEnemy.h"
#include "combat/DestructableEnvironment.h"
#include "combat/LogProjectileTrap.h"
#include "combat/MeleNME.h"
#include "combat/nme.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Time.h"
#include "platform/gfx/Animator.h"
#include "player/PlayerCharacter.h"
#include "run/CameraFollow.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"
#include <gtest/gtest.h>
#include <set>
using namespace Quarn;
namespace E = Quarn::Engine;
TEST(Diag, Level) {
    RunData::reset(); PersistantData::reset(); E::Time::setTimeScale(1);
    // The SEED environment variable picks another run without rebuilding; unset, it is 1.
    Quarn::Test::TestWorld w(std::stoull(getenv("SEED") ? getenv("SEED") : "1"));
    PersistantData::Load(); RunData::NewRun(false);
    w.engine.loadSceneNow("EnemyTest");
    w.frame(); w.queueTouch(640, 360);
    std::set<const void*> bolts, drops, healthTaken, chargers, logs, crates, bears, shots, attacks;
    std::map<std::string,int> spawned; std::set<const void*> seen; std::set<unsigned long long> seenH;
    // minHealth starts far above real health, so a printed 1e9 means that no player was seen.
    int exitedFrames = 0; float minHealth = 1e9;
    for (int f = 0; f < 3600; ++f) {
        w.frame();
        for (auto& o : w.engine.activeScene().objects()) {
            if (o->destroyPending()) continue;
            // Root objects are counted once per pair of slot and generation, so a reused slot
            // counts as a new spawn. The pair is packed into one number: slot 3, generation 2
            // gives 300002.
            if (!o->parent()) { E::Handle<E::SceneObject> h(o.get()); if (!seenH.count(o->liveSlot()*100000ull+o->liveGeneration())) { seenH.insert(o->liveSlot()*100000ull+o->liveGeneration()); spawned[o->name]++; } }
            if (o->name == "EnemyBolt") bolts.insert(o.get());
            if (auto* m = o->getComponent<MeleNME>()) if (m->rbody && m->rbody->velocity().x < -2) chargers.insert(m);
            if (auto* l = o->getComponent<LogProjectileTrap>()) if (l->body && l->body->velocity().x < -2) logs.insert(l);
            if (auto* d = o->getComponent<DestructableEnvironment>()) if (d->health < 1) crates.insert(d);
            // Animators are matched by trigger name alone, and each counts once however often it
            // fired.
            if (auto* a = o->getComponent<E::Animator>()) { if (a->triggerCount("Triggered") > 0) bears.insert(a); if (a->triggerCount("Attack") > 0) attacks.insert(a);}
        }
        if (CameraFollow::script && CameraFollow::script->exited) ++exitedFrames;
        if (PlayerCharacter::player) minHealth = std::min(minHealth, PlayerCharacter::player->currentHealth);
    }
    for (auto& [n, c] : spawned) fprintf(stderr, "  spawned %s x%d\n", n.c_str(), c);
    fprintf(stderr, "bolts=%zu chargers=%zu logs=%zu cratesBroken=%zu bearsSnapped=%zu meleeAttacks=%zu exitedFrames=%d minHealth=%f x=%f\n",
            bolts.size(), chargers.size(), logs.size(), crates.size(), bears.size(), attacks.size(), exitedFrames, minHealth, PlayerCharacter::trans->position().x);
    for (auto& [id, n] : RunData::ReturnKillTally()) fprintf(stderr, "  %s %d\n", id.c_str(), n);
}
