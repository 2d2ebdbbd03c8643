#include "powerups/DoubleJump.h"

// DoubleJump keeps the base's Activate, Cleanup and GUIEvent: it is never fired
// through Activate (the player character asks for its kind instead).
