#pragma once
// Pushes the player's character back the first time it enters the trigger area.
#include "platform/Runtime.h"

namespace Quarn {

class PlayerCharacter;

class PushPlayer : public Engine::Component {
public:
    /// Has pushed once.
    bool triggered = false;
    /// The player's character, taken on start.
    Engine::Handle<PlayerCharacter> player;

    void start() override;
    void onTriggerEnter(Engine::Collider& other) override;

    static void describe(Engine::ClassInfo<PushPlayer>&) {}
};

} // namespace Quarn
