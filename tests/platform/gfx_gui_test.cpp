// The immediate GUI: button hit tests against top-left rectangles with
// bottom-left touches, press-and-release semantics, the topmost button taking
// a press, and labels recorded and drawn in their style.
#include "platform/gfx/Offscreen.h"
#include "tests/platform/gfx_support.h"

#include <gtest/gtest.h>

using namespace Quarn;
using namespace Quarn::Engine;
using Quarn::Test::fromGui;

namespace {

// Each test replaces the probe's rectangles and reads back its press counts, one per rectangle.
// Input goes through the world's queue and is followed by a frame, so a press takes several frames
// to play out.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene names its component type as a string, so the type has to be registered before
        // loading.
        Quarn::Test::registerGfxTestComponents();
        world.loadScene(R"({"objects": [{"name": "Probe", "components": [{"type": "GuiProbe"}]}]})");
        probe = world.component<Quarn::Test::GuiProbe>("Probe");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(probe, nullptr);
        world.frame();
    }
    /// Presses finger 1 at `down`, optionally moves it, and lifts it at `up` (touch positions),
    /// once the probe's buttons have been drawn.
    void tap(Vec2 down, Vec2 up, const std::vector<Vec2>& moves = {}) {
        // A test sets its rectangles after SetUp's frame, so one more frame has to draw them
        // before the finger comes down.
        world.frame();
        world.queue([=] { Input::touchDown(1, down); });
        world.frame();
        // Each move gets a frame of its own, so the buttons are drawn with the finger at every
        // intermediate point.
        for (Vec2 m : moves) {
            world.queue([=] { Input::touchMove(1, m); });
            world.frame();
        }
        world.queue([=] { Input::touchUp(1, up); });
        world.frame();
        // One frame beyond the release lets an answer that is wrongly repeated show up in the
        // counts.
        world.frame();
    }
    Quarn::Test::TestWorld world;
    Quarn::Test::GuiProbe* probe = nullptr;
};

TEST_F(GuiTest, ButtonEdgesOfTopLeftRectangleAgainstBottomLeftTouches) {
    // Rectangle x 100..300 (right edge excluded), y 50..130 from the top (bottom edge excluded).
    probe->rects = {{100, 50, 200, 80}};
    // Touch y converts to 720 - y from the top. 670 gives 50, the included top edge; 670.1 gives
    // 49.9, outside; 590 gives 130, which is 50 + 80 and excluded. In the last case y 100 would
    // lie within 50..130 if taken as it stands, but it converts to 620.
    struct Case {
        const char* what;
        float x, yFromBottom;
        bool hit;
    } cases[] = {
        {"top-left corner", 100, 720 - 50, true},
        {"just left of the left edge", 99.9f, 720 - 60, false},
        {"just inside the right edge", 299.9f, 720 - 60, true},
        {"on the right edge", 300, 720 - 60, false},
        {"on the top edge (from the bottom: 670)", 150, 670, true},
        {"just above the top edge", 150, 670.1f, false},
        {"just inside the bottom edge", 150, 720 - 129.9f, true},
        {"on the bottom edge (from the bottom: 590)", 150, 590, false},
        {"mirrored y: inside if y were not flipped", 150, 100, false},
    };
    for (const Case& c : cases) {
        // Counts add up over taps, so each case starts again from a single zero.
        probe->presses.assign(1, 0);
        tap({c.x, c.yFromBottom}, {c.x, c.yFromBottom});
        EXPECT_EQ(probe->presses[0], c.hit ? 1 : 0) << c.what;
    }
}

// The steps are written out rather than using tap(), because the count must be checked between
// press and release.
TEST_F(GuiTest, AnswersInThePassOfTheRelease) {
    probe->rects = {{0, 0, 100, 100}};
    world.frame();
    world.queue([] { Input::touchDown(1, fromGui(50, 50)); });
    world.frame();
    world.frame();
    EXPECT_EQ(probe->presses[0], 0) << "held, not yet released";
    world.queue([] { Input::touchUp(1, fromGui(50, 50)); });
    world.frame();
    EXPECT_EQ(probe->presses[0], 1) << "true in the pass in which the press ends";
    // A button that kept answering after the release would raise the count during these frames.
    world.frames(3);
    EXPECT_EQ(probe->presses[0], 1) << "and only then";
}

TEST_F(GuiTest, SlidingOffCancelsAndAPressMustBeginInside) {
    probe->rects = {{0, 0, 100, 100}};
    // The button covers 0..100 both ways. The first case starts inside and leaves, the second
    // starts at x 300 and comes in, and the third shows that movement alone does not cancel a
    // press.
    struct Case {
        const char* what;
        Vec2 down, up;
        std::vector<Vec2> moves;
        int presses;
    } cases[] = {
        {"slid off and lifted outside", fromGui(50, 50), fromGui(300, 50), {fromGui(200, 50)}, 0},
        {"began outside, lifted inside", fromGui(300, 50), fromGui(50, 50), {fromGui(60, 50)}, 0},
        {"moved inside and lifted inside", fromGui(50, 50), fromGui(90, 90), {fromGui(70, 70)}, 1},
    };
    for (const Case& c : cases) {
        probe->presses.assign(1, 0);
        tap(c.down, c.up, c.moves);
        EXPECT_EQ(probe->presses[0], c.presses) << c.what;
    }
}

TEST_F(GuiTest, TheTopmostButtonTakesThePress) {
    // A full-screen button drawn first, a small one drawn over it.
    probe->rects = {{0, 0, 1280, 720}, {10, 10, 64, 64}};
    // The point lies in both rectangles, since the small one spans 10..74, so the count shows
    // which button won.
    tap(fromGui(40, 40), fromGui(40, 40));
    EXPECT_EQ(probe->presses, (std::vector<int>{0, 1}));
    tap(fromGui(640, 360), fromGui(640, 360));
    // The counts carry over from the first tap: the large button goes from 0 to 1, while the small
    // one stays at 1 because this point is outside it.
    EXPECT_EQ(probe->presses, (std::vector<int>{1, 1}));
}

TEST_F(GuiTest, OneTapActsOnceEvenForTwoButtonsWithOneRectangle) {
    probe->rects = {{0, 0, 100, 100}, {0, 0, 100, 100}};
    tap(fromGui(50, 50), fromGui(50, 50));
    // Only the sum is checked, so either button may take the press, but not both and not neither.
    EXPECT_EQ(probe->presses[0] + probe->presses[1], 1);
}

TEST_F(GuiTest, TwoFingersPressTwoButtons) {
    probe->rects = {{0, 0, 100, 100}, {200, 0, 100, 100}};
    world.frame();
    // Both fingers go down in the same frame and lift in the same frame, which tap() cannot do as
    // it drives finger 1 alone.
    world.queue([] {
        Input::touchDown(1, fromGui(50, 50));
        Input::touchDown(2, fromGui(250, 50));
    });
    world.frame();
    world.queue([] {
        Input::touchUp(1, fromGui(50, 50));
        Input::touchUp(2, fromGui(250, 50));
    });
    world.frame();
    EXPECT_EQ(probe->presses, (std::vector<int>{1, 1}));
}

// --- labels ----------------------------------------------------------------------

class LabelProbe : public Component {
public:
    GuiStyle style;
    // Covers x 100..500 and y 100..300, the bounds that the pixel checks below rely on.
    RectInt rect{100, 100, 400, 200};
    std::string text = "Hello";
    void onGUI() override { Gui::label(rect, text, style); }
    // Only the style can be set from scene data; the rectangle and text keep their initial values,
    // which the test expects.
    static void describe(ClassInfo<LabelProbe>& c) { c.field("style", &LabelProbe::style); }
};

TEST(GuiLabel, RecordedAndDrawnInItsStyle) {
    // More than one test needs this type and each may run alone or after another, so it is added
    // only when absent.
    if (!Registry::find("LabelProbe")) Registry::add<LabelProbe>("LabelProbe");
    Quarn::Test::TestWorld world;
    world.loadScene(R"({"settings": {"background": "#000000"},
        "objects": [{"name": "L", "components": [{"type": "LabelProbe",
          "style": {"textColor": "#ff0000", "alignment": "UpperLeft", "fontSize": 40, "bold": true}}]}]})");
    world.frame();
    // Stops the test here if the count is wrong, because the next line takes the first element.
    ASSERT_EQ(world.gui.commands().size(), 1u);
    const GuiCommand& c = world.gui.commands()[0];
    EXPECT_EQ(c.kind, GuiCommand::Kind::Text);
    EXPECT_EQ(c.text, "Hello");
    EXPECT_EQ(c.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(c.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(c.fontSize, 40);
    EXPECT_TRUE(c.bold);

    // Where the red pixels fall, per alignment: within the rectangle's matching third.
    struct Case {
        TextAnchor align;
        int col, row; // 0, 1, 2: left/upper, centre, right/lower
    } cases[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2}};
    auto* probe = world.component<LabelProbe>("L");
    for (const Case& k : cases) {
        probe->style.alignment = k.align;
        world.frame();
        Offscreen& off = world.gui.drawOffscreen();
        ASSERT_TRUE(off.ok()) << off.error();
        // The minimums start beyond any pixel and the maximums below zero, so the first red pixel
        // sets all four.
        int minX = 10000, minY = 10000, maxX = -1, maxY = -1, red = 0;
        for (int y = 0; y < off.height(); ++y)
            for (int x = 0; x < off.width(); ++x) {
                Color p = off.pixel(x, y);
                // The background is black, so red can only come from the text. Blended glyph edges
                // at half strength or less are not counted.
                if (p.r > 0.5f && p.g < 0.2f && p.b < 0.2f) {
                    ++red;
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
        // Without red pixels the extremes would keep their starting values and the box below would
        // mean nothing.
        ASSERT_GT(red, 100) << "the text is drawn in its colour";
        EXPECT_GE(minX, 100);
        EXPECT_LT(maxX, 500);
        EXPECT_GE(minY, 100);
        EXPECT_LT(maxY, 300);
        const float cx = (minX + maxX) / 2.0f, cy = (minY + maxY) / 2.0f;
        // The centre of the red box is turned into a third of the rectangle. A centre at x 300
        // gives 200 / 133.3 = 1.5, cut to column 1; y 200 gives 100 / 66.7 = 1.5, row 1.
        EXPECT_EQ(static_cast<int>((cx - 100) / (400 / 3.0f)), k.col) << "column of alignment " << static_cast<int>(k.align);
        EXPECT_EQ(static_cast<int>((cy - 100) / (200 / 3.0f)), k.row) << "row of alignment " << static_cast<int>(k.align);
        // The limits are loose around font size 40, because letters need not fill the full height.
        EXPECT_GT(maxY - minY, 20) << "about the font size high";
        EXPECT_LT(maxY - minY, 45);
    }
}

TEST(GuiStyleData, BadAlignmentFailsWithFileAndPlace) {
    if (!Registry::find("LabelProbe")) Registry::add<LabelProbe>("LabelProbe");
    Quarn::Test::TestWorld world;
    try {
        world.loadScene(R"({"objects": [{"name": "L", "components": [{"type": "LabelProbe", "style": {"alignment": "Middle"}}]}]})");
        // Reached only if loading throws nothing.
        FAIL() << "loaded";
    } catch (const DataError& e) {
        // Searches for a part of the message, so text around the file name and path may vary.
        EXPECT_NE(std::string(e.what()).find("Test.json: objects[0].components[0].style.alignment: expected an anchor"), std::string::npos)
            << e.what();
    }
}

} // namespace
