// The physics module in the frame loop, and the static queries and settings
// of Physics2D (the layer collision matrix and ignored pairs).
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/physics/PhysicsWorld.h"

#include <array>

namespace Quarn::Engine {

namespace {

// The module constructed last. While it is null, the overlap queries answer with empty lists and
// ignoring a pair does nothing; the layer matrix works without it.
PhysicsModule* gModule = nullptr;

/// Bit b of row a: layers a and b collide.
std::array<std::uint32_t, 32>& matrix() {
    // Made on first use, so it is ready however early it is asked for. It belongs to no module and
    // keeps its settings when one is destroyed.
    static std::array<std::uint32_t, 32> m = [] {
        std::array<std::uint32_t, 32> all;
        all.fill(~0u);
        return all;
    }();
    return m;
}

// A layer serves both as a row index and as a shift count, and shifting a 32-bit value by 32 or
// more is undefined.
bool validLayer(int l) { return l >= 0 && l < 32; }

} // namespace

// --- PhysicsModule -----------------------------------------------------------------

PhysicsModule::PhysicsModule() : world_(std::make_unique<PhysicsWorld>()) {
    gModule = this;
    // Drops what was set before this module existed. The world is already built and gModule
    // already set, because the reset refilters through them.
    Physics2D::resetCollisionMatrix();
    const std::string file = Files::assetDir() + "/physics.json";
    if (Files::exists(file)) {
        try {
            // The loader replaces the matrix only once the whole file has been read, so an error
            // leaves the freshly reset one in place.
            Physics2D::loadCollisionMatrix(file);
        } catch (const DataError&) {
            // Every layer collides with every layer then. Not logged here: the game reads the
            // file again before its first scene and stops there with the one message.
        }
    }
}

PhysicsModule::~PhysicsModule() {
    world_.reset(); // unlinks the components that are still there
    // If a newer module has taken over, its pointer must stay.
    if (gModule == this) gModule = nullptr;
}

PhysicsModule* PhysicsModule::current() { return gModule; }

void PhysicsModule::frameBegin() {
    if (Input::getKeyDown(Key::F3)) debugDraw = !debugDraw;
}

void PhysicsModule::physicsStep(float dt) {
    if (!adopted_) {
        // Bodies and colliders woken before this module existed.
        adopted_ = true;
        // Bodies and colliders that registered themselves in the meantime are skipped by addBody()
        // and addCollider(), so adopting a partly registered scene does no harm.
        if (Runtime::exists()) world_->adoptScene(Runtime::instance().activeScene());
    }
    world_->step(dt);
}

void PhysicsModule::beforeDestroy(SceneObject& o) {
    // Their onDestroy() has let go of them already; this catches any that did not.
    for (auto& c : o.components()) {
        // Both remove functions return at once for a component without a record, so running after
        // onDestroy() is harmless. Passing false sends no leave from here.
        if (auto* col = dynamic_cast<Collider*>(c.get())) world_->removeCollider(col, false);
        else if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get())) world_->removeBody(rb);
    }
}

void PhysicsModule::frameEnd() {}

void PhysicsModule::sceneUnloading(Scene&) {
    // This also sets every component's rec_ to null, so components destroyed later do not reach
    // for freed records.
    world_->clear();
    // Nothing is left to adopt, even if no step has run yet: components that wake from now on find
    // this module and register themselves.
    adopted_ = true;
}

std::vector<DebugShape> PhysicsModule::debugShapes() const { return world_->debugShapes(); }

// --- Physics2D ------------------------------------------------------------------------

std::vector<Collider*> Physics2D::overlapCircleAll(Vec2 centre, float radius, LayerMask mask) {
    if (!gModule) return {};
    return gModule->world().overlapCircle(centre, radius, mask);
}

std::vector<std::vector<Collider*>> Physics2D::overlapCirclesAll(const std::vector<Circle>& circles, LayerMask mask) {
    // One empty list per circle, so a caller can index the answer by circle even without a world.
    if (!gModule) return std::vector<std::vector<Collider*>>(circles.size());
    return gModule->world().overlapCircles(circles, mask);
}

void Physics2D::ignoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!gModule || !a || !b || a == b) return;
    PhysicsWorld& w = gModule->world();
    // recordOf() registers a collider that has not woken yet, so a pair can be told to ignore each
    // other before its first step. It gives null for an unregistered collider that is being
    // destroyed.
    ColliderRecord* ra = w.recordOf(a);
    ColliderRecord* rb = w.recordOf(b);
    if (ra && rb) w.setIgnore(*ra, *rb, ignore);
}

bool Physics2D::getIgnoreCollision(const Collider* a, const Collider* b) {
    if (!gModule || !a || !b) return false;
    PhysicsWorld& w = gModule->world();
    // The const is cast away because asking may register the collider.
    ColliderRecord* ra = w.recordOf(const_cast<Collider*>(a));
    ColliderRecord* rb = w.recordOf(const_cast<Collider*>(b));
    return ra && rb && w.ignored(ra->id, rb->id);
}

bool Physics2D::layersCollide(int a, int b) {
    // A layer outside 0-31 counts as colliding with everything, while setLayerCollision() ignores
    // it.
    if (!validLayer(a) || !validLayer(b)) return true;
    return (matrix()[static_cast<std::size_t>(a)] >> b) & 1u;
}

void Physics2D::setLayerCollision(int a, int b, bool collide) {
    if (!validLayer(a) || !validLayer(b)) return;
    auto& m = matrix();
    if (collide) {
        // Both rows are changed together so that the order of the layers never matters: turning
        // off 9 and 8 clears bit 8 of row 9 and bit 9 of row 8.
        m[static_cast<std::size_t>(a)] |= 1u << b;
        m[static_cast<std::size_t>(b)] |= 1u << a;
    } else {
        m[static_cast<std::size_t>(a)] &= ~(1u << b);
        m[static_cast<std::size_t>(b)] &= ~(1u << a);
    }
    // Box2D asks the filter when a pair first meets and keeps the answer, so pairs already in
    // contact must be marked to be asked again.
    if (gModule) gModule->world().refilterAll();
}

void Physics2D::resetCollisionMatrix() {
    matrix().fill(~0u);
    if (gModule) gModule->world().refilterAll();
}

void Physics2D::loadCollisionMatrix(const std::string& file) {
    const Data d = Data::loadJsonFile(file);
    const DataPath root(Files::displayPath(file));
    if (!d.isObject()) detail::expected(root, "an object with \"ignore\"", d);
    // Filled on the side, starting with every pair colliding. An error halfway leaves the current
    // matrix alone, and a good file replaces it whole, including earlier setLayerCollision()
    // calls.
    std::array<std::uint32_t, 32> m;
    m.fill(~0u);
    for (auto& [key, value] : d.members()) {
        // The value under "about" is passed over unread; any other key but "ignore" is an error,
        // so a misspelt key does not go unnoticed.
        if (key == "about") continue;
        if (key != "ignore") root.member(key).fail("unknown key");
        const DataPath p = root.member("ignore");
        if (!value.isArray()) detail::expected(p, "a list of layer pairs", value);
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Data& pair = value[i];
            const DataPath pp = p.index(i);
            if (!pair.isArray() || pair.size() != 2) detail::expected(pp, "a pair of layers [a, b]", pair);
            int l[2];
            for (std::size_t k = 0; k < 2; ++k) {
                // The type is tested before the value is read, and the range before it is narrowed
                // to int and used as a shift count.
                if (!pair[k].isInt() || pair[k].asInt() < 0 || pair[k].asInt() > 31)
                    detail::expected(pp.index(k), "a layer (0-31)", pair[k]);
                l[k] = static_cast<int>(pair[k].asInt());
            }
            m[static_cast<std::size_t>(l[0])] &= ~(1u << l[1]);
            m[static_cast<std::size_t>(l[1])] &= ~(1u << l[0]);
        }
    }
    matrix() = m;
    if (gModule) gModule->world().refilterAll();
}

} // namespace Quarn::Engine
