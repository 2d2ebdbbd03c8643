#pragma once
// The general clean-up volume: destroys what the run has passed. A level piece
// is first taken out of its main thread's list, so the chain refills.
#include "platform/Runtime.h"
#include "weaving/iWeavable.h"

namespace Quarn {

class DestroyerScript : public Engine::Component {
public:
    void onTriggerEnter(Engine::Collider& other) override;
    static void describe(Engine::ClassInfo<DestroyerScript>&) {}
};

/// Takes a piece out of its main thread's list (when it has one) and destroys its object.
void removePiece(iWeavable& piece, Engine::SceneObject& object);

} // namespace Quarn
