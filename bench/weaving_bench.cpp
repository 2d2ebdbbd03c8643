// A headless endless run of the weaving test level: ten minutes of game time,
// timed, with the largest number of live scene objects seen (target: at most
// 0.5 s of wall time). An hour of game time follows for the object bound and
// the joins: every piece must stand at its predecessor's marker.
#include "platform/Log.h"
#include "tests/support/TestWorld.h"
#include "weaving/MainThread.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

namespace E = Quarn::Engine;

// Counts the pieces a chain hands out and those that do not join their predecessor.
struct Joins {
    Quarn::MainThread* thread = nullptr;
    E::Handle<E::Component> prev;
    E::Vec3 expected;
    long pieces = 0, misplaced = 0;
    std::size_t maxLive = 0;
    void look() {
        maxLive = std::max(maxLive, thread->activeWeaves.size());
        Quarn::iWeavable* piece = thread->last();
        auto* c = dynamic_cast<E::Component*>(piece);
        if (!c || prev.get() == c) return;
        const E::Vec3 at = piece->go()->position();
        if (pieces > 0 && (std::fabs(at.x - expected.x) > 1e-3f || std::fabs(at.y - expected.y) > 1e-3f)) ++misplaced;
        prev.reset(c);
        expected = piece->NextLocation();
        ++pieces;
    }
};

struct Figures {
    double wallSeconds = 0;
    std::size_t maxObjects = 0;
    Joins ground, clouds;
};

Figures run(int gameSeconds, bool watchJoins) {
    Quarn::Test::TestWorld w;
    w.engine.loadSceneNow("WeaveTest");
    Figures f;
    f.ground.thread = w.component<Quarn::MainThread>("Platform Thread");
    f.clouds.thread = w.component<Quarn::MainThread>("Cloud Thread");
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < gameSeconds * 60; ++i) {
        w.frame();
        f.maxObjects = std::max(f.maxObjects, w.engine.activeScene().objectCount());
        if (watchJoins) {
            f.ground.look();
            f.clouds.look();
        }
    }
    f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return f;
}

} // namespace

int main() {
    E::Log::setEcho(false);
    const Figures ten = run(600, false);
    std::printf("weaving_bench: 600 s of game time in %.3f s of wall time (target <= 0.5 s): %s\n", ten.wallSeconds,
                ten.wallSeconds <= 0.5 ? "ok" : "TOO SLOW");
    std::printf("weaving_bench: max live scene objects %zu\n", ten.maxObjects);
    const Figures hour = run(3600, true);
    std::printf("weaving_bench: 3600 s of game time in %.3f s: max live scene objects %zu\n", hour.wallSeconds,
                hour.maxObjects);
    std::printf("weaving_bench: ground %ld pieces (max live %zu), clouds %ld pieces (max live %zu), misplaced %ld\n",
                hour.ground.pieces, hour.ground.maxLive, hour.clouds.pieces, hour.clouds.maxLive,
                hour.ground.misplaced + hour.clouds.misplaced);
    return 0;
}
