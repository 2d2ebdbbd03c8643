#pragma once
// On scene objects that stop shots: the player's shots go back to the pool,
// enemy shots are destroyed.
#include "platform/Runtime.h"

namespace Quarn {

class PlayerCharacterControl;

class ShotCollision : public Engine::Component {
public:
    /// The control of the live player (refreshed when it is gone).
    static inline Engine::Handle<PlayerCharacterControl> charControl;
    /// Shots that land here throw sparks (off for catchers beyond the view).
    bool sparks = true;

    void start() override;
    void onTriggerEnter(Engine::Collider& other) override;

    static void describe(Engine::ClassInfo<ShotCollision>& c) { c.field("sparks", &ShotCollision::sparks); }
};

} // namespace Quarn
