// The powerup button: hidden without powerups, the cycle from the first key
// through the unlocked powerups, "Change" on each press, the count beside it.
#include "powerups/PowerUpSelector.h"
#include "powerups/PowerupCount.h"
#include "tests/powerups/PowerupFixture.h"

namespace Quarn {
namespace {

namespace QT = Quarn::Test;
using QT::PowerupTest;

// The first key has no powerup and stands for "none selected"; the others are matched to unlocked
// powerups by the powerup they name.
const std::string kKeys = R"([{"PowerupSprite": "PowerupNoneButton", "powerup": null},
                               {"PowerupSprite": "PowerupShieldButton", "powerup": "Shield"},
                               {"PowerupSprite": "PowerupTimeButton", "powerup": "Bullettime"},
                               {"PowerupSprite": "PowerupJumpButton", "powerup": "DoubleJump"}])";

// The selector is the third component, and the empty list test expects "components[2]" in its
// message, so the order matters. The button reaches OnClick through the id "sel".
std::string selectorJson(const std::string& keys = kKeys) {
    return R"({"name": "Selector", "id": "sel", "components": [
        {"type": "UIButton", "anchor": "UpperRight", "rect": [-18, 54, 104, 104],
         "onClick": [{"target": "@sel", "component": "PowerUpSelector", "op": "OnClick"}]},
        {"type": "UIImage", "anchor": "UpperRight", "rect": [-18, 54, 104, 104]},
        {"type": "PowerUpSelector", "Sprites": )" + keys + R"(}],
      "children": [{"name": "Count", "components": [{"type": "UIText"}, {"type": "PowerupCount"}]}]})";
}

class SelectorTest : public PowerupTest {
protected:
    PowerUpSelector* selector() { return world->component<PowerUpSelector>("Selector"); }
    std::string picture() { return world->component<Engine::UIImage>("Selector")->picture.name; }
    /// A tap in the middle of the button.
    void tapButton() {
        // The rectangle counts y from the top, a touch from the bottom of the 720 high screen. A
        // button at y 54 and 104 high has its middle at 106, so the touch goes to 614.
        const Engine::RectInt r = world->component<Engine::UIButton>("Selector")->screenRect();
        world->queueTouch(static_cast<float>(r.x + r.w / 2), static_cast<float>(720 - (r.y + r.h / 2)));
        world->frames(3);
    }
};

TEST_F(SelectorTest, WithNothingUnlockedItHidesAndLeavesTheRunsPowerup) {
    RunData::NewRun(false);
    RunData::SetActivePowerup(&QT::shield()); // left over from code that ran before
    Engine::LogCapture log;
    load(selectorJson());
    EXPECT_FALSE(world->find("Selector")->activeSelf());
    EXPECT_EQ(selector()->selected(), nullptr);
    EXPECT_EQ(RunData::GetActivePowerup(), &QT::shield());
    // Called directly, as a hidden button cannot be tapped. With nothing to cycle through, the
    // press must neither log nor touch the run's powerup.
    selector()->OnClick();
    EXPECT_FALSE(log.contains("Change"));
    EXPECT_EQ(RunData::GetActivePowerup(), &QT::shield());
}

TEST_F(SelectorTest, OneUnlockedPowerupCyclesWithTheFirstKeyAndEachPressLogsChange) {
    RunData::NewRun(false);
    Powerup::AvailablePowerups = {&QT::shield()};
    load(selectorJson());
    ASSERT_TRUE(world->find("Selector")->activeInHierarchy());
    // Loading alone has already selected the first key, the one without a powerup.
    EXPECT_EQ(RunData::GetActivePowerup(), nullptr);
    EXPECT_EQ(picture(), "PowerupNoneButton");

    // Capturing starts after the load, so just the presses below are counted.
    Engine::LogCapture log;
    // The cycle has two entries, none and shield. The third press shows that it wraps: shield,
    // none, shield.
    const std::pair<Powerup*, const char*> expected[] = {
        {&QT::shield(), "PowerupShieldButton"}, {nullptr, "PowerupNoneButton"}, {&QT::shield(), "PowerupShieldButton"}};
    for (const auto& [powerup, pic] : expected) {
        tapButton();
        EXPECT_EQ(RunData::GetActivePowerup(), powerup);
        EXPECT_EQ(selector()->selected(), powerup);
        EXPECT_EQ(picture(), pic);
    }
    // Compares whole lines, so a longer line that merely contains the word would not count.
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Change"), 3);
}

// The cycle is the first key, whatever it names, followed by the key of each available powerup in
// the order of that list. Powerups without a key are left out and nothing is merged, which
// explains the repeats in the last two cases.
TEST_F(SelectorTest, TheCycleFollowsTheAvailableListAndSkipsPowerupsWithoutAKey) {
    struct Case {
        const char* what;
        std::vector<Powerup*> available;
        std::string keys;
        std::vector<Powerup*> cycle;
    };
    const std::string noJumpKey = R"([{"PowerupSprite": "PowerupNoneButton", "powerup": null},
                                      {"PowerupSprite": "PowerupShieldButton", "powerup": "Shield"}])";
    // No key stands for "none" here. The shield's key heads the cycle as the first key and comes
    // again as the key of the available shield.
    const std::string shieldFirst = R"([{"PowerupSprite": "PowerupShieldButton", "powerup": "Shield"},
                                        {"PowerupSprite": "PowerupJumpButton", "powerup": "DoubleJump"}])";
    const Case cases[] = {
        {"three, in the list's order", {&QT::doubleJump(), &QT::shield(), &QT::bullettime()}, kKeys,
         {nullptr, &QT::doubleJump(), &QT::shield(), &QT::bullettime()}},
        {"no key for the double jump", {&QT::doubleJump(), &QT::shield()}, noJumpKey, {nullptr, &QT::shield()}},
        {"the first key names a powerup: it heads the cycle and comes again", {&QT::shield()}, shieldFirst,
         {&QT::shield(), &QT::shield()}},
        {"a powerup listed twice comes twice", {&QT::shield(), &QT::shield()}, kKeys,
         {nullptr, &QT::shield(), &QT::shield()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunData::NewRun(false);
        Powerup::AvailablePowerups = c.available;
        load(selectorJson(c.keys));
        std::vector<Powerup*> cycle;
        // The cycle holds keys; just their powerups are compared.
        for (const auto& k : selector()->cycle()) cycle.push_back(k.powerup);
        EXPECT_EQ(cycle, c.cycle);
        // Round the cycle and back to the start.
        for (std::size_t i = 1; i <= cycle.size(); ++i) {
            selector()->OnClick();
            // The remainder brings the last press back to the start: with three entries, presses
            // 1, 2 and 3 expect entries 1, 2 and 0.
            EXPECT_EQ(RunData::GetActivePowerup(), cycle[i % cycle.size()]);
        }
    }
}

// Two presses go from none over the shield to Bullet Time. The second load must then clear that
// choice, unlike a load with nothing unlocked, which leaves the run's powerup alone.
TEST_F(SelectorTest, EveryLevelBeginsWithTheFirstKey) {
    RunData::NewRun(false);
    Powerup::AvailablePowerups = {&QT::shield(), &QT::bullettime()};
    load(selectorJson());
    selector()->OnClick();
    selector()->OnClick();
    ASSERT_EQ(RunData::GetActivePowerup(), &QT::bullettime());
    load(selectorJson(), "Again");
    EXPECT_EQ(selector()->position(), 0);
    EXPECT_EQ(RunData::GetActivePowerup(), nullptr);
}

TEST_F(SelectorTest, AnEmptyKeyListIsADataErrorAtLoad) {
    std::string none = selectorJson("[]");
    // Takes the whole field out, so a missing list is tested beside an empty one. The text must
    // match selectorJson to the space: if it is not found, erase throws.
    none.erase(none.find(R"(, "Sprites": [])"), std::string(R"(, "Sprites": [])").size());
    for (const std::string& json : {selectorJson("[]"), none}) {
        SCOPED_TRACE(json);
        try {
            // The world is called directly because the error must come from loading itself, before
            // any frame. The scene name "Bad" is what appears as "Bad.json" in the message.
            world->loadScene(R"({"objects": [)" + json + "]}", "Bad");
            ADD_FAILURE() << "loaded";
        } catch (const Engine::DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Bad.json: objects[0].components[2]"), std::string::npos) << what;
            EXPECT_NE(what.find("Sprites: expected at least one key"), std::string::npos) << what;
        }
    }
}

TEST_F(SelectorTest, TheCountBesideItShowsTheSavedCount) {
    RunData::NewRun(false);
    Powerup::AvailablePowerups = {&QT::shield()};
    PersistantData::setPowerUps(12);
    load(selectorJson());
    auto* text = world->find("Selector")->findChild("Count")->getComponent<Engine::UIText>();
    // The two bytes are the UTF-8 multiplication sign. The literal is split because a hex escape
    // takes in every hex digit that follows, and "12" would become part of it.
    EXPECT_EQ(text->text, "\xC3\x97" "12");
    PersistantData::setPowerUps(11);
    // The new count appears after one frame, without loading the scene again.
    world->frame();
    EXPECT_EQ(text->text, "\xC3\x97" "11");
}

} // namespace
} // namespace Quarn
