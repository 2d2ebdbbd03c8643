/*
 * Builds the cycle of choices once, at start, then steps an index through it on each press. Both
 * paths end in select, which hands the choice to RunData, where the player code looks it up.
 */
#include "powerups/PowerUpSelector.h"

#include "platform/Log.h"
#include "run/RunData.h"

namespace Quarn {

using namespace Engine;

void PowerUpSelector::start() {
    buttonimage = object().getComponent<UIImage>();
    if (Powerup::AvailablePowerups.empty() || Sprites.empty()) {
        // Nothing unlocked (or, from code, nothing to show): no button, and the run's powerup
        // stays as it is.
        object().setActive(false);
        ActivePowerup = nullptr;
        return;
    }
    Unlocked.push_back(Sprites[0]);
    // The rest follow the order of AvailablePowerups, not of Sprites; a powerup without a key is
    // left out.
    for (Powerup* p : Powerup::AvailablePowerups)
        for (const PowerUpSpriteKey& key : Sprites)
            if (key.powerup == p) {
                Unlocked.push_back(key);
                break;
            }
    select();
}

void PowerUpSelector::OnClick() { ChangePowerup(); }

void PowerUpSelector::ChangePowerup() {
    if (Powerup::AvailablePowerups.empty() || Unlocked.empty()) return;
    Log::write("Change");
    // With three entries the index runs 0, 1, 2, 0.
    index = static_cast<int>((static_cast<std::size_t>(index) + 1) % Unlocked.size());
    select();
}

void PowerUpSelector::select() {
    const PowerUpSpriteKey& key = Unlocked[static_cast<std::size_t>(index)];
    ActivePowerup = key.powerup;
    RunData::SetActivePowerup(key.powerup);
    if (UIImage* im = buttonimage.get()) im->setPicture(key.PowerupSprite);
}

} // namespace Quarn
