// Drawing one frame of 400 sprites and 20 GUI elements at 1280 x 720 into the
// offscreen surface with SDL's software renderer (target: 4 ms median).
#include "app/GameRegistry.h"
#include "platform/Data.h"
#include "platform/Runtime.h"
#include "platform/Random.h"
#include "platform/gfx/Gui.h"
#include "platform/gfx/Offscreen.h"
#include "platform/gfx/Picture.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

/// Ten immediate-GUI elements a frame: buttons, labels and pictures.
class BenchHud : public Component {
public:
    GuiStyle style;
    // The last button ends at x = 1140 + 100 = 1240 and the pictures at y = 664, so all of it lies
    // within 1280 x 720.
    void onGUI() override {
        style.textColor = {1, 1, 1, 1};
        style.fontSize = 24;
        for (int i = 0; i < 4; ++i) Gui::label({20, 20 + i * 40, 300, 36}, "Score " + std::to_string(i * 100), style);
        for (int i = 0; i < 3; ++i) Gui::button({900 + i * 120, 20, 100, 60}, "B" + std::to_string(i), style);
        for (int i = 0; i < 3; ++i) Gui::drawTexture({20 + i * 80, 600, 64, 64}, PictureRef{"bench_sprite_" + std::to_string(i)});
    }
    static void describe(ClassInfo<BenchHud>&) {}
};

std::string sceneJson() {
    // The camera and the HUD open the array, so every object added later can start with a comma.
    std::string s = R"({"settings": {"cameraHeight": 10, "background": "#203040"}, "objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
        {"name": "Hud", "components": [{"type": "BenchHud"}]})";
    // A fixed seed gives the same layout on every call, which keeps repetitions comparable.
    Random::seed(7);
    for (int i = 0; i < 400; ++i) {
        // Separate declarators draw x, y and z in a fixed order; calls placed inside the string
        // expression below could run in any order. Only every third sprite draws a fourth number,
        // for its rotation, so changing that test moves all later sprites.
        const float x = Random::range(-9.0f, 9.0f), y = Random::range(-5.0f, 5.0f), z = Random::range(0.0f, 20.0f);
        const float rot = i % 3 == 0 ? Random::range(0.0f, 360.0f) : 0.0f;
        s += ",{\"name\": \"S" + std::to_string(i) + "\", \"position\": [" + std::to_string(x) + "," + std::to_string(y) + "," +
             std::to_string(z) + "], \"rotation\": " + std::to_string(rot) +
             ", \"components\": [{\"type\": \"SpriteRenderer\", \"picture\": \"bench_sprite_" + std::to_string(i % 8) + "\"}]}";
    }
    // Ten retained widgets.
    for (int i = 0; i < 10; ++i) {
        const char* type = i % 3 == 0 ? "UIText" : i % 3 == 1 ? "UIButton" : "UIImage";
        // Five widgets to a row, two rows: i = 7 is a button at -20 - 2 * 130 = -280, -20 - 70 =
        // -90. Steps of 130 and 70 leave gaps of 10 around the 120 x 60 size. Only images name a
        // picture; the others carry text.
        s += ",{\"name\": \"W" + std::to_string(i) + "\", \"components\": [{\"type\": \"" + type +
             "\", \"anchor\": \"LowerRight\", \"rect\": [" + std::to_string(-20 - (i % 5) * 130) + "," + std::to_string(-20 - (i / 5) * 70) +
             ", 120, 60]" + (i % 3 == 2 ? ", \"picture\": \"bench_sprite_3\"" : ", \"text\": \"Widget\"") + "}]}";
    }
    return s + "]}";
}

void BM_DrawFrame400Sprites20Gui(benchmark::State& state) {
    registerAllComponents();
    // This function is entered again for each repetition, so the name is looked up before it is
    // added.
    if (!Registry::find("BenchHud")) Registry::add<BenchHud>("BenchHud");
    // Eight names cover the sprites' i % 8, the HUD's 0 to 2 and the widgets' 3. The raw string
    // needs its X delimiter because the fill attribute contains a closing bracket followed by a
    // quote, which would end a plain one.
    for (int i = 0; i < 8; ++i)
        Pictures::defineSvg("bench_sprite_" + std::to_string(i), R"X(<svg viewBox="-60 -45 120 90">
<defs><linearGradient id="g" x1="0" y1="-45" x2="0" y2="45" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="#f4a261"/><stop offset="1" stop-color="#e76f51"/></linearGradient></defs>
<rect x="-59" y="-44" width="118" height="88" rx="15" fill="url(#g)" stroke="#222222" stroke-width="2"/>
<circle cx="20" cy="-10" r="20" fill="#ffffff"/></svg>)X",
                            "bench.svg");
    Screen::setSize(1280, 720);
    Engine::Runtime engine;
    GuiModule gui(true);
    engine.addModule(&gui);
    engine.loadSceneFromData("Bench", Data::parseJson(sceneJson(), "Bench.json"));
    // The timed loop never calls frame again, so it measures drawing the scene as this frame left
    // it.
    engine.frame(1.0 / 60.0);
    gui.drawOffscreen(); // textures made once, as at scene load
    for (auto _ : state) {
        Offscreen& off = gui.drawOffscreen();
        benchmark::DoNotOptimize(off.pixel(640, 360));
    }
}
BENCHMARK(BM_DrawFrame400Sprites20Gui)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
BENCHMARK_MAIN();
