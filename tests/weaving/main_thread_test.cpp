// The weaver and the main thread: placement, the choice of sub-threads (wish,
// random, boss switch), refills.
#include "platform/Log.h"
#include "tests/weaving/WeaveSupport.h"
#include "weaving/Platform.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Quarn;
using namespace Quarn::WeaveTest;

namespace {

// Runs a main thread in small scenes built by mainThreadScene and checks which pieces it places,
// where, and from which sub-thread. ScriptThread renames its clones after its own object, so the
// names of the live pieces spell out the sequence of choices. A chain below its weavecount gains
// one piece per frame, which lets frame counts stand for piece counts throughout. Tests change the
// difficulty or remove pieces between frames, and the next frame shows the reaction.
MainThread* mainThread(WeaveWorld& w) { return w.find("Platform Thread") ? w.component<MainThread>("Platform Thread") : nullptr; }

/// Which sub-thread supplied each live piece, in hand-out order ("t0", "t1", ...).
std::vector<std::string> suppliers(const MainThread& m) {
    // Handles whose object is gone are skipped by pieces(), so an index here matches the hand-out
    // order only while no piece has been destroyed or removed.
    std::vector<std::string> out;
    for (auto* o : WeaveWorld::pieces(m)) out.push_back(o->name);
    return out;
}

ScriptThread* sub(WeaveWorld& w, int i) { return w.component<ScriptThread>("t" + std::to_string(i)); }

// How many pieces a chain keeps alive is read at load: outside 0 to 256, or not a 32-bit
// integer at all, the scene is refused with its file and place.
TEST(MainThread, WeavecountOutsideItsRangeIsADataError) {
    struct Case {
        const char* value;
        const char* says;
    };
    // The first three values fit an int and fail the range check, the others fail earlier as
    // numbers. 256 is the largest accepted value, so 257 pins the upper edge.
    for (const Case& c : {Case{"2147483647", "2147483647 is outside 0 to 256"}, Case{"-1", "-1 is outside 0 to 256"},
                          Case{"257", "257 is outside 0 to 256"},
                          Case{"18446744073709551615", "integer out of range"}, Case{"4294967296", "integer out of range"},
                          Case{"1e400", "number out of range"}, Case{"2.5", "expected an integer"}}) {
        SCOPED_TRACE(c.value);
        WeaveWorld w;
        std::string scene = mainThreadScene("Platform Thread", 3, 7);
        // The 15 characters are the whole of "weavecount": 7, quotes included. The value is
        // spliced in as text because mainThreadScene takes an int and could not carry 2.5 or
        // 1e400.
        scene.replace(scene.find("\"weavecount\": 7"), 15, std::string("\"weavecount\": ") + c.value);
        try {
            w.load(scene);
            ADD_FAILURE() << "loaded";
        } catch (const Engine::DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Test.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
            // The place is objects[4] because load puts the level manager at 0 and the three
            // sub-threads follow at 1 to 3, ahead of the main thread. For 1e400 only the file name
            // and the reason are checked.
            if (std::string(c.value) != "1e400") {
                EXPECT_NE(what.find("objects[4].components[0].weavecount"), std::string::npos) << what;
            }
        }
    }
    for (int ok : {0, 256}) {
        WeaveWorld w;
        EXPECT_NO_THROW(w.load(mainThreadScene("Platform Thread", 3, ok))) << ok;
    }
}

TEST(MainThread, WeavecountZeroNeverPlacesAPiece) {
    WeaveWorld w;
    w.load(mainThreadScene("Platform Thread", 3, 0));
    // Counted after loading but before the first frame, so a clone that was made and never listed
    // in activeWeaves would still show up.
    const auto before = w.engine.activeScene().objectCount();
    w.frames(20);
    EXPECT_TRUE(mainThread(w)->activeWeaves.empty());
    EXPECT_EQ(w.engine.activeScene().objectCount(), before);
}

TEST(MainThread, FirstPieceIsOrdinaryAndStandsAtTheSceneLastLocation) {
    std::set<std::string> firsts;
    // The first choice is random, so many seeds are needed, each in a fresh world. With five
    // sub-threads the choice falls below 5 - 2 = 3, and comparing whole sets proves both that t0,
    // t1 and t2 all occur and that t3 and t4 do not.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        WeaveWorld w(seed);
        w.load(mainThreadScene("Platform Thread", 5, 4, R"("lastLocation": [-7.5, 2, 0])"));
        w.frame();
        MainThread* m = mainThread(w);
        auto p = WeaveWorld::pieces(*m);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0]->position(), E::Vec3(-7.5f, 2, 0));
        // Without an activeIndex in the scene, lastindex is still -1 after the first piece; a
        // scene that gives one leaves it at 0, as BossSwitch checks.
        EXPECT_EQ(m->lastindex, -1);
        firsts.insert(p[0]->name);
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"t0", "t1", "t2"}));
}

TEST(MainThread, ChainAdvancesByNextLocationWhereverClonesAppear) {
    WeaveWorld w; // the test template stands at (300, 40)
    w.load(mainThreadScene("Platform Thread", 3, 5, R"("lastLocation": [-5, 1, 0])"));
    MainThread* m = mainThread(w);
    for (int f = 1; f <= 5; ++f) {
        w.frame();
        EXPECT_EQ(m->activeWeaves.size(), static_cast<std::size_t>(f)) << "one piece per frame";
    }
    // These frames run past the weavecount of 5 and must add nothing.
    w.frames(3);
    auto p = WeaveWorld::pieces(*m);
    ASSERT_EQ(p.size(), 5u);
    // TestPiece steps 10 along x by default, so the pieces stand at -5, 5, 15, 25 and 35, and
    // lastLocation already holds 45, where a sixth would go.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(p[static_cast<std::size_t>(k)]->position(), E::Vec3(-5.0f + 10.0f * k, 1, 0));
    EXPECT_EQ(m->lastLocation, E::Vec3(45, 1, 0));
}

// Random choices never give the last two sub-threads (an empty range gives 0).
struct RandomCase {
    int subthreads;
    std::set<std::string> allowed;
};
class RandomChoice : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomChoice, OnlyBelowLengthMinusTwo) {
    const auto& c = GetParam();
    WeaveWorld w;
    // As many live pieces as a scene may ask for (weavecount is at most 256).
    w.load(mainThreadScene("Platform Thread", c.subthreads, 256));
    w.frames(256);
    std::map<std::string, int> seen;
    for (auto& s : suppliers(*mainThread(w))) ++seen[s];
    std::set<std::string> keys;
    for (auto& [k, n] : seen) keys.insert(k);
    EXPECT_EQ(keys, c.allowed);
    for (auto& [k, n] : seen) {
        const double share = static_cast<double>(n) / 256.0;
        // With three allowed sub-threads each share must lie within 0.07 of 1/3, which is 68 to
        // 103 of the 256 pieces. The world's seed is fixed, so the counts repeat from run to run.
        EXPECT_NEAR(share, 1.0 / static_cast<double>(c.allowed.size()), 0.07) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RandomChoice,
                         ::testing::Values(RandomCase{1, {"t0"}}, RandomCase{2, {"t0"}}, RandomCase{3, {"t0"}},
                                           RandomCase{4, {"t0", "t1"}}, RandomCase{5, {"t0", "t1", "t2"}}));

TEST(MainThread, SecondToLastIsReachedOnlyThroughAWish) {
    WeaveWorld w;
    // Runs are one piece long by default, so every t1 piece is the last of its run and carries the
    // wish for 3.
    w.load(mainThreadScene("Platform Thread", 5, 256, "", {"", R"("finalWish": 3)"}));
    w.frames(256);
    auto s = suppliers(*mainThread(w));
    int wished = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_NE(s[i], "t4");
        if (s[i] == "t3") {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(s[i - 1], "t1") << "piece " << i;
            ++wished;
        }
        // A t1 in the very last place has no successor to check.
        if (s[i] == "t1" && i + 1 < s.size()) {
            EXPECT_EQ(s[i + 1], "t3") << "piece " << i;
        }
    }
    // A third of the random choices give t1 and each brings a t3 after it, so about a quarter of
    // the pieces, some 64, are wished for. The bound only guards against the loops above passing
    // on too few cases.
    EXPECT_GT(wished, 30);
}

// Not endless: the switch interrupts the running section; the boss run gets the previous index.
struct SwitchCase {
    const char* thread;
    int startIndex;
};
class BossSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(BossSwitch, InterruptsMidRunAndPassesThePreviousIndex) {
    const auto& c = GetParam();
    WeaveWorld w;
    // Index 3 is the last sub-thread, which random choice cannot reach, so any t3 piece comes from
    // the boss switch. Its runLength of 0 keeps the run from ending.
    w.load(mainThreadScene(c.thread, 4, 50, R"("activeIndex": )" + std::to_string(c.startIndex),
                           {R"("runLength": 5)", R"("runLength": 5)", R"("runLength": 5)", R"("runLength": 0)"}));
    MainThread* m = w.component<MainThread>(c.thread);
    w.frames(2);
    EXPECT_EQ(m->lastindex, 0) << "a scene's starting index leaves lastindex at 0";
    // Two of the five pieces are out at this point, so the switch has to cut the run short. The
    // ten frames that follow bring the total to 12.
    w.setDifficulty(1.0f);
    w.frames(10);
    auto s = suppliers(*m);
    ASSERT_EQ(s.size(), 12u);
    const std::string start = "t" + std::to_string(c.startIndex);
    EXPECT_EQ(s[0], start);
    EXPECT_EQ(s[1], start);
    for (std::size_t i = 2; i < s.size(); ++i) EXPECT_EQ(s[i], "t3") << "piece " << i;
    EXPECT_EQ(sub(w, c.startIndex)->resets, 0) << "the interrupted section is not reset";
    // reset() would set this back to 0, so 2 shows both where the run stopped and that it was left
    // as it was.
    EXPECT_EQ(sub(w, c.startIndex)->given, 2);
    const auto& states = sub(w, 3)->states;
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0], c.startIndex);
    const bool platformThread = std::string(c.thread) == "Platform Thread";
    EXPECT_EQ(m->bossActive, platformThread);
    // Only "Platform Thread" stays put; any other thread chooses again before each piece and
    // so hands its own last index to the boss run from the second piece on.
    for (std::size_t i = 1; i < states.size(); ++i) EXPECT_EQ(states[i], platformThread ? c.startIndex : 3);
}

// Starting at 1 matters: lastindex is 0 at first, so a start at 0 could not tell the previous
// index from that value.
INSTANTIATE_TEST_SUITE_P(Threads, BossSwitch,
                         ::testing::Values(SwitchCase{"Platform Thread", 0}, SwitchCase{"Platform Thread", 1},
                                           SwitchCase{"Sky Thread", 1}));

TEST(MainThread, PieceWishWinsOverTheBossSwitchOnce) {
    WeaveWorld w;
    // The t0 piece wishes for 2 while the difficulty already calls for the boss run, so t2 comes
    // first. The t2 pieces carry no wish, so the switch then wins after one of t2's three pieces.
    w.load(mainThreadScene("Platform Thread", 4, 50, R"("activeIndex": 0)",
                           {R"("runLength": 5, "everyWish": 2)", "", R"("runLength": 3)", R"("runLength": 0)"}));
    MainThread* m = mainThread(w);
    w.frame();
    w.setDifficulty(1.5f);
    w.frames(6);
    auto s = suppliers(*m);
    EXPECT_EQ(s, (std::vector<std::string>{"t0", "t2", "t3", "t3", "t3", "t3", "t3"}));
    EXPECT_TRUE(m->bossActive);
}

TEST(MainThread, EndlessRunFinishesItsSectionBeforeTheBossRun) {
    WeaveWorld w;
    // Must follow the construction of the world, whose constructor starts a normal run.
    RunData::NewRun(true);
    w.load(mainThreadScene("Platform Thread", 4, 50, R"("activeIndex": 0)",
                           {R"("runLength": 4)", "", "", R"("runLength": 0)"}));
    MainThread* m = mainThread(w);
    w.frame();
    w.setDifficulty(1.0f);
    EXPECT_FALSE(m->bossActive);
    // Three frames finish the t0 run of four, and the other four go to t3.
    w.frames(7);
    EXPECT_EQ(suppliers(*m), (std::vector<std::string>{"t0", "t0", "t0", "t0", "t3", "t3", "t3", "t3"}));
    EXPECT_EQ(sub(w, 0)->resets, 1);
    EXPECT_EQ(sub(w, 3)->states[0], 0);
    EXPECT_TRUE(m->bossActive);
}

TEST(MainThread, OneRefillPerRemoval) {
    WeaveWorld w;
    w.load(mainThreadScene("Platform Thread", 3, 3));
    MainThread* m = mainThread(w);
    w.frames(5);
    ASSERT_TRUE(m->check());
    auto p = WeaveWorld::pieces(*m);
    const auto objects = w.engine.activeScene().objectCount();

    E::SceneObject stranger("Stranger");
    m->remove(&stranger); // not one of its pieces: nothing happens
    m->remove(nullptr);
    EXPECT_TRUE(m->check());

    // Removing takes the piece off the thread's list and destroying takes it out of the scene.
    // Both are needed for a refill that leaves the object count unchanged.
    m->remove(p[1]);
    E::destroy(p[1]);
    EXPECT_FALSE(m->check());
    EXPECT_EQ(m->activeWeaves.size(), 2u);
    w.frame();
    EXPECT_TRUE(m->check());
    EXPECT_EQ(w.engine.activeScene().objectCount(), objects) << "exactly one new piece";
    w.frames(5);
    EXPECT_EQ(w.engine.activeScene().objectCount(), objects);
    auto q = WeaveWorld::pieces(*m);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0], p[0]);
    EXPECT_EQ(q[1], p[2]);
    // The first three pieces stood at 0, 10 and 20. The new one goes to the end at 30, not into
    // the gap at 10.
    EXPECT_EQ(q[2]->position(), E::Vec3(30, 0, 0)) << "the refill continues the chain";
}

TEST(MainThread, PieceDestroyedOtherwiseStaysCounted) {
    WeaveWorld w;
    w.load(mainThreadScene("Platform Thread", 3, 2));
    MainThread* m = mainThread(w);
    w.frames(3);
    E::destroy(WeaveWorld::pieces(*m)[0]);
    w.frames(3);
    // The list keeps the dead handle, so the chain counts as full and no refill comes, while
    // pieces() finds only the one still alive.
    EXPECT_EQ(m->activeWeaves.size(), 2u);
    EXPECT_EQ(WeaveWorld::pieces(*m).size(), 1u);
}

TEST(MainThread, PlatformWishingTwoAtTheEndOfItsRunLeadsToSubThreadTwo) {
    WeaveWorld w;
    w.defineTemplate("WeaveWishPlatform", R"({"name": "Wish", "id": "root",
        "components": [{"type": "Platform", "nextState": 2, "nextPlatformPosition": "@root/Next"}],
        "children": [{"name": "Next", "position": [12, 0, 0]}]})");
    // The piece is a Platform, not a TestPiece, so ScriptThread leaves its wish alone and the 2
    // comes from the template's nextState. The Next child at x = 12 sets where the following piece
    // stands.
    w.load(mainThreadScene("Platform Thread", 4, 10, R"("activeIndex": 0)",
                           {R"("piece": "WeaveWishPlatform", "runLength": 1)", "", R"("runLength": 2)"}));
    w.frames(3);
    auto p = WeaveWorld::pieces(*mainThread(w));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0]->name, "t0");
    EXPECT_NE(p[0]->getComponent<Platform>(), nullptr);
    EXPECT_EQ(p[1]->name, "t2");
    EXPECT_EQ(p[2]->name, "t2");
    EXPECT_EQ(p[1]->position(), E::Vec3(12, 0, 0));
}

TEST(MainThread, WishOfALastPieceThatIsGoneStillCounts) {
    WeaveWorld w;
    w.load(mainThreadScene("Platform Thread", 4, 2, R"("activeIndex": 0)", {R"("runLength": 2, "finalWish": 2)"}));
    MainThread* m = mainThread(w);
    w.frames(2);
    auto p = WeaveWorld::pieces(*m);
    ASSERT_EQ(p.size(), 2u);
    E::destroy(p[1]); // the last piece goes without its thread knowing
    w.frame();
    m->remove(p[0]);
    E::destroy(p[0]);
    w.frame(); // the refill chooses the next sub-thread by the gone piece's wish
    auto s = WeaveWorld::pieces(*m);
    // The destroyed piece's handle still fills one of the two places, so removing p[0] makes room
    // for a single refill. Random choice among four sub-threads gives only t0 or t1, so t2 can
    // only come from the wish.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]->name, "t2");
}

TEST(MainThread, BrokenDataNeitherHangsNorCrashes) {
    WeaveWorld w;
    // Capturing starts before the load so that messages from loading and from the frames are both
    // seen.
    E::LogCapture log;
    // A scene index out of range, and sub-threads that have no template to clone.
    w.load(mainThreadScene("Platform Thread", 3, 5, R"("activeIndex": 7)",
                           {R"("piece": null)", R"("piece": null)", R"("piece": null)"}));
    w.frames(5);
    EXPECT_TRUE(mainThread(w)->activeWeaves.empty());
    bool outOfRange = false, noPiece = false;
    for (auto& l : log.lines()) {
        outOfRange = outOfRange || l.find("out of range") != std::string::npos;
        noPiece = noPiece || l.find("no sub-thread gives a piece") != std::string::npos;
    }
    EXPECT_TRUE(outOfRange);
    EXPECT_TRUE(noPiece);
}

TEST(MainThread, StartIndexOutOfRangeRecoversByChoosing) {
    WeaveWorld w;
    w.load(mainThreadScene("Platform Thread", 5, 3, R"("activeIndex": 9)"));
    w.frames(3);
    // Three pieces after three frames means the bad index did not cost even one frame.
    EXPECT_EQ(mainThread(w)->activeWeaves.size(), 3u);
}

} // namespace
