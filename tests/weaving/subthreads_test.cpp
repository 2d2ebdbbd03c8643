// Section shapes of the three sub-thread kinds, as tables over many seeded draws.
#include "platform/Log.h"
#include "tests/weaving/WeaveSupport.h"
#include "weaving/BossThread.h"
#include "weaving/MinMaxThread.h"
#include "weaving/RandomMinThread.h"

#include <gtest/gtest.h>

#include <map>

using namespace Quarn;
using namespace Quarn::WeaveTest;

namespace {

/// Templates named after their letter ("WeaveLetter_A" clones to an object named "A").
void defineLetters(WeaveWorld& w, const std::string& letters) {
    // Each letter becomes its own template, so a section can be read back as a string with one
    // character per piece.
    for (char ch : letters) {
        std::string n(1, ch);
        w.defineTemplate("WeaveLetter_" + n, R"({"name": ")" + n + R"(", "components": [{"type": "TestPiece"}]})");
    }
}
// Turns "AB" into a JSON list of two template names, and "" into []. The order matters, because
// the threads treat the last template differently from the others.
std::string letterList(const std::string& letters) {
    std::string s = "[";
    for (std::size_t i = 0; i < letters.size(); ++i) s += (i ? ", \"WeaveLetter_" : "\"WeaveLetter_") + std::string(1, letters[i]) + "\"";
    return s + "]";
}

/// Asks a thread for pieces until it gives none (at most `limit`), as a string of letters;
/// the clones are destroyed afterwards.
template <class T> std::string section(WeaveWorld& w, T* t, int state = 0, int limit = 1000) {
    std::string out;
    std::vector<E::SceneObject*> made;
    // The limit is needed for threads that never return null, such as a boss run.
    for (int i = 0; i < limit; ++i) {
        iWeavable* p = t->getNext(state);
        if (!p) break;
        out += p->go()->name;
        made.push_back(p->go());
    }
    // The clones are destroyed only after the last draw, so the thread works with living pieces
    // throughout. The frame then clears them before the next section.
    for (auto* o : made) E::destroy(o);
    w.frame();
    return out;
}

class SubThreads : public ::testing::Test {
protected:
    // Every letter the component names must also be in `letters`. Templates are defined before the
    // scene loads, and the frame runs the starts, after which tests may read drawn values such as
    // count.
    void load(const std::string& component, const std::string& letters) {
        defineLetters(w, letters);
        w.load(R"({"name": "Sub", "components": [)" + component + "]}");
        w.frame(); // starts
    }
    /// A MinMaxThread running S, then the middle letters, then E.
    MinMaxThread* loadMinMax(const std::string& middle, int min, int max) {
        load(R"({"type": "MinMaxThread", "startingprefab": "WeaveLetter_S", "endingprefab": "WeaveLetter_E",
                 "middleprefabs": )" + letterList(middle) + R"(, "min": )" + std::to_string(min) +
                 R"(, "max": )" + std::to_string(max) + "}",
             "S" + middle + "E");
        return w.component<MinMaxThread>("Sub");
    }
    WeaveWorld w;
};

// A count of 3 gives S, then two pieces that cannot be the last template, then free draws until Z,
// then E. The shortest possible section has five letters, such as SABZE.
TEST_F(SubThreads, MinMaxSectionShape) {
    auto* t = loadMinMax("ABZ", 3, 4);
    std::map<char, int> restricted;
    int open = 0;
    const int sections = 1500;
    for (int k = 0; k < sections; ++k) {
        EXPECT_EQ(t->count, 3);
        std::string s = section(w, t);
        ASSERT_GE(s.size(), 5u) << s;
        EXPECT_EQ(s.front(), 'S');
        EXPECT_EQ(s.back(), 'E');
        // Positions 1 and 2 are the restricted draws, counted to show that Z never appears there
        // and A and B share them evenly.
        ++restricted[s[1]], ++restricted[s[2]];
        // then A/B/Z until the first Z, which is the last middle piece
        std::string tail = s.substr(3, s.size() - 4);
        // The tail drops S, the two restricted pieces and E, so "SABBZE" leaves "BZ". Its first Z
        // must be its last letter.
        EXPECT_EQ(tail.find('Z'), tail.size() - 1) << s;
        EXPECT_EQ(s.find('Z'), s.size() - 2) << s;
        open += static_cast<int>(tail.size());
        EXPECT_EQ(t->getNext(0), nullptr) << "stays over until reset";
        t->reset();
    }
    EXPECT_EQ(restricted['Z'], 0);
    EXPECT_NEAR(restricted['A'] / (2.0 * sections), 0.5, 0.03);
    // Each free draw closes with chance 1/3, so the open part has a mean length of 3.
    EXPECT_NEAR(open / static_cast<double>(sections), 3.0, 0.2) << "the open part averages the template count";
}

// The restricted part has max(count - 1, 0) pieces, so counts 0 and 1 both leave none. The first
// free draw is then Z one time in three, which gives "SZE".
TEST_F(SubThreads, MinMaxCountOfZeroOrOneOpensAtOnce) {
    auto* t = loadMinMax("ABZ", 0, 2);
    int closedAtOnce = 0;
    const int sections = 1500;
    std::map<int, int> counts;
    for (int k = 0; k < sections; ++k) {
        ++counts[t->count];
        std::string s = section(w, t);
        if (s == "SZE") ++closedAtOnce;
        t->reset();
    }
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_NEAR(counts[0] / static_cast<double>(sections), 0.5, 0.05);
    EXPECT_NEAR(closedAtOnce / static_cast<double>(sections), 1.0 / 3.0, 0.04);
}

TEST_F(SubThreads, MinMaxSingleMiddleTemplate) {
    auto* t = loadMinMax("M", 0, 6);
    std::map<int, int> seen;
    for (int k = 0; k < 600; ++k) {
        // Read before the section is drawn, so the expected length rests on the count it started
        // with.
        const int c = t->count;
        ++seen[c];
        std::string s = section(w, t);
        // The only template is also the last, so the first free draw closes the section. Count 0
        // gives "SME" and count 3 gives "SMMME".
        EXPECT_EQ(s, "S" + std::string(static_cast<std::size_t>(std::max(c - 1, 0) + 1), 'M') + "E") << "count " << c;
        t->reset();
    }
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(seen[c] / 600.0, 1.0 / 6.0, 0.05) << c;
}

TEST_F(SubThreads, RandomMinOfOneMayCloseAtOnce) {
    load(R"({"type": "RandomMinThread", "prefabs": )" + letterList("ABZ") + R"(, "min": 1})", "ABZ");
    auto* t = w.component<RandomMinThread>("Sub");
    std::map<std::size_t, int> lengths;
    const int sections = 3000;
    for (int k = 0; k < sections; ++k) {
        std::string s = section(w, t);
        // Must hold before the next check, where size() - 1 would wrap around on an empty string.
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.find('Z'), s.size() - 1) << s;
        ++lengths[s.size()];
        t->reset();
    }
    // Geometric with p = 1/3: lengths 1, 2, 3 with shares 1/3, 2/9, 4/27.
    EXPECT_NEAR(lengths[1] / double(sections), 1.0 / 3.0, 0.03);
    EXPECT_NEAR(lengths[2] / double(sections), 2.0 / 9.0, 0.03);
    EXPECT_NEAR(lengths[3] / double(sections), 4.0 / 27.0, 0.03);
}

// A minimum of 4 means three draws without Z, then free draws. The fourth piece therefore closes
// the section one time in three.
TEST_F(SubThreads, RandomMinOfFourNeverClosesInItsFirstThree) {
    load(R"({"type": "RandomMinThread", "prefabs": )" + letterList("ABZ") + R"(, "min": 4})", "ABZ");
    auto* t = w.component<RandomMinThread>("Sub");
    int fourth = 0;
    for (int k = 0; k < 1500; ++k) {
        std::string s = section(w, t);
        ASSERT_GE(s.size(), 4u);
        EXPECT_EQ(s.substr(0, 3).find('Z'), std::string::npos) << s;
        EXPECT_EQ(s.find('Z'), s.size() - 1) << s;
        fourth += s.size() == 4;
        t->reset();
    }
    EXPECT_NEAR(fourth / 1500.0, 1.0 / 3.0, 0.04);
}

TEST_F(SubThreads, BossRunLeadsUpByStateAndNeverDrawsItsLastTemplate) {
    load(R"({"type": "BossThread", "prefabs": )" + letterList("XYW") + R"(, "leadups": )" + letterList("KLM") + "}",
         "XYWKLM");
    auto* t = w.component<BossThread>("Sub");
    // The state is an index into the lead-ups, so 2 picks M from KLM. The limit ends the section
    // here, since the thread itself never does.
    std::string s = section(w, t, 2, 2000);
    ASSERT_EQ(s.size(), 2000u) << "it never gives none";
    EXPECT_EQ(s[0], 'M');
    std::map<char, int> n;
    for (char ch : s.substr(1)) ++n[ch];
    EXPECT_EQ(n['W'], 0);
    EXPECT_EQ(n['K'] + n['L'] + n['M'], 0);
    // After the lead-up 1999 pieces remain, split evenly between X and Y because W is left out.
    EXPECT_NEAR(n['X'] / 1999.0, 0.5, 0.04);
    t->reset();
    std::string again = section(w, t, 0, 2);
    EXPECT_EQ(again[0], 'K') << "the lead-up is pending again after reset";
    EXPECT_NE(again[1], 'W');
}

// Leaving out the last template would leave nothing to draw here, so a single template is used as
// it is.
TEST_F(SubThreads, BossRunWithOneTemplateUsesIt) {
    load(R"({"type": "BossThread", "prefabs": )" + letterList("X") + R"(, "leadups": )" + letterList("KL") + "}", "XKL");
    auto* t = w.component<BossThread>("Sub");
    EXPECT_EQ(section(w, t, 1, 6), "LXXXXX");
}

// States -1 and 5 lie outside the one-entry lead-up list, so no lead-up is given and the run
// starts with X. State 0 fits and gives K first.
TEST_F(SubThreads, BossRunWithoutMatchingLeadUpGoesStraightToBossPieces) {
    E::LogCapture log;
    load(R"({"type": "BossThread", "prefabs": )" + letterList("X") + R"(, "leadups": )" + letterList("K") + "}", "XK");
    auto* t = w.component<BossThread>("Sub");
    EXPECT_EQ(section(w, t, -1, 3), "XXX");
    t->reset();
    EXPECT_EQ(section(w, t, 5, 2), "XX");
    t->reset();
    EXPECT_EQ(section(w, t, 0, 2), "KX");
    EXPECT_FALSE(log.lines().empty());
}

// After reset() each kind gives a piece on the next call.
TEST_F(SubThreads, EachKindGivesAPieceRightAfterReset) {
    defineLetters(w, "SEABZXK");
    w.load(R"({"name": "MM", "components": [{"type": "MinMaxThread", "startingprefab": "WeaveLetter_S",
                 "endingprefab": "WeaveLetter_E", "middleprefabs": )" + letterList("ABZ") + R"(, "min": 1, "max": 3}]},
              {"name": "RM", "components": [{"type": "RandomMinThread", "prefabs": )" + letterList("ABZ") + R"(, "min": 2}]},
              {"name": "BT", "components": [{"type": "BossThread", "prefabs": )" + letterList("X") + R"(, "leadups": )" +
           letterList("K") + "}]}");
    w.frame();
    // The loop below works through the base type, so all three kinds must keep the same contract
    // for getNext and reset.
    std::vector<WorldThread*> threads{w.component<MinMaxThread>("MM"), w.component<RandomMinThread>("RM"),
                                      w.component<BossThread>("BT")};
    for (auto* t : threads) {
        // Uses up the sections that end and cuts the boss run off at 50 pieces, so reset is tried
        // from a used state.
        section(w, t, 0, 50);
        t->reset();
        EXPECT_NE(t->getNext(0), nullptr) << t->className();
    }
}

TEST_F(SubThreads, EmptyListsEndTheSectionInsteadOfCrashing) {
    E::LogCapture log;
    defineLetters(w, "SE");
    w.load(R"({"name": "MM", "components": [{"type": "MinMaxThread", "startingprefab": "WeaveLetter_S",
                 "endingprefab": "WeaveLetter_E", "middleprefabs": [], "min": 2, "max": 3}]},
              {"name": "RM", "components": [{"type": "RandomMinThread", "prefabs": [], "min": 2}]},
              {"name": "BT", "components": [{"type": "BossThread", "prefabs": [], "leadups": []}]})");
    w.frame();
    // With no middle templates the whole middle part is skipped, whatever the count, and the start
    // and end pieces still come. The other two kinds have nothing to give and return null at once.
    EXPECT_EQ(section(w, w.component<MinMaxThread>("MM")), "SE");
    EXPECT_EQ(section(w, w.component<RandomMinThread>("RM")), "");
    EXPECT_EQ(section(w, w.component<BossThread>("BT"), 0), "");
    EXPECT_FALSE(log.lines().empty());
}

} // namespace
