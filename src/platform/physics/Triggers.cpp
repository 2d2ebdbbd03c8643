// Trigger areas: which pairs of colliders overlap after a step (tested on the
// shapes where they stand, so sleeping and non-dynamic bodies take part), the
// sweep of fast colliders along their path, and the dispatch of enter and
// leave to the components of both scene objects. Also the overlap-circle query.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace Quarn::Engine {

namespace {

ColliderRecord* recordOfFixture(b2Fixture* f) {
    return reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);
}

Overlap makePair(ColliderRecord* x, ColliderRecord* y) {
    return x->id < y->id ? Overlap{x->id, y->id, x, y} : Overlap{y->id, x->id, y, x};
}

} // namespace

bool PhysicsWorld::notifies(const ColliderRecord& a, const ColliderRecord& b) const {
    if (&a == &b || a.owner == b.owner) return false; // two colliders of one body never notify each other
    if (!a.trigger && !b.trigger) return false;
    if (!a.owner->moving() && !b.owner->moving()) return false;
    if (!Physics2D::layersCollide(a.layer, b.layer)) return false;
    return !ignored(a.id, b.id);
}

void PhysicsWorld::findOverlaps(std::vector<Overlap>& out) {
    struct Query : b2QueryCallback {
        PhysicsWorld* world;
        ColliderRecord* self;
        b2Fixture* fixture;
        std::vector<Overlap>* out;
        bool ReportFixture(b2Fixture* g) override {
            ColliderRecord* other = recordOfFixture(g);
            if (!other || other == self || !world->notifies(*self, *other)) return true;
            if (b2TestOverlap(fixture->GetShape(), 0, g->GetShape(), 0, fixture->GetBody()->GetTransform(), g->GetBody()->GetTransform()))
                out->push_back(makePair(self, other));
            return true;
        }
    } q;
    q.world = this;
    q.out = &out;
    for (auto& p : colliders_) {
        if (!p || !p->trigger || p->fixtures.empty()) continue;
        q.self = p.get();
        for (b2Fixture* f : p->fixtures) {
            q.fixture = f;
            world_->QueryAABB(&q, f->GetAABB(0));
        }
    }
}

void PhysicsWorld::sweep(std::vector<Overlap>& out) {
    // Box2D's continuous collision leaves trigger areas out: a collider that moved far for its
    // size in this step is cast along its path, and what it passed through counts as touched.
    // A body that game code placed (made, or moved by setting its position) before this step
    // also touches what it stood in at the start, though it may have left it by the end.
    struct Cast : b2QueryCallback {
        PhysicsWorld* world;
        ColliderRecord* self;
        b2Fixture* fixture;
        b2Transform start;
        b2Vec2 move;
        bool cast, placed;
        std::vector<Overlap>* out;
        bool ReportFixture(b2Fixture* g) override {
            ColliderRecord* other = recordOfFixture(g);
            if (!other || other == self || !world->notifies(*self, *other)) return true;
            const b2Transform& at = g->GetBody()->GetTransform();
            if (cast) {
                b2ShapeCastInput in;
                in.proxyA.Set(g->GetShape(), 0);
                in.transformA = at;
                in.proxyB.Set(fixture->GetShape(), 0);
                in.transformB = start;
                in.translationB = move;
                b2ShapeCastOutput res;
                if (b2ShapeCast(&res, &in) && res.lambda <= 1.0f) {
                    out->push_back(makePair(self, other));
                    return true;
                }
            }
            if (placed && b2TestOverlap(fixture->GetShape(), 0, g->GetShape(), 0, start, at)) out->push_back(makePair(self, other));
            return true;
        }
    } q;
    q.world = this;
    q.out = &out;
    for (auto& p : bodies_) {
        if (!p || !p->body) continue;
        const bool placed = p->placed;
        p->placed = false;
        if (!p->enabled || p->body->GetType() == b2_staticBody) continue;
        const b2Vec2 end = p->body->GetPosition();
        const b2Vec2 move = end - p->startPos;
        const float dist = move.Length();
        if (dist <= 0) continue;
        const b2Transform now = p->body->GetTransform();
        const b2Transform start(p->startPos, now.q);
        for (ColliderRecord* c : p->colliders) {
            if (c->fixtures.empty()) continue;
            q.cast = dist >= 0.5f * c->minExtent;
            q.placed = placed;
            if (!q.cast && !q.placed) continue;
            q.self = c;
            q.start = start;
            q.move = move;
            for (b2Fixture* f : c->fixtures) {
                q.fixture = f;
                b2AABB from, to;
                f->GetShape()->ComputeAABB(&from, start, 0);
                f->GetShape()->ComputeAABB(&to, now, 0);
                b2AABB path;
                path.Combine(from, to);
                world_->QueryAABB(&q, path);
            }
        }
    }
}

void PhysicsWorld::deliver(SceneObject* o, Collider& other, bool enter) {
    if (!o || o->destroyPending() || !o->activeInHierarchy()) return;
    Handle<SceneObject> target(o);
    Handle<Collider> otherHandle(&other);
    // Handlers may add or remove components: go over the ones there now, each checked before its call.
    std::vector<Handle<Component>> list;
    list.reserve(o->components().size());
    for (auto& c : o->components()) list.emplace_back(c.get());
    for (auto& h : list) {
        Component* c = h.get();
        Collider* oc = otherHandle.get();
        if (!oc || !target.get()) return;
        if (!c || c->destroyPending()) continue;
        if (enter) c->onTriggerEnter(*oc);
        else c->onTriggerExit(*oc);
    }
}

void PhysicsWorld::dispatch(std::vector<Event>& events) {
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        deliver(a->objectPtr(), *b, e.enter);
        a = e.a.get();
        b = e.b.get();
        if (!a || !b) continue;
        deliver(b->objectPtr(), *a, e.enter);
    }
}

std::vector<Collider*> PhysicsWorld::overlapCircle(Vec2 centre, float radius, LayerMask mask) {
    sync();
    b2CircleShape circle;
    circle.m_p.Set(centre.x, centre.y);
    circle.m_radius = std::max(radius, 0.0f);
    struct Query : b2QueryCallback {
        const b2CircleShape* circle;
        LayerMask mask;
        b2Transform identity;
        std::vector<ColliderRecord*> found;
        bool ReportFixture(b2Fixture* g) override {
            ColliderRecord* r = recordOfFixture(g);
            if (!r || !mask.contains(r->layer)) return true;
            if (b2TestOverlap(circle, 0, g->GetShape(), 0, identity, g->GetBody()->GetTransform())) found.push_back(r);
            return true;
        }
    } q;
    q.circle = &circle;
    q.mask = mask;
    q.identity.SetIdentity();
    b2AABB box;
    circle.ComputeAABB(&box, q.identity, 0);
    world_->QueryAABB(&q, box);
    std::sort(q.found.begin(), q.found.end(), [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
    q.found.erase(std::unique(q.found.begin(), q.found.end()), q.found.end());
    std::vector<Collider*> out;
    out.reserve(q.found.size());
    for (ColliderRecord* r : q.found) out.push_back(r->collider);
    return out;
}

} // namespace Quarn::Engine
