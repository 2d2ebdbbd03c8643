#pragma once
// Keeps chosen scenery from colliding with an object (by default the
// player's character): on layers 9 and 10 only, every collider pair between
// the two objects ignores each other.
#include "platform/Runtime.h"

namespace Quarn {

class ignorecollision : public Engine::Component {
public:
    /// The object to pass through; the player's character when left empty.
    Engine::Handle<Engine::SceneObject> ignore;

    void start() override;

    static void describe(Engine::ClassInfo<ignorecollision>& c) { c.field("ignore", &ignorecollision::ignore); }
};

} // namespace Quarn
