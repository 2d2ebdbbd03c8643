/*
 * Flies one missile in two legs: start sets it climbing and notes the time, and lateUpdate watches
 * that time until a single turn moves it ahead of the player and sends it left.
 */
#include "bosses/OceanBossMissles.h"

#include "platform/EventLog.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "player/PlayerCharacter.h"

namespace Quarn {

using namespace Engine;

void OceanBossMissles::describe(ClassInfo<OceanBossMissles>& c) {
    c.field("speed", &OceanBossMissles::speed).field("offset", &OceanBossMissles::offset).field("incomingfx", &OceanBossMissles::incomingfx);
}

void OceanBossMissles::start() {
    rbody = object().getComponent<Rigidbody2D>();
    if (Rigidbody2D* b = rbody.get()) b->setVelocity(Vec2{0, 1} * speed);
    spawntime = Time::time();
}

void OceanBossMissles::lateUpdate() {
    // Once updated is set, each later frame leaves here, so the missile is placed only once.
    if (updated || !(Time::time() - spawntime > kRiseTime)) return;
    updated = true;
    if (Rigidbody2D* b = rbody.get()) b->setVelocity(Vec2{-1, 0} * speed);
    // Ahead of the player; with no player in the scene, straight above where it is.
    SceneObject* player = PlayerCharacter::trans.get();
    const float x = (player ? player->position().x : object().position().x) + (player ? kAhead : 0.0f);
    // The upper bound is exclusive, so k is 1 or 2: 1 * 0.5 - 0.75 gives -0.25, and 2 gives 0.25.
    const int k = Random::range(1, 3);
    object().setPosition({x, static_cast<float>(k) * 0.5f - 0.75f, 0});
    object().setRotation(90);
    if (AudioSource* s = incomingfx.get()) s->play();
    EventLog::record("missile_turn", {{"x", static_cast<double>(x)}, {"y", static_cast<double>(k) * 0.5 - 0.75}});
}

} // namespace Quarn
