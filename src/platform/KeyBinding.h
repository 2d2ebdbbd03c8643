#pragma once
// A key that shows and hides an object and/or calls operations named in the
// scene when pressed: {"type": "KeyBinding", "key": "F1", "toggle": "@fps"},
// {"type": "KeyBinding", "key": "Escape", "onPress": [{"target": "@lm", "component": "LevelManager", "op": "pause"}]}.
#include "platform/Runtime.h"
#include "platform/Input.h"
#include "platform/gfx/Widgets.h"

#include <vector>

namespace Quarn::Engine {

template <> struct FieldCodec<Key> {
    static void read(Key& v, const Data& d, LoadContext&, const DataPath& p);
};

class KeyBinding : public Component {
public:
    Key key = Key::F1;
    Handle<SceneObject> toggle;
    std::vector<OpBinding> onPress;
    /// Also reacts while the time scale is 0 (pause keys, overlays).
    void update() override;
    static void describe(ClassInfo<KeyBinding>& c);
};

} // namespace Quarn::Engine
