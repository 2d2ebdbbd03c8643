#pragma once
// A button that opens the game services' achievements screen.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace Quarn {

class ShowAchievements : public Engine::Component {
public:
    void OnClick();

    static void describe(Engine::ClassInfo<ShowAchievements>& c) { c.op("OnClick", &ShowAchievements::OnClick); }
};

} // namespace Quarn
