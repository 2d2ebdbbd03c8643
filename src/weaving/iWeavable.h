#pragma once
// The interface of a placeable level piece. Pieces are components (Platform,
// BackgroundElement) that also implement this; a main thread hands them out
// and the weaver moves them into place.
#include "platform/Math.h"

namespace Quarn {

namespace Engine {
class SceneObject;
}
class MainThread;

class iWeavable {
public:
    virtual ~iWeavable() = default;
    /// The piece's scene object.
    virtual Engine::SceneObject* go() = 0;
    /// Where the next piece of the same chain goes, read on the unmoved clone (an offset
    /// from the chain's running position).
    virtual Engine::Vec3 NextLocation() = 0;
    /// Remembers the main thread that handed the piece out.
    virtual void setManager(MainThread* thread) = 0;
    /// The main thread remembered by setManager, or nullptr (none, or gone).
    virtual MainThread* Manager() = 0;
    /// Index of the sub-thread that must follow this piece, or -1 for no preference.
    virtual int NextState() = 0;
};

} // namespace Quarn
