#pragma once
// The menu's quit button. It is there on desktop platforms only (a phone app
// is left through the system): elsewhere it hides its object on start.
#include "platform/Runtime.h"

namespace Quarn {

class QuitGame : public Engine::Component {
public:
    /// The button's handler: the app closes after this frame.
    void onClick();
    void start() override;

    /// Whether the running platform is a desktop one.
    static bool desktop();

    static void describe(Engine::ClassInfo<QuitGame>& c) { c.op("onClick", &QuitGame::onClick); }
};

} // namespace Quarn
