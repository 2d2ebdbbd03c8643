/*
 * Keeps the runner's state per physics step: fixedUpdate rebuilds the ground flags, and Move,
 * called from PlayerCharacterControl's own fixedUpdate, turns them and the latched input into
 * speed, jumps and the start of dying. ApplyDamage changes only the health and what is noted about
 * the hit; the next Move notices that the health has run out and starts Dying, which raises
 * deathEvent a second later. Respawn brings the player back to the piece remembered by the ground
 * test. awake has to come first, since it fetches the handles the other methods work through.
 */
#include "player/PlayerCharacter.h"

#include "combat/Damage.h"
#include "platform/gfx/Effects.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Gui.h"
#include "platform/physics/Physics.h"
#include "powerups/DoubleJump.h"
#include "run/RunData.h"
#include "weaving/RespawnPoint.h"

#include <algorithm>
#include <cmath>

namespace Quarn {

using namespace Engine;

void PlayerCharacter::describe(ClassInfo<PlayerCharacter>& c) {
    c.field("particle", &PlayerCharacter::particle)
        .field("landfx", &PlayerCharacter::landfx)
        .field("deathfx", &PlayerCharacter::deathfx)
        .field("damagefx", &PlayerCharacter::damagefx)
        .field("uibacking", &PlayerCharacter::uibacking)
        .field("uihealth", &PlayerCharacter::uihealth)
        .field("uiicon", &PlayerCharacter::uiicon)
        .field("uiframe", &PlayerCharacter::uiframe)
        .field("JumpForce", &PlayerCharacter::JumpForce)
        .field("WhatIsGround", &PlayerCharacter::WhatIsGround)
        .field("maxHealth", &PlayerCharacter::maxHealth)
        .field("push", &PlayerCharacter::push)
        .op("Jump", &PlayerCharacter::Jump)
        .op("Respawn", &PlayerCharacter::Respawn);
}

void PlayerCharacter::awake() {
    // The statics point to the latest instance to awake; ShotCollision and PowerUpUnlockDisplay
    // find the player through this one.
    player = this;
    trans = &object();
    isAlive = true;
    GroundCheck = object().findChild("GroundCheck");
    Anim = object().getComponent<Animator>();
    body = object().getComponent<Rigidbody2D>();
    activeScene = SceneManager::activeScene().name();
    currentHealth = maxHealth;
    spawnPosition_ = object().position();
}

void PlayerCharacter::fixedUpdate() {
    // The old value is kept so that a landing shows as a change from false to true; Grounded
    // itself is found afresh below.
    isgrounded = Grounded;
    Grounded = false;

    const Vec3 centre = GroundCheck ? GroundCheck->position() : object().position();
    for (Collider* c : Physics2D::overlapCircleAll(centre.xy(), GroundedRadius, WhatIsGround)) {
        SceneObject& o = c->object();
        // Not cleared when the circle finds nothing, so during a fall it still refers to the last
        // piece touched, for the log in Move and for respawnPoint.
        if (auto* piece = o.getComponent<RespawnPoint>()) lastplatform = dynamic_cast<Component*>(piece);
        // The circle can overlap the player's own collider, which must not count as ground.
        if (&o != &object()) {
            Grounded = true;
            if (Animator* a = Anim.get()) a->setBool("Shoot", false);
        }
    }

    // Just after a jump the circle may still touch the ground, though Jump has cleared Grounded.
    // Testing the latest jump input keeps that contact from passing for a landing and giving the
    // air jump back.
    if (Grounded && !isgrounded && !isjumpping) {
        if (AudioSource* s = landfx.get()) s->play();
        dblJump = false;
    }

    if (Animator* a = Anim.get()) {
        a->setBool("Ground", Grounded);
        a->setInteger("HP", truncToInt(currentHealth));
        if (Rigidbody2D* b = body.get()) a->setFloat("vSpeed", b->velocity().y);
    }
}

void PlayerCharacter::Move(bool slide, bool jump) {
    isjumpping = jump;
    Animator* a = Anim.get();
    Rigidbody2D* b = body.get();

    // Replaces the horizontal speed only, so a fall or a jump in progress goes on undisturbed.
    auto setVx = [b](float vx) {
        if (b) b->setVelocity({vx, b->velocity().y});
    };
    auto slideIf = [a, slide] {
        if (slide && a) a->setTrigger("Slide");
    };

    // Running speed is set on the ground alone; in the air the body keeps what it has. A push
    // comes before running, and the first Move off the ground ends it.
    if (Grounded) {
        if (push) {
            setVx(-2);
            if (a) a->setBool("Push", true);
            slideIf();
        } else if (isAlive) {
            setVx(5);
            slideIf();
        }
    } else if (push) {
        push = false;
        if (a) a->setBool("Push", false);
        slideIf();
    }

    // Without an animation controller the ground flag it would hold is Grounded itself.
    const bool groundFlag = a ? a->getBool("Ground") : Grounded;
    // One press gives at most one jump: Jump clears Grounded, and without the else the same press
    // could go on to spend a powerup unit.
    if (Grounded && jump && groundFlag) {
        Jump();
    } else if (jump && dynamic_cast<DoubleJump*>(RunData::GetActivePowerup()) && !dblJump &&
               PersistantData::PowerUps() > 0) {
        // Holds until fixedUpdate sees a landing, so there is one air jump per flight. The unit is
        // spent before the record is written, which therefore shows the count left.
        dblJump = true;
        PersistantData::setPowerUps(PersistantData::PowerUps() - 1);
        EventLog::record("powerup", {{"name", RunData::GetActivePowerup()->Name()},
                                     {"powerups", static_cast<std::int64_t>(PersistantData::PowerUps())}});
        Jump();
    }

    // The negated comparison also holds for NaN. Clearing isAlive at once makes Dying start a
    // single time, although Move keeps being called.
    if (!(currentHealth > 0) && isAlive) {
        isAlive = false;
        setVx(0);
        // What killed the runner, and the piece it last stood on (the one a fall began from).
        std::string piece;
        if (Component* c = lastplatform.get()) piece = c->object().root()->name;
        EventLog::record("player_dying", {{"x", static_cast<double>(object().position().x)}, {"cause", hurtBy_}, {"piece", piece}});
        startRoutine(Dying());
    }
}

void PlayerCharacter::Jump() {
    Grounded = false;
    // The animator's flag drops together with Grounded because Move asks for both before a ground
    // jump.
    if (Animator* a = Anim.get()) a->setBool("Ground", false);
    // The force adds to the present vertical speed, so an air jump during a fall must first
    // overcome that fall.
    if (Rigidbody2D* b = body.get()) b->addForce({0, JumpForce});
}

Routine PlayerCharacter::Dying() {
    if (ParticleEmitter* p = particle.get()) p->play();
    Effects::play("runnerDeath", object().position().xy() + Vec2{0, 1.0f}, &object());
    if (AudioSource* s = deathfx.get()) s->play();
    co_await WaitSeconds{1.0f};
    if (Animator* a = Anim.get()) a->setBool("Dead", true);
    isAlive = false;
    EventLog::record("player_dead", {{"x", static_cast<double>(object().position().x)}});
    deathEvent.raise(std::string());
}

// NaN and infinite amounts count as 0, so they cannot spoil currentHealth. A deadly hit leaves
// isAlive true until the next Move.
void PlayerCharacter::ApplyDamage(float damage, const std::string& source) {
    // Whole points only: 2.7 takes 2, 0.9 nothing, -30 heals 30.
    const float whole = std::isfinite(damage) ? std::trunc(std::clamp(damage, -1e9f, 1e9f)) : 0.0f;
    currentHealth -= whole;
    if (whole > 0) {
        if (AudioSource* s = damagefx.get()) s->play();
        const Damage* by = Damage::dealing();
        hurtBy_ = by ? by->object().root()->name : source;
        // The flash and a shake for a hit that matters; a scratch only flashes.
        if (whole >= 10) Effects::play("runnerHurt", object().position().xy() + Vec2{0, 1.0f}, &object());
        else Effects::flash(object(), {1, 0.35f, 0.25f, 0.7f}, 0.2f);
    }
    // Healing stops at the maximum: 90 of 100 healed by 30 gives 100. The inner max keeps the
    // upper bound from dropping below the lower, which std::clamp requires.
    currentHealth = std::clamp(currentHealth, 0.0f, std::max(maxHealth, 0.0f));
}

void PlayerCharacter::onGUI() {
    const int w = Screen::width();
    const int h = Screen::height();
    RectInt bar{w - w / 5 - 5, 5, w / 5, h / 20};
    // The frame lies around the bar's rectangle (which stays as it is), the icon over its left end.
    if (uiframe.a > 0) {
        // On a 1000 by 600 screen the bar is 200 by 30 at (795, 5); m is then 3 and the frame 206
        // by 35 at (792, 3).
        const int m = std::max(2, bar.h / 9);
        Gui::drawRoundRect({bar.x - m, bar.y - m + 1, bar.w + 2 * m, bar.h + 2 * m - 1}, static_cast<float>(bar.h) / 3,
                           {0.02f, 0.06f, 0.04f, 0.55f}, uiframe, std::max(1.5f, static_cast<float>(bar.h) / 16));
    }
    const RectInt whole = bar;
    Gui::drawTexture(bar, uibacking);
    // 45 of 100 health on a 200 pixel bar fills 90; a maxHealth of 0 draws it empty instead of
    // dividing by zero.
    const float fill = maxHealth > 0 ? std::floor(static_cast<float>(bar.w) * currentHealth / maxHealth) : 0.0f;
    bar.w = static_cast<int>(std::clamp(fill, 0.0f, static_cast<float>(bar.w)));
    Gui::drawTexture(bar, uihealth);
    if (!uiicon.empty()) {
        // For a bar 30 high the icon is 45 square, with 30 of its pixels left of the bar's edge.
        const int side = whole.h * 3 / 2;
        Gui::drawTexture({whole.x - side * 2 / 3, whole.y + (whole.h - side) / 2 + 1, side, side}, uiicon);
    }
}

// A piece without a marker also leads to the creation position.
Vec3 PlayerCharacter::respawnPoint() const {
    if (Component* piece = lastplatform.get())
        if (auto* rp = dynamic_cast<RespawnPoint*>(piece))
            if (SceneObject* marker = rp->respawnMarker()) return marker->position();
    // Never stood on a level piece (or it is gone): back where the player was created.
    return spawnPosition_;
}

void PlayerCharacter::Respawn() {
    Vec3 p = respawnPoint();
    // Lifts the player clear of the marker: from y 2 to 2.5, or to 5 in "Ocean".
    p.y += activeScene == "Ocean" ? 3.0f : 0.5f;
    object().setPosition(p);
    if (Rigidbody2D* b = body.get()) {
        // Drops the speed of the fall, which would otherwise carry on from the new position.
        b->setVelocity({0, 0});
        b->wakeUp();
    }
    if (Animator* a = Anim.get()) a->setBool("Dead", false);
    isAlive = true;
    currentHealth = maxHealth;
    EventLog::record("player_respawn", {{"x", static_cast<double>(p.x)}, {"y", static_cast<double>(p.y)}});
}

} // namespace Quarn
