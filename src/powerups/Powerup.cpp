#include "powerups/Powerup.h"

#include "persistence/PersistantData.h"

namespace Quarn {

bool Powerup::Activate(Engine::Vec3) { return false; }
void Powerup::Cleanup() {}
void Powerup::GUIEvent() {}

int Powerup::Ammo() { return PersistantData::PowerUps(); }
void Powerup::setAmmo(int value) { PersistantData::setPowerUps(value); }

} // namespace Quarn
