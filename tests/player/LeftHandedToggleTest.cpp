/*
 * Checks that the left-handed setting, its static flag and the on-screen toggle agree, both when a
 * scene starts from the store and when the player switches the toggle. Tests that need a stored
 * value write it before load(), because the component reads it on start.
 */
#include "persistence/LeftHandedToggle.h"
#include "platform/Settings.h"
#include "platform/gfx/Widgets.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace Quarn {
namespace {

using Engine::Settings;

class LeftHandedToggleTest : public ::testing::Test {
protected:
    void load() {
        world.loadScene(R"({"objects": [
          {"name": "Toggle", "id": "toggle", "components": [{"type": "UIToggle",
            "onValueChanged": [{"target": "@options", "component": "LeftHandedToggle", "op": "onsomethingelse"}]}]},
          {"name": "Options", "id": "options", "components": [{"type": "LeftHandedToggle", "lefthandtoggle": "@toggle"}]}
        ]})");
        // The frame lets the component start, which is when flag and toggle take the stored state.
        world.frame();
    }
    Engine::UIToggle* toggle() { return world.component<Engine::UIToggle>("Toggle"); }
    Quarn::Test::TestWorld world;
};

TEST_F(LeftHandedToggleTest, AnEmptyStoreMeansRightHanded) {
    load();
    EXPECT_FALSE(LeftHandedToggle::lefthanded);
    EXPECT_FALSE(toggle()->isOn);
    EXPECT_FALSE(Settings::hasKey("LeftHanded"));
}

TEST_F(LeftHandedToggleTest, TheStoredLayoutReachesTheFlagAndTheToggleOnStart) {
    Settings::setInt("LeftHanded", 1);
    Settings::flush();
    Settings::reload();
    // Taken before the load, so a write caused by merely setting the toggle to its stored state
    // would show up.
    const int flushes = Settings::flushCount();
    load();
    EXPECT_TRUE(LeftHandedToggle::lefthanded);
    EXPECT_TRUE(toggle()->isOn);
    EXPECT_EQ(Settings::flushCount(), flushes) << "showing the stored state writes nothing";
}

TEST_F(LeftHandedToggleTest, SwitchingStoresAndFlushesAtOnce) {
    load();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        const int flushes = Settings::flushCount();
        toggle()->setIsOn(on);
        EXPECT_EQ(LeftHandedToggle::lefthanded, on);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(Settings::getInt("LeftHanded", -1), on ? 1 : 0);
        EXPECT_EQ(Settings::flushCount(), flushes + 1);
        // As after a restart of the app.
        Settings::reload();
        EXPECT_EQ(Settings::getInt("LeftHanded", -1), on ? 1 : 0);
    }
}

} // namespace
} // namespace Quarn
