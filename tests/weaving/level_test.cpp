// The weaving test level through the physics world: a ground chain and a
// cloud chain carried past clean-up volumes, placed ahead, removed behind and
// refilled, pieces end to end.
#include "platform/physics/Physics.h"
#include "tests/support/TestWorld.h"
#include "weaving/MainThread.h"
#include "weaving/Platform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quarn;
namespace E = Quarn::Engine;

namespace {

// Follows one chain: every piece it hands out must stand where the previous one's marker is
// and start no earlier than the previous one's ground ends.
struct ChainWatch {
    MainThread* thread = nullptr;
    E::Handle<E::Component> prev;
    E::Vec3 prevNext;
    float prevEnd = -1e9f;
    int handed = 0;
    std::size_t maxLive = 0;

    void look() {
        maxLive = std::max(maxLive, thread->activeWeaves.size());
        iWeavable* piece = thread->last();
        auto* c = dynamic_cast<E::Component*>(piece);
        if (!c || prev.get() == c) return;
        const E::Vec3 at = piece->go()->position();
        if (handed > 0) {
            EXPECT_NEAR(at.x, prevNext.x, 1e-3f) << thread->object().name << " piece " << handed;
            EXPECT_NEAR(at.y, prevNext.y, 1e-3f) << thread->object().name << " piece " << handed;
            EXPECT_GE(at.x, prevEnd - 1e-3f) << thread->object().name << " piece " << handed << " overlaps";
        }
        prev.reset(c);
        prevNext = piece->NextLocation();
        auto* box = piece->go()->getComponent<E::BoxCollider2D>();
        prevEnd = at.x + (box && !box->isTrigger ? box->offset.x + box->size.x / 2 : 0.0f);
        ++handed;
    }
};

TEST(WeaveLevel, WeavesEndlesslyWithBoundedCounts) {
    Quarn::Test::TestWorld w;
    w.engine.loadSceneNow("WeaveTest");
    ChainWatch ground, clouds;
    ground.thread = w.component<MainThread>("Platform Thread");
    clouds.thread = w.component<MainThread>("Cloud Thread");
    ASSERT_NE(ground.thread, nullptr);
    ASSERT_NE(clouds.thread, nullptr);
    std::size_t maxObjects = 0;
    const int frames = 60 * 60 * 5; // five minutes
    for (int f = 0; f < frames; ++f) {
        w.frame();
        ground.look();
        clouds.look();
        maxObjects = std::max(maxObjects, w.engine.activeScene().objectCount());
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(ground.maxLive, static_cast<std::size_t>(ground.thread->weavecount));
    EXPECT_EQ(clouds.maxLive, static_cast<std::size_t>(clouds.thread->weavecount));
    EXPECT_TRUE(ground.thread->check());
    EXPECT_TRUE(clouds.thread->check());
    // 1500 units of run: every piece is at most 20 long, so well over a hundred were handed out
    // and all but the last few removed again.
    EXPECT_GT(ground.handed, 100);
    EXPECT_GT(clouds.handed, 100);
    EXPECT_NEAR(w.find("Runner")->position().x, 1500.0f, 1.0f);
    EXPECT_LT(maxObjects, 150u) << "live objects stay bounded";
    // Nothing passed is left behind the destroyer.
    const float behind = w.find("Destroyer")->position().x;
    for (auto& o : w.engine.activeScene().objects())
        if (o->getComponent<Platform>()) {
            EXPECT_GT(o->position().x + 20.0f, behind) << o->name;
        }
}

TEST(WeaveLevel, SpawnwallReachingAPlatformFillsItOnce) {
    Quarn::Test::TestWorld w;
    w.loadScene(R"({"objects": [
        {"name": "LM", "active": false, "components": [{"type": "LevelManager", "Difficulty": 1.0}]},
        {"template": "WeaveLong", "name": "Plat", "position": [5, 0, 0]},
        {"name": "Wall", "tag": "Spawnwall", "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
            {"type": "ConstantMover", "velocity": [5, 0, 0]},
            {"type": "BoxCollider2D", "isTrigger": true, "size": [0.5, 6]}]}
    ]})");
    auto crates = [&] {
        std::vector<E::SceneObject*> out;
        for (auto& o : w.engine.activeScene().objects())
            if (o->name == "WeaveCrate") out.push_back(o.get());
        return out;
    };
    w.frames(30);
    EXPECT_TRUE(crates().empty()) << "not reached yet";
    w.frames(60);
    auto got = crates();
    ASSERT_EQ(got.size(), 3u) << "all three slots at difficulty 1";
    E::SceneObject* plat = w.find("Plat");
    for (auto* c : got) {
        EXPECT_EQ(c->parent(), nullptr);
        bool atMarker = false;
        for (const char* m : {"Slot0", "Slot1", "Slot2"})
            atMarker = atMarker || (c->position() == plat->findChild(m)->position());
        EXPECT_TRUE(atMarker) << c->position().x;
    }
    w.frames(240); // the wall passes through and beyond: one entry, one spawn
    EXPECT_EQ(crates().size(), 3u);
}

} // namespace
