#include "app/BotBoss.h"

#include "platform/Runtime.h"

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

std::vector<BotBoss::Threat> BotBoss::threats(const BotSight& sight, Vec3 p, Vec2 v, float foot) {
    std::vector<Threat> out;
    for (const Seen& o : sight.carriers()) {
        if (o.shot || o.healthDrop || o.powerup) continue;
        if (o.damage <= 0 || o.spent || o.sparesRunner) continue;
        const Vec3 h = o.position;
        if (h.x - p.x > kSeeAhead || h.x - p.x < -kSeeBehind) continue;
        if (!o.extent) continue;
        const float half = o.halfX;
        // How it moves.
        const Vec2 hv = o.velocity;
        const bool falls = o.falls;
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
        t.bottom = o.bottom - foot;
        t.top = o.top - foot;
        t.vy = hv.y;
        t.falls = falls && (t.bottom > 0.05f || std::fabs(hv.y) > 0.05f);
        out.push_back(t);
    }
    return out;
}

BotBoss::Plan BotBoss::plan(const BotSight& sight, const SceneObject& self, Vec3 p, Vec2 v, float foot, bool grounded,
                            float slideLeft) {
    Plan out;
    const SeenBoss& boss = sight.boss();
    if (!boss.there) return out;
    const float bx = boss.position.x;
    if (bx - p.x > kSeeAhead || bx - p.x < -kSeeBehind) return out;
    out.engaged = true;
    // The bar shows and is not empty, and a shot from the gun's height would meet the body.
    out.shoot = boss.activated && boss.health > 0;
    if (out.shoot) {
        const SceneObject* gun = self.findChild("ShotSpawn");
        float gunY = gun ? gun->position().y : p.y + 0.5f;
        if (sight.human()) gunY += p.y - self.position().y; // where the gun will be when the tap lands
        if (boss.box && (gunY < boss.bottom + 0.1f || gunY > boss.top - 0.1f)) out.shoot = false;
    }
    if (!grounded) return out;

    const std::vector<Threat> ts = threats(sight, p, v, foot);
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
