// Staged behaviour fired by "RangeIndicator" entries.
#include "combat/RangeTriggered.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Quarn;
namespace E = Quarn::Engine;

namespace {

// Fills the slots named in `filled`; each callback counts its own calls.
class Staged : public RangeTriggered {
public:
    // Indexed by slot number and zeroed at construction, so a slot that never fires reads 0.
    std::array<int, kSlots> calls{};
    void fill(std::initializer_list<int> filled) {
        // The slot number is captured by value, so each callback keeps its own after the loop
        // ends. Slots that are not listed stay as they were.
        for (int s : filled) RangeIndicators[static_cast<std::size_t>(s)] = [this, s] { ++calls[static_cast<std::size_t>(s)]; };
    }
    // Summing over all the slots also reveals a call at a slot the test did not expect.
    int total() const {
        int n = 0;
        for (int c : calls) n += c;
        return n;
    }
};

class RangeTriggeredTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty scene must be active first, because the objects below are created in it by
        // code.
        w.loadScene(R"({"objects": []})");
        staged = w.engine.activeScene().createObject("Trap")->addComponent<Staged>();
        indicator = collider("Indicator", "RangeIndicator");
        other = collider("Player", "Player");
    }
    E::Collider* collider(const std::string& name, const std::string& tag) {
        E::SceneObject* o = w.engine.activeScene().createObject(name);
        o->setTag(tag);
        return o->addComponent<E::BoxCollider2D>();
    }
    void enter(E::Collider* c) { staged->onTriggerEnter(*c); }

    Quarn::Test::TestWorld w;
    Staged* staged = nullptr;
    E::Collider* indicator = nullptr;
    E::Collider* other = nullptr;
};

TEST_F(RangeTriggeredTest, EmptySlotIsSpentSilently) {
    staged->fill({0, 2});
    enter(indicator);
    EXPECT_EQ(staged->calls[0], 1);
    enter(indicator); // slot 1 is empty: nothing, but the stage is used up
    EXPECT_EQ(staged->total(), 1);
    enter(indicator);
    EXPECT_EQ(staged->calls[2], 1);
    EXPECT_EQ(staged->total(), 2);
}

TEST_F(RangeTriggeredTest, OtherCollidersDoNotAdvanceTheStage) {
    staged->fill({0, 1});
    // Had these two entries counted, the indicator would arrive at the empty slot 2 and calls[0]
    // would stay 0.
    enter(other);
    enter(other);
    EXPECT_EQ(staged->total(), 0);
    enter(indicator);
    EXPECT_EQ(staged->calls[0], 1);
    EXPECT_EQ(staged->calls[1], 0);
}

TEST_F(RangeTriggeredTest, EntriesAfterTheSixthFireNothing) {
    staged->fill({0, 1, 2, 3, 4, 5});
    for (int i = 0; i < 6; ++i) enter(indicator);
    // Comparing with a six-element array also ties the test to kSlots being 6.
    EXPECT_EQ(staged->calls, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    for (int i = 0; i < 20; ++i) enter(indicator);
    EXPECT_EQ(staged->total(), 6);
}

TEST_F(RangeTriggeredTest, SlotsFilledLaterStillFireAtTheirStage) {
    enter(indicator); // stage 0 passes with nothing there
    // Callbacks are looked up when an entry happens. Slot 0 is filled after its stage has passed
    // and never fires, while slot 1 is filled in time.
    staged->fill({0, 1});
    enter(indicator);
    EXPECT_EQ(staged->calls[0], 0);
    EXPECT_EQ(staged->calls[1], 1);
}

} // namespace
