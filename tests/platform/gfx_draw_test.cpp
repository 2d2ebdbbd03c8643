// Drawing: pictures rasterised from shape descriptions, the camera, depth
// order, and a headless screenshot of the drawing test scene.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Offscreen.h"
#include "platform/gfx/GfxDemo.h"
#include "platform/gfx/SoftBlit.h"
#include "platform/Time.h"
#include "platform/gfx/Picture.h"
#include "tests/platform/gfx_support.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>

#include <cstdio>
#include <fstream>
#include <functional>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

::testing::AssertionResult near(Color got, const char* hex, float tol = 0.03f) {
    // Compares red, green and blue each on its own and leaves alpha out. The default tolerance of
    // 0.03 is between 7 and 8 steps of 255, so a small rounding or blending difference passes and
    // a wrong colour does not.
    Color want;
    unsigned r, g, b;
    std::sscanf(hex, "#%02x%02x%02x", &r, &g, &b);
    want = {r / 255.0f, g / 255.0f, b / 255.0f, 1};
    if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    // The colour found is turned back into hex so that a failure reads like the expected value;
    // adding 0.5 rounds to the nearest step, so 0.5 becomes 128, written 80.
    char buf[64];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<unsigned>(got.r * 255 + 0.5f), static_cast<unsigned>(got.g * 255 + 0.5f),
                  static_cast<unsigned>(got.b * 255 + 0.5f));
    return ::testing::AssertionFailure() << "got " << buf << ", want " << hex;
}


/// A one-colour rectangle of w x h units, its pivot at the centre.
std::string box(float w, float h, const char* fill) {
    // One world unit is 100 SVG units, and the view box starts at minus half the size so that the
    // origin falls in the middle. For box(2, 1) it is "-100 -50 200 100".
    const std::string W = std::to_string(w * 100), H = std::to_string(h * 100);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + std::to_string(-w * 50) + " " + std::to_string(-h * 50) + " " + W + " " + H +
           "\"><rect x=\"" + std::to_string(-w * 50) + "\" y=\"" + std::to_string(-h * 50) + "\" width=\"" + W + "\" height=\"" + H +
           "\" fill=\"" + fill + "\"/></svg>";
}

TEST(Pictures, ALeftoverShapeDescriptionIsNotDrawnAndSaysHowToConvertIt) {
    // The asset folder is a setting of the whole process, so the old one is remembered here and
    // put back at the end; the tests after this one read the real pictures. The process id in the
    // folder name keeps test runs side by side apart.
    const std::string before = Files::assetDir();
    const std::string dir = (std::filesystem::temp_directory_path() / ("quarn-pictures-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/pictures");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before it is looked up.
    std::ofstream(dir + "/pictures/gfxtest_leftover.json") << R"({"size": [1, 1], "shapes": []})";
    Files::setAssetDir(dir);
    // The file is there, yet the picture does not count as existing: exists() says no quietly,
    // while get() throws and names the file.
    EXPECT_FALSE(Pictures::exists("gfxtest_leftover"));
    try {
        Pictures::get("gfxtest_leftover");
        ADD_FAILURE() << "drawn";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("gfxtest_leftover.json: a shape description, no longer drawn: convert it to SVG with "
                                             "scripts/pictures_to_svg.py"),
                  std::string::npos)
            << e.what();
    }
    Files::setAssetDir(before);
    std::filesystem::remove_all(dir);
}

TEST(Pictures, AnUnknownPictureFailsTheSceneWithFileAndPlace) {
    Quarn::Test::TestWorld world;
    try {
        world.loadScene(R"({"objects": [{"components": [{"type": "SpriteRenderer", "picture": "NoSuchPicture"}]}]})");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        // The whole text is compared, not a part of it: the place is given by indices from the top
        // of the scene, here the first component of the first object, because the object has no
        // name to go by.
        EXPECT_EQ(std::string(e.what()), "assets/scenes/Test.json: objects[0].components[0].picture: unknown picture \"NoSuchPicture\"");
    }
}

TEST(Pictures, OnlyADefinitionAgainMakesDrawnTexturesStale) {
    // Drawers keep their textures while the generation holds: a picture read for the
    // first time must not throw away every texture drawn so far.
    const auto g0 = Pictures::generation();
    Pictures::defineSvg("gfxtest_first_reading", box(1, 1, "#ffffff"), "first.svg");
    EXPECT_EQ(Pictures::generation(), g0);
    // The same name with twice the width: textures made from the first definition no longer fit,
    // so this one has to raise the generation, and get() has to return the new size.
    Pictures::defineSvg("gfxtest_first_reading", box(2, 1, "#ffffff"), "again.svg");
    EXPECT_GT(Pictures::generation(), g0);
    EXPECT_FLOAT_EQ(Pictures::get("gfxtest_first_reading").size.x, 2.0f);
}

// At a scene load the pictures only the scenes before showed are let go; the new scene's and
// those defined by code stay, and one let go is read again when asked for.
TEST(Pictures, ASceneLoadLetsGoOfWhatOnlyTheScenesBeforeShowed) {
    Quarn::Test::TestWorld world;
    PictureModule pictures;
    // The engine is given a pointer to a local object. That object is declared after the world and
    // so destroyed before it, which is why the module is taken out again at the end of the test.
    world.engine.addModule(&pictures);
    Pictures::defineSvg("gfxtest_made", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-50 -50 100 100"><rect x="-50" y="-50" width="100" height="100" fill="#ff0000"/></svg>)");
    auto scene = [](const char* picture) {
        return std::string(R"({"objects": [{"name": "S", "components": [{"type": "SpriteRenderer", "picture": ")") + picture + R"("}]}]})";
    };
    world.loadScene(scene("Desert/Sun"), "A");
    // No scene names this picture; asking for it by code is what makes it held, so the second load
    // has to let go of it as well.
    ASSERT_NE(Pictures::find("Desert/Sky"), nullptr);
    ASSERT_TRUE(Pictures::held("Desert/Sun"));
    // The second load is where the letting go happens. The four checks after it cover the cases:
    // named by the old scene, asked for while it ran, named by the new scene, and defined by code.
    world.loadScene(scene("Desert/Pause"), "B");
    EXPECT_FALSE(Pictures::held("Desert/Sun")) << "named only by the scene before";
    EXPECT_FALSE(Pictures::held("Desert/Sky")) << "asked for only while the scene before ran";
    EXPECT_TRUE(Pictures::held("Desert/Pause")) << "the new scene names it";
    EXPECT_TRUE(Pictures::held("gfxtest_made")) << "defined by code, it cannot be read again";
    const PictureDef* again = Pictures::find("Desert/Sun");
    ASSERT_NE(again, nullptr) << "read again when asked for";
    // The source file shows that the definition was read from the assets again and did not come
    // from an entry left behind.
    EXPECT_EQ(again->file, "assets/pictures/Desert/Sun.svg");
    world.engine.removeModule(&pictures);
}

class DrawTest : public ::testing::Test {
protected:
    // The pictures are defined before any test loads its scene, since a scene that names an
    // unknown picture fails to load. Each is a square of 2 units, 144 pixels at the 72 pixels a
    // unit of the default view.
    void SetUp() override {
        Pictures::defineSvg("gfxtest_red", box(2, 2, "#ff0000"), "red.svg");
        Pictures::defineSvg("gfxtest_blue", box(2, 2, "#0000ff"), "blue.svg");
    }
    Quarn::Test::TestWorld world;
};

TEST_F(DrawTest, FartherSpritesFirstThenByOrder) {
    // Near covers x 568 to 712 and Far, half a unit to the right, 604 to 748. High covers 280 to
    // 424 and Low 244 to 388. The pixels read below lie either where two boxes overlap or where
    // one stands alone.
    world.loadScene(R"({"settings": {"background": "#000000"}, "objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
        {"name": "Near", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_red"}]},
        {"name": "Far", "position": [0.5, 0, 5], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_blue"}]},
        {"name": "High", "position": [-4, 0, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_red", "order": 2}]},
        {"name": "Low", "position": [-4.5, 0, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_blue", "order": 1}]}]})");
    world.frame();
    Offscreen& off = world.gui.drawOffscreen();
    ASSERT_TRUE(off.ok()) << off.error();
    // Pixel 676 lies in both boxes. Far comes later in the scene, so drawing in the order of the
    // list would show blue here.
    EXPECT_TRUE(near(off.pixel(640 + 36, 360), "#ff0000")) << "the nearer sprite covers the farther one listed after it";
    EXPECT_TRUE(near(off.pixel(640 + 72 + 10, 360), "#0000ff")) << "the farther one shows beside it";
    // Pixel 316 lies in both boxes. High comes first in the scene, so only its order of 2 against
    // 1 can put it on top.
    EXPECT_TRUE(near(off.pixel(640 - 4 * 72 - 36, 360), "#ff0000")) << "same depth: the higher order on top";
    EXPECT_TRUE(near(off.pixel(5, 5), "#000000")) << "the background colour of the scene";
}

TEST_F(DrawTest, TheCameraCentresTheViewAndSetsItsHeight) {
    world.loadScene(R"({"settings": {"cameraHeight": 20, "background": "#000000"}, "objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [10, 0, -10]},
        {"name": "A", "position": [10, 0, 0], "scale": [0.5, 0.5], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_red"}]},
        {"name": "B", "position": [15, -5, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_blue"}]}]})");
    world.frame();
    Offscreen& off = world.gui.drawOffscreen();
    // 20 units over 720 pixels: 36 a unit. A is 1 x 1 unit (scale 0.5) at the centre.
    EXPECT_TRUE(near(off.pixel(640, 360), "#ff0000"));
    // A covers 622 to 658 across and 342 to 378 down, so (656, 344) is just inside its corner and
    // (660, 340) just outside. Pixel rows count downwards while world y goes up.
    EXPECT_TRUE(near(off.pixel(640 + 16, 360 - 16), "#ff0000"));
    EXPECT_TRUE(near(off.pixel(640 + 20, 360 - 20), "#000000")) << "outside its one unit";
    // B: 5 units right and 5 down -> (820, 540), 2 units (72 pixels) wide.
    EXPECT_TRUE(near(off.pixel(820 + 30, 540 + 30), "#0000ff"));
    // B ends 36 pixels from its centre, at x 856; 850 is still blue and 860 is background.
    EXPECT_TRUE(near(off.pixel(820 + 40, 540), "#000000"));
}

TEST_F(DrawTest, ATintColoursAndAHiddenObjectIsNotDrawn) {
    world.loadScene(R"({"settings": {"background": "#000000"}, "objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
        {"name": "A", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_red", "tint": [1, 1, 1, 0.5]}]},
        {"name": "B", "position": [4, 0, 0], "active": false, "components": [{"type": "SpriteRenderer", "picture": "gfxtest_red"}]}]})");
    world.frame();
    Offscreen& off = world.gui.drawOffscreen();
    // Full red at half alpha over black gives 0.5, which is 80 in hex. The tolerance is tighter
    // than the default because the blend itself is under test.
    EXPECT_TRUE(near(off.pixel(640, 360), "#800000", 0.02f));
    // Pixel 928 is the middle of B and would be red if the object were drawn in spite of being
    // inactive.
    EXPECT_TRUE(near(off.pixel(640 + 4 * 72, 360), "#000000"));
}

TEST_F(DrawTest, SoftEdgesBlendPixelByPixel) {
    // Red fading in from the left over black: each pixel's red is its own coverage.
    Pictures::defineSvg("gfxtest_fade", R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-200 -50 400 100"><defs>
        <linearGradient id="g" gradientUnits="userSpaceOnUse" x1="-200" y1="0" x2="200" y2="0"><stop offset="0" stop-color="#ff0000" stop-opacity="0"/>
        <stop offset="1" stop-color="#ff0000"/></linearGradient></defs><rect x="-200" y="-50" width="400" height="100" fill="url(#g)"/></svg>)svg", "fade.svg");
    world.loadScene(R"({"settings": {"background": "#000000"}, "objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
        {"name": "F", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_fade"}]}]})");
    world.frame();
    Offscreen& off = world.gui.drawOffscreen();
    // The picture spans x 496..784 (4 units of 72 pixels).
    float last = -1;
    // A few pixels at both ends are left out. The half added to x is the pixel's centre: at x 640
    // the expected red is (640.5 - 496) / 288, about 0.50.
    for (int x = 500; x < 780; x += 1) {
        const float r = off.pixel(x, 360).r;
        EXPECT_NEAR(r, (x + 0.5f - 496) / 288.0f, 0.03f) << "x " << x;
        // The tolerance alone would let small steps back pass; comparing with the pixel before
        // catches a band or seam in the gradient.
        EXPECT_GE(r, last) << "x " << x;
        last = r;
    }
}

TEST_F(DrawTest, AFrozenFrameIsDrawnAgainOnlyWhenSomethingChanges) {
    // The component type has to be known before the scene that names it is loaded.
    Quarn::Test::registerGfxTestComponents();
    world.loadScene(R"({"settings": {"background": "#000000"}, "objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
        {"name": "A", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_red"}]},
        {"name": "G", "components": [{"type": "GuiProbe", "rects": [[10, 10, 80, 40]]}]}]})");
    // The renderer draws into this surface, so the surface is declared first: locals are destroyed
    // in reverse order, and the canvas and the renderer go before it.
    const SdlSurface surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888));
    const SdlRenderer renderer(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_TRUE(renderer);
    Canvas canvas(renderer.get(), surface.get());
    canvas.keepFrames(true);
    auto* probe = world.component<Quarn::Test::GuiProbe>("G");
    SceneObject* a = world.engine.activeScene().find("A");
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    // The steps build on each other, so their order matters: each one starts from the frame the
    // step before left. While time runs a frame is drawn even if nothing changed; only with a time
    // scale of 0 may the last one be kept, and then a single change to GUI, sprite or tint must
    // bring one new drawing.
    const std::vector<Step> steps = {
        {"the first frames (pictures still being made)", [] {}, true},
        {"", [] {}, true},
        {"", [] {}, true},
        {"running, nothing changed", [] {}, true},
        {"frozen, nothing changed", [] { Time::setTimeScale(0); }, false},
        {"frozen, still nothing", [] {}, false},
        {"frozen, the GUI changed", [&] { probe->rects[0].x = 20; }, true},
        {"frozen, the GUI as it now is", [] {}, false},
        {"frozen, a sprite moved", [&] { a->setPosition({0.5f, 0, 0}); }, true},
        {"frozen, its tint changed", [&] { a->getComponent<SpriteRenderer>()->tint = {1, 1, 1, 0.5f}; }, true},
        {"frozen, the window lost its pixels", [&] { canvas.redrawNext(); }, true},
        {"frozen, nothing changed since", [] {}, false},
        {"running again", [] { Time::setTimeScale(1); }, true},
    };
    // The change is made first, then the world steps, then the canvas decides whether to draw, so
    // drew() speaks of this step's change.
    for (const Step& st : steps) {
        st.change();
        world.frame();
        canvas.drawFrame(world.gui);
        EXPECT_EQ(canvas.drew(), st.drawn) << st.what;
    }
    // The time scale is shared by the whole process; left at 0 it would freeze the worlds of later
    // tests.
    Time::setTimeScale(1);
}

TEST_F(DrawTest, TheSoftwareRenderersWindowShowsWhatTheOffscreenDrawingShows) {
    // SDL picks its video driver when the video subsystem starts, so the variable must be set
    // before that. It is removed again once window and renderer exist, so that it does not reach
    // later tests.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    world.loadScene(R"({"settings": {"background": "#102030"}, "objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
        {"name": "A", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_red", "tint": [1, 1, 1, 0.5]}]},
        {"name": "B", "position": [1, 0.5, -1], "rotation": 30, "components": [{"type": "SpriteRenderer", "picture": "gfxtest_blue"}]}]})");
    world.frame();
    const SdlSubsystems video(SDL_INIT_VIDEO);
    if (!video.ok()) GTEST_SKIP() << "no dummy video driver";
    const SdlWindow window(SDL_CreateWindow("t", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN));
    const SdlRenderer renderer(window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE) : nullptr);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(renderer) << SDL_GetError();
    Canvas canvas(renderer.get(), window.get());
    for (int i = 0; i < 3; ++i) canvas.drawFrame(world.gui); // every tile made
    SDL_RenderPresent(renderer.get());
    SDL_Surface* shown = SDL_GetWindowSurface(window.get());
    ASSERT_TRUE(shown);
    Offscreen& off = world.gui.drawOffscreen();
    int differ = 0;
    // Every seventh pixel in both directions, 183 by 103 or 18849 samples, is enough to meet both
    // boxes, their edges and the background.
    for (int y = 0; y < 720; y += 7)
        for (int x = 0; x < 1280; x += 7) {
            // The pitch is counted in bytes and may be larger than the width, so the row is found
            // through a byte pointer before the pixel is read as 32 bits.
            const Uint32 v = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) + static_cast<std::ptrdiff_t>(y) * shown->pitch)[x];
            Uint8 r, g, b;
            SDL_GetRGB(v, shown->format, &r, &g, &b);
            const Color want = off.pixel(x, y);
            // One step of 255 is allowed, since the two ways of drawing may round a blend
            // differently.
            if (std::abs(r - want.r * 255) > 1 || std::abs(g - want.g * 255) > 1 || std::abs(b - want.b * 255) > 1) ++differ;
        }
    EXPECT_EQ(differ, 0) << "pixels of the window that differ from the offscreen drawing";
    // Half of full red and half of #102030: red is (255 + 16) / 2, about 136 or 88 in hex, green
    // 32 / 2 = 10 in hex, blue 48 / 2 = 18 in hex. The turned blue box just misses this pixel.
    EXPECT_TRUE(near(off.pixel(640, 360), "#881018", 0.03f)) << "half-tinted red over the background";
}

TEST_F(DrawTest, FarLayersDrawnAtHalfSizeLookAsAtFullSizeAndStopAtWhatTheRunnerMeets) {
    // A smooth far layer made from a quarter of its pixels over the whole view, a sharp red box,
    // and a smooth half-clear mist in front of it.
    Pictures::defineSvg("gfxtest_far", R"svg(<svg xmlns="http://www.w3.org/2000/svg" data-detail="0.25" viewBox="-1000 -500 2000 1000"><defs>
        <linearGradient id="g" gradientUnits="userSpaceOnUse" x1="-1000" y1="0" x2="1000" y2="0"><stop offset="0" stop-color="#2040a0"/>
        <stop offset="1" stop-color="#60c0ff"/></linearGradient></defs><rect x="-1000" y="-500" width="2000" height="1000" fill="url(#g)"/>
        <circle cx="300" cy="100" r="150" fill="#f0e080"/></svg>)svg", "far.svg");
    Pictures::defineSvg("gfxtest_mist", R"svg(<svg xmlns="http://www.w3.org/2000/svg" data-detail="0.5" viewBox="-300 -100 600 200">
        <rect x="-300" y="-100" width="600" height="200" fill="#ffffff" fill-opacity="0.5"/></svg>)svg", "mist.svg");
    const SdlSurface surface(SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888));
    const SdlRenderer renderer(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_TRUE(renderer);
    // Each call makes its own canvas, so the textures of one size cannot serve the other. The
    // pixels are copied out because the next call draws over the same surface; at 32 bits a pixel
    // its rows follow each other without gaps.
    auto draw = [&](bool half) {
        Canvas canvas(renderer.get()); // through the renderer, as a window's OpenGL draws
        canvas.farLayersAtHalf(half);
        for (int i = 0; i < 3; ++i) canvas.drawFrame(world.gui); // every tile made
        const auto* px = static_cast<const Uint32*>(surface->pixels);
        return std::pair{std::vector<Uint32>(px, px + surface->w * surface->h), canvas.farDrawn()};
    };
    struct Case {
        const char* what;
        const char* boxColliders;
        std::size_t far; // pictures drawn at half size
    };
    // Without a collider all three pictures go to half size. With one on the box, the box and
    // whatever is drawn after it stay at full size, which leaves only the far layer.
    for (const Case& c : {Case{"the runner meets the box: the mist in front of it stays at full size", R"(, {"type": "BoxCollider2D", "size": [2, 2]})", 1},
                          Case{"a box that only decorates goes with the far layers", "", 3}}) {
        SCOPED_TRACE(c.what);
        // The depths 5, 0 and -1 fix the drawing order as far layer, box, mist, whatever their
        // order in the list.
        world.loadScene(std::string(R"({"settings": {"background": "#000000"}, "objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
            {"name": "Far", "position": [0, 0, 5], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_far"}]},
            {"name": "Box", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_red"})") +
                        c.boxColliders + R"(]},
            {"name": "Mist", "position": [0, 0, -1], "components": [{"type": "SpriteRenderer", "picture": "gfxtest_mist"}]}]})");
        world.frame();
        const auto [full, none] = draw(false);
        const auto [half, far] = draw(true);
        EXPECT_EQ(none, 0u);
        EXPECT_EQ(far, c.far);
        // 36 pixels a unit: the box is 72 pixels square at the centre (284..356 x 144..216).
        int worst = 0, boxWorst = 0;
        double sum = 0;
        // Above the seam that SDL's software stretching leaves near the foot of a picture scaled
        // eightfold (at either size).
        for (int y = 0; y < 280; ++y)
            for (int x = 0; x < 640; ++x) {
                const Uint32 a = full[static_cast<std::size_t>(y * 640 + x)], b = half[static_cast<std::size_t>(y * 640 + x)];
                int d = 0;
                // The shifts 0, 8 and 16 pick blue, green and red; alpha is left out. The
                // difference of a pixel is that of its worst channel: 0x204080 against 0x20468a
                // gives 10.
                for (int k = 0; k < 24; k += 8) d = std::max(d, std::abs(static_cast<int>((a >> k) & 255) - static_cast<int>((b >> k) & 255)));
                sum += d;
                // The box with 4 pixels added on each side is kept out of the general limit, as
                // its sharp edge may turn soft when it is drawn at half size.
                const bool nearBox = x >= 280 && x < 360 && y >= 140 && y < 220; // a decoration's edges go soft
                if (!nearBox) worst = std::max(worst, d);
                // The inside of the box, 4 pixels in from each edge, is measured on its own.
                if (x >= 288 && x < 352 && y >= 148 && y < 212) boxWorst = std::max(boxWorst, d);
            }
        EXPECT_LT(sum / (640.0 * 280.0), 1.5) << "mean difference of a colour channel (of 255)";
        EXPECT_LE(worst, 80) << "the largest away from the box: at the soft edge of the sun, a little softer";
        // When the box goes with the far layers small differences are accepted, so the exact match
        // is asked for only where it has a collider.
        if (c.far == 1) {
            EXPECT_EQ(boxWorst, 0) << "the box and the mist over it are drawn as at full size";
        }
    }
}

TEST(SoftBlit, AScaledStandInFillsItsPlaceWithinTheClip) {
    // A 2 x 2 image: red, green on top; blue, white below.
    SoftImage img;
    img.w = img.h = 2;
    // Pixels go row by row from the top, each as alpha, red, green, blue from the highest byte
    // down.
    img.px = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
    struct Case {
        const char* what;
        int cx0, cy0, cx1, cy1;
        bool flipX;
        std::vector<std::uint32_t> want; // the 4 x 4 target, rows from the top (0: untouched)
    };
    const std::uint32_t R = 0xffff0000u, G = 0xff00ff00u, B = 0xff0000ffu, W = 0xffffffffu;
    // Drawn at twice its size, target pixel (2, 1) reads source pixel (1, 0), which is green. The
    // clip leaves out its right and bottom limits: 1, 1, 3, 4 touches columns 1 and 2 of rows 1 to
    // 3. It cuts the picture and does not squeeze it, so the colours stay where the first case has
    // them.
    const std::vector<Case> cases = {
        {"scaled up twice, nearest pixel", 0, 0, 4, 4, false, {R, R, G, G, R, R, G, G, B, B, W, W, B, B, W, W}},
        {"only within the clip", 1, 1, 3, 4, false, {0, 0, 0, 0, 0, R, G, 0, 0, B, W, 0, 0, B, W, 0}},
        {"mirrored", 0, 0, 4, 2, true, {G, G, R, R, G, G, R, R, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> px(16, 0);
        SoftTarget t{px.data(), 4, 4, 4};
        softDrawScaled(t, img, 0, 0, 4, 4, c.cx0, c.cy0, c.cx1, c.cy1, c.flipX, false, {1, 1, 1, 1});
        for (std::size_t i = 0; i < 16; ++i) {
            // An untouched pixel must still be 0 in all its bytes, alpha too. For a painted one
            // alpha is set to full before comparing, so only its colour counts.
            const std::uint32_t got = c.want[i] == 0 ? px[i] : px[i] | 0xff000000u;
            EXPECT_EQ(got, c.want[i]) << c.what << ", pixel " << i;
        }
    }
}

TEST(Screenshot, TheDrawingTestSceneShowsItsShapesButtonAndText) {
    Quarn::Test::TestWorld world;
    world.engine.loadSceneNow("GfxTest");
    world.frames(10);
    Offscreen& off = world.gui.drawOffscreen();
    ASSERT_TRUE(off.ok()) << off.error();
    ASSERT_EQ(off.width(), 1280);
    // World (x, y) is at pixel (640 + 72 x, 360 - 72 y).
    EXPECT_TRUE(near(off.pixel(200, 650), "#2a9d8f")) << "ground";
    // -4 * 72 + 640 = 352 and 360 - 0.5 * 72 = 324.
    EXPECT_TRUE(near(off.pixel(352, 324), "#e63946")) << "the red box at (-4, 0.5)";
    EXPECT_TRUE(near(off.pixel(1000, 144), "#fff3b0", 0.06f)) << "the sun's centre at (5, 3)";
    EXPECT_TRUE(near(off.pixel(900, 4), "#1d3557", 0.06f)) << "the sky's top";
    EXPECT_TRUE(near(off.pixel(520, 640), "#264653")) << "the widget button";
    EXPECT_TRUE(near(off.pixel(1070, 30), "#e76f51")) << "the immediate-GUI button";
    // The text is checked by its amount and not by its letters: over 300 nearly white pixels among
    // the 54000 of the title's area, so the exact form of the glyphs does not matter.
    int white = 0;
    for (int y = 20; y < 110; ++y)
        for (int x = 20; x < 620; ++x)
            if (Color p = off.pixel(x, y); p.r > 0.9f && p.g > 0.9f && p.b > 0.9f) ++white;
    EXPECT_GT(white, 300) << "the title text";

    const std::string png = world.data.path() + "/shot.png";
    std::string error;
    ASSERT_TRUE(saveScreenshot(png, error)) << error;
    std::ifstream f(png, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file starts with one byte that is not text, followed by the letters PNG, hence the
    // step of one.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // A folder that does not exist makes saving fail by its return value, without an exception,
    // and the message has to name the path.
    EXPECT_FALSE(saveScreenshot("/nonexistent-folder/x.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
}

TEST(Screenshot, ClickingTheSceneButtonsAndSpaceStepTheTint) {
    Quarn::Test::TestWorld world;
    world.engine.loadSceneNow("GfxTest");
    world.frame();
    auto* demo = world.component<GfxDemo>("Demo");
    ASSERT_NE(demo, nullptr);
    // Touches count y from the bottom while pixels count from the top, so the row on screen is
    // taken from the height of 720: pixel row 660 is y 60.
    world.queueTouch(640, 720 - 660); // the widget button
    // Frames run after each input, so that it is handled before the next one is queued.
    world.frames(3);
    world.queueTouch(1100, 720 - 50); // the immediate-GUI button
    world.frames(3);
    world.queueKey(Key::Space);
    world.frames(2);
    // One step each from the widget button, the immediate-GUI button and the key; an input that is
    // lost or counted twice changes the sum.
    EXPECT_EQ(demo->presses, 3);
}

} // namespace
