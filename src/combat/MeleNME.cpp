#include "combat/MeleNME.h"

#include "platform/Log.h"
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
    SceneObject* root = object().parent();
    Anim = root ? root->getComponent<Animator>() : nullptr;
    rbody = root && movement ? root->getComponent<Rigidbody2D>() : nullptr;
    if (trigger >= 0 && trigger < kSlots)
        RangeIndicators[static_cast<std::size_t>(trigger)] = [this] { Attack(); };
    else
        Log::write("MeleNME on " + object().name + ": trigger " + std::to_string(trigger) +
                   " is not a stage slot (0 to 5); it never attacks");
}

void MeleNME::Attack() {
    Animator* a = Anim.get();
    if (!a || !(health > 0)) return;
    a->setTrigger("Attack");
    if (AudioSource* s = attackSFX.get()) s->play();
    if (Rigidbody2D* b = rbody.get()) b->setVelocity(object().right().xy() * -static_cast<float>(speed));
}

} // namespace Quarn
