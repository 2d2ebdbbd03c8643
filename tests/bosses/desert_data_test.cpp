// The Desert as its data lays it out: the sections and the one reached only
// through a piece's wish, a lead-up for every section before the boss run,
// one boss per run with its three missile heights, attacks along the boss
// run, the enemies the level registers, and the powerup its boss unlocks
// agreeing with the catalogue.
#include "bosses/DesertBoss.h"
#include "bosses/ScorpionMissle.h"
#include "bosses/ScorpionPlasmaBall.h"
#include "combat/BaseEnemy.h"
#include "powerups/PowerupCheck.h"
#include "run/LevelManager.h"
#include "platform/Scene.h"
#include "tests/support/TestWorld.h"
#include "weaving/BossThread.h"
#include "weaving/MainThread.h"
#include "weaving/MinMaxThread.h"
#include "weaving/Multiplatform.h"
#include "weaving/RandomMinThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace Quarn {
namespace {

namespace E = Quarn::Engine;

template <class T> int countIn(const E::Template& t) {
    return static_cast<int>(t.root()->getComponentsInChildren<T>().size());
}

class DesertData : public ::testing::Test {
protected:
    void SetUp() override {
        world.engine.loadSceneNow("Desert");
        E::SceneObject* ground = world.find("Platform Thread");
        ASSERT_NE(ground, nullptr);
        main = ground->getComponent<MainThread>();
        ASSERT_NE(main, nullptr);
        for (auto& sub : main->subthreads) {
            if (auto* b = dynamic_cast<BossThread*>(sub.get())) run = b;
            else others.push_back(sub.get());
        }
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(dynamic_cast<BossThread*>(main->subthreads.back().get()), run) << "the boss run comes last";
    }
    /// The pieces a section hands out.
    static std::vector<const E::Template*> piecesOf(const WorldThread* t) {
        std::vector<const E::Template*> out;
        if (auto* m = dynamic_cast<const MinMaxThread*>(t)) {
            out.push_back(m->startingprefab.target);
            for (auto& p : m->middleprefabs) out.push_back(p.target);
            out.push_back(m->endingprefab.target);
        } else if (auto* r = dynamic_cast<const RandomMinThread*>(t)) {
            for (auto& p : r->prefabs) out.push_back(p.target);
        }
        return out;
    }
    /// What a piece may spawn in its slots.
    static std::vector<const E::Template*> spawnsOf(const E::Template& piece) {
        std::vector<const E::Template*> out;
        const E::SceneObject* root = piece.root();
        if (const auto* p = root->getComponent<Platform>())
            for (auto& t : p->spawnPrefabs) out.push_back(t.target);
        if (const auto* m = root->getComponent<Multiplatform>())
            for (auto& t : m->spawnPrefabs2) out.push_back(t.target);
        return out;
    }
    Quarn::Test::TestWorld world;
    MainThread* main = nullptr;
    BossThread* run = nullptr;
    std::vector<WorldThread*> others;
};

TEST_F(DesertData, SeveralSectionsOfEachKindAndOneReachedOnlyThroughAWish) {
    int minmax = 0, randommin = 0;
    const int wishOnly = static_cast<int>(main->subthreads.size()) - 2;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (static_cast<int>(i) == wishOnly) continue;
        minmax += dynamic_cast<MinMaxThread*>(others[i]) ? 1 : 0;
        randommin += dynamic_cast<RandomMinThread*>(others[i]) ? 1 : 0;
    }
    EXPECT_GE(minmax, 2);
    EXPECT_GE(randommin, 2);
    // Some piece that ends a section asks for the wish-only section, and every wish names a section.
    bool asked = false;
    for (WorldThread* t : others)
        for (const E::Template* p : piecesOf(t)) {
            ASSERT_NE(p, nullptr);
            const int wish = p->root()->getComponent<Platform>()->nextState;
            EXPECT_GE(wish, -1) << p->name();
            EXPECT_LT(wish, wishOnly + 1) << p->name() << ": a wish names an ordinary section or the wish-only one";
            asked = asked || wish == wishOnly;
        }
    EXPECT_TRUE(asked) << "a piece leads into section " << wishOnly;
}

// The boss run hands out its lead-up once and then boss pieces for ever: the boss stands in every
// lead-up (whichever section came before) and in no other piece, so each run meets exactly one.
TEST_F(DesertData, EveryLeadUpHoldsTheBossAndNoOtherPieceDoes) {
    EXPECT_EQ(run->leadups.size(), others.size()) << "a lead-up for each section that can come before";
    for (auto& t : run->leadups) EXPECT_EQ(countIn<DesertBoss>(*t.target), 1) << t.target->name();
    for (auto& t : run->prefabs) EXPECT_EQ(countIn<DesertBoss>(*t.target), 0) << t.target->name();
    for (WorldThread* s : others)
        for (const E::Template* p : piecesOf(s)) EXPECT_EQ(countIn<DesertBoss>(*p), 0) << p->name();
}

TEST_F(DesertData, TheBossRunCarriesVolleysOfOneToThreeAndPlasmaShots) {
    int volleys = 0, plasma = 0;
    for (auto& t : run->prefabs) {
        for (const ScorpionMissle* s : t.target->root()->getComponentsInChildren<ScorpionMissle>()) {
            ++volleys;
            EXPECT_GE(s->MinMissles, 1) << t.target->name();
            EXPECT_LE(s->MaxMissles, 4) << t.target->name() << ": at most 3 missiles";
            EXPECT_LT(s->MinMissles, s->MaxMissles) << t.target->name();
        }
        plasma += countIn<ScorpionPlasmaBall>(*t.target);
    }
    EXPECT_GT(volleys, 0);
    EXPECT_GT(plasma, 0);
}

// Three heights: one to jump, one to slide under (or jump), and one that only a runner in the air meets.
TEST_F(DesertData, TheBossLaunchesAtThreeHeights) {
    const DesertBoss* boss = E::Templates::get("Desert/Boss")->root()->getComponent<DesertBoss>();
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->Misslespawns.size(), 3u);
    std::vector<float> heights;
    for (auto& s : boss->Misslespawns) heights.push_back(s->position().y);
    std::sort(heights.begin(), heights.end());
    EXPECT_LT(heights[0], 0.8f) << "below a sliding runner's head";
    EXPECT_GT(heights[1], 1.1f);
    EXPECT_LT(heights[1], 1.5f) << "above a sliding runner, at a standing one's chest";
    EXPECT_GT(heights[2], 3.2f) << "over a standing runner, into a jumping one";
}

TEST_F(DesertData, TheLevelRegistersEveryEnemyItSpawnsAndTheKindsOfItsOwn) {
    const LevelManager* lm = world.component<LevelManager>("Level");
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->LevelID, "Desert");
    const std::set<std::string> registered(lm->enemies.begin(), lm->enemies.end());
    for (const char* kind : {"Forklift", "Bulldozer", "Antlion", "Flamethrower"}) EXPECT_EQ(registered.count(kind), 1u) << kind;
    EXPECT_EQ(registered.size(), lm->enemies.size()) << "each identifier once";
    std::set<std::string> spawned;
    for (WorldThread* t : others)
        for (const E::Template* p : piecesOf(t))
            for (const E::Template* s : spawnsOf(*p))
                for (const BaseEnemy* e : s->root()->getComponentsInChildren<BaseEnemy>()) spawned.insert(e->achievementIdentifier);
    EXPECT_EQ(spawned, registered) << "every kind spawned is registered, and every kind registered is met";
    int jungle = 0;
    for (const char* kind : {"RoboJack", "Soldier Bot", "Drone", "Canon", "Heavy"}) jungle += static_cast<int>(registered.count(kind));
    EXPECT_LE(jungle, 2) << "at most two of the Jungle's kinds";
}

TEST_F(DesertData, TheBossUnlocksWhatTheCatalogueSays) {
    const DesertBoss* boss = E::Templates::get("Desert/Boss")->root()->getComponent<DesertBoss>();
    ASSERT_NE(boss->unlockedPowerup, nullptr);
    const PowerupCheck* check = E::Templates::get("PowerupCatalogue")->root()->getComponent<PowerupCheck>();
    ASSERT_NE(check, nullptr);
    int desert = 0;
    for (const auto& pair : check->AllPowerups)
        if (pair.levelID == "Desert") {
            ++desert;
            EXPECT_EQ(pair.powerup, boss->unlockedPowerup);
        }
    EXPECT_EQ(desert, 1);
}

} // namespace
} // namespace Quarn
