// The clean-up volumes: what each removes, and that a chain refills after a removal.
#include "combat/IDamageable.h"
#include "tests/weaving/WeaveSupport.h"
#include "weaving/BottomDestroyer.h"
#include "weaving/CloudDestroyer.h"
#include "weaving/DestroyerScript.h"

#include <gtest/gtest.h>

using namespace Quarn;
using namespace Quarn::WeaveTest;

namespace {

// Records each hit instead of acting on it, so a test can check the amount and the source. It is a
// component, so it can sit on the object whose collider enters the volume.
class Receiver : public E::Component, public IDamageable<float> {
public:
    std::vector<std::pair<float, std::string>> hits;
    void ApplyDamage(float damage, const std::string& source) override { hits.emplace_back(damage, source); }
};

class Volumes : public ::testing::Test {
protected:
    void SetUp() override {
        w.load(mainThreadScene("Platform Thread", 3, 3) + R"(,
            {"name": "Destroyer", "components": [{"type": "DestroyerScript"}]},
            {"name": "CloudVolume", "components": [{"type": "CloudDestroyer"}]},
            {"name": "Bottom", "components": [{"type": "BottomDestroyer", "damage": 35}]})");
        main = w.component<MainThread>("Platform Thread");
        destroyer = w.component<DestroyerScript>("Destroyer");
        clouds = w.component<CloudDestroyer>("CloudVolume");
        bottom = w.component<BottomDestroyer>("Bottom");
        // Gives the chain time to start and fill up to the three pieces that the tests count on.
        w.frames(4);
    }
    // Reuses a collider the object already has, so repeated calls for one object do not add more.
    E::Collider* collider(E::SceneObject* o) {
        if (auto* c = o->getComponent<E::Collider>()) return c;
        return o->addComponent<E::BoxCollider2D>();
    }
    E::SceneObject* make(const std::string& name, const std::string& tag = "Untagged", E::SceneObject* parent = nullptr) {
        E::SceneObject* o = w.engine.activeScene().createObject(name, parent);
        o->setTag(tag);
        collider(o);
        return o;
    }

    WeaveWorld w;
    MainThread* main = nullptr;
    DestroyerScript* destroyer = nullptr;
    CloudDestroyer* clouds = nullptr;
    BottomDestroyer* bottom = nullptr;
};

// The trigger takes the piece out of the chain at once (3 to 2), but the object dies only in the
// next frame, in which the chain also refills to 3. The handle is needed because p[0] dangles by
// then.
TEST_F(Volumes, PieceEnteringTheDestroyerLeavesItsChainAndIsRefilled) {
    auto p = WeaveWorld::pieces(*main);
    ASSERT_EQ(p.size(), 3u);
    E::Handle<E::SceneObject> first(p[0]);
    destroyer->onTriggerEnter(*collider(p[0]));
    EXPECT_EQ(main->activeWeaves.size(), 2u);
    EXPECT_FALSE(main->check());
    w.frame();
    EXPECT_FALSE(first.alive());
    EXPECT_EQ(main->activeWeaves.size(), 3u);
}

TEST_F(Volumes, CloudPiecesAreLeftToTheCloudVolume) {
    E::SceneObject* cloud = WeaveWorld::pieces(*main)[1];
    // Only the tag changes, so it alone makes the general volume pass over a piece it would
    // otherwise remove.
    cloud->setTag("Cloud");
    destroyer->onTriggerEnter(*collider(cloud));
    EXPECT_FALSE(cloud->destroyPending());
    EXPECT_EQ(main->activeWeaves.size(), 3u);
    clouds->onTriggerEnter(*collider(cloud));
    EXPECT_TRUE(cloud->destroyPending());
    EXPECT_EQ(main->activeWeaves.size(), 2u);
}

// Neither object is a woven piece. The child shows that the "Cloud" tag by itself is not enough
// for removal.
TEST_F(Volumes, CloudVolumeIgnoresWhatIsNotAPiece) {
    E::SceneObject* enemy = make("Enemy");
    E::SceneObject* child = make("Part", "Cloud", enemy);
    clouds->onTriggerEnter(*collider(enemy));
    clouds->onTriggerEnter(*collider(child));
    EXPECT_FALSE(enemy->destroyPending());
    EXPECT_FALSE(child->destroyPending());
}

// What the general volume removes, for a collider on `leaf` under zero to two parents.
struct DestroyCase {
    const char* leafTag;
    int depth;         // 0: the leaf is a root; 1: under a root; 2: under a middle object under a root
    int survivors;     // how many of root, middle, leaf stay (counting from the top)
};
// Volumes is already a test fixture, so only the parameter interface is added.
class DestroyerRules : public Volumes, public ::testing::WithParamInterface<DestroyCase> {};

// The leaf's parent is destroyed along with the leaf, but nothing higher: at depth 2 the root
// survives. An "EnemyShot" or "Weavable" leaf goes alone and its parent stays, while a "Cloud"
// leaf removes nothing.
TEST_P(DestroyerRules, RemovesOneLevelUpUnlessExempt) {
    const auto& c = GetParam();
    std::vector<E::SceneObject*> chain;
    // Built from the top down, so index 0 is the root and the survivors are the first entries.
    for (int i = 0; i < c.depth; ++i) chain.push_back(make("Level" + std::to_string(i), "Untagged", chain.empty() ? nullptr : chain.back()));
    chain.push_back(make("Leaf", c.leafTag, chain.empty() ? nullptr : chain.back()));
    destroyer->onTriggerEnter(*collider(chain.back()));
    // Destruction waits for the frame, so the pointers are still valid here. After the frame only
    // the handles may be asked.
    std::vector<E::Handle<E::SceneObject>> handles(chain.begin(), chain.end());
    w.frame();
    int alive = 0;
    for (auto& h : handles) alive += h.alive();
    EXPECT_EQ(alive, c.survivors);
    for (int i = 0; i < c.survivors; ++i) EXPECT_TRUE(handles[static_cast<std::size_t>(i)].alive()) << "from the top, " << i;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DestroyerRules,
                         ::testing::Values(DestroyCase{"Untagged", 0, 0}, DestroyCase{"Untagged", 1, 0},
                                           DestroyCase{"Untagged", 2, 1}, DestroyCase{"Player", 1, 0},
                                           DestroyCase{"EnemyShot", 1, 1}, DestroyCase{"Weavable", 1, 1},
                                           DestroyCase{"EnemyShot", 0, 0}, DestroyCase{"Cloud", 1, 2}));

// This piece was made outside any chain, so it has no thread to leave and the main chain keeps its
// three pieces.
TEST_F(Volumes, PieceWithoutAThreadIsJustDestroyed) {
    E::SceneObject* loose = E::instantiate(*E::Templates::get("WeaveTestPiece"));
    destroyer->onTriggerEnter(*collider(loose));
    EXPECT_TRUE(loose->destroyPending());
    EXPECT_EQ(main->activeWeaves.size(), 3u);
}

// A receiver on the collider's own object takes 35 damage and stays. The crate has none and is
// destroyed. The limb's parent has one, but the search does not go upward, so the limb is
// destroyed and the enemy gets no second hit.
TEST_F(Volumes, BottomDamagesWhatCanTakeItAndDestroysTheRest) {
    E::SceneObject* enemy = make("Enemy");
    auto* r = enemy->addComponent<Receiver>();
    E::SceneObject* crate = make("Crate");
    E::SceneObject* limb = make("Limb", "Untagged", enemy); // no receiver on the collider's own object
    bottom->onTriggerEnter(*collider(enemy));
    bottom->onTriggerEnter(*collider(crate));
    ASSERT_EQ(r->hits.size(), 1u);
    EXPECT_EQ(r->hits[0], std::make_pair(35.0f, std::string("Bottom Destroyer")));
    EXPECT_FALSE(enemy->destroyPending());
    EXPECT_TRUE(crate->destroyPending());
    bottom->onTriggerEnter(*collider(limb));
    EXPECT_TRUE(limb->destroyPending());
    EXPECT_FALSE(enemy->destroyPending());
}

} // namespace
