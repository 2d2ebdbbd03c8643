/*
 * Fires shots at stages drawn at random. start() puts Shoot() into some of the slots 2 to 4, the
 * inherited stage rule calls it, and fixedUpdate() takes the attack flag back.
 */
#include "combat/nme.h"

#include "combat/Damage.h"
#include "platform/Random.h"
#include "platform/audio/AudioSource.h"
#include "platform/gfx/Animator.h"
#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void nme::describe(ClassInfo<nme>& c) {
    describeBase(c);
    c.field("shot", &nme::shot)
        .field("shotspeed", &nme::shotspeed)
        .field("shotSFX", &nme::shotSFX)
        .op("Shoot", &nme::Shoot);
}

void nme::start() {
    Anim = onRoot<Animator>();

    // 0 to 6: never all bits set, so at least one of the three stages fires.
    trigger = Random::range(0, 7);
    for (std::size_t slot = 2; slot <= 4; ++slot) {
        // A clear bit means fire: a draw of 5 (binary 101) fills slot 3 only, and 0 fills all
        // three.
        if ((trigger & 1) == 0) RangeIndicators[slot] = [this] { Shoot(); };
        trigger >>= 1;
    }
}

void nme::fixedUpdate() {
    // Ends the flag that Shoot() raised, so one shot does not leave it on.
    if (Animator* a = Anim.get()) a->setBool("Attack", false);
}

void nme::Shoot() {
    if (!(health > 0)) return;
    if (Animator* a = Anim.get()) a->setBool("Attack", true);
    if (AudioSource* s = shotSFX.get()) s->play();

    SceneObject& from = spawnPoint();
    SceneObject* clone = Engine::instantiate(shot, from.position(), from.rotation());
    if (!clone) return;
    clone->setTag("EnemyShot");
    if (Damage* d = clone->getComponentInChildren<Damage>()) d->immune = &object();
    if (Rigidbody2D* b = clone->getComponent<Rigidbody2D>()) b->setVelocity(object().right().xy() * -shotspeed);
}

} // namespace Quarn
