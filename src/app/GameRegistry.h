#pragma once
namespace Quarn {
/// Registers every component class of the engine and the game (once).
void registerAllComponents();
} // namespace Quarn
