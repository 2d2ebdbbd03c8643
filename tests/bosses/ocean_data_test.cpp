// The Ocean as its data lays it out: the sections of its course, one boss per
// run with attacks along the boss run, ground where both of the missiles'
// heights are a threat, room for the respawn above every join, missiles kept
// apart from their boss, and the powerup it unlocks agreeing with the catalogue.
#include "bosses/MissleAttack.h"
#include "bosses/OceanBoss.h"
#include "bosses/OceanBossMissles.h"
#include "combat/Damage.h"
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/Scene.h"
#include "platform/physics/Physics.h"
#include "powerups/PowerupCheck.h"
#include "tests/support/TestWorld.h"
#include "weaving/BossThread.h"
#include "weaving/MainThread.h"
#include "weaving/MinMaxThread.h"
#include "weaving/Platform.h"
#include "weaving/RandomMinThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace Quarn {
namespace {

namespace E = Quarn::Engine;

template <class T> int countIn(const E::Template& t) { return static_cast<int>(t.root()->getComponentsInChildren<T>().size()); }

class OceanData : public ::testing::Test {
protected:
    void SetUp() override {
        world.engine.loadSceneNow("Ocean");
        E::SceneObject* ground = world.find("Platform Thread");
        ASSERT_NE(ground, nullptr);
        main = ground->getComponent<MainThread>();
        ASSERT_NE(main, nullptr);
        ASSERT_FALSE(main->subthreads.empty());
        run = dynamic_cast<BossThread*>(main->subthreads.back().get());
        ASSERT_NE(run, nullptr) << "the boss run is the last sub-thread";
    }
    /// Every template a sub-thread of the ground chain can hand out, the boss run's included.
    std::vector<const E::Template*> pieces() const {
        std::vector<const E::Template*> out;
        auto add = [&](const E::TemplateRef& t) {
            if (t.target && std::find(out.begin(), out.end(), t.target) == out.end()) out.push_back(t.target);
        };
        for (auto& sub : main->subthreads) {
            if (auto* m = dynamic_cast<MinMaxThread*>(sub.get())) {
                add(m->startingprefab);
                add(m->endingprefab);
                for (auto& t : m->middleprefabs) add(t);
            } else if (auto* r = dynamic_cast<RandomMinThread*>(sub.get())) {
                for (auto& t : r->prefabs) add(t);
            } else if (auto* b = dynamic_cast<BossThread*>(sub.get())) {
                for (auto& t : b->leadups) add(t);
                for (auto& t : b->prefabs) add(t);
            }
        }
        return out;
    }
    Quarn::Test::TestWorld world;
    MainThread* main = nullptr;
    BossThread* run = nullptr;
};

// Sections of both kinds, and one that only a piece's wish leads to: the main thread draws the
// sections before the one ahead of the boss run and never that one itself.
TEST_F(OceanData, TheCourseHasSectionsOfEachKindAndOneReachedOnlyThroughAWish) {
    const int n = static_cast<int>(main->subthreads.size());
    ASSERT_GE(n, 4);
    bool minmax = false, randommin = false;
    for (int i = 0; i < n - 1; ++i) {
        minmax = minmax || dynamic_cast<MinMaxThread*>(main->subthreads[static_cast<std::size_t>(i)].get());
        randommin = randommin || dynamic_cast<RandomMinThread*>(main->subthreads[static_cast<std::size_t>(i)].get());
    }
    EXPECT_TRUE(minmax);
    EXPECT_TRUE(randommin);
    std::set<int> wishes;
    for (const E::Template* t : pieces())
        if (const Platform* p = t->root()->getComponent<Platform>(); p && p->nextState >= 0) wishes.insert(p->nextState);
    EXPECT_TRUE(wishes.count(n - 2)) << "a piece leads to the section only a wish reaches";
    EXPECT_FALSE(wishes.count(n - 1)) << "no piece asks for the boss run";
}

TEST_F(OceanData, EveryLeadUpHoldsTheBossAndTheReefFlatsCarryItsAttacks) {
    ASSERT_EQ(run->leadups.size(), main->subthreads.size() - 1) << "a lead-up for each section that can come before";
    for (auto& t : run->leadups) {
        SCOPED_TRACE(t.target->name());
        EXPECT_EQ(countIn<OceanBoss>(*t.target), 1);
    }
    int attacks = 0;
    for (auto& t : run->prefabs) {
        SCOPED_TRACE(t.target->name());
        EXPECT_EQ(countIn<OceanBoss>(*t.target), 0);
        EXPECT_GE(countIn<MissleAttack>(*t.target), 1) << "every reef flat starts an attack";
        attacks += countIn<MissleAttack>(*t.target);
    }
    EXPECT_GT(attacks, 0);
    for (const E::Template* t : pieces()) {
        const bool leadup = std::any_of(run->leadups.begin(), run->leadups.end(), [t](const E::TemplateRef& l) { return l.target == t; });
        if (!leadup) {
            EXPECT_EQ(countIn<OceanBoss>(*t), 0) << t->name();
        }
    }
}

// A respawn puts the runner at the join point of the piece it last stood on; one on a lead-up puts
// it at the lead-up's end. The range indicators move ahead of it from there, and a boss they had
// already passed would never get its contacts (never come into view: the run would not end). So
// the boss stands beyond the farthest indicator's reach from the lead-up's end.
TEST_F(OceanData, TheBossStandsBeyondTheIndicatorsReachFromTheLeadUpsEnd) {
    const float player = world.find("Player")->position().x;
    float reach = 0;
    for (E::SceneObject* c : world.find("Main Camera")->children())
        if (c->compareTag("RangeIndicator")) reach = std::max(reach, c->position().x - player);
    ASSERT_GT(reach, 10.0f);
    for (auto& l : run->leadups) {
        SCOPED_TRACE(l.target->name());
        const E::SceneObject* root = l.target->root();
        const OceanBoss* boss = root->getComponentInChildren<OceanBoss>();
        ASSERT_NE(boss, nullptr);
        const auto* box = boss->object().getComponent<E::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        const float left = boss->object().localPosition().x + box->offset.x - box->size.x / 2;
        const float end = root->getComponent<Platform>()->nextPlatformPosition->localPosition().x;
        EXPECT_GT(left - end, reach);
    }
}

// On the boss run's ground both of the missiles' heights (world y -0.25 and 0.25) meet a standing
// runner; the low one meets a sliding runner too, so it must be jumped, and the high one passes
// over a slide.
TEST_F(OceanData, OnTheBossRunsGroundBothMissileHeightsAreAThreat) {
    // The flats lie where the lead-ups leave the next piece; their ground is the root's collider top.
    std::set<float> grounds;
    for (auto& l : run->leadups) {
        const Platform* p = l.target->root()->getComponent<Platform>();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->nextPlatformPosition.alive());
        for (auto& flat : run->prefabs) {
            const auto* box = flat.target->root()->getComponent<E::BoxCollider2D>();
            ASSERT_NE(box, nullptr) << flat.target->name();
            grounds.insert(p->nextPlatformPosition->localPosition().y + box->offset.y + box->size.y / 2);
        }
    }
    ASSERT_EQ(grounds.size(), 1u) << "one height of ground for the whole fight";
    const float feet = *grounds.begin();
    const OceanBoss* boss = E::Templates::get("Ocean/Boss")->root()->getComponent<OceanBoss>();
    ASSERT_NE(boss, nullptr);
    const E::SceneObject* missile = boss->Missles.target->root();
    const auto* circle = missile->getComponent<E::CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    const float r = circle->radius;
    // The runner as the shipped player is built: standing 1.5 high, sliding half of that.
    constexpr float standing = 1.5f, sliding = 0.75f;
    for (float y : {-0.25f, 0.25f}) {
        SCOPED_TRACE(y);
        EXPECT_LT(y - r, feet + standing);
        EXPECT_GT(y + r, feet);
    }
    EXPECT_LT(-0.25f - r, feet + sliding) << "the low one meets a slide";
    EXPECT_GT(0.25f - r, feet + sliding) << "the high one passes over a slide";
}

TEST_F(OceanData, TheMissileHurtsOnceAndFliesOnALayerThatTheBossIgnores) {
    const E::SceneObject* bossRoot = E::Templates::get("Ocean/Boss")->root();
    const OceanBoss* boss = bossRoot->getComponent<OceanBoss>();
    const E::SceneObject* missile = boss->Missles.target->root();
    ASSERT_NE(missile->getComponent<OceanBossMissles>(), nullptr);
    EXPECT_GT(missile->getComponent<OceanBossMissles>()->speed, 0);
    const Damage* d = missile->getComponent<Damage>();
    ASSERT_NE(d, nullptr);
    EXPECT_GT(d->damage, 0);
    EXPECT_FALSE(missile->compareTag("EnemyShot")) << "enemy shots are taken away by the shot catcher ahead of the runner";
    E::Physics2D::loadCollisionMatrix(E::Files::assetDir() + "/physics.json");
    EXPECT_FALSE(E::Physics2D::layersCollide(missile->layer(), bossRoot->layer()));
    EXPECT_TRUE(E::Physics2D::layersCollide(missile->layer(), 0)) << "the runner's layer";
    E::Physics2D::setLayerCollision(missile->layer(), bossRoot->layer(), true);
}

// The respawn puts the runner 3 units above the point where the next piece joins: every piece
// begins with ground at its root, with nothing solid in the 3.5 units above its first unit.
TEST_F(OceanData, EveryPieceLeavesRoomForTheRespawnAboveItsStart) {
    const auto all = pieces();
    ASSERT_GT(all.size(), 20u);
    for (const E::Template* t : all) {
        SCOPED_TRACE(t->name());
        E::SceneObject* o = E::instantiate(*t, {1000, 50, 0});
        world.frame();
        bool ground = false;
        for (E::Collider* c : E::Physics2D::overlapCircleAll({1000.5f, 50 - 0.2f}, 0.15f, E::LayerMask{0xffffffffu}))
            ground = ground || (!c->isTrigger && (&c->object() == o || c->object().isDescendantOf(o)));
        EXPECT_TRUE(ground) << "ground at the start";
        for (float y = 0.6f; y <= 3.5f; y += 0.4f)
            for (E::Collider* c : E::Physics2D::overlapCircleAll({1000.5f, 50 + y}, 0.3f, E::LayerMask{0xffffffffu}))
                if (!c->isTrigger && (&c->object() == o || c->object().isDescendantOf(o)))
                    ADD_FAILURE() << c->object().name << " stands " << y << " above the start";
        E::destroy(o);
        world.frame();
    }
}

TEST_F(OceanData, TheBossUnlocksWhatTheCatalogueSays) {
    const OceanBoss* boss = E::Templates::get("Ocean/Boss")->root()->getComponent<OceanBoss>();
    ASSERT_NE(boss->unlockedPowerup, nullptr);
    const PowerupCheck* check = E::Templates::get("PowerupCatalogue")->root()->getComponent<PowerupCheck>();
    ASSERT_NE(check, nullptr);
    int ocean = 0;
    for (const auto& pair : check->AllPowerups)
        if (pair.levelID == "Ocean") {
            ++ocean;
            ASSERT_NE(pair.powerup, nullptr);
            EXPECT_EQ(pair.powerup->assetName(), boss->unlockedPowerup->assetName());
        }
    EXPECT_EQ(ocean, 1);
}

} // namespace
} // namespace Quarn
