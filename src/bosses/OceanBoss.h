#pragma once
// The Ocean's boss: it waits in the water ahead of the player, rides with the
// camera from the fifth range-indicator contact on, and attacks on a clock of
// its own when a missile-attack trigger of the level tells it to: it rises by
// bossoffset, three seconds later launches one or two missiles upwards from
// the first two of its spawn points, and after six seconds sinks back. Its
// death saves the defeat, completes its achievement and, four seconds later,
// hands its powerup to the unlock scene, which it loads if the player lives.
#include "bosses/Boss.h"
#include "platform/Reflect.h"

#include <string>
#include <vector>

namespace Quarn {
namespace Engine {
class Animator;
} // namespace Engine

class OceanBoss : public Boss {
public:
    /// The missile: a body and an OceanBossMissles on its root.
    Engine::TemplateRef Missles;
    /// Where missiles leave; only the first two are used, and they must be there.
    std::vector<Engine::Handle<Engine::SceneObject>> Misslespawn;
    /// How far the boss rises (world units, upwards) while it attacks.
    float bossoffset = 0;
    /// Sounds of the rise and of the sinking back, and a splash for both (each may be absent).
    Engine::Handle<Engine::AudioSource> risefx;
    Engine::Handle<Engine::AudioSource> sinkfx;
    Engine::Handle<Engine::ParticleEmitter> splash;
    /// Bursts that follow `particles` one after another while the boss dies (may be empty).
    std::vector<Engine::Handle<Engine::ParticleEmitter>> deathbursts;

    /// Starts an attack, unless one is under way or the boss is dead.
    void triggermissleattack();
    /// Ends the current attack: the boss sinks back by bossoffset.
    void stopattack();

    bool Death() override;

    void start() override;
    void lateUpdate() override;

    /// What the tests look at: the attack's state, whether it rides with the camera, whether it lives.
    bool isAttacking() const { return attacking; }
    bool hasLaunched() const { return attacked; }
    bool inView() const { return movement; }
    bool alive() const { return isAlive; }

    static void describe(Engine::ClassInfo<OceanBoss>& c);

    /// Seconds from the start of an attack to the volley, and to the end of the attack.
    static constexpr float kLaunchAfter = 3.0f;
    static constexpr float kStopAfter = 6.0f;

protected:
    void IntroSequence() override {}

private:
    /// The fifth range-indicator contact: the boss joins the camera and moves into its place.
    void activate();
    /// Four seconds after the death: the powerup handed over, the unlock scene, the boss gone.
    void DestroySelf();
    /// One or two missiles from the first two spawn points.
    void launch();
    static void checkData(const OceanBoss& b, const Engine::DataPath& where);

    float startime = 0;
    float currenttime = 0;
    bool movement = false;
    float waterY_ = 0; ///< its height at rest while it rides with the camera
    bool attacking = false;
    bool attacked = false;
    Engine::Handle<Engine::Animator> Anim;
    bool isAlive = true;
    bool deathShown_ = false;
};

} // namespace Quarn
