/*
 * Tops up each main thread by at most one piece per update.
 */
#include "weaving/WorldWeaver.h"

namespace Quarn {

void WorldWeaver::update() {
    for (auto& h : threads) {
        MainThread* thread = h.get();
        if (!thread || thread->check()) continue;
        // Read before Next(), which already moves lastLocation on to the place of the piece after
        // this one.
        const Engine::Vec3 placement = thread->lastLocation;
        if (iWeavable* piece = thread->Next(0)) Spawn(piece, placement);
    }
}

void WorldWeaver::lateUpdate() {
    if (FairnessCheck::enabled) fairness_.frame();
}

void WorldWeaver::Spawn(iWeavable* weaveable, Engine::Vec3 location) {
    if (Engine::SceneObject* o = weaveable ? weaveable->go() : nullptr) o->setPosition(location);
}

} // namespace Quarn
