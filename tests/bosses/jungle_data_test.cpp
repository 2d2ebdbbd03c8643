// The Jungle's boss fight as its data lays it out: one boss per run, attacks
// along the boss run, and the powerup it unlocks agreeing with the catalogue.
#include "bosses/JungleBoss.h"
#include "bosses/LogAttack.h"
#include "bosses/SawAttack.h"
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/Scene.h"
#include "tests/support/TestWorld.h"
#include "weaving/BossThread.h"
#include "weaving/MainThread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Quarn {
namespace {

namespace E = Quarn::Engine;

template <class T> int countIn(const E::Template& t) {
    return static_cast<int>(t.root()->getComponentsInChildren<T>().size());
}

class JungleData : public ::testing::Test {
protected:
    void SetUp() override {
        world.engine.loadSceneNow("Jungle");
        E::SceneObject* ground = world.find("Platform Thread");
        ASSERT_NE(ground, nullptr);
        MainThread* main = ground->getComponent<MainThread>();
        ASSERT_NE(main, nullptr);
        for (auto& sub : main->subthreads) {
            if (auto* b = dynamic_cast<BossThread*>(sub.get())) run = b;
            else others.push_back(sub.get());
        }
        ASSERT_NE(run, nullptr);
    }
    Quarn::Test::TestWorld world;
    BossThread* run = nullptr;
    std::vector<WorldThread*> others;
};

// The boss run hands out its lead-up once and then boss pieces for ever: the boss stands in every
// lead-up (whichever section came before) and in no other piece, so each run meets exactly one.
TEST_F(JungleData, EveryLeadUpHoldsTheBossAndNoOtherPieceDoes) {
    ASSERT_FALSE(run->leadups.empty());
    for (auto& t : run->leadups) {
        SCOPED_TRACE(t.target->name());
        EXPECT_EQ(countIn<JungleBoss>(*t.target), 1);
    }
    for (auto& t : run->prefabs) {
        SCOPED_TRACE(t.target->name());
        EXPECT_EQ(countIn<JungleBoss>(*t.target), 0);
    }
    for (const std::string& name : {std::string("JungleBossArena"), std::string("JungleBossArenaStumps")})
        EXPECT_EQ(countIn<JungleBoss>(*E::Templates::get(name)), 0) << name;
    EXPECT_EQ(run->leadups.size(), others.size()) << "a lead-up for each section that can come before";
}

TEST_F(JungleData, TheBossRunCarriesVolleysOfTwoToFourAndLogs) {
    int saws = 0, logs = 0;
    auto look = [&](const E::Template& t) {
        for (SawAttack* s : t.root()->getComponentsInChildren<SawAttack>()) {
            ++saws;
            EXPECT_GE(s->MinBlades, 2) << t.name();
            EXPECT_LE(s->MaxBlades, 5) << t.name() << ": at most 4 blades";
            EXPECT_LT(s->MinBlades, s->MaxBlades) << t.name();
        }
        logs += static_cast<int>(t.root()->getComponentsInChildren<LogAttack>().size());
    };
    for (auto& t : run->prefabs) look(*t.target);
    EXPECT_GT(saws, 0);
    EXPECT_GT(logs, 0);
    for (auto& t : run->leadups) look(*t.target);
}

// Every catalogue of the game (a PowerupCheck in a scene or template) pairs the Jungle with the
// powerup that the Jungle's boss hands to the unlock scene.
TEST_F(JungleData, TheBossUnlocksWhatTheCatalogueSays) {
    const JungleBoss* boss = E::Templates::get("JungleBoss")->root()->getComponent<JungleBoss>();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->unlockedPowerup, nullptr);
    const std::string unlocked = boss->unlockedPowerup->assetName();
    int catalogues = 0;
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& f : std::filesystem::directory_iterator(E::Files::assetDir() + "/" + folder)) {
            if (f.path().extension() != ".json") continue;
            std::string text, error;
            ASSERT_TRUE(E::Files::readText(f.path().string(), text, error)) << error;
            const E::Data d = E::Data::parseJson(text, f.path().filename().string());
            // Walk every object and its components.
            std::vector<const E::Data*> todo{&d};
            while (!todo.empty()) {
                const E::Data* o = todo.back();
                todo.pop_back();
                if (o->isArray()) {
                    for (std::size_t i = 0; i < o->size(); ++i) todo.push_back(&(*o)[i]);
                    continue;
                }
                if (!o->isObject()) continue;
                const E::Data* type = o->find("type");
                if (type && type->isString() && type->asString() == "PowerupCheck") {
                    ++catalogues;
                    const E::Data* pairs = o->find("AllPowerups");
                    ASSERT_NE(pairs, nullptr) << f.path();
                    bool jungle = false;
                    for (std::size_t i = 0; i < pairs->size(); ++i) {
                        const E::Data& p = (*pairs)[i];
                        if (p.find("levelID") && p.find("levelID")->asString() == "Jungle") {
                            jungle = true;
                            EXPECT_EQ(p.find("powerup")->asString(), unlocked) << f.path();
                        }
                    }
                    EXPECT_TRUE(jungle) << f.path() << ": the catalogue names the Jungle's powerup";
                }
                for (const auto& [key, value] : o->members()) todo.push_back(&value);
            }
        }
    }
    EXPECT_GT(catalogues, 0) << "the game has a catalogue";
}

} // namespace
} // namespace Quarn
