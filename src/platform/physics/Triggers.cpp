// Trigger areas: which pairs of colliders overlap after a step (tested on the
// shapes where they stand, so sleeping and non-dynamic bodies take part), the
// sweep of fast colliders along their path, and the dispatch of enter and
// leave to the components of both scene objects. Also the overlap-circle query.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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

namespace {

/// The box around a shape's core (a polygon's corners, a circle's centre) where it stands; false
/// for other shapes. `upright`: the shape is itself that box (an unturned rectangle).
bool coreBox(const b2Shape* s, const b2Transform& xf, const b2AABB* still, b2AABB& box, bool& upright) {
    if (s->GetType() == b2Shape::e_circle) {
        const b2Vec2 c = b2Mul(xf, static_cast<const b2CircleShape*>(s)->m_p);
        box.lowerBound = box.upperBound = c;
        upright = true; // a point: inside a box or not
        return true;
    }
    if (s->GetType() != b2Shape::e_polygon) return false;
    const auto* p = static_cast<const b2PolygonShape*>(s);
    if (still) {
        // The broad phase's box of a shape that did not move in the step is its skin's box.
        const b2Vec2 skin(p->m_radius, p->m_radius);
        box.lowerBound = still->lowerBound + skin;
        box.upperBound = still->upperBound - skin;
    } else {
        box.lowerBound = box.upperBound = b2Mul(xf, p->m_vertices[0]);
        for (int i = 1; i < p->m_count; ++i) {
            const b2Vec2 v = b2Mul(xf, p->m_vertices[i]);
            box.lowerBound = b2Min(box.lowerBound, v);
            box.upperBound = b2Max(box.upperBound, v);
        }
    }
    upright = false;
    if (p->m_count == 4 && xf.q.s == 0 && xf.q.c == 1) {
        upright = true;
        for (int i = 0; i < 4; ++i) upright = upright && (p->m_normals[i].x == 0 || p->m_normals[i].y == 0);
    }
    return true;
}

} // namespace

bool PhysicsWorld::surelyTouch(const b2Shape* sa, const b2Transform& xa, const b2AABB* stillA, const b2Shape* sb, const b2Transform& xb,
                               const b2AABB* stillB) {
    // The cores of two shapes overlap when one is an unturned rectangle that the other's core
    // reaches into along both axes, and either both are such rectangles (or a circle's centre) or
    // the rectangle spans the other's whole height or width (a convex shape that reaches into a
    // band spanning it meets it). Cores that overlap this clearly touch as b2TestOverlap counts
    // it (cores within the sum of their skins); anything less clear is left to it. Both work in
    // world coordinates in single precision: the margin grows with the distance from the origin.
    b2AABB a, b;
    bool uprightA = false, uprightB = false;
    if (!coreBox(sa, xa, stillA, a, uprightA) || !coreBox(sb, xb, stillB, b, uprightB)) return false;
    if (!uprightA && !uprightB) return false;
    const float doubt = 1e-3f + 1e-5f * (std::fabs(xa.p.x) + std::fabs(xa.p.y) + std::fabs(xb.p.x) + std::fabs(xb.p.y));
    const bool reachX = a.lowerBound.x < b.upperBound.x - doubt && a.upperBound.x > b.lowerBound.x + doubt;
    const bool reachY = a.lowerBound.y < b.upperBound.y - doubt && a.upperBound.y > b.lowerBound.y + doubt;
    if (!reachX || !reachY) return false;
    if (uprightA && uprightB) return true;
    const b2AABB& band = uprightA ? a : b;
    const b2AABB& other = uprightA ? b : a;
    const bool spansY = band.lowerBound.y < other.lowerBound.y - doubt && band.upperBound.y > other.upperBound.y + doubt;
    const bool spansX = band.lowerBound.x < other.lowerBound.x - doubt && band.upperBound.x > other.upperBound.x + doubt;
    return spansX || spansY;
}

int PhysicsWorld::circleMeets(const b2CircleShape& circle, const b2Shape* shape, const b2Transform& xf) {
    // A circle against a convex polygon: its centre clearly inside the polygon's core, or clearly
    // further from one of its edges' lines than the circle and the skin reach. Close calls: -1.
    if (shape->GetType() != b2Shape::e_polygon) return -1;
    const auto* p = static_cast<const b2PolygonShape*>(shape);
    const b2Vec2 c = b2MulT(xf, circle.m_p);
    float widest = -FLT_MAX;
    for (int i = 0; i < p->m_count; ++i) widest = std::max(widest, b2Dot(p->m_normals[i], c - p->m_vertices[i]));
    const float doubt = 1e-3f + 1e-5f * (std::fabs(xf.p.x) + std::fabs(xf.p.y) + std::fabs(circle.m_p.x) + std::fabs(circle.m_p.y));
    if (widest < -doubt) return 1;
    if (widest > circle.m_radius + p->m_radius + doubt) return 0;
    return -1;
}

bool PhysicsWorld::touches(const ColliderRecord& a, b2Fixture* fa, const b2AABB* stillA, const ColliderRecord& b, b2Fixture* fb,
                           const b2AABB* stillB) {
    // Tested from the side of a trigger, the way that trigger itself looks for what it touches.
    const b2Transform& at = fa->GetBody()->GetTransform();
    const b2Transform& bt = fb->GetBody()->GetTransform();
    if ((a.trigger || b.trigger) && surelyTouch(fa->GetShape(), at, stillA, fb->GetShape(), bt, stillB)) return true;
    if (a.trigger && b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, at, bt)) return true;
    return b.trigger && b2TestOverlap(fb->GetShape(), 0, fa->GetShape(), 0, bt, at);
}

void PhysicsWorld::query(b2QueryCallback& q, const b2AABB& box) {
    world_->QueryAABB(&q, box);
    // The broad phase finds what its fattened boxes meet; the loose ones near enough are offered
    // too (every caller tests the shapes themselves).
    constexpr float kNear = 0.1f;
    for (ColliderRecord* r : looseOnes()) {
        for (std::size_t i = 0; i < r->fixtures.size(); ++i) {
            const b2AABB& b = r->boxes[i];
            if (b.lowerBound.x > box.upperBound.x + kNear || box.lowerBound.x > b.upperBound.x + kNear ||
                b.lowerBound.y > box.upperBound.y + kNear || box.lowerBound.y > b.upperBound.y + kNear)
                continue;
            if (!q.ReportFixture(r->fixtures[i])) return;
        }
    }
}

void PhysicsWorld::findOverlaps(std::vector<Overlap>& out) {
    // Every fixture with the box the broad phase has for it: where its shape stands now (a body
    // that moved in the step: the box of its whole move).
    boxes_.clear();
    bool plain = true;
    for (auto& p : colliders_) {
        if (!p || p->fixtures.empty()) continue;
        for (std::size_t i = 0; i < p->fixtures.size(); ++i) {
            b2Fixture* f = p->fixtures[i];
            const b2AABB box = boxOf(*p, i);
            plain = plain && (p->loose || f->GetBody()->IsEnabled()) && std::isfinite(box.lowerBound.x) && std::isfinite(box.lowerBound.y) &&
                    std::isfinite(box.upperBound.x) && std::isfinite(box.upperBound.y);
            boxes_.push_back({p.get(), f, box});
        }
    }
    if (plain) {
        // Sort and sweep along x. Two shapes that touch (as b2TestOverlap counts it: less than a
        // few millionths apart) have boxes that meet within the margin, so no pair is missed,
        // and each pair is tested the same way whichever side finds it.
        constexpr float kMargin = 0.01f;
        std::sort(boxes_.begin(), boxes_.end(), [](const FixtureBox& x, const FixtureBox& y) { return x.box.lowerBound.x < y.box.lowerBound.x; });
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            const FixtureBox& a = boxes_[i];
            const float reach = a.box.upperBound.x + kMargin;
            for (std::size_t j = i + 1; j < boxes_.size() && boxes_[j].box.lowerBound.x <= reach; ++j) {
                const FixtureBox& b = boxes_[j];
                if (!a.record->owner->moving() && !b.record->owner->moving()) continue;
                if (a.box.lowerBound.y > b.box.upperBound.y + kMargin || b.box.lowerBound.y > a.box.upperBound.y + kMargin) continue;
                if (!notifies(*a.record, *b.record)) continue;
                // A shape on a body that is not moving has its own box in the broad phase.
                const b2AABB* stillA = a.record->owner->moving() ? nullptr : &a.box;
                const b2AABB* stillB = b.record->owner->moving() ? nullptr : &b.box;
                if (touches(*a.record, a.fixture, stillA, *b.record, b.fixture, stillB)) out.push_back(makePair(a.record, b.record));
            }
        }
        return;
    }
    // A body switched off keeps its fixtures out of the broad phase (and their boxes stale): each
    // trigger looks around from where its box says, as Box2D would see it.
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
        for (std::size_t i = 0; i < p->fixtures.size(); ++i) {
            q.fixture = p->fixtures[i];
            query(q, boxOf(*p, i));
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
                query(q, path);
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
    return queryCircle(centre, radius, mask);
}

std::vector<std::vector<Collider*>> PhysicsWorld::overlapCircles(const std::vector<Physics2D::Circle>& circles, LayerMask mask) {
    std::vector<std::vector<Collider*>> out;
    out.reserve(circles.size());
    // A second sync with nothing changed in between does nothing, except when the first found a
    // body that was not registered yet: its colliders are looked at again by the next one.
    bool again = true;
    for (const Physics2D::Circle& c : circles) {
        if (again) {
            sync();
            again = !bodyChanges_.empty();
        }
        out.push_back(queryCircle(c.centre, c.radius, mask));
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::queryCircle(Vec2 centre, float radius, LayerMask mask) {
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
            const b2Transform& at = g->GetBody()->GetTransform();
            const int sure = circleMeets(*circle, g->GetShape(), at);
            if (sure == 1 || (sure < 0 && b2TestOverlap(circle, 0, g->GetShape(), 0, identity, at))) found.push_back(r);
            return true;
        }
    } q;
    q.circle = &circle;
    q.mask = mask;
    q.identity.SetIdentity();
    b2AABB box;
    circle.ComputeAABB(&box, q.identity, 0);
    query(q, box);
    std::sort(q.found.begin(), q.found.end(), [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
    q.found.erase(std::unique(q.found.begin(), q.found.end()), q.found.end());
    std::vector<Collider*> out;
    out.reserve(q.found.size());
    for (ColliderRecord* r : q.found) out.push_back(r->collider);
    return out;
}

} // namespace Quarn::Engine
