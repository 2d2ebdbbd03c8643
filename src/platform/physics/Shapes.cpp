// Colliders to Box2D fixtures: boxes, circles, polygons split into convex
// pieces, chains of two-sided edges. Everything Box2D would reject (and, built
// with its asserts on, abort on) is filtered out here: welded points,
// degenerate pieces, too many vertices.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {

namespace {

constexpr float kWeld = 2.0f * b2_linearSlop; // points closer than this count as one
constexpr float kMinArea = 1e-5f;

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when the three are collinear. For (0,0), (1,0), (0,1) it gives 1.
float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum, positive for counter-clockwise corners. An empty list gives 0, since the loop with
// its modulo never runs.
float signedArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const b2Vec2& u = p[i];
        const b2Vec2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

/// Drops points within kWeld of the one before (and the last if it closes on the first).
std::vector<b2Vec2> weld(const std::vector<b2Vec2>& in, bool closed) {
    std::vector<b2Vec2> out;
    for (const b2Vec2& p : in) {
        // This has to come before the distance test: a NaN compares false there and would be kept.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // Measured from the last point kept, not the last one read, so a slow run of tiny steps
        // still yields a point once it has gone far enough.
        if (!out.empty() && b2Distance(out.back(), p) < kWeld) continue;
        out.push_back(p);
    }
    if (closed)
        while (out.size() > 1 && b2Distance(out.back(), out.front()) < kWeld) out.pop_back();
    return out;
}

/// The convex hull (counter-clockwise, no collinear points), or fewer than 3 points if there is none.
std::vector<b2Vec2> hull(std::vector<b2Vec2> p) {
    // Monotone chain: sorted by x, then y, the points give the lower side in one pass rightwards
    // and the upper side in one pass back.
    std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> u;
    for (const b2Vec2& q : p) {
        if (!u.empty() && b2Distance(u.back(), q) < kWeld) continue;
        u.push_back(q);
    }
    if (u.size() < 3) return u;
    std::vector<b2Vec2> h(2 * u.size());
    std::size_t k = 0;
    // Popping on zero as well as on right turns drops collinear points: of (0,0), (1,0), (2,0) the
    // middle one goes.
    for (std::size_t i = 0; i < u.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], u[i]) <= 0) --k;
        h[k++] = u[i];
    }
    // The bound t keeps this pass from popping the lower side's last point, where the upper side
    // starts.
    for (std::size_t i = u.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], u[i - 1]) <= 0) --k;
        h[k++] = u[i - 1];
    }
    // The pass back ends on the starting point again, so the last entry is a duplicate. Collinear
    // input reaches k = 3 and leaves 2 points, which acceptable() refuses.
    h.resize(k - 1);
    return h;
}

/// A convex piece Box2D accepts: at least 3 well-separated corners, some area, at most 8 corners.
bool acceptable(const std::vector<b2Vec2>& h) {
    if (h.size() < 3 || h.size() > b2_maxPolygonVertices) return false;
    // hull() welds only neighbours in sorted order, so corners adjacent on the hull can still be
    // too close.
    for (std::size_t i = 0; i < h.size(); ++i)
        if (b2Distance(h[i], h[(i + 1) % h.size()]) < kWeld) return false;
    return signedArea(h) > kMinArea;
}

// Expects counter-clockwise order, as a clockwise corner gives a negative cross product. Collinear
// corners pass.
bool isConvex(const std::vector<b2Vec2>& p) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0) return false;
    return true;
}

// The triangle must be counter-clockwise. Points on its border count as inside, so a corner
// touching a candidate ear blocks it.
bool inTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

/// Convex pieces of a simple polygon given counter-clockwise (ear clipping; a convex polygon is
/// cut into fans of up to 8 corners).
std::vector<std::vector<b2Vec2>> convexPieces(std::vector<b2Vec2> p) {
    std::vector<std::vector<b2Vec2>> out;
    if (p.size() < 3) return out;
    if (isConvex(p)) {
        const std::size_t n = p.size();
        // Each piece is p[0] plus up to 7 rim corners, and stepping by 6 repeats the last rim
        // corner so that neighbours share an edge. Ten corners give 0 with 1..7, then 0 with 7..9.
        // The condition leaves at least two rim corners for each piece.
        for (std::size_t start = 1; start + 1 < n; start += b2_maxPolygonVertices - 2) {
            std::vector<b2Vec2> piece{p[0]};
            for (std::size_t i = start; i < n && piece.size() < b2_maxPolygonVertices; ++i) piece.push_back(p[i]);
            out.push_back(std::move(piece));
        }
        return out;
    }
    // Each pass removes a corner or returns, so this limit is only a backstop.
    std::size_t guard = p.size() * p.size() + 8;
    while (p.size() > 3 && guard-- > 0) {
        const std::size_t n = p.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            const b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            const float turn = cross(a, b, c);
            if (std::fabs(turn) <= 1e-7f) { // a flat corner adds nothing
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (turn < 0) continue; // reflex
            bool empty = true;
            // A corner inside the triangle means the cut would cross the outline. The triangle's
            // own corners are skipped because they would count as inside.
            for (std::size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                if (inTriangle(p[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The erase made n and the indices stale, so the scan starts over on the shorter
            // polygon.
            break;
        }
        if (!clipped) { // not a simple polygon: fall back to its hull
            out.clear();
            out.push_back(hull(p));
            return out;
        }
    }
    if (p.size() == 3) out.push_back(p);
    return out;
}

} // namespace

// Turns the collider into fixtures in its body's frame and records the outline, circle and extent
// that debugShapes() and sweep() use later. It only appends to r.fixtures, so earlier ones must be
// gone before a rebuild.
void PhysicsWorld::buildFixtures(ColliderRecord& r) {
    BodyRecord& owner = *r.owner;
    if (!owner.body) return;
    b2Body* body = fixtureBody(r);
    Collider& c = *r.collider;
    SceneObject& o = c.object();
    b2Transform place;
    // A collider on its own body uses its local coordinates directly. Otherwise place is the
    // object's pose seen from the body: unturned, with the body at (10,0) and the object at
    // (12,0), it shifts by (2,0).
    if (&owner == r.ownBody.get()) place.SetIdentity();
    else place = b2MulT(body->GetTransform(), b2Transform(b2Vec2(o.position().x, o.position().y), b2Rot(o.rotation() * kDegToRad)));
    const Vec3 ls = o.lossyScale();
    r.place = place;
    r.scale = {ls.x, ls.y};
    auto toBody = [&](Vec2 q) { return b2Mul(place, b2Vec2(q.x * ls.x, q.y * ls.y)); };

    b2FixtureDef def;
    def.friction = c.friction < 0 ? 0.0f : c.friction;
    def.restitution = 0.0f;
    def.density = 1.0f;
    def.isSensor = r.trigger;
    // recordOfFixture() in Triggers.cpp reads this pointer back, so the record must keep its
    // address while its fixtures live.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    auto addPolygon = [&](const std::vector<b2Vec2>& corners) {
        // The hull restores counter-clockwise order, which a mirroring scale reverses. A refused
        // piece just adds no fixture. CreateFixture clones the shape, so a local one will do.
        std::vector<b2Vec2> h = hull(corners);
        if (!acceptable(h)) return;
        b2PolygonShape shape;
        shape.Set(h.data(), static_cast<int32>(h.size()));
        def.shape = &shape;
        r.fixtures.push_back(body->CreateFixture(&def));
    };

    r.outline.clear();
    r.outlineClosed = true;
    r.circleRadius = 0;
    switch (r.kind) {
    case ShapeKind::Box: {
        const Vec2 half{std::fabs(r.size.x) * 0.5f, std::fabs(r.size.y) * 0.5f};
        const Vec2 o0 = r.offset;
        for (Vec2 k : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}})
            r.outline.push_back(toBody({o0.x + k.x * half.x, o0.y + k.y * half.y}));
        addPolygon(r.outline);
        break;
    }
    case ShapeKind::Circle: {
        // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 under scale
        // (2,-3) gives 1.5.
        const float rad = std::fabs(r.radius) * std::max(std::fabs(ls.x), std::fabs(ls.y));
        r.circleCentre = toBody(r.offset);
        r.circleRadius = rad;
        if (rad > 0 && std::isfinite(rad)) {
            b2CircleShape shape;
            shape.m_p = r.circleCentre;
            shape.m_radius = rad;
            def.shape = &shape;
            r.fixtures.push_back(body->CreateFixture(&def));
        }
        break;
    }
    case ShapeKind::Polygon: {
        for (Vec2 q : r.points) r.outline.push_back(toBody(q + r.offset));
        // Welding works on a copy; the outline keeps the points as given for drawing and for the
        // extent.
        std::vector<b2Vec2> p = weld(r.outline, true);
        // convexPieces() needs counter-clockwise corners, and the points may be listed clockwise
        // or mirrored by the scale.
        if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
        for (auto& piece : convexPieces(p)) addPolygon(piece);
        break;
    }
    case ShapeKind::Edge: {
        r.outlineClosed = false;
        for (Vec2 q : r.points) r.outline.push_back(toBody(q + r.offset));
        const std::vector<b2Vec2> p = weld(r.outline, false);
        def.density = 0.0f;
        // An open chain: n points make n - 1 edges, and a single point makes none.
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            b2EdgeShape shape;
            shape.SetTwoSided(p[i], p[i + 1]);
            def.shape = &shape;
            r.fixtures.push_back(body->CreateFixture(&def));
        }
        break;
    }
    }

    // The smaller side of its bounds: a collider moving further than half of it in one step is swept.
    if (r.kind == ShapeKind::Circle) {
        r.minExtent = 2 * r.circleRadius;
    } else if (!r.outline.empty()) {
        // Measured along the body's axes. A level straight edge gets 0, so sweep() casts it after
        // any movement.
        b2Vec2 lo = r.outline.front(), hi = lo;
        for (const b2Vec2& q : r.outline) {
            lo = b2Min(lo, q);
            hi = b2Max(hi, q);
        }
        r.minExtent = std::min(hi.x - lo.x, hi.y - lo.y);
    } else {
        r.minExtent = 0;
    }
    owner.massDirty = true;
}

// Applies each body's current transform to the stored outline, so shapes follow their bodies
// without a rebuild. Colliders without fixtures are left out.
std::vector<DebugShape> PhysicsWorld::debugShapes() const {
    std::vector<DebugShape> out;
    for (auto& p : colliders_) {
        if (!p || p->fixtures.empty() || !p->owner || !p->owner->body) continue;
        const ColliderRecord& r = *p;
        const b2Body* body = r.owner->body;
        const b2Transform& xf = body->GetTransform();
        DebugShape s;
        s.trigger = r.trigger;
        s.body = r.owner->type;
        s.sleeping = r.owner->moving() && !body->IsAwake();
        if (r.kind == ShapeKind::Circle) {
            s.kind = DebugShape::Kind::Circle;
            const b2Vec2 c = b2Mul(xf, r.circleCentre);
            s.centre = {c.x, c.y};
            s.radius = r.circleRadius;
        } else {
            s.kind = r.outlineClosed ? DebugShape::Kind::Polygon : DebugShape::Kind::Line;
            for (const b2Vec2& q : r.outline) {
                const b2Vec2 w = b2Mul(xf, q);
                s.points.push_back({w.x, w.y});
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

} // namespace Quarn::Engine
