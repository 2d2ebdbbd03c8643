#pragma once
// The Ocean boss's missile: it flies straight up from where it was launched,
// and a little over three seconds later it comes back once, from 30 units
// ahead of the player, flying left at one of two heights (world y -0.25 or
// 0.25). What it hurts and what it is spared come with its template (its
// Damage, its tag, its layer).
#include "platform/Reflect.h"
#include "platform/Runtime.h"

namespace Quarn {
namespace Engine {
class AudioSource;
class Rigidbody2D;
} // namespace Engine

class OceanBossMissles : public Engine::Component {
public:
    /// Speed in world units per second, up and then to the left.
    float speed = 0;
    /// Set by the boss for each missile of a volley (3, 3.5 or 4, different within a volley);
    /// kept with the missile, it changes nothing of the flight.
    float offset = 0;
    /// The sound of the missile coming back (may be absent).
    Engine::Handle<Engine::AudioSource> incomingfx;

    void start() override;
    void lateUpdate() override;

    /// Whether the missile has turned to come back.
    bool turned() const { return updated; }

    /// Seconds of rising before the turn (the turn comes at the first update past them).
    static constexpr float kRiseTime = 3.0f;
    /// How far ahead of the player it comes back.
    static constexpr float kAhead = 30.0f;

    static void describe(Engine::ClassInfo<OceanBossMissles>& c);

private:
    Engine::Handle<Engine::Rigidbody2D> rbody;
    float spawntime = 0;
    bool updated = false;
};

} // namespace Quarn
