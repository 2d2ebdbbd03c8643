#include "player/PlayerCharacterControl.h"

#include "combat/Damage.h"
#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"
#include "player/PlayerCharacter.h"
#include "powerups/DoubleJump.h"
#include "run/RunData.h"

#include <algorithm>

namespace Quarn {

using namespace Engine;

void PlayerCharacterControl::describe(ClassInfo<PlayerCharacterControl>& c) {
    c.field("acceptInput", &PlayerCharacterControl::acceptInput)
        .field("shotfx", &PlayerCharacterControl::shotfx)
        .field("ShotPrefab", &PlayerCharacterControl::ShotPrefab)
        .field("ShotSpawn", &PlayerCharacterControl::ShotSpawn)
        .field("shotspeed", &PlayerCharacterControl::shotspeed);
}

void PlayerCharacterControl::awake() { Character = object().getComponent<PlayerCharacter>(); }

void PlayerCharacterControl::start() {
    Anim = object().getComponent<Animator>();
    for (int i = 0; i < 3; ++i) {
        SceneObject* shot = instantiate(ShotPrefab, kParked, 0);
        if (!shot) break; // no shot template: nothing to fire
        shots.emplace_back(shot);
        pool_.emplace_back(shot);
    }
}

Vec3 PlayerCharacterControl::shotOrigin() const {
    const SceneObject* spawn = ShotSpawn.get();
    return spawn ? spawn->position() : object().position();
}

bool PlayerCharacterControl::actionHalf(float x) const {
    const int halfWidth = Screen::width() / 2;
    // The middle column belongs to the left half in both layouts.
    return LeftHandedToggle::lefthanded ? x <= static_cast<float>(halfWidth) : x > static_cast<float>(halfWidth);
}

void PlayerCharacterControl::update() {
    PlayerCharacter* character = Character.get();
    if (!acceptInput || Time::timeScale() == 0 || !character || !(character->currentHealth > 0)) return;

    if (!b_Jump) b_Jump = Input::getKeyDown(Key::Space);
    if (!b_Slide) b_Slide = Input::getKeyDown(Key::S);
    if (!b_Shoot) {
        b_Shoot = Input::getKeyDown(Key::E);
        if (b_Shoot) Shoot();
    }
    // Q fires the selected powerup, as a touch on the powerup quarter does (and nothing else).
    if (Input::getKeyDown(Key::Q)) FirePowerup();

    if (Input::touchCount() < 1 || !(Time::timeScale() > 0)) return;
    const Touch& touch = Input::getTouch(0);
    if (touch.position.x < 0 || touch.phase != TouchPhase::Began) return;
    // A touch that went down on a button, a widget or a panel is the GUI's, not a control.
    if (touch.takenByGui) return;

    const float halfHeight = static_cast<float>(Screen::height() / 2);
    if (!actionHalf(touch.position.x)) {
        if (touch.position.y > halfHeight) b_Jump = true;
        else b_Slide = true;
        return;
    }

    if (touch.position.y >= halfHeight && FirePowerup()) return;
    b_Shoot = true;
    Shoot();
}

bool PlayerCharacterControl::FirePowerup() {
    Powerup* powerup = RunData::GetActivePowerup();
    // The double jump goes with the jump input, and nothing fires without a unit to spend.
    if (!powerup || dynamic_cast<DoubleJump*>(powerup) || PersistantData::PowerUps() < 1) return false;
    if (powerup->Activate(shotOrigin())) {
        PersistantData::setPowerUps(PersistantData::PowerUps() - 1);
        EventLog::record("powerup", {{"name", powerup->Name()}, {"powerups", static_cast<std::int64_t>(PersistantData::PowerUps())}});
    }
    return true;
}

void PlayerCharacterControl::fixedUpdate() {
    if (PlayerCharacter* character = Character.get()) character->Move(b_Slide, b_Jump);
    b_Shoot = false;
    b_Jump = false;
    b_Slide = false;
}

void PlayerCharacterControl::onGUI() {
    if (Powerup* powerup = RunData::GetActivePowerup()) powerup->GUIEvent();
}

void PlayerCharacterControl::Shoot() {
    // Shots destroyed by someone else leave the pool for good.
    while (!shots.empty() && !shots.front()) shots.pop_front();
    if (shots.empty()) return;

    if (Animator* a = Anim.get()) a->setBool("Shoot", true);

    playershot = shots.front();
    shots.pop_front();
    SceneObject& shot = *playershot;
    shot.setPosition(shotOrigin());

    if (Damage* d = shot.getComponent<Damage>()) d->immune = &object();

    if (Rigidbody2D* b = shot.getComponent<Rigidbody2D>()) {
        b->setVelocity(object().right().xy() * shotspeed);
        b->wakeUp();
    }
    shot.setActive(true);
    if (AudioSource* s = shotfx.get()) s->play();
}

void PlayerCharacterControl::RecycleShot(SceneObject* shot) {
    if (!shot) return;
    // Only this control's own shots, and each at most once in the pool.
    const bool ours = std::any_of(pool_.begin(), pool_.end(), [shot](const auto& h) { return h.refersTo(shot); });
    const bool idle = std::any_of(shots.begin(), shots.end(), [shot](const auto& h) { return h.refersTo(shot); });
    if (ours && !idle) shots.emplace_back(shot);
}

} // namespace Quarn
