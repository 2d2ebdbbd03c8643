#pragma once
// A bear trap: every time the player steps in, its animation snaps shut ("Triggered").
#include "platform/Runtime.h"

namespace Quarn {
namespace Engine {
class Animator;
} // namespace Engine

class bearTrap : public Engine::Component {
public:
    /// Its own animation controller, taken on start.
    Engine::Handle<Engine::Animator> Anim;

    void start() override;
    void onTriggerEnter(Engine::Collider& other) override;

    static void describe(Engine::ClassInfo<bearTrap>&) {}
};

} // namespace Quarn
