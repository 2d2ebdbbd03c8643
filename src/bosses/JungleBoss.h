#pragma once
// The Jungle's boss: it stands ahead of the player, rides with the camera
// from the fifth range-indicator contact on, and attacks when the attack
// triggers of the level tell it to: volleys of saw blades thrown one after
// another from three spawn points, and single thrown logs. Its death saves
// the defeat, completes its achievement and, four seconds later, hands its
// powerup to the unlock scene, which it loads if the player lives.
#include "bosses/Boss.h"
#include "platform/Reflect.h"

#include <string>
#include <vector>

namespace Quarn {
namespace Engine {
class Animator;
} // namespace Engine

class JungleBoss : public Boss {
public:
    /// The saw blade: a body and a Damage on its root.
    Engine::TemplateRef Sawblades;
    /// The thrown log: a body on its root and a Damage on it or a child.
    Engine::TemplateRef ThrownLog;
    float logspeed = 0;
    float sawspeed = 0;
    /// Where blades appear; only the first three are used, and they must be there.
    std::vector<Engine::Handle<Engine::SceneObject>> AttackSpawns = std::vector<Engine::Handle<Engine::SceneObject>>(4);
    /// Where logs appear.
    Engine::Handle<Engine::SceneObject> LogSpawn;
    /// The sound of a tell before an attack (may be absent).
    Engine::Handle<Engine::AudioSource> windupfx;
    /// Bursts that follow `particles` one after another while the boss dies (may be empty).
    std::vector<Engine::Handle<Engine::ParticleEmitter>> deathbursts;

    /// Starts a volley of `numblades` blades 0.82 s apart, unless the boss is dead.
    void sawbladeattack(int numblades);
    /// Throws one log, unless the boss is dead.
    void logattack();
    /// The tell before an attack ("saw" or "log"): the boss winds up where the player sees it.
    void windUp(const std::string& attack);

    bool Death() override;

    void start() override;
    void lateUpdate() override;

    /// Whether the boss rides with the camera; whether it is still alive (tests).
    bool inView() const { return movement; }
    bool alive() const { return isAlive; }

    static void describe(Engine::ClassInfo<JungleBoss>& c);

    /// The longest the boss keeps to the ground, joined to a camera that follows the runner
    /// (one held at its limit may wait for the runner a while).
    static constexpr float kLongestFollow = 2.0f;
    /// The seconds between two blades of a volley.
    static constexpr float kBladeInterval = 0.82f;

protected:
    void IntroSequence() override {}

private:
    /// The fifth range-indicator contact: the boss joins the camera and moves into its place.
    void activate();
    /// Whether the camera stands at its height: the runner on the ground within its area.
    static bool cameraSteady();
    /// Four seconds after the death: the powerup handed over, the unlock scene, the boss gone.
    void DestroySelf();
    Engine::Routine throwSawblades(int numblades);
    static void checkData(const JungleBoss& b, const Engine::DataPath& where);

    bool movement = false;
    double heldSince_ = -1; ///< joined to a camera that did not stand: the game time it joined
    float heldAt_ = 0;      ///< ... and the height it keeps to until the camera stands
    Engine::Handle<Engine::Animator> Anim;
    bool isAlive = true;
    bool deathShown_ = false;
};

} // namespace Quarn
