/*
 * Reads key names from scene data and, in the frame the key goes down, flips the target object's
 * active state before calling the bound operations in list order.
 */
#include "platform/KeyBinding.h"

namespace Quarn::Engine {

void FieldCodec<Key>::read(Key& v, const Data& d, LoadContext&, const DataPath& p) {
    if (!d.isString() || !keyFromName(d.asString(), v))
        p.fail("expected a key name (Space, S, E, Escape, Return, F1, F2, F3, F11, P, D, Left, Right, Up, Down, Q)");
}

void KeyBinding::describe(ClassInfo<KeyBinding>& c) {
    c.field("key", &KeyBinding::key).field("toggle", &KeyBinding::toggle).field("onPress", &KeyBinding::onPress);
}

void KeyBinding::update() {
    if (!Input::getKeyDown(key)) return;
    if (SceneObject* t = toggle.get()) t->setActive(!t->activeSelf());
    for (auto& b : onPress) b.call();
}

} // namespace Quarn::Engine
