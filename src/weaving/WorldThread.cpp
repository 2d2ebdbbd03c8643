/*
 * Gives the piece generators their shared parts: cloning a template into a piece and keeping the
 * chain's running position.
 */
#include "weaving/WorldThread.h"

#include "weaving/ReportOnce.h"

namespace Quarn {

iWeavable* WorldThread::Next(int state) {
    iWeavable* piece = getNext(state);
    if (!piece) return nullptr;
    // Read before the weaver moves the clone, so it adds as an offset: 20 plus a marker at 10
    // gives 30.
    lastLocation += piece->NextLocation();
    return piece;
}

iWeavable* WorldThread::clonePiece(const Engine::TemplateRef& t) {
    if (!t) {
        reportOnce("a template of the thread is missing");
        return nullptr;
    }
    Engine::SceneObject* clone = Engine::instantiate(*t.target);
    if (!clone) {
        reportOnce("template " + t.target->name() + " is empty");
        return nullptr;
    }
    iWeavable* piece = clone->getComponent<iWeavable>();
    if (!piece) {
        reportOnce("template " + t.target->name() + " has no piece component on its root");
        // Without this the useless clone would stay in the scene.
        Engine::destroy(clone);
    }
    return piece;
}

void WorldThread::reportOnce(const std::string& what) { Quarn::reportOnce(*this, reported_, what); }

} // namespace Quarn
