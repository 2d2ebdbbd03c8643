// The habits of a desktop game: the window opens where it was closed (size, place,
// fullscreen), Alt+Enter toggles fullscreen as F11 does, losing focus pauses and mutes,
// the cursor hides during play, controller triggers and controllers plugged in while the
// game runs work, and the icon is drawn from the game's own pictures.
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Widgets.h"
#include "platform/window/EventInput.h"
#include "platform/window/Placement.h"
#include "platform/window/Window.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>

using namespace Quarn::Engine;

namespace {

// --- where the window opens ------------------------------------------------------

TEST(WindowPlacement, ARememberedPlaceIsKeptWhileItIsOnADisplay) {
    // The first display ends at x = 1920, where the second begins, so a window at x = 2000 lies on
    // the second and an x below 1920 on the first.
    const std::vector<RectInt> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
    // With positioned false the window is to be centred, and the x and y given here count for
    // nothing in the comparison below.
    auto place = [](int x, int y, int w, int h, bool positioned = true) {
        WindowPlace p;
        p.x = x, p.y = y, p.width = w, p.height = h, p.positioned = positioned;
        return p;
    };
    // Each row goes through choosePlace with 1280 x 720 as the given size. The second display ends
    // at 1920 + 1280 = 3200, so an 800 wide window at x = 3000 is pulled back to 3200 - 800 =
    // 2400. The 3000 x 2000 window shrinks to that display's own 1280 x 1024. A size of 3 x -7
    // rises to the floor of 320 x 180.
    struct Case {
        const char* what;
        std::optional<WindowPlace> remembered;
        std::vector<RectInt> displays;
        WindowPlace expected;
    } cases[] = {
        {"nothing remembered: the given size, centred", std::nullopt, two, place(0, 0, 1280, 720, false)},
        {"on the first display", place(100, 80, 1000, 600), two, place(100, 80, 1000, 600)},
        {"on the second display", place(2000, 100, 800, 600), two, place(2000, 100, 800, 600)},
        {"its display is gone: centred on the first", place(2000, 100, 800, 600), {{0, 0, 1920, 1050}}, place(2000, 100, 800, 600, false)},
        {"its top above every display: centred", place(100, -500, 800, 400), two, place(100, -500, 800, 400, false)},
        {"larger than its display: made to fit", place(1920, 0, 3000, 2000), two, place(1920, 0, 1280, 1024)},
        {"hanging off the right edge: pulled in", place(3000, 10, 800, 600), two, place(2400, 10, 800, 600)},
        {"a size edited down to nothing: the smallest window", place(10, 10, 3, -7), two, place(10, 10, 320, 180)},
        {"no display known: as remembered", place(-5000, 10, 800, 600), {}, place(-5000, 10, 800, 600)},
    };
    for (const Case& c : cases) {
        WindowPlace got = choosePlace(c.remembered, c.displays, 1280, 720);
        WindowPlace expected = c.expected;
        if (!expected.positioned) got.x = got.y = expected.x = expected.y = 0; // centred: the position does not count
        EXPECT_EQ(got, expected) << c.what;
    }
    // The table leaves both flags at their defaults, so this shows that choosePlace carries them
    // through along with the place.
    WindowPlace full = place(100, 80, 1000, 600);
    full.fullscreen = full.maximised = true;
    const WindowPlace got = choosePlace(full, two, 1280, 720);
    EXPECT_TRUE(got.fullscreen);
    EXPECT_TRUE(got.maximised);
}

TEST(WindowPlacement, ThePlaceIsKeptInTheSettingsAcrossARestart) {
    Quarn::Test::TestWorld world;
    EXPECT_FALSE(rememberedPlace().has_value()) << "a first start remembers nothing";
    WindowPlace p;
    p.x = 40, p.y = 30, p.width = 900, p.height = 500, p.positioned = true, p.fullscreen = true;
    // The count is taken just before the call, so the check below demands exactly one flush for
    // the whole place, not one for each value.
    const int flushes = Settings::flushCount();
    rememberPlace(p);
    EXPECT_EQ(Settings::flushCount(), flushes + 1);
    Settings::reload(); // as a restart reads the file again
    // An assert, since the next line dereferences the optional.
    ASSERT_TRUE(rememberedPlace().has_value());
    EXPECT_EQ(*rememberedPlace(), p);
    EXPECT_EQ(Settings::getInt("WindowFullscreen"), 1);
}

// --- controller triggers --------------------------------------------------------

TEST(EventInputTriggers, TheRightTriggerShootsOncePerPullAndTheLeftFiresThePowerup) {
    // Input is shared by the whole process, so the test clears it here and again at its end, lest
    // a held key leak into another test.
    Input::reset();
    EventInput in;
    // Feeds one axis event straight to the handler, without SDL's queue. The pad defaults to 1,
    // the controller that most of the steps use.
    auto axis = [&](Uint8 which, Sint16 value, SDL_JoystickID pad = 1) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = which;
        e.caxis.value = value;
        in.handle(e);
    };
    // A pull in small steps, held, eased off a little (not below the release mark) and
    // pulled again, then let go: one shot for each pull.
    int shots = 0;
    // The first shot falls by 32767. At 9000 the trigger still counts as held, so 30000 adds
    // nothing; 7000 lets it go, and the last 20000 is the second shot. The release mark therefore
    // lies between 7000 and 9000, and the press mark no higher than 20000.
    for (Sint16 v : {0, 5000, 12000, 17000, 32767, 32767, 20000, 9000, 30000, 7000, 20000}) {
        // getKeyDown holds for one frame only. Without a new frame for each step, one press would
        // be counted again at the steps after it.
        Input::beginFrame();
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, v);
        shots += Input::getKeyDown(Key::E) ? 1 : 0;
    }
    EXPECT_EQ(shots, 2);
    EXPECT_TRUE(Input::getKey(Key::E)) << "held at 20000";
    // Two controllers pull on their own: the second pulls while the first is let go.
    Input::beginFrame();
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 2);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 1);
    Input::beginFrame();
    // Pad 1 was let go in the frame before and pad 2 is let go here, so both triggers are up when
    // pad 1 pulls on the next line, and that pull has to be a new press.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 2);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 1);
    EXPECT_TRUE(Input::getKeyDown(Key::E));
    // The left trigger fires the powerup, as Q and the Y button do.
    Input::beginFrame();
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_TRUE(Input::getKeyDown(Key::Q));
    // Pad 1 still holds its right trigger, but that press belongs to the frame before, so E is
    // held without being newly down.
    EXPECT_FALSE(Input::getKeyDown(Key::E));
    SDL_Event y{};
    // Only the type and the button are set. The event's state field stays zero, so the press has
    // to be told from the type.
    y.type = SDL_CONTROLLERBUTTONDOWN;
    y.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    // The trigger lets go of Q first, so that the Y button finds it up and its press is a new one.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    Input::beginFrame();
    in.handle(y);
    EXPECT_TRUE(Input::getKeyDown(Key::Q));
    // Sticks are not triggers.
    Input::beginFrame();
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    EXPECT_FALSE(Input::getKeyDown(Key::E));
    // Focus lost: the trigger is up, and the next pull counts.
    in.releaseAll();
    EXPECT_FALSE(Input::getKey(Key::E));
    Input::beginFrame();
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_TRUE(Input::getKeyDown(Key::E));
    Input::reset();
}

// --- the sound falls silent ----------------------------------------------------

TEST(AudioMute, MutedOutputFadesToSilenceAndBackWhileTheClockRunsOn) {
    // Declared before the device that is built on it, so it is destroyed after it.
    Mixer m;
    HeadlessAudioDevice dev(m);
    auto v = m.createVoice();
    // A constant 0.5, so a different value in the output can only come from the fade. The 48000
    // samples outlast the 2100 frames mixed, so the silence cannot be the clip running out.
    m.setClip(v, std::make_shared<const AudioClip>("c", std::vector<float>(48000, 0.5f), 1));
    m.playScheduled(v, 0);
    // Capture starts before the first mix, so frame n of the sound is frame n of the capture.
    dev.startCapture();
    dev.mixFrames(100);
    dev.setMuted(true);
    dev.mixFrames(1000);
    dev.setMuted(false);
    dev.mixFrames(1000);
    const auto& c = dev.captured();
    // Two floats for each frame, left then right: frame n sits at 2n and 2n + 1. The assert guards
    // the fixed indices below.
    ASSERT_EQ(c.size(), 2u * 2100);
    // Muting takes hold after frame 99 and is lifted after frame 1099. Frame 101 is thus just
    // inside the fade out, 700 is 600 frames after the mute, and 2000 is 900 frames after the
    // sound returns.
    EXPECT_EQ(c[2 * 99], 0.5f);
    EXPECT_GT(c[2 * 101], 0.0f) << "fades, no click";
    EXPECT_LT(c[2 * 101], 0.5f);
    EXPECT_EQ(c[2 * 700], 0.0f) << "silent within a few milliseconds";
    EXPECT_EQ(c[2 * 700 + 1], 0.0f);
    EXPECT_EQ(c[2 * 2000], 0.5f) << "heard again";
    EXPECT_EQ(m.samplesMixed(), 2100) << "the sound clock never stops";

    // The engine's setting outlives its device.
    Audio::reset();
    // Set before the device is opened, so the new device has to take its state from the setting.
    // The later setMuted(false) must reach a device that is already open.
    Audio::setMuted(true);
    EXPECT_TRUE(Audio::open(true).muted());
    Audio::setMuted(false);
    EXPECT_FALSE(Audio::device()->muted());
    Audio::reset();
}

// --- the icon -------------------------------------------------------------------

TEST(AppIcon, IsTheRunnerInItsBackdropAtEverySize) {
    Quarn::Test::TestWorld world;
    const IconDef def = IconDef::load();
    for (int size : {16, 48, 256}) {
        const PictureImage img = drawIcon(def, size);
        ASSERT_EQ(img.width, size);
        ASSERT_EQ(img.height, size);
        // Rows run one after another with four bytes to a pixel, alpha last. At size 16 the pixel
        // (15, 15) starts at (15 * 16 + 15) * 4 = 1020, and its alpha is byte 1023, the last of
        // 1024.
        auto px = [&](int x, int y) { return &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4]; };
        EXPECT_EQ(px(0, 0)[3], 0) << size << ": the corners lie outside its rounded outline";
        EXPECT_EQ(px(size - 1, size - 1)[3], 0) << size;
        EXPECT_EQ(px(size / 2, size / 2)[3], 255) << size;
        // The runner's orange is there.
        bool orange = false;
        // One pixel in the range is enough, and the search stops there. The range is loose because
        // scaling blends the colours at the figure's edges.
        for (std::size_t i = 0; i < img.rgba.size() && !orange; i += 4)
            orange = img.rgba[i] > 190 && img.rgba[i + 1] > 70 && img.rgba[i + 1] < 140 && img.rgba[i + 2] < 60;
        EXPECT_TRUE(orange) << size;
    }
    const std::string png = world.data.path() + "/icon.png";
    std::string error;
    ASSERT_TRUE(writePngRgba(drawIcon(def, 32), png, error)) << error;
    std::string bytes;
    ASSERT_TRUE(Files::readText(png, bytes, error));
    // The highest index read below is 25. A PNG has 8 bytes of signature, 8 of chunk length and
    // type, 8 of width and height, then the bit depth at 24 and the colour type at 25.
    ASSERT_GT(bytes.size(), 26u);
    // Byte 0 of the signature is not a letter, so the name starts at 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(bytes[25], 6) << "RGBA, so the corners stay clear";
}

TEST(AppIcon, ABadDescriptionNamesTheFileAndPlace) {
    Quarn::Test::TestWorld world;
    const std::string backdrop = R"("backdrop": "AppIconBackdrop")";
    // Each description has one thing wrong, so the message can only be about that. In figureBox
    // the last two numbers are a width and a height: 0.5 + 0.8 = 1.3 passes the edge at 1, though
    // each number alone is a valid fraction. The index in figureBox[2] counts from zero.
    struct Case {
        std::string json, says;
    } cases[] = {
        {"{" + backdrop + "}", "icon.json: figure: expected the name of a picture"},
        {R"({"figure": "JunglePlayerRun2"})", "icon.json: backdrop: missing"},
        {"{" + backdrop + R"(, "figure": "JunglePlayerRun2", "figureBox": [0, 0, 1.5, 1]})", "icon.json: figureBox[2]: expected a fraction"},
        {"{" + backdrop + R"(, "figure": "JunglePlayerRun2", "figureBox": [0.5, 0, 0.8, 1]})", "icon.json: figureBox: the box leaves the icon"},
        {"{" + backdrop + R"(, "figure": "JunglePlayerRun2", "colour": 1})", "icon.json: colour: unknown key"},
        {R"({"backdrop": {"shapes": []}, "figure": "JunglePlayerRun2"})", "icon.json: backdrop: expected the name of a picture"},
        {"{" + backdrop + R"(, "outline": 2, "figure": "JunglePlayerRun2"})", "icon.json: outline: expected the name of a picture"},
    };
    for (const Case& c : cases) {
        try {
            IconDef::read(Data::parseJson(c.json, "icon.json"), "icon.json");
            // Reached only when read accepts the bad description without throwing.
            ADD_FAILURE() << "read: " << c.json;
        } catch (const DataError& e) {
            // A search, not a comparison, so the message may say more around the expected words.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // read checks only the form of a name. Whether such a picture exists comes out when the icon
    // is drawn, so this line must not throw and the next one must.
    const IconDef unknown = IconDef::read(Data::parseJson("{" + backdrop + R"(, "figure": "NoSuchPicture"})", "icon.json"), "icon.json");
    EXPECT_THROW(drawIcon(unknown, 16), DataError);
}

// --- the window, on SDL's dummy video driver -----------------------------------

/// Runs the window loop over a scene; `each(frame)` runs after every frame and says whether
/// to go on. False if no window could be opened here.
bool runWindow(Quarn::Test::TestWorld& world, WindowOptions options, std::function<bool(int)> each) {
    // Set before the loop starts, as SDL reads the driver's name when its video starts, and
    // removed afterwards so that other tests do not inherit it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    int frame = 0;
    // Frames count from 1, since the number is raised before the call. The options are this
    // function's own copy, so a caller can use the same ones for several runs.
    options.afterFrame = [&] { return each(++frame); };
    const int status = runWindowLoop(world.engine, world.gui, options);
    unsetenv("SDL_VIDEODRIVER");
    return status == 0;
}

// SDL copies the event into its queue, so the local may go out of scope. The window loop picks it
// up in a later frame, not during this call.
void pushWindowEvent(Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
}

// The repeat field stays zero, so this is a fresh press and not a held key repeating.
void pushKey(SDL_Keycode k, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

TEST(DesktopWindow, OpensAtTheRememberedSizeAndAltEnterTogglesFullscreenAsF11Does) {
    Quarn::Test::TestWorld world;
    world.loadScene(R"({"objects": []})");
    Settings::setInt("WindowWidth", 500);
    Settings::setInt("WindowHeight", 400);
    WindowOptions o;
    int windowed = 0, fullscreen = 0, afterF11 = 0, returns = 0;
    // Keys are pushed after frames 1, 3 and 5, and each result is read two frames later, when the
    // loop has handled the event. The three toggles go to fullscreen, back to the window and to
    // fullscreen again, so the loop ends at frame 7 in fullscreen.
    const bool ran = runWindow(world, o, [&](int f) {
        // Looked at in each frame, since a Return that slipped through would be newly down in only
        // one of them.
        if (Input::getKeyDown(Key::Return)) ++returns;
        if (f == 1) {
            windowed = Screen::width();
            pushKey(SDLK_RETURN, KMOD_LALT);
        } else if (f == 3) {
            fullscreen = Screen::width();
            EXPECT_EQ(Settings::getInt("WindowFullscreen"), 1) << "kept at once";
            pushKey(SDLK_F11, KMOD_NONE);
        } else if (f == 5) {
            afterF11 = Screen::width();
            pushKey(SDLK_KP_ENTER, KMOD_RALT);
        }
        return f < 7;
    });
    if (!ran) GTEST_SKIP() << "no window on the dummy video driver";
    EXPECT_EQ(windowed, 500) << "the remembered size";
    EXPECT_GT(fullscreen, 500) << "fullscreen fills the display";
    EXPECT_EQ(afterF11, 500) << "F11 brings the window back";
    EXPECT_EQ(returns, 0) << "Alt+Enter is not an Enter for the game";
    // Drops the values in memory, so the checks below see what was really saved.
    Settings::reload();
    EXPECT_EQ(Settings::getInt("WindowFullscreen"), 1) << "closed fullscreen";
    // The window closes in fullscreen, yet the saved size must be that of the window and not the
    // display's, or leaving fullscreen next time would have no size to return to.
    EXPECT_EQ(Settings::getInt("WindowWidth"), 500) << "the size it has as a window";
    EXPECT_EQ(Settings::getInt("WindowHeight"), 400);

    // Opened again: fullscreen. With a size given, that size as a window instead.
    int again = 0, given = 0;
    // One frame is enough to read the size. The result is not checked, as the run above has
    // already shown that a window opens here.
    runWindow(world, o, [&](int) {
        again = Screen::width();
        return false;
    });
    EXPECT_EQ(again, fullscreen);
    o.width = 640;
    o.height = 360;
    // A given size wins over the remembered 500 x 400 and also over the remembered fullscreen,
    // which is still set at this point.
    o.sizeGiven = true;
    runWindow(world, o, [&](int) {
        given = Screen::width();
        return false;
    });
    EXPECT_EQ(given, 640);
    // The screen size is shared by all tests, and the runs above have changed it.
    Screen::setSize(1280, 720);
}

TEST(DesktopWindow, LosingFocusMutesUntilTheWindowIsBack) {
    Quarn::Test::TestWorld world;
    world.loadScene(R"({"objects": []})");
    std::vector<bool> muted;
    const bool ran = runWindow(world, {}, [&](int f) {
        // Recorded before the push, so an event sent after frame 1 first shows at frame 2. Muted
        // are frames 2 and 3 for the lost focus, and 6 and 7 for the minimised window.
        muted.push_back(Audio::muted());
        if (f == 1) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        if (f == 3) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (f == 5) pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        if (f == 7) pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        return f < 8;
    });
    if (!ran) GTEST_SKIP() << "no window on the dummy video driver";
    EXPECT_EQ(muted, (std::vector<bool>{false, true, true, false, false, true, true, false}));
    Screen::setSize(1280, 720);
}

TEST(DesktopWindow, TheCursorHidesDuringPlayAndShowsOnPanelsAndWhenTheMouseMoves) {
    Quarn::Test::TestWorld world;
    world.loadScene(R"({"settings": {"hideCursorInPlay": true}, "objects": [
        {"name": "Panel", "active": false, "components": [{"type": "UIPanel"}]}]})");
    // The time scale is shared too, and a 0 left by another test would count as paused and keep
    // the cursor in view.
    Time::setTimeScale(1);
    std::vector<int> shown;
    const bool ran = runWindow(world, {}, [&](int f) {
        // SDL_QUERY reads the state without changing it. As it is read before this frame's step,
        // each change shows one frame later: hidden in play at 1, shown for the panel at 2, hidden
        // at 3, shown when paused at 4, hidden at 5, shown for the mouse at 6.
        shown.push_back(SDL_ShowCursor(SDL_QUERY));
        if (f == 1) world.find("Panel")->setActive(true);  // a panel is up
        if (f == 2) world.find("Panel")->setActive(false);
        if (f == 3) Time::setTimeScale(0);                      // paused
        if (f == 4) Time::setTimeScale(1);
        if (f == 5) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = 10;
            e.motion.y = 10;
            SDL_PushEvent(&e);
        }
        return f < 6;
    });
    if (!ran) GTEST_SKIP() << "no window on the dummy video driver";
    EXPECT_EQ(shown, (std::vector<int>{SDL_DISABLE, SDL_ENABLE, SDL_DISABLE, SDL_ENABLE, SDL_DISABLE, SDL_ENABLE}));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "given back when the window closes";

    // A scene that does not ask (a menu) keeps it.
    world.loadScene(R"({"objects": []})");
    shown.clear();
    runWindow(world, {}, [&](int f) {
        shown.push_back(SDL_ShowCursor(SDL_QUERY));
        return f < 2;
    });
    EXPECT_EQ(shown, (std::vector<int>{SDL_ENABLE, SDL_ENABLE}));
    Screen::setSize(1280, 720);
}

TEST(DesktopWindow, AControllerPluggedInWhileTheGameRunsWorks) {
    Quarn::Test::TestWorld world;
    world.loadScene(R"({"objects": []})");
    // Stays null if the virtual controller cannot be attached, and the later steps then leave it
    // alone.
    SDL_Joystick* pad = nullptr;
    int index = -1;
    bool jumped = false, shot = false;
    // The dummy driver's window never has the focus, without which SDL keeps controllers quiet.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const bool ran = runWindow(world, {}, [&](int f) {
        // By now the loop has run a full frame, so the controller arrives during the game and is
        // not found at the start.
        if (f == 2) {
            index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                        SDL_CONTROLLER_BUTTON_MAX, 0);
            // The test's own handle, through which it presses the virtual button and pulls the
            // trigger.
            if (index >= 0) pad = SDL_JoystickOpen(index);
        } else if (f == 4 && pad) {
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
        } else if (f == 6 && pad) {
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        }
        // Each press is newly down for one frame only, so the flags hold on to it until the loop
        // has ended.
        jumped = jumped || Input::getKeyDown(Key::Space);
        shot = shot || Input::getKeyDown(Key::E);
        // Closed and detached while the loop still runs, because these calls need SDL's joystick
        // part to be up. The loop then goes through one more frame with the controller gone.
        if (f == 9 && pad) {
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(index);
            pad = nullptr;
        }
        return f < 10;
    });
    // Put back before the skip below, which leaves the test at once.
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    if (!ran) GTEST_SKIP() << "no window on the dummy video driver";
    EXPECT_TRUE(jumped) << "A jumps";
    EXPECT_TRUE(shot) << "the right trigger shoots";
    Screen::setSize(1280, 720);
}

} // namespace
