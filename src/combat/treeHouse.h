#pragma once
// A tree house: when the player enters, its front wall (the cutaway) is hidden.
#include "platform/Runtime.h"

namespace Quarn {

class treeHouse : public Engine::Component {
public:
    /// The wall hidden when the player enters; never shown again by this component.
    Engine::Handle<Engine::SceneObject> cutaway;

    void onTriggerEnter(Engine::Collider& other) override;

    static void describe(Engine::ClassInfo<treeHouse>& c) { c.field("cutaway", &treeHouse::cutaway); }
};

} // namespace Quarn
