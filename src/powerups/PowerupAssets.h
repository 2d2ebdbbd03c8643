#pragma once
// Powerups described in data: assets/powerups/NAME.json makes the shared powerup
// object NAME the first time a scene or another powerup file names it, e.g.
//
//   {"type": "Bullettime", "effectduration": 10, "effectwarp": 0.5,
//    "UIBacking": "PowerupBarBack", "UIDuration": "PowerupTimeFill"}
//
// "type" is the powerup's class; the other keys are its tuning values. A file
// that cannot be used fails with one line naming the file and the place.
#include <string>

namespace Quarn {

class PowerupAssets {
public:
    /// Lets the asset registry make powerups from their files (called once, at registration).
    static void install();
    /// The file a powerup of that name is read from.
    static std::string file(const std::string& name);
};

} // namespace Quarn
