/*
 * Puts Attack() into stage slot 4, so the fifth range indicator to enter sets the animator's
 * trigger.
 */
#include "combat/treeWithSaw.h"

#include "platform/gfx/Animator.h"

namespace Quarn {

using namespace Engine;

void treeWithSaw::start() {
    Anim = object().getComponent<Animator>();
    RangeIndicators[4] = [this] { Attack(); };
}

void treeWithSaw::Attack() {
    if (Animator* a = Anim.get()) a->setTrigger("Attack");
}

} // namespace Quarn
