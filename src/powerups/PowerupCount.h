#pragma once
// The powerup count on a level's screen: a text widget that shows how many
// times the selected powerup can still be fired (the one count shared by all
// powerups), kept up to date every frame.
#include "platform/Runtime.h"
#include "platform/gfx/Widgets.h"

#include <string>

namespace Quarn {

class PowerupCount : public Engine::Component {
public:
    /// The text widget to write into (default: the one on this object).
    Engine::Handle<Engine::UIText> text;
    /// Written before the number ("×" gives "×12").
    std::string prefix = "\xC3\x97";

    void start() override;
    /// Runs at every frame, also while the game stands frozen.
    void update() override;

    static void describe(Engine::ClassInfo<PowerupCount>& c) {
        c.field("text", &PowerupCount::text).field("prefix", &PowerupCount::prefix);
    }

private:
    void refresh();
    int shown_ = -1;
    bool written_ = false;
};

} // namespace Quarn
