#include "powerups/Powerup.h"

#include "persistence/PersistantData.h"
#include "platform/Runtime.h"
#include "platform/gfx/Gui.h"

#include <algorithm>
#include <cmath>

namespace Quarn {

namespace {
/// Every powerup object that exists (they live as long as the app; tests make their own).
std::vector<Powerup*>& everyPowerup() {
    static auto* list = new std::vector<Powerup*>(); // app lifetime
    return *list;
}
} // namespace

Powerup::Powerup() { everyPowerup().push_back(this); }
Powerup::~Powerup() { std::erase(everyPowerup(), this); }

bool Powerup::Activate(Engine::Vec3) { return false; }
void Powerup::Cleanup() {}
void Powerup::GUIEvent() {}

void Powerup::ResetAllRunStates() {
    for (Powerup* p : everyPowerup()) p->resetRunState();
}

int Powerup::Ammo() { return PersistantData::PowerUps(); }
void Powerup::setAmmo(int value) { PersistantData::setPowerUps(value); }

Engine::RectInt Powerup::BarRect() {
    const int W = Engine::Screen::width(), H = Engine::Screen::height();
    return {W / 3, 5, W / 3, H / 20};
}

void Powerup::DrawBar(const Engine::PictureRef& back, const Engine::PictureRef& fill, float fraction) {
    const Engine::RectInt r = BarRect();
    Engine::Gui::drawTexture(r, back);
    // A shield healed past its full health would overflow the backing: the fill stops at its end.
    const float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    Engine::RectInt part = r;
    part.w = static_cast<int>(std::floor(static_cast<float>(r.w) * f));
    Engine::Gui::drawTexture(part, fill);
}

} // namespace Quarn
