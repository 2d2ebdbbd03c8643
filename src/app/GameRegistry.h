#pragma once
namespace Quarn {
/// Registers every component class of the engine and the game, and the resets of the
/// game's statics (once).
void registerAllComponents();
} // namespace Quarn
