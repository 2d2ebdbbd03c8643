#pragma once
// The common base of the run powerups: shared app-lifetime objects that the
// player fires during a run. All powerups draw on one count kept in the save data.
#include "platform/Asset.h"
#include "platform/Math.h"
#include "platform/Reflect.h"

#include <string>
#include <vector>

namespace Quarn {

class Powerup : public Engine::Asset {
public:
    /// A level and the powerup that beating its boss unlocks.
    struct PowerUpPair {
        std::string levelID;
        Powerup* powerup = nullptr;
        static void describe(Engine::RecordInfo<PowerUpPair>& r) {
            r.field("levelID", &PowerUpPair::levelID).field("powerup", &PowerUpPair::powerup);
        }
    };

    /// The catalogue of the first powerup check that woke while this was empty.
    static inline std::vector<PowerUpPair> AllPowerups;
    /// The unlocked powerups, in the order they were added.
    static inline std::vector<Powerup*> AvailablePowerups;

    Powerup();
    ~Powerup() override;
    Powerup(const Powerup&) = delete;
    Powerup& operator=(const Powerup&) = delete;

    /// Display name.
    virtual std::string Name() const = 0;
    /// One-sentence description.
    virtual std::string Desc() const = 0;
    /// Starts the effect at the shot spawn point; false if it did not start. The base does nothing.
    virtual bool Activate(Engine::Vec3 shotspawn);
    /// Ends the effect and resets the run-time state. The base does nothing.
    virtual void Cleanup();
    /// Each GUI pass while this is the run's powerup: draws the indicator, ends the effect when over.
    virtual void GUIEvent();

    /// Whether the effect is running (the base never runs one).
    virtual bool effectRunning() const { return false; }
    /// Forgets the run-time state as at app start, touching nothing else (not the time scale).
    virtual void resetRunState() {}
    /// resetRunState() of every powerup object there is (tests, tools).
    static void ResetAllRunStates();

protected:
    /// The powerup count shared by all powerups (kept in the save data).
    static int Ammo();
    static void setAmmo(int value);
    /// The powerup bar of the shield and Bullet Time: `back` over the top third of the
    /// screen's middle, `fill` over `fraction` (kept within 0..1) of its width.
    static void DrawBar(const Engine::PictureRef& back, const Engine::PictureRef& fill, float fraction);
    /// The bar's backing rectangle on the current screen (pixels from the top-left).
    static Engine::RectInt BarRect();
};

} // namespace Quarn
