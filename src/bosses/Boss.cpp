#include "bosses/Boss.h"

#include "combat/Damage.h"

#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/GameServices.h"
#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"
#include "run/RunData.h"
#include "platform/Time.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Effects.h"
#include "platform/gfx/Gui.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Quarn {

using namespace Engine;

namespace {
// How long a hit that counted tints the boss, the tint, and the least time between two tints.
constexpr double kFlashSeconds = 0.07;
constexpr Color kFlashTint{1.0f, 0.62f, 0.58f, 1.0f};
constexpr double kFlashGap = 0.1;
// The time between the bursts that follow the first one in a death.
constexpr float kBurstInterval = 0.35f;
} // namespace

void Boss::awake() {
    // One live boss: a second one gives up its component (its object stays) but is still
    // announced and gets its health.
    const bool first = !ins.alive();
    if (first) ins = this;
    else Engine::destroy(static_cast<Component*>(this));
    EventLog::record("boss_load", {{"id", id}, {"live", first}});
    if (bossLoad.hasSubscribers()) bossLoad.raise(this);
    currentHealth = maxHealth;
}

void Boss::baseStart() {
    RangeIndicators[1] = [this] { Activate(); };
    // Every subscriber goes, not only those of this scene.
    bossLoad.clear();
}

void Boss::Activate() {
    IntroSequence();
    if (introEvent.hasSubscribers()) introEvent.raise(this);
    activated = true;
    EventLog::record("boss_active", {{"id", id}});
}

void Boss::ApplyDamage(float damage, const std::string&) {
    if (!activated) return;
    currentHealth -= damage;
    if (damage > 0) flash();
    if (currentHealth <= 0) {
        // No guard against a repeated death: every such hit runs the death sequence again.
        if (deathevent.hasSubscribers() && Death()) deathevent.raise(id);
    } else if (injuryevent.hasSubscribers()) {
        injuryevent.raise(currentHealth / maxHealth);
    }
}

void Boss::flash() {
    // A blink, not a glow: under a stream of shots the boss shows its own colours most of the time.
    const double now = Time::timeAsDouble();
    if (now < nextFlash_) return;
    nextFlash_ = now + kFlashSeconds + kFlashGap;
    flashUntil_ = now + kFlashSeconds;
    // A shake and a sound with each blink (its own tint is the boss's flash).
    Effects::play("bossHit", object().position().xy());
    if (!flashing_) {
        flashing_ = true;
        startRoutine(hitFlash());
    }
}

Routine Boss::hitFlash() {
    std::vector<std::pair<Handle<SpriteRenderer>, Color>> tinted;
    for (SpriteRenderer* s : object().getComponentsInChildren<SpriteRenderer>()) {
        tinted.emplace_back(s, s->tint);
        s->tint = Color{s->tint.r * kFlashTint.r, s->tint.g * kFlashTint.g, s->tint.b * kFlashTint.b, s->tint.a};
    }
    while (Time::timeAsDouble() < flashUntil_) co_await WaitSeconds{static_cast<float>(flashUntil_ - Time::timeAsDouble())};
    for (auto& [sprite, tint] : tinted)
        if (SpriteRenderer* s = sprite.get()) s->tint = tint;
    flashing_ = false;
}

RectInt Boss::barRect(int W, int H) { return RectInt{W - W / 5 - 5, 2 * (H / 20), W / 5, H / 20}; }

RectInt Boss::fillRect(int W, int H, float health, float maxHealth) {
    RectInt r = barRect(W, H);
    const float share = maxHealth > 0 ? health / maxHealth : 0.0f;
    r.w = truncToInt(std::floor(static_cast<float>(r.w) * share));
    return r;
}

void Boss::onGUI() {
    if (!activated) return;
    const int W = Screen::width(), H = Screen::height();
    const RectInt bar = barRect(W, H);
    // The frame around the bar's rectangle (which stays as it is), the icon over its left end,
    // the name before it on the same line (beneath it lies the powerup button).
    if (uiframe.a > 0) {
        const int m = std::max(2, bar.h / 9);
        Gui::drawRoundRect({bar.x - m, bar.y - m, bar.w + 2 * m, bar.h + 2 * m}, static_cast<float>(bar.h) / 3,
                           {0.06f, 0.02f, 0.02f, 0.6f}, uiframe, std::max(1.5f, static_cast<float>(bar.h) / 16));
    }
    Gui::drawTexture(bar, uibacking);
    // The health can fall below zero; a fill of no width is not drawn.
    const RectInt fill = fillRect(W, H, currentHealth, maxHealth);
    if (fill.w > 0) Gui::drawTexture(fill, uihealth);
    const int side = bar.h * 3 / 2;
    if (!uiicon.empty()) Gui::drawTexture({bar.x - side * 2 / 3, bar.y + (bar.h - side) / 2, side, side}, uiicon);
    if (!uiname.empty()) {
        GuiStyle name;
        name.textColor = {1, 0.86f, 0.82f, 1};
        name.bold = true;
        name.fontSize = std::max(10, bar.h * 6 / 10);
        name.alignment = TextAnchor::MiddleRight;
        name.textShadow = {0, 0, 0, 0.7f};
        const int right = bar.x - (uiicon.empty() ? bar.h / 3 : side * 2 / 3 + bar.h / 4);
        Gui::label({right - W / 4, bar.y, W / 4, bar.h}, uiname, name);
    }
}

void Boss::checkBase(const Boss& b, const DataPath& where) {
    if (!(b.maxHealth > 0)) where.member("maxHealth").fail("must be positive");
}

bool Boss::defeat(Animator* anim, const std::string& level, const std::string& achievement, Vec2 burstAt,
                  const std::vector<Handle<ParticleEmitter>>& bursts, bool& shown) {
    if (anim) anim->setTrigger("Death");
    if (ParticleEmitter* p = particles.get()) p->play();
    if (AudioSource* s = deathfx.get()) s->play();
    Effects::play("bossDeath", object().position().xy() + burstAt);
    PersistantData::DefeatBoss(level);
    PersistantData::Save();
    GameServices::current().reportProgress(achievement, 100.0, [](bool) {});
    invoke("DestroySelf", 4.0f);
    const bool playerDead = !PlayerCharacter::isAlive;
    EventLog::record("boss_death", {{"id", id}, {"playerAlive", !playerDead}});
    if (!shown) {
        shown = true;
        startRoutine(burstsInTurn(bursts));
    }
    return playerDead;
}

Routine Boss::burstsInTurn(const std::vector<Handle<ParticleEmitter>>& bursts) {
    for (auto& burst : bursts) {
        co_await WaitSeconds{kBurstInterval};
        if (ParticleEmitter* e = burst.get()) e->play();
    }
}

void Boss::leaveLevel() {
    if (PersistantData::instance) PersistantData::instance->lastUnlockedPowerup = unlockedPowerup;
    const bool unlock = PlayerCharacter::isAlive;
    if (unlock) {
        // The boss leaves the level without a level end: an endless run's distance and high
        // score are recorded first, as the level end would.
        if (RunData::GetEndless())
            if (LevelManager* lm = LevelManager::instance.get()) lm->recordScore();
        SceneManager::loadScene(5);
    }
    EventLog::record("boss_gone", {{"id", id}, {"unlockScene", unlock}});
    Engine::destroy(&object());
}

void Boss::sendOff(SceneObject& shot, Damage* damage, float speed) {
    if (damage) damage->immune = &object();
    if (Rigidbody2D* rb = shot.getComponent<Rigidbody2D>()) rb->setVelocity(object().right().xy() * -speed);
}

void Boss::markLaunch(SceneObject& spawn) {
    if (auto* e = spawn.getComponent<ParticleEmitter>()) e->play();
    if (auto* s = spawn.getComponent<AudioSource>()) s->play();
}

} // namespace Quarn
