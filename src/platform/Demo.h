#pragma once
// Small engine-level components for test scenes: they exercise objects, timed
// routines, delayed calls and template clones before any level exists.
#include "platform/Runtime.h"

namespace Quarn::Engine {

/// Clones `prefab` every `interval` seconds (a timed routine), `count` times.
class DemoSpawner : public Component {
public:
    TemplateRef prefab;
    float interval = 1.0f;
    int count = 3;
    Vec3 offset{0, 1, 0};
    int spawned = 0;
    void start() override;
    static void describe(ClassInfo<DemoSpawner>& c);

private:
    Routine spawnLoop();
};

/// Moves its object at a constant velocity (units per second of game time).
class DemoMover : public Component {
public:
    Vec3 velocity{1, 0, 0};
    void update() override;
    static void describe(ClassInfo<DemoMover>& c);
};

/// Calls its operation "Ring" after `delay` seconds (a delayed call by name).
class DemoTimer : public Component {
public:
    float delay = 1.0f;
    int rings = 0;
    void start() override;
    void Ring();
    static void describe(ClassInfo<DemoTimer>& c);
};

/// Destroys its object `seconds` after start.
class DemoLifetime : public Component {
public:
    float seconds = 1.0f;
    void start() override;
    void onDestroy() override;
    static void describe(ClassInfo<DemoLifetime>& c);

private:
    Routine expire();
};

void registerDemoComponents();

} // namespace Quarn::Engine
