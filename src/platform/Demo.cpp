/*
 * Four small components that drive the engine from their hooks. The spawner and the lifetime start
 * a routine in start(), the timer asks for a delayed call by name, and the mover works in
 * update(). Clones, rings and destructions leave a trace in the event log or the text log.
 */
#include "platform/Demo.h"

#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Quarn::Engine {

void DemoSpawner::describe(ClassInfo<DemoSpawner>& c) {
    c.field("prefab", &DemoSpawner::prefab).field("interval", &DemoSpawner::interval).field("count", &DemoSpawner::count)
        .field("offset", &DemoSpawner::offset);
}

void DemoSpawner::start() { startRoutine(spawnLoop()); }

Routine DemoSpawner::spawnLoop() {
    while (spawned < count) {
        // The wait comes first: with interval 1 and count 3 the clones appear about 1, 2 and 3
        // seconds after start. An unset prefab therefore ends the routine only after the first
        // wait.
        co_await WaitSeconds{interval};
        if (!prefab) co_return;
        SceneObject* clone = instantiate(prefab, object().position() + offset, 0);
        ++spawned;
        EventLog::record("spawn", {{"by", object().name}, {"clone", clone->name}, {"n", static_cast<std::int64_t>(spawned)}});
    }
}

void DemoMover::describe(ClassInfo<DemoMover>& c) { c.field("velocity", &DemoMover::velocity); }

// Scaled by the frame time, so speed does not depend on frame rate: velocity 1 over a 0.02 second
// frame moves 0.02 units.
void DemoMover::update() { object().setPosition(object().position() + velocity * Time::deltaTime()); }

void DemoTimer::describe(ClassInfo<DemoTimer>& c) {
    c.field("delay", &DemoTimer::delay).op("Ring", &DemoTimer::Ring);
}

// The text must match the operation name declared in describe().
void DemoTimer::start() { invoke("Ring", delay); }

void DemoTimer::Ring() {
    ++rings;
    Log::write("Ring from " + object().name);
}

void DemoLifetime::describe(ClassInfo<DemoLifetime>& c) { c.field("seconds", &DemoLifetime::seconds); }

void DemoLifetime::start() { startRoutine(expire()); }

Routine DemoLifetime::expire() {
    co_await WaitSeconds{seconds};
    destroy(&object());
}

void DemoLifetime::onDestroy() { EventLog::record("destroyed", {{"object", object().name}}); }

void registerDemoComponents() {
    Registry::add<DemoSpawner>("DemoSpawner");
    Registry::add<DemoMover>("DemoMover");
    Registry::add<DemoTimer>("DemoTimer");
    Registry::add<DemoLifetime>("DemoLifetime");
}

} // namespace Quarn::Engine
