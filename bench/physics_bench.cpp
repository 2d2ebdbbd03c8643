// One physics step (with trigger dispatch) of a level-like layout: 300 bodies
// with 600 colliders, 100 of them trigger areas. Target: at most 0.5 ms (median).
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

using namespace Quarn::Engine;

namespace {

/// Counts the notifications it gets (so that dispatch has somewhere to go).
class HitCounter : public Component {
public:
    int hits = 0;
    void onTriggerEnter(Collider&) override { ++hits; }
    void onTriggerExit(Collider&) override { ++hits; }
    static void describe(ClassInfo<HitCounter>&) {}
};

/// A shot that flies along the level and goes back to its start at the end (a pooled shot).
class Shot : public Component {
public:
    float startX = 0, endX = 0;
    void fixedUpdate() override {
        if (object().position().x > endX) object().setPosition({startX, object().position().y, 0});
    }
    static void describe(ClassInfo<Shot>&) {}
};

/// A kinematic body that patrols: its velocity turns round every `period` steps.
class Patrol : public Component {
public:
    int period = 50, n = 0;
    float speed = 2;
    void fixedUpdate() override {
        if (n++ % period == 0) {
            speed = -speed;
            getComponent<Rigidbody2D>()->setVelocity({speed, 0});
        }
    }
    static void describe(ClassInfo<Patrol>&) {}
};

void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPhysicsComponents();
    Registry::add<HitCounter>("BenchHitCounter");
    Registry::add<Shot>("BenchShot");
    Registry::add<Patrol>("BenchPatrol");
}

template <class C> C* add(SceneObject* o) { return o->addComponent<C>(); }

Rigidbody2D* body(SceneObject* o, BodyType t, float gravity = 1) {
    auto* rb = add<Rigidbody2D>(o);
    rb->bodyType = t;
    rb->gravityScale = gravity;
    return rb;
}

void buildLevel(Scene& s, int& bodies, int& colliders, int& triggers) {
    const int platforms = 50;
    const float pitch = 8;
    // 50 static platforms, each a solid top and a trigger area above it (the spawn area).
    for (int i = 0; i < platforms; ++i) {
        SceneObject* p = s.createObject("Platform");
        p->setPosition({i * pitch, 0, 0});
        body(p, BodyType::Static);
        add<BoxCollider2D>(p)->size = {6, 1};
        auto* area = add<BoxCollider2D>(p);
        area->size = {6, 2};
        area->offset = {0, 1.5f};
        area->isTrigger = true;
        add<HitCounter>(p);
        bodies += 1, colliders += 2, triggers += 1;
    }
    // 150 enemies standing on them: a box body with a round head on a child (a compound body).
    for (int i = 0; i < 150; ++i) {
        SceneObject* e = s.createObject("Enemy");
        e->setPosition({(i / 3) * pitch + (i % 3 - 1) * 2.0f, 1.0f, 0});
        body(e, BodyType::Dynamic)->constraints.freezeRotation = true;
        add<BoxCollider2D>(e)->size = {0.8f, 0.9f};
        SceneObject* head = s.createObject("Head", e);
        head->setLocalPosition({0, 0.6f, 0});
        add<CircleCollider2D>(head)->radius = 0.3f;
        add<HitCounter>(e);
        bodies += 1, colliders += 2;
    }
    // 75 kinematic movers patrolling above the platforms (saw blades, moving hazards).
    for (int i = 0; i < 75; ++i) {
        SceneObject* m = s.createObject("Mover");
        m->setPosition({i * (platforms * pitch / 75.0f), 4.5f, 0});
        body(m, BodyType::Kinematic, 0);
        add<BoxCollider2D>(m)->size = {1, 0.4f};
        add<CircleCollider2D>(m)->radius = 0.5f;
        auto* pat = add<Patrol>(m);
        pat->period = 40 + i % 17;
        bodies += 1, colliders += 2;
    }
    // 25 fast shots (35 units per second): a trigger circle and a trigger box each.
    for (int i = 0; i < 25; ++i) {
        SceneObject* sh = s.createObject("Shot");
        sh->setPosition({i * 16.0f, 1.0f + (i % 3) * 0.3f, 0});
        auto* rb = body(sh, BodyType::Dynamic, 0);
        rb->setVelocity({35, 0});
        auto* c = add<CircleCollider2D>(sh);
        c->radius = 0.15f;
        c->isTrigger = true;
        auto* b = add<BoxCollider2D>(sh);
        b->size = {0.4f, 0.1f};
        b->isTrigger = true;
        auto* shot = add<Shot>(sh);
        shot->startX = -4;
        shot->endX = platforms * pitch;
        add<HitCounter>(sh);
        bodies += 1, colliders += 2, triggers += 2;
    }
}

void BM_PhysicsStepLevel(benchmark::State& state) {
    registerOnce();
    Runtime engine;
    PhysicsModule physics;
    engine.addModule(&physics);
    int bodies = 0, colliders = 0, triggers = 0;
    buildLevel(engine.activeScene(), bodies, colliders, triggers);
    // Let the enemies land and settle, as they would be when the run reaches them.
    for (int i = 0; i < 150; ++i) engine.frame(Time::fixedDeltaTime);
    for (auto _ : state) engine.frame(Time::fixedDeltaTime); // exactly one physics step per frame
    state.counters["bodies"] = bodies;
    state.counters["colliders"] = colliders;
    state.counters["triggers"] = triggers;
    state.counters["overlaps"] = static_cast<double>(physics.world().overlapCount());
}
BENCHMARK(BM_PhysicsStepLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
