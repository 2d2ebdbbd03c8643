/*
 * Picks out entering pieces by their iWeavable component; removePiece unlists each from its main
 * thread before destroying it.
 */
#include "weaving/CloudDestroyer.h"

#include "platform/physics/Physics.h"
#include "weaving/DestroyerScript.h"
#include "weaving/iWeavable.h"

namespace Quarn {

void CloudDestroyer::onTriggerEnter(Engine::Collider& other) {
    Engine::SceneObject& o = other.object();
    if (iWeavable* piece = o.getComponent<iWeavable>()) removePiece(*piece, o);
}

} // namespace Quarn
