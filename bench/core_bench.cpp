// The engine core's frame and clone costs.
#include "platform/Runtime.h"

#include <benchmark/benchmark.h>

using namespace Quarn::Engine;

namespace {

// Its own work is one float addition a frame, so little of the measured time belongs to the
// component.
class Spin : public Component {
public:
    float angle = 0;
    void update() override { angle += 1.0f; }
    static void describe(ClassInfo<Spin>& c) { c.field("angle", &Spin::angle); }
};
class Drift : public Component {
public:
    float x = 0;
    // update never reads this. It is here for cloning, where each child's Drift names the
    // template's top object through it.
    Handle<SceneObject> target;
    void update() override { x += 0.5f; }
    static void describe(ClassInfo<Drift>& c) { c.field("x", &Drift::x).field("target", &Drift::target); }
};

// The benchmark library enters each function several times and both benchmarks call this, so the
// flag keeps the two types from being registered again. It has no lock: call it from one thread.
void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::add<Spin>("BenchSpin");
    Registry::add<Drift>("BenchDrift");
}

// One frame of 2,000 live objects, each with two components that have an every-frame hook.
void BM_FrameOf2000Objects(benchmark::State& state) {
    registerOnce();
    Runtime engine;
    engine.loadSceneFromData("Bench", Data::parseJson(R"({"objects":[]})", "bench"));
    for (int i = 0; i < 2000; ++i) {
        SceneObject* o = engine.activeScene().createObject("o" + std::to_string(i));
        o->addComponent<Spin>();
        o->addComponent<Drift>();
    }
    // One untimed frame first, so that work done only on the new objects' first frame stays out of
    // the figure.
    engine.frame(1.0 / 60.0);
    for (auto _ : state) engine.frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameOf2000Objects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Cloning a template of 20 objects with 3 components each.
void BM_Clone20Objects(benchmark::State& state) {
    registerOnce();
    std::string children;
    for (int i = 0; i < 19; ++i) {
        if (i) children += ",";
        // The raw strings are cut around the number: i = 3 gives a child named c3. Its target
        // @root matches the id of the top object below.
        children += R"({"name":"c)" + std::to_string(i) +
                    R"(","components":[{"type":"BenchSpin"},{"type":"BenchDrift","target":"@root"},{"type":"BenchSpin","angle":2}]})";
    }
    Template* p = Templates::define("BenchTree", Data::parseJson(R"({"name":"r","id":"root","components":[{"type":"BenchSpin"},{"type":"BenchDrift"},{"type":"BenchSpin"}],"children":[)" + children + "]}", "bench"));
    Runtime engine;
    engine.loadSceneFromData("Bench", Data::parseJson(R"({"objects":[]})", "bench"));
    int n = 0;
    for (auto _ : state) {
        SceneObject* o = engine.instantiate(*p, Vec3{1, 2, 0});
        benchmark::DoNotOptimize(o);
        // Clones pile up in the scene, so after every 256 of them (5,120 objects) an empty scene
        // is loaded with the timer stopped.
        if (++n % 256 == 0) {
            state.PauseTiming();
            engine.loadSceneFromData("Bench", Data::parseJson(R"({"objects":[]})", "bench"));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Clone20Objects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
