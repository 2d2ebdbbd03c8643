#pragma once
// Turns the catalogue (which powerup each level's boss unlocks) and the save
// data into the list of available powerups. It belongs in a scene that starts
// after the progress is loaded and before any level's powerup selector starts
// (the menu); a level started without the menu runs the same steps through
// RunCatalogue right after the progress is loaded.
#include "platform/Runtime.h"
#include "powerups/Powerup.h"

#include <string>
#include <vector>

namespace Quarn {

class PowerupCheck : public Engine::Component {
public:
    /// The catalogue: one pair per level with a boss.
    std::vector<Powerup::PowerUpPair> AllPowerups;

    /// On creation: the catalogue becomes Powerup.AllPowerups if that is still empty.
    void awake() override;
    /// On start: the powerups of the levels whose boss is defeated join
    /// Powerup.AvailablePowerups, in catalogue order; one already there is not added again.
    void start() override;

    /// The two steps for a catalogue outside a scene.
    static void Wake(const std::vector<Powerup::PowerUpPair>& catalogue);
    static void AddUnlocked(const std::vector<Powerup::PowerUpPair>& catalogue);
    /// Both steps with the catalogue of the PowerupCheck at the root of the template of that
    /// name, as the menu's check would run them; false (and nothing done) if there is none.
    static bool RunCatalogue(const std::string& templateName = kCatalogueTemplate);
    /// The template the menu and direct starts take the catalogue from.
    static constexpr const char* kCatalogueTemplate = "PowerupCatalogue";

    static void describe(Engine::ClassInfo<PowerupCheck>& c) { c.field("AllPowerups", &PowerupCheck::AllPowerups); }
};

} // namespace Quarn
