// Input as components read it: keys pressed in this frame, and the phases of
// the first touch of the frame.
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

/// Writes down, every frame, what a controller script would read.
class InputReader : public Component {
public:
    // One entry per frame, so a test can compare a whole sequence of frames at once.
    std::vector<std::string> seen;
    void update() override {
        std::string s = Input::getKeyDown(Key::Space) ? "down" : "-";
        s += Input::getKey(Key::Space) ? "/held" : "/-";
        if (Input::touchCount() > 0) {
            const Touch& t = Input::getTouch(0);
            // Indexed by the numeric value of the phase, so the order here must match the enum's.
            static const char* const phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            s += std::string(" touch ") + phases[static_cast<int>(t.phase)] + " " + std::to_string(static_cast<int>(t.position.x)) +
                 "," + std::to_string(static_cast<int>(t.position.y));
        }
        seen.push_back(s);
    }
    static void describe(ClassInfo<InputReader>&) {}
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Registry::find("InputReader")) Registry::add<InputReader>("InputReader");
        world.loadScene(R"({"objects": [{"name": "R", "components": [{"type": "InputReader"}]}]})");
        // This frame runs before the list is cleared, so its entry does not shift what the tests
        // expect.
        world.frame();
        reader = world.component<InputReader>("R");
        reader->seen.clear();
    }
    Quarn::Test::TestWorld world;
    InputReader* reader = nullptr;
};

// The six expected entries match the six frames. The part before the slash is the press itself,
// the part after it whether the key is still down.
TEST_F(InputTest, AKeyIsPressedInTheFrameItWentDownOnly) {
    world.queue([] { Input::keyDown(Key::Space); });
    world.frame();
    world.frame();
    world.queue([] { Input::keyDown(Key::Space); }); // a repeat while held is no new press
    world.frame();
    world.queue([] { Input::keyUp(Key::Space); });
    world.frame();
    // Gives "down/-": the press is reported although the key is already up when the component
    // reads it.
    world.queue([] {
        Input::keyDown(Key::Space);
        Input::keyUp(Key::Space);
    });
    world.frame(); // down and up within one frame still counts as pressed in it
    world.frame();
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"down/held", "-/held", "-/held", "-/-", "down/-", "-/-"}));
}

// The finger's id is 7, yet it is read at index 0, so ids are not indices. The lift at x 120 shows
// that the Ended entry carries the release position, not the last move's 110.
TEST_F(InputTest, TheFirstTouchBeginsInOneFrameOnly) {
    world.queue([] { Input::touchDown(7, {100, 200}); });
    world.frame();
    world.frame();
    world.queue([] { Input::touchMove(7, {110, 200}); });
    world.frame();
    world.queue([] { Input::touchUp(7, {120, 200}); });
    world.frame();
    world.frame();
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"-/- touch Began 100,200", "-/- touch Stationary 100,200",
                                                      "-/- touch Moved 110,200", "-/- touch Ended 120,200", "-/-"}));
}

// The release is held over to the second frame, so a script still sees both phases; the third
// frame has no touch left.
TEST_F(InputTest, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    world.queue([] {
        Input::touchDown(1, {10, 10});
        Input::touchUp(1, {10, 10});
    });
    world.frame();
    world.frame();
    world.frame();
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"-/- touch Began 10,10", "-/- touch Ended 10,10", "-/-"}));
}

TEST_F(InputTest, AnotherFingerDoesNotBecomeTheFirstTouch) {
    world.queue([] { Input::touchDown(1, {10, 10}); });
    world.frame();
    world.queue([] { Input::touchDown(2, {50, 50}); });
    world.frame();
    // Index 0 still gives finger 1 at 10,10. Had finger 2 taken its place, the entry would show
    // 50,50.
    EXPECT_EQ(reader->seen.back(), "-/- touch Stationary 10,10");
}

} // namespace
