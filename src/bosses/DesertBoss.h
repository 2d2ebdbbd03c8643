#pragma once
// The Desert's boss, a great machine scorpion: it stands ahead of the player,
// rides with the camera from the third range-indicator contact on, and attacks
// when the attack triggers of the level tell it to: volleys of missiles, one
// every 1.13 s from a spawn point drawn among all of its spawn points, and a
// plasma ball shot from its tail that changes when it touches the ground. Its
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

class DesertBoss : public Boss {
public:
    /// The missile: a body and a Damage on its root.
    Engine::TemplateRef Missles;
    /// The plasma shot: a body on its root, a Damage on it or a child, and a child with a
    /// PlasmaBall under a root whose animation controller has the trigger "Transform".
    Engine::TemplateRef TailPlasma;
    float plasmaspeed = 0;
    float Misslespeed = 0;
    /// Where missiles appear; every one of them is used, so none may be missing and there must
    /// be at least one (the data is refused otherwise).
    std::vector<Engine::Handle<Engine::SceneObject>> Misslespawns = std::vector<Engine::Handle<Engine::SceneObject>>(2);
    /// Where plasma shots appear.
    Engine::Handle<Engine::SceneObject> TailPlasmaSpawn;
    /// The sound of a tell before an attack (may be absent).
    Engine::Handle<Engine::AudioSource> windupfx;
    /// Bursts that follow `particles` one after another while the boss dies (may be empty).
    std::vector<Engine::Handle<Engine::ParticleEmitter>> deathbursts;

    /// Starts a volley of `nummissles` missiles 1.13 s apart, unless the boss is dead.
    void missleattack(int nummissles);
    /// Shoots one plasma ball from the tail, unless the boss is dead.
    void plasmaattack();
    /// The tell before an attack ("missile" or "plasma"): the boss winds up where the player sees it.
    void windUp(const std::string& attack);

    bool Death() override;

    void start() override;
    void lateUpdate() override;

    /// Whether the boss rides with the camera; whether it is still alive (tests).
    bool inView() const { return movement; }
    bool alive() const { return isAlive; }

    static void describe(Engine::ClassInfo<DesertBoss>& c);

    /// The seconds between two missiles of a volley.
    static constexpr float kMissileInterval = 1.13f;

protected:
    void IntroSequence() override {}

private:
    /// The third range-indicator contact: the boss joins the camera and moves into its place.
    void activate();
    /// Four seconds after the death: the powerup handed over, the unlock scene, the boss gone.
    void DestroySelf();
    Engine::Routine shootMissles(int nummissles);
    static void checkData(const DesertBoss& b, const Engine::DataPath& where);

    bool movement = false;
    float groundY_ = 0; ///< where it stands while it rides with the camera
    Engine::Handle<Engine::Animator> Anim;
    bool isAlive = true;
    bool deathShown_ = false;
};

} // namespace Quarn
