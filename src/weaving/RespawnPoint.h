#pragma once
// A level piece the player can be put back on: the point where the next piece
// joins it. Level pieces (Platform) implement it; the player character looks
// for it on the ground it stands on.
namespace Quarn::Engine {
class SceneObject;
}

namespace Quarn {

class RespawnPoint {
public:
    virtual ~RespawnPoint() = default;
    /// The marker object where the next piece joins this one (nullptr if none).
    virtual Engine::SceneObject* respawnMarker() const = 0;
};

} // namespace Quarn
