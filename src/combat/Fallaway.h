#pragma once
// A platform that gives way: when the player enters, its body may move (fall) but not turn.
#include "platform/Runtime.h"

namespace Quarn {
namespace Engine {
class Rigidbody2D;
} // namespace Engine

class Fallaway : public Engine::Component {
public:
    Engine::Handle<Engine::Rigidbody2D> rbody;

    void onTriggerEnter(Engine::Collider& other) override;

    static void describe(Engine::ClassInfo<Fallaway>& c);
};

} // namespace Quarn
