#include "bosses/JungleBoss.h"

#include "platform/gfx/Effects.h"

#include "bosses/LogAttack.h"
#include "bosses/SawAttack.h"
#include "combat/Damage.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Random.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/Time.h"
#include "platform/services/GameServices.h"
#include "player/PlayerCharacter.h"
#include "run/CameraFollow.h"
#include "run/LevelManager.h"
#include "run/RunData.h"
#include "services/ProjectQuarn.h"

namespace Quarn {

using namespace Engine;

namespace {
// The spawn points a volley draws from: the first three.
constexpr int kUsedSpawns = 3;
} // namespace

void JungleBoss::describe(ClassInfo<JungleBoss>& c) {
    describeBase(c);
    c.field("Sawblades", &JungleBoss::Sawblades)
        .field("ThrownLog", &JungleBoss::ThrownLog)
        .field("logspeed", &JungleBoss::logspeed)
        .field("sawspeed", &JungleBoss::sawspeed)
        .field("AttackSpawns", &JungleBoss::AttackSpawns)
        .field("LogSpawn", &JungleBoss::LogSpawn)
        .field("windupfx", &JungleBoss::windupfx)
        .field("deathbursts", &JungleBoss::deathbursts)
        .op("DestroySelf", &JungleBoss::DestroySelf)
        .op("sawbladeattack", &JungleBoss::sawbladeattack)
        .op("logattack", &JungleBoss::logattack)
        .check(&JungleBoss::checkData);
}

void JungleBoss::start() {
    baseStart();
    SawAttack::boss = this;
    LogAttack::boss = this;
    // It no longer belongs to the level piece it came in.
    object().setParent(nullptr, true);
    Anim = object().getComponent<Animator>();
}

void JungleBoss::lateUpdate() {
    if (!movement) {
        RangeIndicators[4] = [this] { activate(); };
        return;
    }
    // Joined while the camera was raised after the runner's jump (or lowered after a drop), the
    // boss keeps to the ground until the camera stands again: riding with it from there on, it
    // would stand sunk in the ground (or in the air) for the rest of the fight, out of reach.
    if (heldSince_ >= 0) {
        const Vec3 p = object().position();
        object().setPosition({p.x, heldAt_, p.z});
        if (cameraSteady() || Time::timeAsDouble() - heldSince_ >= kLongestFollow) heldSince_ = -1;
    }
}

bool JungleBoss::cameraSteady() {
    // The camera stands while the runner stands on the ground within its area: in the air the
    // runner may leave the area yet, and the camera follow it.
    const CameraFollow* follow = CameraFollow::script.get();
    const PlayerCharacter* runner = PlayerCharacter::player.get();
    return !follow || !runner || !PlayerCharacter::isAlive || (!follow->exited && runner->grounded());
}

void JungleBoss::activate() {
    if (SceneObject* camera = findWithTag("MainCamera")) object().setParent(camera, true);
    const Vec3 p = object().position();
    object().setPosition({p.x, p.y, 0});
    if (Animator* a = Anim.get()) a->setBool("Activated", true);
    movement = true;
    if (!cameraSteady()) {
        heldSince_ = Time::timeAsDouble();
        heldAt_ = p.y;
    }
    EventLog::record("boss_in_view", {{"id", id}});
}

void JungleBoss::windUp(const std::string& attack) {
    if (!isAlive) return;
    if (Animator* a = Anim.get()) a->setTrigger(attack == "log" ? "LogWindup" : "SawWindup");
    if (AudioSource* s = windupfx.get()) s->play();
}

void JungleBoss::sawbladeattack(int numblades) {
    if (!isAlive) return;
    EventLog::record("boss_attack", {{"kind", std::string("saw")}, {"blades", static_cast<std::int64_t>(numblades)}});
    startRoutine(throwSawblades(numblades));
}

Routine JungleBoss::throwSawblades(int numblades) {
    // A volley under way goes on after the boss's death, until its object is gone.
    for (int i = 0; i < numblades; ++i) {
        const int index = Random::range(0, kUsedSpawns);
        SceneObject* spawn = static_cast<std::size_t>(index) < AttackSpawns.size() ? AttackSpawns[static_cast<std::size_t>(index)].get() : nullptr;
        if (spawn) {
            if (SceneObject* blade = Engine::instantiate(Sawblades, spawn->position(), spawn->rotation())) {
                blade->setTag("EnemyShot");
                sendOff(*blade, blade->getComponent<Damage>(), sawspeed);
                markLaunch(*spawn);
            }
        }
        co_await WaitSeconds{kBladeInterval};
    }
}

void JungleBoss::logattack() {
    if (!isAlive) return;
    SceneObject* spawn = LogSpawn.get();
    if (!spawn) return;
    SceneObject* log = Engine::instantiate(ThrownLog, spawn->position(), spawn->rotation());
    if (!log) return;
    EventLog::record("boss_attack", {{"kind", std::string("log")}});
    sendOff(*log, log->getComponentInChildren<Damage>(), logspeed);
    markLaunch(*spawn);
}

bool JungleBoss::Death() {
    isAlive = false;
    return defeat(Anim.get(), "Jungle", ProjectQuarn::achievement_arachnophobia, Vec2{0, 1.5f}, deathbursts, deathShown_);
}

void JungleBoss::DestroySelf() { leaveLevel(); }

void JungleBoss::checkData(const JungleBoss& b, const DataPath& where) {
    checkBase(b, where);
    // The volleys draw from the first three spawn points; a fourth is never used.
    const DataPath spawns = where.member("AttackSpawns");
    if (b.AttackSpawns.size() < static_cast<std::size_t>(kUsedSpawns))
        spawns.fail("needs 3 spawn points, has " + std::to_string(b.AttackSpawns.size()));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kUsedSpawns); ++i)
        if (!b.AttackSpawns[i].alive()) spawns.index(i).fail("a spawn point is needed here");
    if (const Template* t = b.Sawblades.target) {
        const SceneObject* root = t->root();
        if (!root || !root->getComponent<Rigidbody2D>() || !root->getComponent<Damage>())
            where.member("Sawblades").fail("the template " + t->name() + " needs a Rigidbody2D and a Damage on its root");
    }
    if (const Template* t = b.ThrownLog.target) {
        const SceneObject* root = t->root();
        if (!root || !root->getComponent<Rigidbody2D>() || !root->getComponentInChildren<Damage>())
            where.member("ThrownLog").fail("the template " + t->name() + " needs a Rigidbody2D on its root and a Damage on it or a child");
        if (!b.LogSpawn.alive()) where.member("LogSpawn").fail("a spawn point is needed for the thrown log");
    }
}

} // namespace Quarn
