#include "weaving/FairnessCheck.h"

#include "combat/Damage.h"
#include "platform/EventLog.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/gfx/Canvas.h"
#include "platform/physics/Physics.h"
#include "player/PlayerCharacter.h"

#include <algorithm>
#include <cmath>

namespace Quarn {

using namespace Engine;

namespace {

// How far above the runner's feet a thing can still touch it (a jump's apex and the
// runner's height, with some room), and how far below.
constexpr float kReachUp = 5.0f;
constexpr float kReachDown = 2.0f;
// A change of motion: the thing comes at the runner this much faster than a frame before ...
constexpr float kLaunch = 1.5f;
// ... or stands this far from where its motion would have taken it.
constexpr float kJump = 1.0f;

std::uint64_t keyOf(const SceneObject& o) {
    return (static_cast<std::uint64_t>(o.liveSlot()) << 32) | o.liveGeneration();
}

/// The world box around the enabled colliders of `o` itself; false if it has none.
template <class Box>
bool boxOf(const SceneObject& o, Box& b, bool solidOnly = false) {
    bool any = false;
    auto add = [&](Vec3 p) {
        if (!any) {
            b = {p.x, p.y, p.x, p.y};
            any = true;
            return;
        }
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    };
    for (Collider* c : o.getComponents<Collider>()) {
        if (!c->isEnabled() || (solidOnly && c->isTrigger)) continue;
        if (auto* box = componentCast<BoxCollider2D>(c)) {
            const Vec2 h{box->size.x * 0.5f, box->size.y * 0.5f};
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) add(o.transformPoint({c->offset.x + sx * h.x, c->offset.y + sy * h.y, 0}));
        } else if (auto* circle = componentCast<CircleCollider2D>(c)) {
            const Vec3 centre = o.transformPoint({c->offset.x, c->offset.y, 0});
            const Vec3 s = o.lossyScale();
            const float r = circle->radius * std::max(std::fabs(s.x), std::fabs(s.y));
            add({centre.x - r, centre.y - r, 0});
            add({centre.x + r, centre.y + r, 0});
        } else if (auto* poly = componentCast<PolygonCollider2D>(c)) {
            for (Vec2 p : poly->points) add(o.transformPoint({c->offset.x + p.x, c->offset.y + p.y, 0}));
        } else if (auto* edge = componentCast<EdgeCollider2D>(c)) {
            for (Vec2 p : edge->points) add(o.transformPoint({c->offset.x + p.x, c->offset.y + p.y, 0}));
        }
    }
    return any;
}

template <class Box>
bool overlaps(const Box& a, const Box& b) {
    return a.minX <= b.maxX && a.maxX >= b.minX && a.minY <= b.maxY && a.maxY >= b.minY;
}

bool sentFromBeyond(const SceneObject& o) {
    const auto& classes = FairnessCheck::fromBeyondView();
    for (const SceneObject* a = &o; a; a = a->parent())
        for (const auto& c : a->components())
            if (std::find(classes.begin(), classes.end(), c->className()) != classes.end()) return true;
    return false;
}

} // namespace

std::vector<std::string>& FairnessCheck::fromBeyondView() {
    // The Ocean boss's missiles come back in from far ahead of the runner.
    static std::vector<std::string> classes{"OceanBossMissles"};
    return classes;
}

void FairnessCheck::frame() {
    Scene& scene = SceneManager::activeScene();
    if (stamp_ != Scene::contentsStamp()) {
        stamp_ = Scene::contentsStamp();
        carriers_.clear();
        for (auto& up : scene.objects())
            if (up->getComponent<Damage>()) carriers_.emplace_back(up.get());
    }
    PlayerCharacter* pc = PlayerCharacter::player.get();
    const SceneObject* self = pc ? &pc->object() : nullptr;
    // Judged only while the run goes on: not frozen, not paused, the runner alive.
    bool judging = self && PlayerCharacter::isAlive && Time::timeScale() > 0 && Time::deltaTime() > 0 &&
                   boxOf(*self, runner_, true);
    if (self) {
        // Put back by a respawn: what is there was seen while the game stood paused.
        const float x = self->position().x;
        if (runnerSeen_ && std::fabs(x - runnerX_) > 2.0f) judgedFrom_ = x + kAfterRespawn;
        runnerSeen_ = true;
        runnerX_ = x;
        if (x < judgedFrom_) judging = false;
    }
    if (judging) {
        const CameraView cam = CameraView::of(scene);
        const float halfH = cam.height * 0.5f;
        const float halfW = halfH * static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
        view_ = {cam.centre.x - halfW, cam.centre.y - halfH, cam.centre.x + halfW, cam.centre.y + halfH};
    }
    const long long now = Time::frameCount();
    const float dt = Time::deltaTime();
    for (auto& h : carriers_) {
        const SceneObject* o = h.get();
        if (!o) continue;
        const Damage* d = o->getComponent<Damage>();
        const bool hostile = d && d->damage > 0 && !d->flag && o->activeInHierarchy() && !o->destroyPending() &&
                             !o->compareTag("Shot") && !o->compareTag("HealthDrop") && !o->compareTag("Powerup") &&
                             !(self && (o == self || o->isDescendantOf(self) || d->immune.refersTo(self)));
        const std::uint64_t key = keyOf(*o);
        Box b;
        if (!hostile || !boxOf(*o, b)) {
            tracks_.erase(key); // seen afresh if it ever hurts again
            continue;
        }
        Vec2 v{0, 0};
        if (const Rigidbody2D* rb = o->getComponentInParent<Rigidbody2D>(); rb && rb->bodyType != BodyType::Static) v = rb->velocity();
        auto it = tracks_.find(key);
        if (it == tracks_.end()) {
            Track& t = tracks_[key];
            t.box = b;
            t.velocity = v;
            t.frame = now;
            if (judging) judge(*o, b, v, t);
            continue;
        }
        Track& t = it->second;
        const float cx = (b.minX + b.maxX) * 0.5f, cy = (b.minY + b.maxY) * 0.5f;
        const float px = (t.box.minX + t.box.maxX) * 0.5f + t.velocity.x * dt;
        const float py = (t.box.minY + t.box.maxY) * 0.5f + t.velocity.y * dt;
        const float slack = kJump + 0.05f * (std::fabs(v.x) + std::fabs(v.y) + std::fabs(t.velocity.x) + std::fabs(t.velocity.y));
        const bool launched = t.velocity.x - v.x > kLaunch;
        const bool jumped = std::hypot(cx - px, cy - py) > slack;
        if (judging && (launched || jumped)) judge(*o, b, v, t);
        t.box = b;
        t.velocity = v;
        t.frame = now;
    }
    // Things gone from the scene are forgotten.
    if (tracks_.size() > 2 * carriers_.size() + 64)
        for (auto it = tracks_.begin(); it != tracks_.end();) it = it->second.frame == now ? std::next(it) : tracks_.erase(it);
}

void FairnessCheck::judge(const SceneObject& o, const Box& b, Vec2 v, Track& t) {
    const float closing = kRunSpeed - v.x;
    if (closing <= 0.1f) return;          // it never comes nearer
    if (b.maxX < runner_.minX) return;    // behind the runner
    const float feet = runner_.minY;
    const bool falls = v.y < -0.5f;
    if ((b.minY > feet + kReachUp && !falls) || b.maxY < feet - kReachDown) return; // out of the runner's reach
    const float ahead = b.minX - runner_.maxX;
    const float reach = std::max(0.0f, ahead) / closing;
    const bool inView = overlaps(b, view_);
    const bool beyond = sentFromBeyond(o);
    if (!inView && v.x < -0.5f && !beyond) {
        note(o, "outside view", ahead, 0, t);
        return;
    }
    // In view from now, or from when its way brings it past the view's right edge.
    const float enter = inView || b.minX <= view_.maxX ? 0.0f : (b.minX - view_.maxX) / closing;
    const float warning = reach - enter;
    if (warning < kWarning) note(o, "short warning", ahead, warning, t);
}

void FairnessCheck::note(const SceneObject& o, const char* rule, float ahead, float warning, Track& t) {
    if (t.noted) return;
    t.noted = true;
    const SceneObject* root = &o;
    while (root->parent()) root = root->parent();
    findings_.push_back({rule, root->name, ahead, warning});
    EventLog::record("unfair", {{"rule", std::string(rule)},
                                {"kind", root->name},
                                {"ahead", static_cast<double>(ahead)},
                                {"warning", static_cast<double>(warning)}});
}

} // namespace Quarn
