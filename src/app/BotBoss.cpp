#include "app/BotBoss.h"

#include "bosses/Boss.h"
#include "combat/Damage.h"
#include "platform/Runtime.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quarn::App {

using namespace Engine;

namespace {

// What the runner can see ahead of it and behind it (world units).
constexpr float kSeeAhead = 16.0f;
constexpr float kSeeBehind = 1.5f;
// From a tap to the runner's move (a frame), and the time step of the plans.
constexpr float kLatency = 1.0f / 60.0f;
constexpr float kStep = 1.0f / 120.0f;
// How far off a touch may come and still count as clear.
constexpr float kMargin = 0.07f;
// How far ahead a plan may start, and the frames a tap takes before the next one.
constexpr int kStarts = 54;
constexpr int kTapFrames = 3;
// How long before the first thing it clears reaches the runner a jump begins, when it can.
constexpr float kJumpLead = 0.24f;

/// The runner's feet above the ground, `t` seconds into a jump (negative: landed).
float arc(float t) { return BotBoss::kJumpSpeed * t - 0.5f * BotBoss::kGravity * t * t; }
constexpr float kAirTime = 2.0f * BotBoss::kJumpSpeed / BotBoss::kGravity;

} // namespace

void BotBoss::refresh() {
    if (stamp_ == Scene::contentsStamp()) return;
    stamp_ = Scene::contentsStamp();
    hazards_.clear();
    for (auto& up : SceneManager::activeScene().objects())
        if (up->getComponent<Damage>()) hazards_.emplace_back(up.get());
}

std::vector<BotBoss::Threat> BotBoss::threats(const SceneObject& self, Vec3 p, Vec2 v, float foot) const {
    std::vector<Threat> out;
    for (auto& entry : hazards_) {
        const SceneObject* o = entry.get();
        if (!o || !o->activeInHierarchy() || o->destroyPending() || o == &self || o->isDescendantOf(&self)) continue;
        if (o->compareTag("Shot") || o->compareTag("HealthDrop") || o->compareTag("Powerup")) continue;
        const Damage* d = o->getComponent<Damage>();
        if (!d || d->damage <= 0 || d->flag || d->immune.refersTo(&self)) continue;
        const Vec3 h = o->position();
        if (h.x - p.x > kSeeAhead || h.x - p.x < -kSeeBehind) continue;
        // Its extent, from its colliders.
        float bottom = 0, top = 0, half = 0;
        bool any = false;
        for (auto* c : o->getComponents<Collider>()) {
            if (!c->isEnabled()) continue;
            const Vec3 s = o->lossyScale();
            float hx = 0.5f, hy = 0.5f;
            if (auto* b = componentCast<const BoxCollider2D>(c)) {
                hx = b->size.x * 0.5f * std::fabs(s.x);
                hy = b->size.y * 0.5f * std::fabs(s.y);
            } else if (auto* cc = componentCast<const CircleCollider2D>(c)) {
                hx = hy = cc->radius * std::fabs(s.y);
            }
            const float cy = h.y + c->offset.y * s.y;
            bottom = any ? std::min(bottom, cy - hy) : cy - hy;
            top = any ? std::max(top, cy + hy) : cy + hy;
            half = std::max(half, hx);
            any = true;
        }
        if (!any) continue;
        // How it moves: its own body or the body it belongs to.
        Vec2 hv{0, 0};
        bool falls = false;
        if (const Rigidbody2D* rb = o->getComponentInParent<Rigidbody2D>()) {
            hv = rb->velocity();
            falls = rb->bodyType == BodyType::Dynamic && rb->gravityScale > 0;
        }
        const float closing = v.x - hv.x;
        const float gap = h.x - p.x;
        Threat t;
        if (closing > 0.05f) {
            t.enter = (gap - half - kHalfWidth) / closing;
            t.exit = (gap + half + kHalfWidth) / closing;
        } else if (std::fabs(gap) <= half + kHalfWidth) {
            t.enter = 0; // alongside and keeping pace
            t.exit = 0.5f;
        } else {
            continue; // not coming nearer
        }
        if (t.exit < 0) continue; // behind the runner already
        t.bottom = bottom - foot;
        t.top = top - foot;
        t.vy = hv.y;
        t.falls = falls && (t.bottom > 0.05f || std::fabs(hv.y) > 0.05f);
        out.push_back(t);
    }
    return out;
}

BotBoss::Plan BotBoss::plan(const SceneObject& self, Vec3 p, Vec2 v, float foot, bool grounded, float slideLeft) {
    Plan out;
    Boss* boss = Boss::ins.get();
    if (!boss) return out;
    const float bx = boss->object().position().x;
    if (bx - p.x > kSeeAhead || bx - p.x < -kSeeBehind) return out;
    out.engaged = true;
    // The bar shows and is not empty, and a shot from the gun's height would meet the body.
    out.shoot = boss->isActivated() && boss->health() > 0;
    if (out.shoot) {
        const SceneObject* gun = self.findChild("ShotSpawn");
        const float gunY = gun ? gun->position().y : p.y + 0.5f;
        float bottom = 0, top = 0;
        bool any = false;
        for (Collider* c : boss->object().getComponents<Collider>()) {
            const auto* b = componentCast<BoxCollider2D>(c);
            if (!b || !c->isEnabled()) continue;
            const float cy = boss->object().position().y + b->offset.y, half = b->size.y * 0.5f;
            bottom = any ? std::min(bottom, cy - half) : cy - half;
            top = any ? std::max(top, cy + half) : cy + half;
            any = true;
        }
        if (any && (gunY < bottom + 0.1f || gunY > top - 0.1f)) out.shoot = false;
    }
    if (!grounded) return out;

    refresh();
    const std::vector<Threat> ts = threats(self, p, v, foot);
    if (ts.empty()) return out;

    // The runner's body over time under a plan: its feet and its height at time t.
    enum class Kind { Stand, Jump, Slide };
    auto body = [slideLeft](Kind k, float start, float t, float& feet, float& height) {
        feet = 0;
        height = t < slideLeft ? kSlideHeight : kHeight;
        if (t < start) return;
        const float in = t - start - kLatency;
        if (k == Kind::Jump && in > 0 && in < kAirTime) {
            feet = arc(in);
            height = kHeight;
        } else if (k == Kind::Slide && in > -kLatency && in < kSlideTime) {
            height = kSlideHeight;
        }
    };
    // How many threats touch the body between now and `until`.
    auto cost = [&](Kind k, float start, float until) {
        int hits = 0;
        for (const Threat& th : ts) {
            if (th.enter > until) continue;
            bool hit = false;
            for (float t = std::max(0.0f, th.enter); t <= th.exit && !hit; t += kStep) {
                float b = th.bottom, tp = th.top;
                if (th.falls) {
                    // Down to the ground under gravity, then along it.
                    const float drop = std::min(th.bottom, -(th.vy * t - 0.5f * kGravity * t * t));
                    b -= drop;
                    tp -= drop;
                }
                float feet, height;
                body(k, start, t, feet, height);
                hit = b < feet + height - kMargin && tp > feet + kMargin;
            }
            hits += hit ? 1 : 0;
        }
        return hits;
    };

    // Whether one threat touches the runner standing where it is.
    auto touchesStanding = [&](const Threat& th) {
        float b = th.bottom, tp = th.top;
        if (th.falls) {
            const float t = std::max(0.0f, th.enter);
            const float drop = std::min(th.bottom, -(th.vy * t - 0.5f * kGravity * t * t));
            b -= drop;
            tp -= drop;
        }
        return b < kHeight - kMargin && tp > kMargin;
    };
    // Nothing touches the runner where it stands: nothing to do.
    constexpr float kHorizon = kAirTime + 0.4f;
    if (cost(Kind::Stand, 0, kHorizon) == 0) return out;

    // The best start of a jump or a slide over the next frames; a jump is judged over its whole
    // arc and a moment after it, a slide while it lasts.
    int best = std::numeric_limits<int>::max();
    std::vector<int> score(kStarts);
    std::vector<Kind> kind(kStarts);
    for (int i = 0; i < kStarts; ++i) {
        const float s = static_cast<float>(i) / 60.0f;
        const int jump = cost(Kind::Jump, s, s + kLatency + kAirTime + 0.12f);
        const int slide = cost(Kind::Slide, s, s + kLatency + kSlideTime);
        score[i] = std::min(jump, slide);
        kind[i] = jump <= slide ? Kind::Jump : Kind::Slide;
        best = std::min(best, score[i]);
    }
    // The window of best starts that begins first; the move comes a little before it closes,
    // so that a tap under way cannot make it late.
    int first = 0;
    while (first < kStarts && score[first] != best) ++first;
    int last = first;
    while (last + 1 < kStarts && score[last + 1] == best && kind[last + 1] == kind[first]) ++last;
    // A jump is best begun so that the first thing it clears passes early in the arc: the
    // landing then comes well before what follows a beat later, which may not be in sight yet.
    float nearest = std::numeric_limits<float>::max();
    for (const Threat& th : ts)
        if (touchesStanding(th) && th.enter < nearest) nearest = th.enter;
    int due = std::max(first, last - kTapFrames);
    if (kind[first] == Kind::Jump && first == 0 && nearest <= kLatency + kJumpLead) due = 0;

    out.holdFire = due <= kTapFrames + 1;
    if (due == 0) out.move = kind[first] == Kind::Jump ? Move::Jump : Move::Slide;
    return out;
}

} // namespace Quarn::App
