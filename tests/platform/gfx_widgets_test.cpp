// Retained widgets: anchoring, presses reaching the named operation with its
// argument, panels hiding their widgets, bindings checked when the scene is
// read, and bindings following a cloned template.
#include "tests/platform/gfx_support.h"

#include "platform/services/LocalAdService.h"

#include <gtest/gtest.h>

using namespace Quarn;
using namespace Quarn::Engine;
using Quarn::Test::fromGui;

namespace {

// The ids matter: "@sink" in a binding is looked up by id, so Sink needs one. The three widgets
// are children of Panel, so switching that one object off covers all of them. A rect is x, y,
// width, height from its anchor in 1280 x 720 reference pixels, y downwards: the button covers
// 10..210 by 10..70, the toggle 590..690 by 340..380, the slider 860..1260 by 660..700. The taps
// in the tests are chosen from these numbers.
const char* kScene = R"({"objects": [
  {"name": "Sink", "id": "sink", "components": [{"type": "OpSink"}]},
  {"name": "Panel", "id": "panel", "components": [{"type": "UIPanel"}], "children": [
    {"name": "Button", "components": [{"type": "UIButton", "anchor": "UpperLeft", "rect": [10, 10, 200, 60], "text": "Go",
       "onClick": [{"target": "@sink", "component": "OpSink", "op": "Ping"}]}]},
    {"name": "Toggle", "components": [{"type": "UIToggle", "anchor": "MiddleCenter", "rect": [0, 0, 100, 40],
       "onValueChanged": [{"target": "@sink", "component": "OpSink", "op": "Flag"}]}]},
    {"name": "Slider", "components": [{"type": "UISlider", "anchor": "LowerRight", "rect": [-20, -20, 400, 40],
       "onValueChanged": [{"target": "@sink", "component": "OpSink", "op": "Level"}]}]}
  ]}]})";

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before the load because the scene names OpSink as a component type.
        Quarn::Test::registerGfxTestComponents();
        world.loadScene(kScene);
        sink = world.component<Quarn::Test::OpSink>("Sink");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use sink
        // without checking it again.
        ASSERT_NE(sink, nullptr);
        world.frame();
    }
    // Takes a point measured from the top-left, as the rects are, and lets fromGui turn it into
    // the input's own coordinates. The three frames let the tap run its course, so callers can
    // check sink->calls at once.
    void tapGui(float x, float y) {
        world.queueTouch(fromGui(x, y).x, fromGui(x, y).y);
        world.frames(3);
    }
    Quarn::Test::TestWorld world;
    // Points at a component of the world's scene. A test that destroys Sink must not read it
    // afterwards.
    Quarn::Test::OpSink* sink = nullptr;
};

TEST_F(WidgetTest, AnchoredToCornersAndCentre) {
    EXPECT_EQ(world.component<UIButton>("Button")->screenRect(), (RectInt{10, 10, 200, 60}));
    // Centred on the screen: (1280 - 100) / 2 = 590 and (720 - 40) / 2 = 340.
    EXPECT_EQ(world.component<UIToggle>("Toggle")->screenRect(), (RectInt{590, 340, 100, 40}));
    // From the lower right corner a negative offset moves the widget inwards, giving 860 and 660.
    EXPECT_EQ(world.component<UISlider>("Slider")->screenRect(), (RectInt{1280 - 20 - 400, 720 - 20 - 40, 400, 40}));
    EXPECT_EQ(world.component<UIPanel>("Panel")->screenRect(), (RectInt{0, 0, 1280, 720})) << "0 x 0 stretches";
    // Reference pixels scale with the screen's height.
    Screen::setSize(2560, 1440);
    // 1440 is twice the reference height of 720, so offsets and sizes both double.
    EXPECT_EQ(world.component<UIButton>("Button")->screenRect(), (RectInt{20, 20, 400, 120}));
    // The screen size is static state that does not belong to this world, so it is put back for
    // the tests that follow.
    Screen::setSize(1280, 720);
}

TEST_F(WidgetTest, PressesReachTheNamedOperationsWithTheirArguments) {
    tapGui(100, 40); // the button
    tapGui(640, 360); // the toggle: off -> on
    tapGui(640, 360); // on -> off
    // The slider spans x 860..1260; a tap three quarters along sets 0.75.
    tapGui(860 + 300, 720 - 40);
    // The sink records calls in order with their arguments as text. 300 of the slider's 400 pixels
    // is exactly 0.75, printed with six decimals.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Ping()", "Flag(true)", "Flag(false)", "Level(0.750000)"}));
    EXPECT_FLOAT_EQ(world.component<UISlider>("Slider")->value, 0.75f);
}

TEST_F(WidgetTest, SettersNotifyOnlyOnChange) {
    auto* t = world.component<UIToggle>("Toggle");
    // The silent call already leaves the toggle on, so the next line changes nothing and no Flag
    // call may appear.
    t->setIsOnWithoutNotify(true);
    t->setIsOn(true);
    auto* s = world.component<UISlider>("Slider");
    // Arrives as 1 and notifies once. The following setValue(1) then equals the stored value and
    // stays silent.
    s->setValue(5); // kept within 0..1
    s->setValue(1);
    world.component<UIButton>("Button")->press();
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Level(1.000000)", "Ping()"}));
}

TEST_F(WidgetTest, AHiddenPanelHidesAndDisablesItsWidgets) {
    world.find("Panel")->setActive(false);
    world.frame();
    tapGui(100, 40);
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_TRUE(world.gui.overlayCommands().empty());
    // The same tap works once the panel is back, which shows that the earlier silence came from
    // the hiding and not from a tap that missed.
    world.find("Panel")->setActive(true);
    world.frame();
    tapGui(100, 40);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Ping()"}));
    EXPECT_FALSE(world.gui.overlayCommands().empty());
}

TEST_F(WidgetTest, AScreenCoveringTheGameKeepsTapsFromTheWidgetsBeneath) {
    auto& ads = LocalAdService::instance();
    // The advert becomes ready only after some frames. The bound of 600 turns one that never does
    // into a failed assertion instead of an endless loop.
    for (int i = 0; i < 600 && !ads.isReady("rewardedVideo"); ++i) world.frame();
    ASSERT_TRUE(ads.isReady("rewardedVideo"));
    std::vector<ShowResult> results;
    ShowOptions o;
    o.resultCallback = [&](ShowResult r) { results.push_back(r); };
    // A finger already down on the button when the video starts does not press it either.
    world.queue([] { Input::touchDown(5, fromGui(100, 40)); });
    // This frame delivers the finger to the button before the video opens, so the press is half
    // done when the button gets covered.
    world.frame();
    ads.show("rewardedVideo", o);
    world.frame();
    world.queue([] { Input::touchUp(5, fromGui(100, 40)); });
    world.frame();
    tapGui(100, 40);   // on the video, over the hidden button
    tapGui(640, 360);  // over the toggle
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_TRUE(ads.showing());
    // The video's own button still works; after it the widgets answer again.
    const int w = Screen::width(), h = Screen::height();
    // At 1280 x 720 this is x = 1280 - 64 - 80 = 1136 and y = 43, in whole-number division.
    tapGui(static_cast<float>(w - w / 20 - w / 16), static_cast<float>(h * 6 / 100));
    // A single result also shows that the two taps on the video did not close it.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    world.frame();
    tapGui(100, 40);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Ping()"}));
}

TEST_F(WidgetTest, SlidingOffAButtonCancels) {
    // Down, move and up go into separate frames so that the button meets each step. The move keeps
    // y and takes x to 400, past the button's right edge at 210.
    world.queue([] { Input::touchDown(3, fromGui(100, 40)); });
    world.frame();
    world.queue([] { Input::touchMove(3, fromGui(400, 40)); });
    world.frame();
    world.queue([] { Input::touchUp(3, fromGui(400, 40)); });
    world.frames(2);
    EXPECT_TRUE(sink->calls.empty());
}

TEST_F(WidgetTest, ABindingToADestroyedTargetDoesNothing) {
    destroy(world.find("Sink"));
    world.frame();
    // The binding is still in the list after its target has gone. It reports false instead of
    // reaching for the destroyed object.
    EXPECT_FALSE(world.component<UIButton>("Button")->onClick[0].call());
    tapGui(100, 40); // no crash
}

TEST(WidgetBindings, BadBindingsFailAtLoadWithFileAndPlace) {
    Quarn::Test::registerGfxTestComponents();
    // Each binding has one mistake, and the message must lead to the exact field. The button's
    // object comes second in the scene, hence objects[1].
    struct Case {
        const char* binding;
        const char* message;
    } cases[] = {
        {R"({"target": "@sink", "component": "OpSink", "op": "Pong"})",
         "Test.json: objects[1].components[0].onClick[0].op: unknown operation Pong of OpSink"},
        {R"({"target": "@sink", "component": "NoSuchThing", "op": "Ping"})",
         "Test.json: objects[1].components[0].onClick[0].component: unknown class NoSuchThing"},
        {R"({"target": "@sink", "component": "UIText", "op": "setText"})",
         "Test.json: objects[1].components[0].onClick[0].component: object @sink has no component UIText"},
        {R"({"target": "@nobody", "component": "OpSink", "op": "Ping"})",
         "Test.json: objects[1].components[0].onClick[0].target: unknown object @nobody"},
        {R"({"component": "OpSink", "op": "Ping"})",
         "Test.json: objects[1].components[0].onClick[0].target: expected the target object"},
        {R"({"target": "@sink", "component": "OpSink", "op": "Ping", "arg": 1})",
         "Test.json: objects[1].components[0].onClick[0].arg: unknown field"},
    };
    // Every case gets a world of its own, so a load that failed halfway cannot affect the next.
    for (const Case& c : cases) {
        Quarn::Test::TestWorld world;
        // The closing text ends, in turn, the onClick list, the button, B's component list, B, the
        // object list and the scene.
        const std::string scene = std::string(R"({"objects": [{"name": "Sink", "id": "sink", "components": [{"type": "OpSink"}]},
            {"name": "B", "components": [{"type": "UIButton", "onClick": [)") + c.binding + "]}]}]}";
        try {
            world.loadScene(scene);
            ADD_FAILURE() << "loaded: " << c.binding;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(WidgetBindings, AClonedTemplateBindsToItsOwnObjects) {
    Quarn::Test::registerGfxTestComponents();
    Quarn::Test::TestWorld world;
    world.defineTemplate("GfxTestMenu", R"({"name": "Menu", "id": "menu", "components": [{"type": "OpSink"}],
        "children": [{"name": "Button", "components": [{"type": "UIButton",
          "onClick": [{"target": "@menu", "component": "OpSink", "op": "Ping"}]}]}]})");
    world.loadScene(R"({"objects": []})");
    // Both clones carry the id "menu", so "@menu" has to be resolved inside each clone and not
    // across the whole scene.
    SceneObject* a = instantiate(*Templates::get("GfxTestMenu"));
    SceneObject* b = instantiate(*Templates::get("GfxTestMenu"));
    world.frame();
    // Only b's button is pressed. A binding still tied to the template or to the first clone would
    // leave b's sink empty.
    b->findChild("Button")->getComponent<UIButton>()->press();
    EXPECT_TRUE(a->getComponent<Quarn::Test::OpSink>()->calls.empty());
    EXPECT_EQ(b->getComponent<Quarn::Test::OpSink>()->calls, (std::vector<std::string>{"Ping()"}));
}

} // namespace
