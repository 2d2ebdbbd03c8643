#pragma once
// A piece of a background chain: it only tells where the next piece goes.
#include "platform/Runtime.h"
#include "weaving/iWeavable.h"

#include <string>

namespace Quarn {

class BackgroundElement : public Engine::Component, public iWeavable {
public:
    /// Where the next background piece's root goes.
    Engine::Handle<Engine::SceneObject> nextlocation;
    /// The main thread that handed the piece out.
    Engine::Handle<MainThread> manager;

    Engine::SceneObject* go() override { return &object(); }
    Engine::Vec3 NextLocation() override;
    void setManager(MainThread* thread) override;
    MainThread* Manager() override;
    /// Background chains never ask for a sub-thread.
    int NextState() override { return -1; }

    static void describe(Engine::ClassInfo<BackgroundElement>& c) {
        c.field("nextlocation", &BackgroundElement::nextlocation);
    }

private:
    bool reported_ = false;
};

} // namespace Quarn
