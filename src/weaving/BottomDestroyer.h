#pragma once
// The volume below the course: what falls in and can take damage is damaged
// with the source "Bottom Destroyer"; anything else is destroyed.
#include "platform/Runtime.h"

namespace Quarn {

class BottomDestroyer : public Engine::Component {
public:
    float damage = 10;

    void onTriggerEnter(Engine::Collider& other) override;
    static void describe(Engine::ClassInfo<BottomDestroyer>& c) {
        c.field("damage", &BottomDestroyer::damage, Engine::FieldRange{-10, 100, Engine::FieldRange::Outside::Warn});
    }
};

} // namespace Quarn
