#pragma once
// The Bullet Time powerup: the game's time scale drops to effectwarp for
// effectduration seconds of game time (so the effect lasts longer in real
// time); a bar fills as the time goes by.
#include "platform/Reflect.h"
#include "powerups/Powerup.h"

namespace Quarn {

class Bullettime : public Powerup {
public:
    /// Length of the effect in seconds of game time.
    float effectduration = 10;
    /// The time scale while the effect lasts.
    float effectwarp = 0.5f;
    /// Background and fill of the effect bar.
    Engine::PictureRef UIBacking;
    Engine::PictureRef UIDuration;

    std::string Name() const override { return "Bullet Time"; }
    std::string Desc() const override { return "Slows down time to enhance the users reaction time."; }
    /// Slows time; false while the effect runs.
    bool Activate(Engine::Vec3 shotspawn) override;
    /// Ends the effect: time runs at full speed again, unless the game stands frozen
    /// (paused, or a level waiting for its first tap), which the end of an effect never undoes.
    void Cleanup() override;
    /// The bar of the time gone by while the effect lasts; after it, Cleanup.
    void GUIEvent() override;

    bool effectRunning() const override { return isActive; }
    void resetRunState() override;
    /// Game time at which the effect began.
    float startTime() const { return starttime; }

    static void describe(Engine::RecordInfo<Bullettime>& r) {
        r.field("effectduration", &Bullettime::effectduration)
            .field("effectwarp", &Bullettime::effectwarp)
            .field("UIBacking", &Bullettime::UIBacking)
            .field("UIDuration", &Bullettime::UIDuration);
    }

private:
    bool isActive = false;
    float starttime = 0;
};

} // namespace Quarn
