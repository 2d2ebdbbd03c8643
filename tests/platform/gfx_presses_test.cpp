// One press, one owner: the topmost thing the screen showed when a finger went
// down takes the press (retained widgets and visible panels over the game's
// immediate GUI, a covering screen over everything), nothing beneath it answers,
// and the touch is marked as the GUI's before any component's update reads it.
#include "tests/platform/gfx_support.h"

#include "platform/services/LocalAdService.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Quarn;
using namespace Quarn::Engine;
using Quarn::Test::fromGui;

namespace {

/// What a game control reading raw touches sees: for each frame in which the first touch
/// began, whether the GUI had taken it.
class TouchWatcher : public Component {
public:
    std::vector<bool> taken;
    void update() override {
        if (Input::touchCount() > 0 && Input::getTouch(0).phase == TouchPhase::Began)
            taken.push_back(Input::getTouch(0).takenByGui);
    }
    static void describe(ClassInfo<TouchWatcher>&) {}
};

/// Draws one line of text as a notice (over the widgets).
class NoticeProbe : public Component {
public:
    void onGUI() override {
        Gui::beginNotice();
        Gui::label({0, 0, 100, 20}, "Notice", GuiStyle{});
        Gui::endNotice();
    }
    static void describe(ClassInfo<NoticeProbe>&) {}
};

// An immediate-GUI button over the upper 600 rows (the probe's B0), a panel in the middle
// with a button and a slider on it, a text outside the panel and a notice; nothing below row 600.
const char* kScene = R"({"objects": [
  {"name": "Sink", "id": "sink", "components": [{"type": "OpSink"}]},
  {"name": "Watcher", "components": [{"type": "TouchWatcher"}]},
  {"name": "Probe", "components": [{"type": "GuiProbe", "rects": [[0, 0, 1280, 600]]}]},
  {"name": "Panel", "components": [{"type": "UIPanel", "anchor": "MiddleCenter", "rect": [0, 0, 600, 400]}], "children": [
    {"name": "Button", "components": [{"type": "UIButton", "anchor": "MiddleCenter", "rect": [0, -120, 200, 60], "text": "Go",
       "onClick": [{"target": "@sink", "component": "OpSink", "op": "Ping"}]}]},
    {"name": "Slider", "components": [{"type": "UISlider", "anchor": "MiddleCenter", "rect": [0, 100, 400, 40],
       "onValueChanged": [{"target": "@sink", "component": "OpSink", "op": "Level"}]}]}]},
  {"name": "Label", "components": [{"type": "UIText", "anchor": "UpperLeft", "rect": [20, 20, 200, 50], "text": "Hi"}]},
  {"name": "Notice", "components": [{"type": "NoticeProbe"}]}
]})";

class PressTest : public ::testing::Test {
protected:
    void SetUp() override {
        Quarn::Test::registerGfxTestComponents();
        if (!Registry::find("TouchWatcher")) Registry::add<TouchWatcher>("TouchWatcher");
        if (!Registry::find("NoticeProbe")) Registry::add<NoticeProbe>("NoticeProbe");
        world.loadScene(kScene);
        world.frame();
        sink = world.component<Quarn::Test::OpSink>("Sink");
        probe = world.component<Quarn::Test::GuiProbe>("Probe");
        watcher = world.component<TouchWatcher>("Watcher");
        ASSERT_TRUE(sink && probe && watcher);
    }
    /// The centre of a widget's rectangle (top-left pixels).
    Vec2 centreOf(const std::string& name) {
        const RectInt r = world.find(name)->getComponent<UIWidget>()->screenRect();
        return {static_cast<float>(r.x + r.w / 2), static_cast<float>(r.y + r.h / 2)};
    }
    /// A tap at a GUI point: down in one frame, up in the next.
    void tapGui(Vec2 at) {
        world.queueTouch(fromGui(at.x, at.y).x, fromGui(at.x, at.y).y);
        world.frames(3);
    }
    int pressesOfB0() const { return probe->presses.empty() ? 0 : probe->presses[0]; }

    Quarn::Test::TestWorld world;
    Quarn::Test::OpSink* sink = nullptr;
    Quarn::Test::GuiProbe* probe = nullptr;
    TouchWatcher* watcher = nullptr;
};

TEST_F(PressTest, TheTopmostThingUnderTheFingerTakesThePressAndNothingBeneathSeesIt) {
    struct Case {
        const char* what;
        Vec2 at;
        int b0;                         ///< presses of the immediate button beneath
        std::vector<std::string> calls; ///< what the widgets called
        bool taken;                     ///< the touch marked as the GUI's in the frame it began
    };
    const Case cases[] = {
        {"a widget button over the immediate button", centreOf("Button"), 0, {"Ping()"}, true},
        {"the panel between its widgets", {640, 300}, 0, {}, true},
        {"a text lets the press through", centreOf("Label"), 1, {}, true},
        {"the immediate button beside the panel", {100, 300}, 1, {}, true},
        {"nothing at all", {100, 650}, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->presses.assign(1, 0);
        sink->calls.clear();
        watcher->taken.clear();
        tapGui(c.at);
        EXPECT_EQ(pressesOfB0(), c.b0);
        EXPECT_EQ(sink->calls, c.calls);
        EXPECT_EQ(watcher->taken, std::vector<bool>{c.taken}) << "known before the first update of the frame";
    }
    // A panel that cannot be seen holds nothing.
    world.component<UIPanel>("Panel")->color.a = 0;
    world.frame();
    probe->presses.assign(1, 0);
    tapGui({640, 300});
    EXPECT_EQ(pressesOfB0(), 1);
}

TEST_F(PressTest, AButtonTakesOnlyPressesThatBeganWhileItWasOnScreen) {
    // A second button in the free rows, first drawn in the frame the finger goes down.
    probe->rects.push_back({0, 600, 1280, 120});
    tapGui({100, 650});
    EXPECT_EQ(probe->presses[1], 0);
    EXPECT_EQ(watcher->taken, std::vector<bool>{false}) << "left to the game, which saw it first";
    // Once drawn, it takes the next one.
    tapGui({100, 650});
    EXPECT_EQ(probe->presses[1], 1);
    EXPECT_EQ(watcher->taken, (std::vector<bool>{false, true}));
}

TEST_F(PressTest, APressBeforeTheScenesFirstPassGoesToWhatThatPassDraws) {
    for (Vec2 at : {Vec2{100, 300}, centreOf("Button")}) {
        world.loadScene(kScene);
        sink = world.component<Quarn::Test::OpSink>("Sink");
        probe = world.component<Quarn::Test::GuiProbe>("Probe");
        tapGui(at);
        EXPECT_EQ(pressesOfB0() + static_cast<int>(sink->calls.size()), 1) << "one answer for the tap at " << at.x << "," << at.y;
    }
    EXPECT_EQ(sink->calls, std::vector<std::string>{"Ping()"}) << "the widget over the button took the second";
}

TEST_F(PressTest, ASliderDragKeepsItsPressWhereverItEnds) {
    const RectInt r = world.component<UISlider>("Slider")->screenRect();
    const Vec2 start{static_cast<float>(r.x + r.w / 4), static_cast<float>(r.y + r.h / 2)};
    const Vec2 button = centreOf("Button");
    world.queue([&] { Input::touchDown(7, fromGui(start.x, start.y)); });
    world.frame();
    for (Vec2 m : {Vec2{start.x + 100, start.y}, Vec2{100, 300}, button}) {
        world.queue([&, m] { Input::touchMove(7, fromGui(m.x, m.y)); });
        world.frame();
    }
    world.queue([&] { Input::touchUp(7, fromGui(button.x, button.y)); });
    world.frames(2);
    EXPECT_EQ(pressesOfB0(), 0) << "dragged over the immediate button";
    ASSERT_FALSE(sink->calls.empty());
    EXPECT_TRUE(std::all_of(sink->calls.begin(), sink->calls.end(), [](const std::string& c) { return c.rfind("Level(", 0) == 0; }))
        << "released over the widget button, which is not pressed";
    EXPECT_FLOAT_EQ(world.component<UISlider>("Slider")->value, 0.5f) << "the slider follows the finger's x";
    EXPECT_EQ(watcher->taken, std::vector<bool>{true});
}

TEST_F(PressTest, OverACoveringScreenEveryTouchIsTheScreens) {
    auto& ads = LocalAdService::instance();
    for (int i = 0; i < 600 && !ads.isReady("rewardedVideo"); ++i) world.frame();
    ASSERT_TRUE(ads.isReady("rewardedVideo"));
    ads.show("rewardedVideo", ShowOptions{});
    world.frame();
    tapGui({100, 650}); // where nothing of the game lies
    tapGui({100, 300}); // over the game's immediate button
    EXPECT_EQ(watcher->taken, (std::vector<bool>{true, true}));
    EXPECT_EQ(pressesOfB0(), 0);
    EXPECT_TRUE(ads.showing());
}

TEST_F(PressTest, WidgetsAreDrawnOverTheImmediateGuiAndNoticesOverThem) {
    const auto cmds = world.gui.overlayCommands();
    auto at = [&](const std::string& text) {
        auto it = std::find_if(cmds.begin(), cmds.end(), [&](const GuiCommand& c) { return c.text == text; });
        return it - cmds.begin();
    };
    const auto panel = std::find_if(cmds.begin(), cmds.end(), [](const GuiCommand& c) {
                           return c.kind == GuiCommand::Kind::Rect && c.rect == RectInt{340, 160, 600, 400};
                       }) - cmds.begin();
    ASSERT_LT(at("B0"), static_cast<long>(cmds.size()));
    ASSERT_LT(panel, static_cast<long>(cmds.size()));
    ASSERT_LT(at("Notice"), static_cast<long>(cmds.size()));
    EXPECT_LT(at("B0"), panel) << "the immediate button beneath the panel";
    EXPECT_LT(panel, at("Go"));
    EXPECT_LT(at("Go"), at("Notice")) << "the notice over the widgets";
}

} // namespace

namespace {

/// An immediate-GUI button drawn raised over the widgets (as the level's pause button is).
class RaisedProbe : public Component {
public:
    int presses = 0;
    void onGUI() override {
        Gui::beginRaised();
        if (Gui::button({600, 320, 80, 80}, "R", GuiStyle{})) ++presses;
        Gui::endRaised();
    }
    static void describe(ClassInfo<RaisedProbe>&) {}
};

} // namespace

TEST_F(PressTest, ARaisedButtonLiesOverAPanelAndTakesItsPress) {
    if (!Registry::find("RaisedProbe")) Registry::add<RaisedProbe>("RaisedProbe");
    world.loadScene(R"({"objects": [
      {"name": "Panel", "components": [{"type": "UIPanel", "anchor": "MiddleCenter", "rect": [0, 0, 600, 400]}]},
      {"name": "Raised", "components": [{"type": "RaisedProbe"}]}]})");
    world.frame();
    auto* raised = world.component<RaisedProbe>("Raised");
    tapGui({640, 360});
    EXPECT_EQ(raised->presses, 1) << "the panel beneath took the press";
    // Drawn after the widgets, beneath nothing but notices.
    const auto cmds = world.gui.overlayCommands();
    const auto panel = std::find_if(cmds.begin(), cmds.end(), [](const GuiCommand& c) { return c.kind == GuiCommand::Kind::Rect && c.rect.w == 600; });
    const auto button = std::find_if(cmds.begin(), cmds.end(), [](const GuiCommand& c) { return c.kind == GuiCommand::Kind::Text && c.text == "R"; });
    ASSERT_NE(panel, cmds.end());
    ASSERT_NE(button, cmds.end());
    EXPECT_LT(panel - cmds.begin(), button - cmds.begin());
}

TEST_F(PressTest, AHeldButtonLooksPressedUntilTheFingerLiftsOrSlidesOff) {
    struct Look {
        Color fill;
        int textY = -1; ///< where the button's text is drawn (-1: not drawn)
    };
    auto look = [&] {
        const RectInt r = world.find("Button")->getComponent<UIWidget>()->screenRect();
        Look l;
        for (const GuiCommand& c : world.gui.overlayCommands()) {
            if (c.kind == GuiCommand::Kind::Rect && c.rect == r) l.fill = c.color;
            if (c.kind == GuiCommand::Kind::Text && c.text == "Go") l.textY = c.rect.y;
        }
        return l;
    };
    const Look up = look();
    ASSERT_GE(up.textY, 0);
    const Vec2 at = centreOf("Button");
    world.queue([&] { Input::touchDown(7, fromGui(at.x, at.y)); });
    world.frames(2);
    const Look held = look();
    EXPECT_LT(held.fill.r + held.fill.g + held.fill.b, up.fill.r + up.fill.g + up.fill.b) << "not darker while held";
    EXPECT_GT(held.textY, up.textY) << "its content does not sink while held";
    world.queue([&] { Input::touchMove(7, fromGui(at.x, at.y + 200)); });
    world.frame();
    EXPECT_EQ(look().fill.r, up.fill.r) << "still pressed with the finger slid off";
    world.queue([&] { Input::touchUp(7, fromGui(at.x, at.y + 200)); });
    world.frames(2);
    EXPECT_TRUE(sink->calls.empty()) << "slid off: no press";
}
