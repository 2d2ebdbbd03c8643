// The physics components: bodies, colliders, the trigger logger, and how
// scene files describe them.
#include "platform/EventLog.h"
#include "platform/physics/PhysicsWorld.h"

namespace Quarn::Engine {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// Null while no physics module exists, so the callers below test the result before they use the
// world.
PhysicsWorld* worldNow() {
    PhysicsModule* m = PhysicsModule::current();
    return m ? &m->world() : nullptr;
}
} // namespace

// --- Rigidbody2D -------------------------------------------------------------------

Rigidbody2D::~Rigidbody2D() {
    // removeBody() sets rec_ to null, and so does a world that is cleared or destroyed. This
    // branch therefore runs only for a body that onDestroy() has not let go of already.
    if (rec_)
        if (PhysicsWorld* w = worldNow()) w->removeBody(this);
}

void Rigidbody2D::awake() {
    // This only makes the record. The Box2D body follows at the next sync, and until then the
    // getters below answer from the record or the scene object.
    if (PhysicsWorld* w = worldNow()) w->addBody(this);
}

void Rigidbody2D::onDestroy() {
    if (rec_)
        if (PhysicsWorld* w = worldNow()) w->removeBody(this);
}

Vec2 Rigidbody2D::velocity() const {
    if (!rec_) return {};
    if (rec_->body) {
        const b2Vec2 v = rec_->body->GetLinearVelocity();
        return {v.x, v.y};
    }
    // Before the first sync a velocity that was set waits in the record, and reads back from
    // there; createBody() hands it to the new body.
    return rec_->hasVelocity ? Vec2{rec_->velocity.x, rec_->velocity.y} : Vec2{};
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (rec_) PhysicsWorld::setVelocity(*rec_, v);
}

float Rigidbody2D::angularVelocity() const {
    if (!rec_) return 0;
    // Box2D counts in radians per second and this interface in degrees: pi from the body reads as
    // 180.
    if (rec_->body) return rec_->body->GetAngularVelocity() * kRadToDeg;
    return rec_->hasAngular ? rec_->angular * kRadToDeg : 0.0f;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (rec_) PhysicsWorld::setAngularVelocity(*rec_, degreesPerSecond * kDegToRad);
}

void Rigidbody2D::addForce(Vec2 force) {
    // Forces add up until the next step, which passes on the sum and zeroes it: (1, 0) and then
    // (2, 0) push once with (3, 0). The step zeroes the sum of a body that is not dynamic, too,
    // without applying it.
    if (rec_) rec_->force += b2Vec2(force.x, force.y);
}

void Rigidbody2D::addTorque(float torque) {
    if (rec_) rec_->torque += torque;
}

void Rigidbody2D::setConstraints(Constraints c) {
    // The field is written first because applyBodySettings() compares the component with the
    // record's copies. Without a record the value simply waits here for createBody().
    constraints = c;
    if (rec_)
        if (PhysicsWorld* w = worldNow()) w->applyBodySettings(*rec_);
}

void Rigidbody2D::setBodyType(BodyType t) {
    bodyType = t;
    if (rec_)
        if (PhysicsWorld* w = worldNow()) w->applyBodySettings(*rec_);
}

void Rigidbody2D::wakeUp() {
    if (rec_ && rec_->body && rec_->body->GetType() != b2_staticBody) rec_->body->SetAwake(true);
}

// A body that has no record or no Box2D body yet counts as awake.
bool Rigidbody2D::isAwake() const { return !rec_ || !rec_->body || rec_->body->IsAwake(); }

Vec2 Rigidbody2D::position() const {
    if (rec_ && rec_->body) {
        const b2Vec2 p = rec_->body->GetPosition();
        return {p.x, p.y};
    }
    return object().position().xy();
}

float Rigidbody2D::rotation() const {
    if (rec_ && rec_->body) return rec_->body->GetAngle() * kRadToDeg;
    return object().rotation();
}

Vec2 Rigidbody2D::interpolatedPosition(float alpha) const {
    if (!rec_ || !rec_->body) return position();
    // With prevPos.x 2 and curPos.x 4, alpha 0.25 gives 2.5.
    const b2Vec2 p = rec_->prevPos + alpha * (rec_->curPos - rec_->prevPos);
    return {p.x, p.y};
}

Vec2 Rigidbody2D::drawOffset(float alpha) const {
    if (!interpolate || !rec_ || !rec_->body || !rec_->enabled || rec_->body->GetType() == b2_staticBody) return {0, 0};
    // The record keeps the transform stamp the world last saw. A different one means that the
    // object was moved since, so the two step positions no longer describe where it is.
    if (object().transformStamp() != rec_->stamp) return {0, 0};
    // Measured from the last step's position, hence alpha - 1: going from x 2 to x 4, alpha 0.25
    // gives -1.5, and 4 - 1.5 is the 2.5 of interpolatedPosition().
    const b2Vec2 d = (alpha - 1.0f) * (rec_->curPos - rec_->prevPos);
    return {d.x, d.y};
}

float Rigidbody2D::interpolatedRotation(float alpha) const {
    if (!rec_ || !rec_->body) return rotation();
    // Box2D does not wrap a body's angle at a full turn, so plain interpolation never takes the
    // long way round.
    return (rec_->prevAngle + alpha * (rec_->curAngle - rec_->prevAngle)) * kRadToDeg;
}

void Rigidbody2D::describe(ClassInfo<Rigidbody2D>& c) {
    c.field("bodyType", &Rigidbody2D::bodyType)
        .field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("constraints", &Rigidbody2D::constraints)
        .field("interpolate", &Rigidbody2D::interpolate)
        .op("wakeUp", &Rigidbody2D::wakeUp);
}

void Constraints::describe(RecordInfo<Constraints>& r) {
    r.field("freezePositionX", &Constraints::freezePositionX)
        .field("freezePositionY", &Constraints::freezePositionY)
        .field("freezeRotation", &Constraints::freezeRotation);
}

// The names must match exactly, case included. Any other value, string or not, is reported at its
// path and leaves v as it was.
void FieldCodec<BodyType>::read(BodyType& v, const Data& d, LoadContext&, const DataPath& p) {
    if (d.isString()) {
        const std::string& s = d.asString();
        if (s == "Dynamic") { v = BodyType::Dynamic; return; }
        if (s == "Kinematic") { v = BodyType::Kinematic; return; }
        if (s == "Static") { v = BodyType::Static; return; }
    }
    detail::expected(p, "\"Dynamic\", \"Kinematic\" or \"Static\"", d);
}

// --- colliders -----------------------------------------------------------------------

Collider::~Collider() {
    // No leave is sent from here: the derived shape is already gone, and a handler must not be
    // given a half-destroyed collider.
    if (rec_)
        if (PhysicsWorld* w = worldNow()) w->removeCollider(this, false);
}

void Collider::awake() {
    if (PhysicsWorld* w = worldNow()) w->addCollider(this);
}

void Collider::onDestroy() {
    // The collider is still whole at this point, so the other sides can be given it with their
    // leave.
    if (rec_)
        if (PhysicsWorld* w = worldNow()) w->removeCollider(this, true);
}

// Looked up afresh on each call, so the answer follows changes in the hierarchy.
Rigidbody2D* Collider::attachedRigidbody() const { return object().getComponentInParent<Rigidbody2D>(); }
// Only the field changes. The next sync compares it with the record and makes or destroys the
// fixtures, so touching ends or starts with the next step.
void Collider::setEnabled(bool on) { enabled = on; }
bool Collider::isEnabled() const { return enabled; }

// The world needs no call here: syncCollider() compares size, offset and radius with its own
// copies and rebuilds the fixtures on a difference. Writing the fields directly works just as
// well.
void BoxCollider2D::setSize(Vec2 s) { size = s; }
void BoxCollider2D::setOffset(Vec2 o) { offset = o; }
void CircleCollider2D::setRadius(float r) { radius = r; }

void BoxCollider2D::describe(ClassInfo<BoxCollider2D>& c) {
    describeBase(c);
    c.field("size", &BoxCollider2D::size);
}
void CircleCollider2D::describe(ClassInfo<CircleCollider2D>& c) {
    describeBase(c);
    c.field("radius", &CircleCollider2D::radius);
}
void PolygonCollider2D::describe(ClassInfo<PolygonCollider2D>& c) {
    describeBase(c);
    c.field("points", &PolygonCollider2D::points);
}
void EdgeCollider2D::describe(ClassInfo<EdgeCollider2D>& c) {
    describeBase(c);
    c.field("points", &EdgeCollider2D::points);
}

// --- TriggerLogger -------------------------------------------------------------------

void TriggerLogger::onTriggerEnter(Collider& other) {
    ++enters;
    // The event holds names only, so objects that share a name cannot be told apart in the log.
    EventLog::record("trigger_enter", {{"object", object().name}, {"other", other.object().name}});
}

void TriggerLogger::onTriggerExit(Collider& other) {
    ++exits;
    EventLog::record("trigger_exit", {{"object", object().name}, {"other", other.object().name}});
}

// The two counters are run-time state and are not offered as scene fields.
void TriggerLogger::describe(ClassInfo<TriggerLogger>&) {}

void registerPhysicsComponents() {
    Registry::add<Rigidbody2D>("Rigidbody2D");
    Registry::add<BoxCollider2D>("BoxCollider2D");
    Registry::add<CircleCollider2D>("CircleCollider2D");
    Registry::add<PolygonCollider2D>("PolygonCollider2D");
    Registry::add<EdgeCollider2D>("EdgeCollider2D");
    Registry::add<TriggerLogger>("TriggerLogger");
}

} // namespace Quarn::Engine
