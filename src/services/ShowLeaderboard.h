#pragma once
// A button that opens the game services' leaderboard screen (no leaderboard named).
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace Quarn {

class ShowLeaderboard : public Engine::Component {
public:
    void OnClick();

    static void describe(Engine::ClassInfo<ShowLeaderboard>& c) { c.op("OnClick", &ShowLeaderboard::OnClick); }
};

} // namespace Quarn
