#pragma once
// The shield powerup: a shield object raised just ahead of the runner that
// moves with it, stops enemy shots and soaks up damage until its own health is
// gone; a bar shows the health left. One shield at a time.
#include "platform/Live.h"
#include "platform/Reflect.h"
#include "powerups/Powerup.h"

namespace Quarn {

class ShieldObject;

class Shield : public Powerup {
public:
    /// Background and fill of the shield bar.
    Engine::PictureRef UIBacking;
    Engine::PictureRef UIDuration;

    std::string Name() const override { return "Shield"; }
    std::string Desc() const override { return "Spawns a shield in front of the player that will absorb damage."; }
    /// Raises a shield ahead of the live player; false while one is up (or with no player).
    bool Activate(Engine::Vec3 shotspawn) override;
    /// The shield is down: it may be raised again (the shield object itself is not touched).
    void Cleanup() override;
    /// The bar of the health left while the shield stands; once it is gone, Cleanup.
    void GUIEvent() override;

    bool effectRunning() const override { return isActive; }
    void resetRunState() override;
    /// The live shield, or nullptr.
    ShieldObject* shieldObject() const { return TheShield.get(); }
    const Engine::TemplateRef& shieldTemplate() const { return TheShieldPrefab; }

    /// Where the shield stands, from the runner's position.
    static constexpr Engine::Vec3 kAhead{0.6f, 0, 0};

    static void describe(Engine::RecordInfo<Shield>& r) {
        r.field("UIBacking", &Shield::UIBacking)
            .field("UIDuration", &Shield::UIDuration)
            .field("TheShieldPrefab", &Shield::TheShieldPrefab);
    }

private:
    bool isActive = false;
    Engine::Handle<ShieldObject> TheShield;
    Engine::TemplateRef TheShieldPrefab;
};

} // namespace Quarn
