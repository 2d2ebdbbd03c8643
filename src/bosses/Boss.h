#pragma once
// The common part of the level bosses: health with its bar on the screen,
// activation at the second range-indicator contact (before it hits are
// ignored and no bar is drawn), damage intake and the boss's events. Each
// boss says what its activation does beyond that and how it dies.
#include "combat/IDamageable.h"
#include "combat/RangeTriggered.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "powerups/Powerup.h"

#include <string>
#include <vector>

namespace Quarn {
namespace Engine {
class Animator;
class AudioSource;
class ParticleEmitter;
} // namespace Engine

class Damage;

class Boss : public RangeTriggered, public IDamageable<float> {
public:
    /// The live boss: set on creation by the first boss that finds it empty (or gone).
    static inline Engine::Handle<Boss> ins;
    /// Full health; positive (the data is refused otherwise).
    float maxHealth = 0;
    /// Raised after every non-lethal hit with the health left, as a share of maxHealth.
    Engine::Event<float> injuryevent;
    /// Raised with id when a lethal hit makes Death() report true.
    Engine::Event<std::string> deathevent;
    /// Raised with the boss when it is activated.
    Engine::Event<Boss*> introEvent;
    /// The identifier deathevent carries.
    std::string id;
    /// Raised with each boss when it is created; outlives every scene. Emptied when a boss starts.
    static inline Engine::Event<Boss*> bossLoad;
    /// The health bar: its background and its fill.
    Engine::PictureRef uibacking;
    Engine::PictureRef uihealth;
    Engine::PictureRef uiicon;                ///< drawn at the health bar's left end (none: no icon)
    Engine::Color uiframe{0, 0, 0, 0};        ///< a rounded frame around the bar (transparent: none)
    std::string uiname;                       ///< the boss's name, beneath its bar (empty: none)
    /// Played by the boss's death sequence.
    Engine::Handle<Engine::ParticleEmitter> particles;
    Engine::Handle<Engine::AudioSource> deathfx;
    /// What beating this boss unlocks; handed to the powerup-unlock scene.
    Powerup* unlockedPowerup = nullptr;

    /// Hits count once the boss is activated; the source is ignored.
    void ApplyDamage(float damage, const std::string& source) override;
    /// The boss's death sequence; true if deathevent is to be raised.
    virtual bool Death() = 0;

    /// Whether hits count and the bar is drawn (the second range-indicator contact has come).
    bool isActivated() const { return activated; }
    float health() const { return currentHealth; }

    /// On creation: takes `ins` if it is free, tells bossLoad, sets the health.
    void awake() override;
    /// The health bar, while activated.
    void onGUI() override;

    /// The screen rectangles of the bar on a W x H screen: the backing, and the fill for this
    /// much health (its width is floor(width x health / maxHealth); zero or less draws nothing).
    static Engine::RectInt barRect(int W, int H);
    static Engine::RectInt fillRect(int W, int H, float health, float maxHealth);

    template <class Info> static void describeBase(Info& c) {
        RangeTriggered::describeBase(c);
        c.field("maxHealth", &Boss::maxHealth)
            .field("id", &Boss::id)
            .field("uibacking", &Boss::uibacking)
            .field("uihealth", &Boss::uihealth)
            .field("uiicon", &Boss::uiicon)
            .field("uiframe", &Boss::uiframe)
            .field("uiname", &Boss::uiname)
            .field("particles", &Boss::particles)
            .field("deathfx", &Boss::deathfx)
            .field("unlockedPowerup", &Boss::unlockedPowerup);
    }
    /// The base's part of a boss class's check of its data.
    static void checkBase(const Boss& b, const Engine::DataPath& where);

protected:
    Boss() = default; // abstract: only the level bosses are made

    /// What activation does beyond the base's steps.
    virtual void IntroSequence() = 0;
    /// The first steps of every boss's start: Activate into stage 1; bossLoad emptied.
    void baseStart();
    /// The steps every boss's death shares: `anim`'s "Death", its particles and sound, the
    /// death effect at `burstAt` from its position, the defeat of `level` saved, `achievement`
    /// completed, DestroySelf in 4 s, the event logged and, the first time only (`shown`),
    /// `bursts` one after another. True when the player is dead too: the level end then
    /// comes from the player's death, not from DestroySelf.
    bool defeat(Engine::Animator* anim, const std::string& level, const std::string& achievement, Engine::Vec2 burstAt,
                const std::vector<Engine::Handle<Engine::ParticleEmitter>>& bursts, bool& shown);
    /// DestroySelf's steps for every boss: the powerup handed to the unlock scene, which loads
    /// if the player lives (an endless run's score recorded first, as a level end would),
    /// and the boss gone.
    void leaveLevel();
    /// A shot the boss fired from a spawn point: `damage` (its Damage, if any) spares the boss,
    /// and its body flies to the boss's left at `speed`.
    void sendOff(Engine::SceneObject& shot, Damage* damage, float speed);
    /// A burst and a sound where a shot leaves, if the spawn point has them.
    static void markLaunch(Engine::SceneObject& spawn);

private:
    /// The second range-indicator contact: hits count and the bar shows from now on.
    void Activate();
    /// A short tint of the boss's pictures for a hit that counted.
    void flash();
    Engine::Routine hitFlash();
    Engine::Routine burstsInTurn(const std::vector<Engine::Handle<Engine::ParticleEmitter>>& bursts);

    bool activated = false;
    float currentHealth = 0;
    double flashUntil_ = -1, nextFlash_ = -1;
    bool flashing_ = false;
};

} // namespace Quarn
