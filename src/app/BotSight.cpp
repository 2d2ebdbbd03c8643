/*
 * Builds the bot's picture of its surroundings from the live scene. refreshLists() keeps handles
 * to the objects worth looking at, now() turns them and the boss into plain values, and look()
 * puts the result where the accessors read it. In human mode observe() has to run each frame
 * before look(): it stores what now() reports along with flags for what the camera showed, and
 * look() takes the oldest stored frame and moves it forward in time. Otherwise look() calls now()
 * directly and no memory is kept.
 */
#include "app/BotSight.h"

#include "bosses/Boss.h"
#include "combat/Damage.h"
#include "combat/IDamageable.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/gfx/Canvas.h"
#include "platform/physics/Physics.h"
#include "player/PlayerCharacter.h"

#include <algorithm>
#include <cmath>

namespace Quarn::App {

using namespace Engine;

namespace {

/// Whether the component is something that can be hurt, other than the runner (and a boss, whose
/// fight has rules of its own).
bool hurtable(Component* c) {
    return componentCast<IDamageable<float>>(c) && !componentCast<PlayerCharacter>(c) && !componentCast<Boss>(c);
}

// An upright box in world units, used to test a thing against the camera's view.
struct Span {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

/// How `o` looks now; `span` gets the world box a person would see of it.
Seen seenNow(const SceneObject& o, const SceneObject& self, Span& span) {
    Seen s;
    const Vec3 h = o.position();
    s.position = h;
    // Without an enabled collider the box stays this single point, so the thing is in view just
    // when its position is.
    span = {h.x, h.x, h.y, h.y};
    // Its extent from its colliders.
    bool anyX = false;
    const Vec3 sc = o.lossyScale();
    for (auto& owned : o.components()) {
        Collider* c = componentCast<Collider>(owned.get());
        if (!c || !c->isEnabled()) continue;
        // These halves stand in for a collider that is neither a box nor a circle.
        float hx = 0.5f, hy = 0.5f;
        if (auto* b = componentCast<const BoxCollider2D>(c)) {
            hx = b->size.x * 0.5f * std::fabs(sc.x);
            // A size of 2 at scale -1.5 gives a half height of 1.5; without fabs a mirrored object
            // would have its bottom above its top.
            hy = b->size.y * 0.5f * std::fabs(sc.y);
        } else if (auto* cc = componentCast<const CircleCollider2D>(c)) {
            hx = hy = cc->radius * std::fabs(sc.y);
        }
        // The offset keeps the sign of the scale, unlike the size, because mirroring moves the
        // collider to the other side of the object.
        const float cy = h.y + c->offset.y * sc.y;
        // The first collider sets the limits and later ones widen them. Taking the minimum with
        // the initial 0 would stretch a thing standing at height 5 down to 0.
        s.bottom = s.extent ? std::min(s.bottom, cy - hy) : cy - hy;
        s.top = s.extent ? std::max(s.top, cy + hy) : cy + hy;
        s.halfX = std::max(s.halfX, hx);
        s.extent = true;
        const float cx = h.x + c->offset.x * sc.x;
        span.minX = anyX ? std::min(span.minX, cx - hx) : cx - hx;
        span.maxX = anyX ? std::max(span.maxX, cx + hx) : cx + hx;
        anyX = true;
    }
    if (s.extent) {
        span.minY = s.bottom;
        span.maxY = s.top;
    }
    // How it moves: its own body or the body it belongs to.
    if (const Rigidbody2D* rb = o.getComponentInParent<Rigidbody2D>()) {
        s.velocity = rb->velocity();
        s.falls = rb->bodyType == BodyType::Dynamic && rb->gravityScale > 0;
    }
    if (const Damage* d = o.getComponent<Damage>()) {
        s.carrier = true;
        s.damage = d->damage;
        s.spent = d->flag;
        s.sparesRunner = d->immune.refersTo(&self);
    }
    s.shot = o.compareTag("Shot");
    s.healthDrop = o.compareTag("HealthDrop");
    s.powerup = o.compareTag("Powerup");
    s.enemyShot = o.compareTag("EnemyShot");
    return s;
}

bool visible(const Span& s, const Span& view) {
    // Boxes that only touch at an edge count as overlapping.
    return s.minX <= view.maxX && s.maxX >= view.minX && s.minY <= view.maxY && s.maxY >= view.minY;
}

/// `s` carried on by `dt` seconds of its motion: straight on, or for a thing in free fall, on its arc.
void carryOn(Seen& s, float dt) {
    float dx = s.velocity.x * dt, dy = s.velocity.y * dt;
    // A body with almost no vertical speed is taken to be resting on something; pulling it down
    // would sink it through its support. For a moving one, vy 2 over 0.25 s with a gravity of -10
    // gives dy 0.5 - 0.3125 = 0.1875 and a new vy of -0.5. dy is worked out from the old speed, so
    // the speed may change only after that.
    if (s.falls && std::fabs(s.velocity.y) > 0.05f) {
        dy += 0.5f * Physics2D::gravityY * dt * dt;
        s.velocity.y += Physics2D::gravityY * dt;
    }
    s.position.x += dx;
    s.position.y += dy;
    s.bottom += dy;
    s.top += dy;
}

} // namespace

void BotSight::refreshLists() {
    // The full scan runs only when the scene's contents change. State that can change in between,
    // such as being active, is therefore checked in now() and not here.
    if (stamp_ == Scene::contentsStamp()) return;
    stamp_ = Scene::contentsStamp();
    carrierObjects_.clear();
    targetObjects_.clear();
    for (auto& up : SceneManager::activeScene().objects()) {
        SceneObject& o = *up;
        if (o.getComponent<Damage>()) carrierObjects_.emplace_back(&o);
        for (auto& c : o.components())
            if (hurtable(c.get())) {
                targetObjects_.emplace_back(&o);
                // One entry for each object, however many of its components can be hurt.
                break;
            }
    }
}

void BotSight::now(const SceneObject& self, std::vector<Seen>& carriers, std::vector<Seen>& targets, SeenBoss& boss,
                   std::vector<bool>* carrierInView, std::vector<bool>* targetInView, bool* bossInView) {
    refreshLists();
    carriers.clear();
    targets.clear();
    Span view;
    // The three view pointers are passed together or all left null: carrierInView alone decides
    // whether the view is worked out and targetInView is cleared.
    if (carrierInView) {
        const CameraView cam = CameraView::of(SceneManager::activeScene());
        const float halfH = cam.height * 0.5f;
        // A camera height of 10 on a 1280x720 screen gives halves of 5 and about 8.9. The max
        // keeps a screen height of 0 from dividing by zero.
        const float halfW = halfH * static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
        view = {cam.centre.x - halfW, cam.centre.x + halfW, cam.centre.y - halfH, cam.centre.y + halfH};
        carrierInView->clear();
        targetInView->clear();
    }
    // The lists may be older than this frame, so things that are gone, inactive or about to be
    // destroyed are dropped here, as are the runner and its own parts.
    auto usable = [&self](const SceneObject* o) {
        return o && o->activeInHierarchy() && !o->destroyPending() && o != &self && !o->isDescendantOf(&self);
    };
    Span span;
    for (auto& h : carrierObjects_) {
        const SceneObject* o = h.get();
        if (!usable(o)) continue;
        carriers.push_back(seenNow(*o, self, span));
        // The flags run parallel to the list; look() pairs them by index, so each push to one
        // needs a push to the other.
        if (carrierInView) carrierInView->push_back(visible(span, view));
    }
    for (auto& h : targetObjects_) {
        const SceneObject* o = h.get();
        if (!usable(o)) continue;
        targets.push_back(seenNow(*o, self, span));
        if (targetInView) targetInView->push_back(visible(span, view));
    }
    boss = SeenBoss{};
    if (Boss* b = Boss::ins.get()) {
        const SceneObject& bo = b->object();
        boss.there = true;
        boss.position = bo.position();
        boss.activated = b->isActivated();
        boss.health = b->health();
        Span bs{boss.position.x, boss.position.x, boss.position.y, boss.position.y};
        bool anyX = false;
        for (Collider* c : bo.getComponents<Collider>()) {
            const auto* box = componentCast<BoxCollider2D>(c);
            // Only enabled boxes give the boss its extent. With none, boss.box stays false and the
            // view test falls back to the boss's position.
            if (!box || !c->isEnabled()) continue;
            const float cy = boss.position.y + box->offset.y, half = box->size.y * 0.5f;
            boss.bottom = boss.box ? std::min(boss.bottom, cy - half) : cy - half;
            boss.top = boss.box ? std::max(boss.top, cy + half) : cy + half;
            boss.box = true;
            const float cx = boss.position.x + box->offset.x, halfX = box->size.x * 0.5f;
            bs.minX = anyX ? std::min(bs.minX, cx - halfX) : cx - halfX;
            bs.maxX = anyX ? std::max(bs.maxX, cx + halfX) : cx + halfX;
            anyX = true;
        }
        if (boss.box) {
            bs.minY = boss.bottom;
            bs.maxY = boss.top;
        }
        if (bossInView) *bossInView = visible(bs, view);
    } else if (bossInView) {
        *bossInView = false;
    }
}

void BotSight::observe(long long frame, const SceneObject* self) {
    if (!human_) return;
    if (!self) {
        // With no runner there is nobody to look from, and the reaction time starts afresh when
        // one appears.
        memory_.clear();
        return;
    }
    // A new scene (or a new runner): what was seen before is of another world.
    if (!memory_.empty() && (memory_.back().frame != frame - 1 || !runner_.refersTo(self))) memory_.clear();
    runner_.reset(self);
    Snapshot s;
    s.frame = frame;
    s.time = Time::timeAsDouble();
    now(*self, s.carriers, s.targets, s.boss, &s.carrierInView, &s.targetInView, &s.bossInView);
    // With the trimming below, at most 16 snapshots stay, so in a full memory the front one is
    // exactly 15 frames old.
    memory_.push_back(std::move(s));
    while (memory_.size() > static_cast<std::size_t>(kReaction) + 1) memory_.pop_front();
}

void BotSight::look(const SceneObject& self, float ahead) {
    if (!human_) {
        now(self, carriers_, targets_, boss_, nullptr, nullptr, nullptr);
        return;
    }
    // The lists are emptied before the memory is checked, so for the first 15 frames after a clear
    // the bot knows of nothing instead of acting on old entries.
    carriers_.clear();
    targets_.clear();
    boss_ = SeenBoss{};
    // What stood in view a reaction time ago, carried on to the moment the bot acts for.
    if (memory_.size() <= static_cast<std::size_t>(kReaction)) return;
    const Snapshot& then = memory_.front();
    // Snapshot times are game time, so `ahead` is scaled to match: at a time scale of 0.5, 0.1 s
    // ahead adds 0.05.
    const float dt = static_cast<float>(Time::timeAsDouble() - then.time) + ahead * Time::timeScale();
    for (std::size_t i = 0; i < then.carriers.size(); ++i)
        if (then.carrierInView[i]) {
            carriers_.push_back(then.carriers[i]);
            // The copy in the list is moved, not the snapshot, which has to stay as it was seen.
            carryOn(carriers_.back(), dt);
        }
    for (std::size_t i = 0; i < then.targets.size(); ++i)
        if (then.targetInView[i]) {
            targets_.push_back(then.targets[i]);
            carryOn(targets_.back(), dt);
        }
    if (then.boss.there && then.bossInView) boss_ = then.boss; // it moves with the view once it is in it
}

} // namespace Quarn::App
