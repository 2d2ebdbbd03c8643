/*
 * Runs the Ocean boss's attack as a timed cycle that works before and during its ride with the
 * camera. triggermissleattack raises the boss by bossoffset and notes the time; lateUpdate then
 * calls launch once and later stopattack, which lowers it again. Two flags carry the cycle:
 * attacking lasts from the rise to the sinking, and attacked marks that the volley has gone. Once
 * activate has stored the resting height in waterY_, lateUpdate works out the boss's height from
 * that and attacking each frame.
 */
#include "bosses/OceanBoss.h"

#include "bosses/MissleAttack.h"
#include "bosses/OceanBossMissles.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Effects.h"
#include "platform/physics/Physics.h"
#include "platform/services/GameServices.h"
#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"
#include "run/RunData.h"
#include "services/ProjectQuarn.h"

#include <vector>

namespace Quarn {

using namespace Engine;

namespace {
// The spawn points a volley draws from: the first two.
constexpr int kUsedSpawns = 2;
} // namespace

void OceanBoss::describe(ClassInfo<OceanBoss>& c) {
    describeBase(c);
    c.field("Missles", &OceanBoss::Missles)
        .field("Misslespawn", &OceanBoss::Misslespawn)
        .field("bossoffset", &OceanBoss::bossoffset)
        .field("risefx", &OceanBoss::risefx)
        .field("sinkfx", &OceanBoss::sinkfx)
        .field("splash", &OceanBoss::splash)
        .field("deathbursts", &OceanBoss::deathbursts)
        .op("DestroySelf", &OceanBoss::DestroySelf)
        .op("triggermissleattack", &OceanBoss::triggermissleattack)
        .op("stopattack", &OceanBoss::stopattack)
        .check(&OceanBoss::checkData);
}

void OceanBoss::start() {
    baseStart();
    // It no longer belongs to the level piece it came in.
    object().setParent(nullptr, true);
    Anim = object().getComponent<Animator>();
    MissleAttack::boss = this;
}

// The order matters: the attack's timing comes first, so the height below already reflects an
// attack that ended in this frame.
void OceanBoss::lateUpdate() {
    if (!movement) RangeIndicators[4] = [this] { activate(); };
    if (attacking) {
        currenttime = Time::time();
        // Neither the volley nor the sinking back looks at whether the boss still lives.
        if (currenttime - startime >= kLaunchAfter && !attacked) launch();
        // Tested after the launch, so a frame long enough to pass both times still fires the
        // volley before the attack ends.
        if (currenttime - startime > kStopAfter) stopattack();
    }
    if (!movement) return;
    // It rides along with the camera in its own water: the camera rising and falling with the
    // runner's jumps (moved before this, in its own lateUpdate) does not lift it out or sink it.
    const Vec3 p = object().position();
    // With waterY_ at -3 and bossoffset 2, the boss is held at -1 during an attack and at -3
    // otherwise.
    const float y = waterY_ + (attacking ? bossoffset : 0.0f);
    if (p.y != y) object().setPosition({p.x, y, p.z});
}

void OceanBoss::activate() {
    if (SceneObject* camera = findWithTag("MainCamera")) object().setParent(camera, true);
    const Vec3 p = object().position();
    object().setPosition({p.x, p.y, 0});
    // Joining in mid-attack, the boss already stands bossoffset too high, so that is taken off. At
    // height 1 with bossoffset 4, waterY_ becomes -3; lateUpdate adds the 4 back and the boss does
    // not jump.
    waterY_ = attacking ? p.y - bossoffset : p.y;
    if (Animator* a = Anim.get()) a->setBool("Activated", true);
    movement = true;
    EventLog::record("boss_in_view", {{"id", id}});
}

void OceanBoss::triggermissleattack() {
    // A trigger that comes during an attack is dropped, not queued; a second rise would add
    // bossoffset twice.
    if (attacking || !isAlive) return;
    attacking = true;
    if (Animator* a = Anim.get()) a->setBool("Attacking", true);
    startime = Time::time();
    const Vec3 p = object().position();
    object().setPosition({p.x, p.y + bossoffset, 0});
    if (AudioSource* s = risefx.get()) s->play();
    if (ParticleEmitter* e = splash.get()) e->play();
    EventLog::record("boss_attack", {{"kind", std::string("rise")}});
}

void OceanBoss::launch() {
    // Set first, so that lateUpdate does not launch again in the frames left until stopattack
    // clears it.
    attacked = true;
    // The upper bound is exclusive, so a volley has 1 or 2 missiles.
    const int n = Random::range(1, 3);
    // Each missile of the volley gets its own offset, drawn from what the volley has left.
    std::vector<float> offsets{3.0f, 3.5f, 4.0f};
    for (int i = 0; i < n; ++i) {
        const int pick = Random::range(0, static_cast<int>(offsets.size()));
        const float offset = offsets[static_cast<std::size_t>(pick)];
        // Taking the drawn offset out keeps two missiles from sharing one: after 3.5 is drawn, 3.0
        // and 4.0 remain. Three offsets for at most two missiles means the list is never empty at
        // a draw.
        offsets.erase(offsets.begin() + pick);
        // Spawn points, unlike offsets, may repeat within a volley.
        const int index = Random::range(0, kUsedSpawns);
        SceneObject* spawn = static_cast<std::size_t>(index) < Misslespawn.size() ? Misslespawn[static_cast<std::size_t>(index)].get() : nullptr;
        if (!spawn) continue;
        if (SceneObject* missile = Engine::instantiate(Missles, spawn->position(), spawn->rotation())) {
            if (auto* m = missile->getComponent<OceanBossMissles>()) m->offset = offset;
            markLaunch(*spawn);
        }
    }
    EventLog::record("boss_volley", {{"missiles", static_cast<std::int64_t>(n)}});
}

// Undoes the rise of triggermissleattack and readies both flags for the next attack. It takes
// bossoffset off without looking at attacking, so it belongs after a rise.
void OceanBoss::stopattack() {
    attacking = false;
    attacked = false;
    if (Animator* a = Anim.get()) a->setBool("Attacking", false);
    const Vec3 p = object().position();
    object().setPosition({p.x, p.y - bossoffset, 0});
    if (AudioSource* s = sinkfx.get()) s->play();
    if (ParticleEmitter* e = splash.get()) e->play();
}

bool OceanBoss::Death() {
    // Stops new attacks only; one already begun still runs to its end in lateUpdate.
    isAlive = false;
    return defeat(Anim.get(), "Ocean", ProjectQuarn::achievement_hydrophobia, Vec2{0, 1.5f}, deathbursts, deathShown_);
}

void OceanBoss::DestroySelf() { leaveLevel(); }

void OceanBoss::checkData(const OceanBoss& b, const DataPath& where) {
    checkBase(b, where);
    // The volleys draw from the first two spawn points; more are never used.
    const DataPath spawns = where.member("Misslespawn");
    if (b.Misslespawn.size() < static_cast<std::size_t>(kUsedSpawns))
        spawns.fail("needs 2 spawn points, has " + std::to_string(b.Misslespawn.size()));
    // Indexing here relies on the size check above not returning when it fails.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kUsedSpawns); ++i)
        if (!b.Misslespawn[i].alive()) spawns.index(i).fail("a spawn point is needed here");
    if (const Template* t = b.Missles.target) {
        const SceneObject* root = t->root();
        if (!root || !root->getComponent<Rigidbody2D>() || !root->getComponent<OceanBossMissles>())
            where.member("Missles").fail("the template " + t->name() + " needs a Rigidbody2D and an OceanBossMissles on its root");
    } else {
        where.member("Missles").fail("the missile template is needed");
    }
}

} // namespace Quarn
