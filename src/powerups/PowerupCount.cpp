#include "powerups/PowerupCount.h"

#include "persistence/PersistantData.h"

namespace Quarn {

using namespace Engine;

void PowerupCount::start() {
    if (!text) text = object().getComponent<UIText>();
    refresh();
}

void PowerupCount::update() { refresh(); }

void PowerupCount::refresh() {
    UIText* t = text.get();
    if (!t) return;
    // Only what the save data already holds: the count is read, never loaded from here.
    const int n = PersistantData::instance ? PersistantData::instance->powerups : 0;
    if (written_ && n == shown_) return;
    shown_ = n;
    written_ = true;
    t->setText(prefix + std::to_string(n));
}

} // namespace Quarn
