#pragma once
// A tree with a saw: it swings ("Attack") at the fifth stage (slot 4).
#include "combat/RangeTriggered.h"

namespace Quarn {
namespace Engine {
class Animator;
} // namespace Engine

class treeWithSaw : public RangeTriggered {
public:
    /// Its own animation controller, taken on start; may be absent.
    Engine::Handle<Engine::Animator> Anim;

    void start() override;
    void Attack();

    static void describe(Engine::ClassInfo<treeWithSaw>& c) {
        describeBase(c);
        c.op("Attack", &treeWithSaw::Attack);
    }
};

} // namespace Quarn
