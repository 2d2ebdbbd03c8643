#pragma once
// The powerup button of a level's screen: it shows the picture of the run's
// powerup and, on every press, moves on to the next unlocked one, making it the
// run's powerup. The first key heads the cycle (it may name no powerup). The
// button hides itself when no powerup is unlocked.
#include "platform/Runtime.h"
#include "platform/gfx/Widgets.h"
#include "powerups/Powerup.h"

#include <vector>

namespace Quarn {

/// A choice of the selector: its button picture and the powerup (or none) chosen with it.
struct PowerUpSpriteKey {
    Engine::PictureRef PowerupSprite;
    Powerup* powerup = nullptr;
    static void describe(Engine::RecordInfo<PowerUpSpriteKey>& r) {
        r.field("PowerupSprite", &PowerUpSpriteKey::PowerupSprite).field("powerup", &PowerUpSpriteKey::powerup);
    }
};

class PowerUpSelector : public Engine::Component {
public:
    /// One key per powerup; the first always heads the cycle. At least one (checked at load).
    std::vector<PowerUpSpriteKey> Sprites;

    /// The button's press: the next choice of the cycle.
    void OnClick();
    void start() override;

    // Read-only views (tests, the bot's eyes).
    Powerup* selected() const { return ActivePowerup; }
    const std::vector<PowerUpSpriteKey>& cycle() const { return Unlocked; }
    int position() const { return index; }
    /// The selector's image widget (nullptr before start or without one).
    Engine::UIImage* image() const { return buttonimage.get(); }

    static void describe(Engine::ClassInfo<PowerUpSelector>& c) {
        c.field("Sprites", &PowerUpSelector::Sprites)
            .op("OnClick", &PowerUpSelector::OnClick)
            .check([](const PowerUpSelector& s, const Engine::DataPath& p) {
                if (s.Sprites.empty()) p.member("Sprites").fail("expected at least one key (the first heads the cycle)");
            });
    }

private:
    void ChangePowerup();
    /// Makes Unlocked[index] the choice: the run's powerup and the button's picture.
    void select();

    Powerup* ActivePowerup = nullptr;
    Engine::Handle<Engine::UIImage> buttonimage;
    std::vector<PowerUpSpriteKey> Unlocked;
    int index = 0;
};

} // namespace Quarn
