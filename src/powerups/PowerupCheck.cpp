/*
 * Fills the two static lists of Powerup: Wake stores the catalogue, and AddUnlocked appends the
 * powerups whose boss the save data marks as defeated. In a scene the two steps run from awake and
 * start; RunCatalogue runs them back to back on a template's component. AddUnlocked works from the
 * catalogue passed to it, not from the stored one.
 */
#include "powerups/PowerupCheck.h"

#include "persistence/PersistantData.h"
#include "platform/Scene.h"

#include <algorithm>

namespace Quarn {

using namespace Engine;

void PowerupCheck::Wake(const std::vector<Powerup::PowerUpPair>& catalogue) {
    if (Powerup::AllPowerups.empty()) Powerup::AllPowerups = catalogue;
}

void PowerupCheck::AddUnlocked(const std::vector<Powerup::PowerUpPair>& catalogue) {
    auto& available = Powerup::AvailablePowerups;
    for (const auto& pair : catalogue) {
        // A boss not yet marked as defeated is passed over, and only a later call can add its
        // powerup.
        if (!pair.powerup || !PersistantData::isBossDefeated(pair.levelID)) continue;
        // Every visit to the menu runs this again: a powerup is offered once, however often.
        if (std::find(available.begin(), available.end(), pair.powerup) != available.end()) continue;
        available.push_back(pair.powerup);
    }
}

void PowerupCheck::awake() { Wake(AllPowerups); }

void PowerupCheck::start() { AddUnlocked(AllPowerups); }

bool PowerupCheck::RunCatalogue(const std::string& templateName) {
    if (!Templates::exists(templateName)) return false;
    const Template* t = Templates::get(templateName);
    const SceneObject* root = t ? t->root() : nullptr;
    const PowerupCheck* check = root ? root->getComponent<PowerupCheck>() : nullptr;
    if (!check) return false;
    Wake(check->AllPowerups);
    AddUnlocked(check->AllPowerups);
    return true;
}

} // namespace Quarn
