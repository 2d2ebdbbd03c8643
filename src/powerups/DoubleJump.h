#pragma once
// One extra jump in the air while selected; the player character carries it out.
#include "powerups/Powerup.h"

namespace Quarn {

class DoubleJump : public Powerup {
public:
    std::string Name() const override { return "Double Jump"; }
    std::string Desc() const override { return "Allows the player to jump twice when selected."; }
};

} // namespace Quarn
