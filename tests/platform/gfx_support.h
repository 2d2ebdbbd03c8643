#pragma once
// Shared pieces of the drawing and GUI tests: a component that draws
// immediate-GUI buttons and counts their presses, and one whose operations
// record the arguments that widgets pass.
#include "platform/gfx/Gui.h"
#include "platform/gfx/Widgets.h"
#include "tests/support/TestWorld.h"

#include <string>
#include <vector>

namespace Quarn::Test {

/// Draws one immediate-GUI button per entry of `rects`, in order, and counts presses.
class GuiProbe : public Engine::Component {
public:
    std::vector<Engine::RectInt> rects;
    std::vector<int> presses;
    Engine::GuiStyle style;
    void onGUI() override {
        presses.resize(rects.size());
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (Engine::Gui::button(rects[i], "B" + std::to_string(i), style)) ++presses[i];
    }
    static void describe(Engine::ClassInfo<GuiProbe>& c) { c.field("rects", &GuiProbe::rects); }
};

/// Operations for widget bindings; each call is written down as "op(arg)".
class OpSink : public Engine::Component {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping()"); }
    void Flag(bool b) { calls.push_back(std::string("Flag(") + (b ? "true" : "false") + ")"); }
    void Level(float f) { calls.push_back("Level(" + std::to_string(f) + ")"); }
    static void describe(Engine::ClassInfo<OpSink>& c) {
        c.op("Ping", &OpSink::Ping).op("Flag", &OpSink::Flag).op("Level", &OpSink::Level);
    }
};

inline void registerGfxTestComponents() {
    if (!Engine::Registry::find("GuiProbe")) Engine::Registry::add<GuiProbe>("GuiProbe");
    if (!Engine::Registry::find("OpSink")) Engine::Registry::add<OpSink>("OpSink");
}

/// A touch position (pixels from the bottom-left) for a GUI point (pixels from the top-left).
inline Engine::Vec2 fromGui(float x, float y) { return {x, static_cast<float>(Engine::Screen::height()) - y}; }

} // namespace Quarn::Test
