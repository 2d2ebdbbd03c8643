// Window events into Input: finger and mouse positions mapped once to pixels
// from the bottom-left, the mouse as one finger, touch-made mouse events and
// mouse-made touches ignored (one tap acts once), keys without repeats, and
// controller buttons on the game's keys.
#include "platform/window/EventInput.h"
#include "platform/window/Window.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Quarn::Engine;

namespace {

// SDL gives finger positions as fractions of the window, 0..1 from the top-left. The touch device
// defaults to an ordinary one; a test passes SDL_MOUSE_TOUCHID to imitate a finger that SDL made
// from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// SDL_Event is a union, and motion and button events lay out their fields differently, so the type
// decides which member is filled. Positions are in window points, not pixels.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
// A held key sends further SDL_KEYDOWN events with repeat set, which is the only thing that tells
// them from a first press.
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event pad(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

class EventInputTest : public ::testing::Test {
protected:
    // Input is static and outlives the fixture, so it is reset before and after each test to keep
    // touches and keys from leaking between them.
    void SetUp() override {
        Input::reset();
        // A 640 x 360 window drawn at 1280 x 720 pixels (a high-density screen).
        in.setSizes(640, 360, 1280, 720);
    }
    void TearDown() override { Input::reset(); }
    EventInput in;
};

TEST_F(EventInputTest, FingersArePixelsFromTheBottomLeft) {
    Input::beginFrame();
    in.handle(finger(SDL_FINGERDOWN, 42, 0.25f, 0.1f));
    ASSERT_EQ(Input::touchCount(), 1);
    // x is 0.25 * 1280 = 320. y is 0.1 * 720 = 72 from the top, which is 720 - 72 = 648 from the
    // bottom.
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{320, 648}));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    // Starts a new frame so that the motion shows as Moved; without it the touch would still
    // belong to the frame in which it began.
    Input::beginFrame();
    in.handle(finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{640, 360}));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    Input::beginFrame();
    in.handle(finger(SDL_FINGERUP, 42, 0.5f, 0.5f));
    // A lifted finger can still be read in the frame of its release, with the phase Ended.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
}

TEST_F(EventInputTest, TheLeftMouseButtonIsOneFingerInTheSamePixels) {
    Input::beginFrame();
    in.handle(mouse(SDL_MOUSEMOTION, 10, 10)); // no button: no touch
    EXPECT_EQ(Input::touchCount(), 0);
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 160, 36, 0, SDL_BUTTON_RIGHT));
    EXPECT_EQ(Input::touchCount(), 0) << "only the left button";
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 160, 36));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, EventInput::kMouseFinger);
    // Each window point is two pixels here: 160 becomes 320, and 36 becomes 72 from the top, so
    // 648 from the bottom. It is the same pixel as in the finger test.
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{320, 648})) << "window points scaled to pixels, y flipped";
    Input::beginFrame();
    in.handle(mouse(SDL_MOUSEMOTION, 320, 180));
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{640, 360}));
    in.handle(mouse(SDL_MOUSEBUTTONUP, 320, 180));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
}

TEST_F(EventInputTest, OneTapActsOnce) {
    Input::beginFrame();
    // A touch screen's tap with SDL's synthetic mouse twin, and a mouse click's synthetic finger.
    in.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // SDL marks a mouse event made from a touch with SDL_TOUCH_MOUSEID in which, and a finger made
    // from the mouse with SDL_MOUSE_TOUCHID as its touch device. Both must be dropped, or one tap
    // would count twice.
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_TOUCH_MOUSEID));
    // This finger has another id and place, so it would show up as a second touch if it were let
    // through.
    in.handle(finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(EventInputTest, KeysAndControllerButtons) {
    // Each row gives a press, its release and the game key both act on. Controller buttons share
    // keys with the keyboard: A gives Space, B gives S, X gives E and Start gives Escape.
    struct Case {
        SDL_Event down, up;
        Key key;
    } cases[] = {
        {key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE), Key::Space},
        {key(SDL_KEYDOWN, SDLK_s), key(SDL_KEYUP, SDLK_s), Key::S},
        {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE), Key::Escape},
        {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), Key::Space},
        {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B), Key::S},
        {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X), pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_X), Key::E},
        {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START), Key::Escape},
    };
    for (const Case& c : cases) {
        Input::beginFrame();
        in.handle(c.down);
        EXPECT_TRUE(Input::getKeyDown(c.key)) << keyName(c.key);
        Input::beginFrame();
        // In the rows for Space this repeats the held key, which must not count as a new press. In
        // the others it must leave the held key as it is.
        in.handle(key(SDL_KEYDOWN, SDLK_SPACE, true)); // a key repeat
        EXPECT_FALSE(Input::getKeyDown(c.key)) << keyName(c.key);
        EXPECT_TRUE(Input::getKey(c.key));
        in.handle(c.up);
        // The release takes effect at once, within the same frame.
        EXPECT_FALSE(Input::getKey(c.key));
    }
}

TEST_F(EventInputTest, LosingFocusLiftsFingersOffTheScreen) {
    Input::beginFrame();
    in.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    in.handle(key(SDL_KEYDOWN, SDLK_SPACE));
    // Puts the press and the release in different frames, so the touch below is seen as Ended and
    // not as just begun.
    Input::beginFrame();
    in.releaseAll();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    // A release over a button would count as a press of it. A negative x lies outside the screen,
    // so losing focus cannot trigger anything.
    EXPECT_LT(Input::getTouch(0).position.x, 0) << "lifted where no button is";
    EXPECT_FALSE(Input::getKey(Key::Space));
}

// --- the loop, on SDL's dummy video driver ---------------------------------------

class AppHooks : public Component {
public:
    // Counts what the loop delivers; the test reads pauses and quits when the loop has returned.
    int pauses = 0, quits = 0, frames = 0;
    void update() override { ++frames; }
    void onAppPause() override { ++pauses; }
    void onAppQuit() override { ++quits; }
    static void describe(ClassInfo<AppHooks>&) {}
};

TEST(WindowLoop, FocusLossPausesOnceAndClosingQuits) {
    // The registry outlasts a single test, so the class is added only if it is not there yet.
    if (!Registry::find("AppHooks")) Registry::add<AppHooks>("AppHooks");
    // SDL reads this when it starts its video, so it must be set before runWindowLoop.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Quarn::Test::TestWorld world;
    world.loadScene(R"({"objects": [{"name": "H", "components": [{"type": "AppHooks"}]}]})");
    auto* hooks = world.component<AppHooks>("H");
    int frame = 0;
    // Puts the event in SDL's own queue, so it reaches the loop the way a real window event does.
    auto push = [](Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    };
    WindowOptions options;
    options.width = 320;
    options.height = 200;
    // Runs after every frame and plays a script. Frame 2 loses focus and minimises (first pause),
    // frame 4 regains focus, frame 5 loses it again (second pause) and frame 7 asks to quit. The
    // script needs frames to go on while paused, or it would never get from 2 to 4.
    options.afterFrame = [&] {
        ++frame;
        if (frame == 2) {
            push(SDL_WINDOWEVENT_FOCUS_LOST);
            push(SDL_WINDOWEVENT_MINIMIZED); // one pause for both
        } else if (frame == 4) {
            push(SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (frame == 5) {
            push(SDL_WINDOWEVENT_FOCUS_LOST);
        } else if (frame == 7) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
        // Ends the loop by itself if the quit event is not obeyed; frame would then be 50 and not
        // 7.
        return frame < 50;
    };
    const int status = runWindowLoop(world.engine, world.gui, options);
    // Comes before the skip, which returns from the test, so the variable does not stay set for
    // later tests.
    unsetenv("SDL_VIDEODRIVER");
    if (status != 0) GTEST_SKIP() << "no window on the dummy video driver";
    EXPECT_EQ(hooks->pauses, 2);
    EXPECT_EQ(hooks->quits, 1);
    EXPECT_EQ(frame, 7) << "the loop ends with the close";
    EXPECT_EQ(Screen::width(), 320) << "the screen is the window's drawing area";
    // The loop set the shared screen size to that of its window; later tests expect 1280 x 720.
    Screen::setSize(1280, 720);
}

TEST(WindowRenderer, SoftwareRasterisersAreKnownByTheirOpenGLName) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    // "Mesa" and "LLVM" appear in the names of hardware drivers too, as in the Intel and AMD rows,
    // so neither word may decide the answer. What counts is the name of the rasteriser itself.
    for (const auto& c : cases) EXPECT_EQ(softwareRasteriser(c.name), c.software) << c.name;
}

} // namespace
