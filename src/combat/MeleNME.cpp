/*
 * Runs a melee attack at the stage slot given by the data: start() fills the slot and the
 * inherited stage rule calls Attack().
 */
#include "combat/MeleNME.h"

#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void MeleNME::describe(ClassInfo<MeleNME>& c) {
    describeBase(c);
    c.field("speed", &MeleNME::speed)
        .field("attackSFX", &MeleNME::attackSFX)
        .field("movement", &MeleNME::movement)
        .field("trigger", &MeleNME::trigger)
        .op("Attack", &MeleNME::Attack);
}

void MeleNME::start() {
    Anim = onRoot<Animator>();
    // A standing enemy keeps a null body, which is how Attack() knows to skip the charge.
    rbody = movement ? onRoot<Rigidbody2D>() : nullptr;
    fillStage(trigger, [this] { Attack(); }, "attacks");
}

void MeleNME::Attack() {
    Animator* a = Anim.get();
    // Without an animator there is neither sound nor charge.
    if (!a || !(health > 0)) return;
    a->setTrigger("Attack");
    if (AudioSource* s = attackSFX.get()) s->play();
    if (Rigidbody2D* b = rbody.get()) b->setVelocity(object().right().xy() * -static_cast<float>(speed));
}

} // namespace Quarn
