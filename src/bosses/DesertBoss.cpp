/*
 * Takes the Desert boss from standing in the level to riding with the camera, and fires its shots.
 * Until the ride begins, lateUpdate keeps a contact callback set; that callback, activate, parents
 * the boss to the camera and stores its height, which lateUpdate holds from then on. Both attacks
 * make a shot from a template at a spawn point and pass it to the base's sendOff and markLaunch,
 * the missiles from a routine that spreads the volley over time. Death clears isAlive, after which
 * no new wind-up or attack starts.
 */
#include "bosses/DesertBoss.h"

#include "bosses/ScorpionMissle.h"
#include "bosses/ScorpionPlasmaBall.h"
#include "bosses/PlasmaBall.h"
#include "combat/Damage.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Random.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Effects.h"
#include "platform/physics/Physics.h"
#include "platform/services/GameServices.h"
#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"
#include "run/RunData.h"
#include "services/ProjectQuarn.h"

namespace Quarn {

using namespace Engine;

void DesertBoss::describe(ClassInfo<DesertBoss>& c) {
    describeBase(c);
    c.field("Missles", &DesertBoss::Missles)
        .field("TailPlasma", &DesertBoss::TailPlasma)
        .field("plasmaspeed", &DesertBoss::plasmaspeed)
        .field("Misslespeed", &DesertBoss::Misslespeed)
        .field("Misslespawns", &DesertBoss::Misslespawns)
        .field("TailPlasmaSpawn", &DesertBoss::TailPlasmaSpawn)
        .field("windupfx", &DesertBoss::windupfx)
        .field("deathbursts", &DesertBoss::deathbursts)
        .op("DestroySelf", &DesertBoss::DestroySelf)
        .op("missleattack", &DesertBoss::missleattack)
        .op("plasmaattack", &DesertBoss::plasmaattack)
        .check(&DesertBoss::checkData);
}

void DesertBoss::start() {
    baseStart();
    // It no longer belongs to the level piece it came in.
    object().setParent(nullptr, true);
    Anim = object().getComponent<Animator>();
    // Both are static, so a Desert boss that starts later takes this one's place.
    ScorpionMissle::boss = this;
    ScorpionPlasmaBall::boss = this;
}

// Has two phases, split by movement: before the ride it sets the third contact's callback anew
// each frame, and during the ride it only corrects the height.
void DesertBoss::lateUpdate() {
    if (!movement) {
        RangeIndicators[2] = [this] { activate(); };
        return;
    }
    // It rides along with the camera on its own ground: the camera rising and falling with the
    // runner's jumps (moved before this, in its own lateUpdate) does not lift it off its feet.
    const Vec3 p = object().position();
    // Only y is put back; x and z stay as the camera carried them, or the boss would fall behind
    // the runner.
    if (p.y != groundY_) object().setPosition({p.x, groundY_, p.z});
}

void DesertBoss::activate() {
    if (SceneObject* camera = findWithTag("MainCamera")) object().setParent(camera, true);
    const Vec3 p = object().position();
    object().setPosition({p.x, p.y, 0});
    // Must be stored before the next lateUpdate sees movement set: with groundY_ still 0, the boss
    // would jump to height 0.
    groundY_ = p.y;
    if (Animator* a = Anim.get()) a->setBool("Activated", true);
    movement = true;
    EventLog::record("boss_in_view", {{"id", id}});
}

void DesertBoss::windUp(const std::string& attack) {
    if (!isAlive) return;
    // Any name other than "plasma" gets the missile wind-up.
    if (Animator* a = Anim.get()) a->setTrigger(attack == "plasma" ? "PlasmaWindup" : "MissileWindup");
    if (AudioSource* s = windupfx.get()) s->play();
}

// Does not look for a volley already under way, so a second call runs its own volley alongside the
// first. A count of zero or less is logged but shoots nothing.
void DesertBoss::missleattack(int nummissles) {
    if (!isAlive) return;
    EventLog::record("boss_attack", {{"kind", std::string("missile")}, {"missiles", static_cast<std::int64_t>(nummissles)}});
    startRoutine(shootMissles(nummissles));
}

Routine DesertBoss::shootMissles(int nummissles) {
    // A volley under way goes on after the boss's death, until its object is gone.
    for (int i = 0; i < nummissles; ++i) {
        // The upper bound is exclusive: with 2 spawn points the index is 0 or 1. Each missile
        // draws anew, so one point may serve several in a row.
        const int index = Random::range(0, static_cast<int>(Misslespawns.size()));
        SceneObject* spawn = index >= 0 && static_cast<std::size_t>(index) < Misslespawns.size()
                                 ? Misslespawns[static_cast<std::size_t>(index)].get()
                                 : nullptr;
        // A spawn point that has gone since the data was checked costs its missile but not the
        // wait, so the rhythm of the volley holds.
        if (spawn) {
            if (SceneObject* missile = Engine::instantiate(Missles, spawn->position(), spawn->rotation())) {
                missile->setTag("EnemyShot");
                sendOff(*missile, missile->getComponent<Damage>(), Misslespeed);
                markLaunch(*spawn);
            }
        }
        // Waits after the last missile too: three missiles leave at about 0, 1.13 and 2.26 s, and
        // the routine ends at about 3.39 s.
        co_await WaitSeconds{kMissileInterval};
    }
}

void DesertBoss::plasmaattack() {
    if (!isAlive) return;
    SceneObject* spawn = TailPlasmaSpawn.get();
    if (!spawn) return;
    SceneObject* plasma = Engine::instantiate(TailPlasma, spawn->position(), spawn->rotation());
    if (!plasma) return;
    // Logged only once the shot exists, so a missing spawn point or a failed instantiation leaves
    // no plasma event.
    EventLog::record("boss_attack", {{"kind", std::string("plasma")}});
    sendOff(*plasma, plasma->getComponentInChildren<Damage>(), plasmaspeed);
    markLaunch(*spawn);
}

bool DesertBoss::Death() {
    // Cleared before the shared death steps, so an attack asked for during them or in the seconds
    // until DestroySelf is refused.
    isAlive = false;
    return defeat(Anim.get(), "Desert", ProjectQuarn::achievement_xerophobia, Vec2{0.4f, 1.2f}, deathbursts, deathShown_);
}

void DesertBoss::DestroySelf() { leaveLevel(); }

void DesertBoss::checkData(const DesertBoss& b, const DataPath& where) {
    checkBase(b, where);
    // A volley draws its spawn points among all of them: an empty list, or an empty entry in it,
    // would be an index into nothing.
    const DataPath spawns = where.member("Misslespawns");
    if (b.Misslespawns.empty()) spawns.fail("needs at least one spawn point");
    for (std::size_t i = 0; i < b.Misslespawns.size(); ++i)
        if (!b.Misslespawns[i].alive()) spawns.index(i).fail("a spawn point is needed here");
    // A template left unset passes here; only one that is set must have the parts sendOff works
    // on.
    if (const Template* t = b.Missles.target) {
        const SceneObject* root = t->root();
        if (!root || !root->getComponent<Rigidbody2D>() || !root->getComponent<Damage>())
            where.member("Missles").fail("the template " + t->name() + " needs a Rigidbody2D and a Damage on its root");
    }
    if (const Template* t = b.TailPlasma.target) {
        const SceneObject* root = t->root();
        const DataPath plasma = where.member("TailPlasma");
        // The checks below rely on fail not returning, since root is used there without another
        // null test.
        if (!root || !root->getComponent<Rigidbody2D>() || !root->getComponentInChildren<Damage>())
            plasma.fail("the template " + t->name() + " needs a Rigidbody2D on its root and a Damage on it or a child");
        const Animator* anim = root->getComponent<Animator>();
        const AnimControllerDef* def = anim ? anim->controller.def.get() : nullptr;
        const AnimControllerDef::Param* transform = def ? def->findParam("Transform") : nullptr;
        if (!transform || transform->kind != AnimControllerDef::Kind::Trigger)
            plasma.fail("the template " + t->name() + " needs an animation controller on its root with the trigger \"Transform\"");
        // A PlasmaBall on the root itself does not count; it must sit on an object below it.
        bool ball = false;
        for (const PlasmaBall* p : root->getComponentsInChildren<PlasmaBall>()) ball = ball || &p->object() != root;
        if (!ball) plasma.fail("the template " + t->name() + " needs a child with a PlasmaBall");
        if (!b.TailPlasmaSpawn.alive()) where.member("TailPlasmaSpawn").fail("a spawn point is needed for the plasma shot");
    }
}

} // namespace Quarn
