#include "weaving/DestroyerScript.h"

#include "platform/physics/Physics.h"
#include "weaving/MainThread.h"

namespace Quarn {

void removePiece(iWeavable& piece, Engine::SceneObject& object) {
    // A piece that no main thread handed out (placed in the scene itself) just goes.
    if (MainThread* m = piece.Manager()) m->remove(piece.go());
    Engine::destroy(&object);
}

void DestroyerScript::onTriggerEnter(Engine::Collider& other) {
    Engine::SceneObject& o = other.object();
    if (o.compareTag("Cloud")) return;
    if (iWeavable* piece = o.getComponent<iWeavable>()) {
        removePiece(*piece, o);
    } else if (o.compareTag("EnemyShot") || o.compareTag("Weavable")) {
        Engine::destroy(&o);
    } else if (o.parent()) {
        Engine::destroy(o.parent()); // an object whose collider sits on a child goes whole
    } else {
        Engine::destroy(&o);
    }
}

} // namespace Quarn
