// Platforms and background pieces: markers, spawning by difficulty, the
// "Spawnwall" trigger and the second slot group.
#include "platform/Log.h"
#include "tests/weaving/WeaveSupport.h"
#include "weaving/BackgroundElement.h"
#include "weaving/Multiplatform.h"
#include "weaving/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

using namespace Quarn;
using namespace Quarn::WeaveTest;

namespace {

// One row of the table: a difficulty and a slot count go in, and the number of slots to fill must
// come out.
struct CountCase {
    float difficulty;
    std::size_t slots;
    int expected;
};
class SpawnCount : public ::testing::TestWithParam<CountCase> {};

// The count is difficulty times slots, rounded up and held between 0 and the slot count. For
// example, 0.3 * 4 = 1.2 gives 2, 2.5 * 4 = 10 is cut to 4, and a negative or NaN difficulty gives
// 0.
TEST_P(SpawnCount, CeilingOfTheShareIn32BitFloat) {
    const auto& c = GetParam();
    EXPECT_EQ(Platform::spawnCount(c.difficulty, c.slots), c.expected) << "d = " << c.difficulty << ", slots " << c.slots;
}

// The rows around 0.75 pin the rounding: 0.75 * 4 is exactly 3 and stays 3, while 0.7501 * 4 =
// 3.0004 already gives 4. With 0.1f and ten slots, a double product is about 1.000000015 and would
// round up to 2, whereas the float product is exactly 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SpawnCount,
    ::testing::Values(CountCase{-1.0f, 4, 0}, CountCase{0.0f, 4, 0}, CountCase{0.1f, 4, 1}, CountCase{0.25f, 4, 1},
                      CountCase{0.3f, 4, 2}, CountCase{0.6f, 4, 3}, CountCase{0.75f, 4, 3}, CountCase{0.7501f, 4, 4},
                      CountCase{1.0f, 4, 4}, CountCase{2.5f, 4, 4}, CountCase{0.5f, 3, 2}, CountCase{0.5f, 2, 1},
                      CountCase{0.5f, 5, 3}, CountCase{0.9f, 0, 0},
                      // float products that are whole numbers where double ones are not
                      CountCase{0.1f, 10, 1}, CountCase{0.3f, 10, 3},
                      CountCase{std::numeric_limits<float>::quiet_NaN(), 4, 0}));

/// A platform "Plat" at (100, 0) with slots S0.. at markers M0.. (marker i at (100 + i, 2 + i)),
/// and optionally a second group T0.. at markers N0.. (at (100 + i, -5)).
std::string platformScene(const char* type, int slots, int slots2 = 0) {
    // "Next" comes first and has no comma before it, so each marker added below can start with
    // one. Its local x of 10 puts it at world x 110.
    std::string prefabs, locations, prefabs2, locations2, children = R"({"name": "Next", "position": [10, 0, 0]})";
    for (int i = 0; i < slots; ++i) {
        std::string n = std::to_string(i);
        // The comma goes before each entry except the first, so zero slots leave a valid empty
        // list.
        prefabs += (i ? ", " : "") + std::string("\"WeaveSlot_S") + n + "\"";
        locations += (i ? ", " : "") + std::string("\"@p/M") + n + "\"";
        // Positions are local to the platform: M1 gets (1, 3, 0), which is (101, 3, 0) in the
        // world. markerOf repeats this sum, so change both together.
        children += R"(, {"name": "M)" + n + R"(", "position": [)" + n + ", " + std::to_string(2 + i) + ", 0]}";
    }
    for (int i = 0; i < slots2; ++i) {
        std::string n = std::to_string(i);
        prefabs2 += (i ? ", " : "") + std::string("\"WeaveSlot_T") + n + "\"";
        locations2 += (i ? ", " : "") + std::string("\"@p/N") + n + "\"";
        children += R"(, {"name": "N)" + n + R"(", "position": [)" + n + ", -5, 0]}";
    }
    std::string comp = R"({"type": ")" + std::string(type) + R"(", "spawnPrefabs": [)" + prefabs +
                       R"(], "spawnLocations": [)" + locations + R"(], "nextPlatformPosition": "@p/Next")";
    // Only a Multiplatform gets the second pair of lists. With another type, the N markers would
    // still be created but no list would name them.
    if (std::string(type) == "Multiplatform")
        comp += R"(, "spawnPrefabs2": [)" + prefabs2 + R"(], "spawnLocations2": [)" + locations2 + "]";
    comp += "}";
    // The result is one object without enclosing brackets, so load can append further objects
    // after a comma.
    return R"({"name": "Plat", "id": "p", "position": [100, 0, 0], "components": [)" + comp + R"(], "children": [)" +
           children + "]}";
}

class PlatformSpawn : public ::testing::Test {
protected:
    // The templates exist before a scene names them. Six per group is the upper limit for the slot
    // counts a test passes to load, and the two-character clone names are what harvest looks for.
    void SetUp() override {
        for (const char* g : {"S", "T"})
            for (int i = 0; i < 6; ++i) {
                std::string n = g + std::to_string(i);
                w.defineTemplate("WeaveSlot_" + n, R"({"name": ")" + n + R"("})");
            }
    }
    // Builds the platform and two other objects that differ by tag, then gives those colliders.
    // Tests pass the colliders straight to onTriggerEnter, so no physics contact is needed.
    void load(const char* type, int slots, int slots2, float difficulty) {
        w.load(platformScene(type, slots, slots2) + R"(, {"name": "Wall", "tag": "Spawnwall"},
                                                      {"name": "Runner", "tag": "Player"})",
               difficulty);
        // The lookup is by the base type, so it also finds a Multiplatform.
        plat = w.component<Platform>("Plat");
        wall = w.find("Wall")->addComponent<E::BoxCollider2D>();
        player = w.find("Runner")->addComponent<E::BoxCollider2D>();
    }
    /// The objects spawned since the last call (names starting with S or T), then destroyed.
    std::vector<std::pair<std::string, E::Vec3>> harvest() {
        std::vector<std::pair<std::string, E::Vec3>> out;
        for (auto& o : w.engine.activeScene().objects()) {
            // The name test keeps out the platform, its M and N markers and the other scene
            // objects. Objects already marked for destruction are skipped so that they are not
            // counted twice.
            if (o->destroyPending() || o->name.size() != 2 || (o->name[0] != 'S' && o->name[0] != 'T')) continue;
            EXPECT_EQ(o->parent(), nullptr) << "spawned clones stand free";
            out.emplace_back(o->name, o->position());
            // Destruction is only marked here, so the loop can go on. The frame after it removes
            // the clones, and the next harvest starts from none.
            E::destroy(o.get());
        }
        w.frame();
        return out;
    }
    // Works out the expected world position from the clone's name: S2 gives (102, 4, 0) and T3
    // gives (103, -5, 0). It reads one digit, so indices must stay below 10.
    static E::Vec3 markerOf(const std::string& name) {
        const int i = name[1] - '0';
        return name[0] == 'S' ? E::Vec3(100.0f + i, 2.0f + i, 0) : E::Vec3(100.0f + i, -5, 0);
    }

    WeaveWorld w;
    Platform* plat = nullptr;
    E::Collider* wall = nullptr;
    E::Collider* player = nullptr;
};

// 0.5 * 3 = 1.5 rounds up to 2, so one slot stays empty in each round.
TEST_F(PlatformSpawn, HalfOfThreeSlotsSpawnsTwoAtTheirOwnMarkers) {
    load("Platform", 3, 0, 0.5f);
    std::map<std::string, int> used;
    const int rounds = 900;
    for (int r = 0; r < rounds; ++r) {
        plat->onTriggerEnter(*wall);
        auto got = harvest();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NE(got[0].first, got[1].first) << "never two at one marker";
        for (auto& [name, pos] : got) {
            EXPECT_EQ(pos, markerOf(name)) << name;
            ++used[name];
        }
    }
    // Two of three slots are filled each round, so each should appear in about 600 of 900 rounds.
    // The tolerance of 0.05 allows 45 rounds either way.
    for (auto& n : {"S0", "S1", "S2"}) EXPECT_NEAR(used[n] / double(rounds), 2.0 / 3.0, 0.05) << n;
    EXPECT_EQ(plat->spawnPrefabs.size(), 3u) << "the platform's own lists stay untouched";
    EXPECT_EQ(plat->spawnLocations.size(), 3u);
}

TEST_F(PlatformSpawn, HighDifficultyUsesEverySlotOnce) {
    load("Platform", 4, 0, 2.5f);
    plat->onTriggerEnter(*wall);
    auto got = harvest();
    std::set<std::string> names;
    for (auto& g : got) names.insert(g.first);
    // Four clones with four different names together prove that each slot was used exactly once.
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(names, (std::set<std::string>{"S0", "S1", "S2", "S3"}));
}

// The tag of the entering collider decides. Two entries without a harvest between them give 4 + 4
// clones, so the platform keeps no "already spawned" state.
TEST_F(PlatformSpawn, OnlyTheSpawnwallActivatesAndEachEntrySpawnsAgain) {
    load("Platform", 4, 0, 1.0f);
    plat->onTriggerEnter(*player);
    EXPECT_TRUE(harvest().empty());
    plat->onTriggerEnter(*wall);
    plat->onTriggerEnter(*wall);
    EXPECT_EQ(harvest().size(), 8u);
}

TEST_F(PlatformSpawn, DifficultyZeroOrNoLevelManagerSpawnsNothing) {
    load("Platform", 4, 0, 0.0f);
    plat->onTriggerEnter(*wall);
    EXPECT_TRUE(harvest().empty());
    E::destroy(w.engine.activeScene().find("LM", true));
    // The frame completes the removal of LM before the next entry.
    w.frame();
    plat->onTriggerEnter(*wall);
    EXPECT_TRUE(harvest().empty());
}

// The groups round up separately: 0.5 * 2 = 1 and 0.5 * 5 = 2.5, which gives 3. A pooled 0.5 * 7 =
// 3.5 would also make 4 in total, so the test checks each group and not just the sum.
TEST_F(PlatformSpawn, MultiplatformCountsEachGroupOnItsOwn) {
    load("Multiplatform", 2, 5, 0.5f);
    for (int r = 0; r < 50; ++r) {
        plat->onTriggerEnter(*wall);
        int first = 0, second = 0;
        for (auto& [name, pos] : harvest()) {
            (name[0] == 'S' ? first : second) += 1;
            EXPECT_EQ(pos, markerOf(name));
        }
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 3);
    }
}

TEST_F(PlatformSpawn, UnequalListsUseTheCommonSlotsAndSayWhy) {
    E::LogCapture log;
    load("Platform", 3, 0, 1.0f);
    // Leaves three prefabs but two locations. The count then works on the two common slots, and
    // the mismatch must be logged.
    plat->spawnLocations.pop_back();
    plat->onTriggerEnter(*wall);
    EXPECT_EQ(harvest().size(), 2u);
    EXPECT_FALSE(log.lines().empty());
}

TEST(Pieces, MarkersGiveNextLocationAndRespawnPoint) {
    WeaveWorld w;
    w.load(R"({"name": "Plat", "id": "p", "position": [4, 1, 0], "components": [
                  {"type": "Platform", "nextPlatformPosition": "@p/Next", "nextState": 3}],
               "children": [{"name": "Next", "position": [12, 0.5, 0]}]},
              {"name": "Cloud", "id": "c", "position": [0, 9, 0], "components": [
                  {"type": "BackgroundElement", "nextlocation": "@c/Next"}],
               "children": [{"name": "Next", "position": [30, 0, 0]}]})");
    auto* p = w.component<Platform>("Plat");
    auto* b = w.component<BackgroundElement>("Cloud");
    // Marker positions are returned in world space: (4, 1, 0) + (12, 0.5, 0) = (16, 1.5, 0).
    EXPECT_EQ(p->NextLocation(), E::Vec3(16, 1.5f, 0));
    EXPECT_EQ(p->NextState(), 3);
    EXPECT_EQ(p->go(), w.find("Plat"));
    RespawnPoint* rp = p;
    EXPECT_EQ(rp->respawnMarker(), w.find("Plat")->findChild("Next"));
    EXPECT_EQ(b->NextLocation(), E::Vec3(30, 9, 0));
    // The cloud sets no nextState in the scene, so this is the default.
    EXPECT_EQ(b->NextState(), -1);
    EXPECT_EQ(b->Manager(), nullptr);
    auto* m = w.engine.activeScene().createObject("M")->addComponent<MainThread>();
    b->setManager(m);
    p->setManager(m);
    EXPECT_EQ(b->Manager(), m);
    EXPECT_EQ(p->Manager(), m);
    // Removes the main thread while both pieces still refer to it. From the next frame on, m
    // dangles and must not be used.
    E::destroy(&m->object());
    w.frame();
    EXPECT_EQ(p->Manager(), nullptr) << "a gone main thread is none";
}

TEST(Pieces, MissingMarkerGivesZeroAndALogLine) {
    WeaveWorld w;
    E::LogCapture log;
    w.load(R"({"name": "Plat", "components": [{"type": "Platform"}]})");
    EXPECT_EQ(w.component<Platform>("Plat")->NextLocation(), E::Vec3());
    EXPECT_EQ(w.component<Platform>("Plat")->respawnMarker(), nullptr);
    // One line covers the load and both calls above, so only one of these steps may report the
    // missing marker.
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
