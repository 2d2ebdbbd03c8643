#pragma once
// The abstract generator of level pieces: main threads and their sub-threads.
#include "platform/Runtime.h"
#include "weaving/iWeavable.h"

#include <string>
#include <vector>

namespace Quarn {

class WorldThread : public Engine::Component {
public:
    /// Where the thread's next piece goes (the scene value is where the first one goes).
    Engine::Vec3 lastLocation;

    /// The next piece of this thread, or nullptr when its run is over.
    virtual iWeavable* getNext(int state) = 0;
    /// Makes the thread ready to run again from its beginning.
    virtual void reset() = 0;

    /// getNext, then lastLocation moves on by the piece's NextLocation(); nullptr changes nothing.
    iWeavable* Next(int state);

    template <class Info> static void describeBase(Info& c) { c.field("lastLocation", &WorldThread::lastLocation); }

protected:
    /// Clones a template where it stands and gives the clone's piece; nullptr (with one log
    /// line per thread) when the template is missing or its root carries no piece.
    iWeavable* clonePiece(const Engine::TemplateRef& t);
    /// Writes `what` to the log the first time this thread reports that fault.
    void reportOnce(const std::string& what);

private:
    std::vector<std::string> reported_;
};

} // namespace Quarn
