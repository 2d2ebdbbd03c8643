// One tap, one action, on the Jungle's own screen: a tap on the pause panel's
// widgets never presses "Tap to Start" beneath, and a tap on the pause button
// never reaches the runner's controls beneath it, in either layout. Every tap
// goes through the engine's touch input, as the player's would.
#include "persistence/LeftHandedToggle.h"
#include "platform/EventLog.h"
#include "platform/Settings.h"
#include "platform/gfx/Widgets.h"
#include "player/PlayerCharacterControl.h"
#include "powerups/Powerup.h"
#include "tests/run/LevelFixture.h"

namespace Quarn {
namespace {

using Engine::EventLog;
using Engine::Input;
using Engine::Time;
using Engine::Vec2;
using Quarn::Test::LevelTest;

constexpr float kPauseX = 42, kPauseY = 720 - 42; // the pause button's centre, from the bottom-left

/// A powerup that counts how often it is fired.
class CountingPowerup : public Powerup {
public:
    int activations = 0;
    std::string Name() const override { return "Counting"; }
    std::string Desc() const override { return "Counts its activations."; }
    bool Activate(Engine::Vec3) override {
        ++activations;
        return true;
    }
    void GUIEvent() override {}
};

class JungleTaps : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        EventLog::keepInMemory(true);
        EventLog::clearMemory();
    }
    void TearDown() override {
        EventLog::clearMemory();
        EventLog::keepInMemory(false);
        LevelTest::TearDown();
    }
    void loadJungle() {
        RunData::NewRun(false);
        RunData::SetActivePowerup(&powerup);
        PersistantData::setPowerUps(3);
        world->engine.loadSceneNow("Jungle");
        world->frame();
        ASSERT_NE(lm(), nullptr);
        ASSERT_NE(control(), nullptr);
    }
    LevelManager* lm() { return LevelManager::instance.get(); }
    PlayerCharacterControl* control() {
        PlayerCharacter* p = PlayerCharacter::player.get();
        return p ? p->object().getComponent<PlayerCharacterControl>() : nullptr;
    }
    int count(const std::string& type) const {
        int n = 0;
        for (const auto& l : EventLog::lines())
            if (l.find("\"type\":\"" + type + "\"") != std::string::npos) ++n;
        return n;
    }
    /// The centre of a widget of the scene, as a touch position (from the bottom-left).
    Vec2 touchOn(const std::string& objectName) {
        Engine::SceneObject* o = world->find(objectName);
        EXPECT_NE(o, nullptr) << objectName;
        const Engine::RectInt r = o->getComponent<Engine::UIWidget>()->screenRect();
        return {static_cast<float>(r.x + r.w / 2), static_cast<float>(720 - (r.y + r.h / 2))};
    }
    void tapAt(Vec2 p) { tap(p.x, p.y); }
    /// What the controls did with a touch that begins in the next frame (read before the physics
    /// step consumes the latches): "jump", "slide", "shot", "powerup" or "nothing".
    std::string controlsOn(Vec2 p) {
        const std::size_t idle = control()->idleShots();
        const int fired = powerup.activations;
        world->queueTouch(p.x, p.y);
        world->frame();
        std::string what = "nothing";
        if (control()->jumpLatched()) what = "jump";
        if (control()->slideLatched()) what = "slide";
        if (control()->idleShots() < idle) what = "shot";
        if (powerup.activations > fired) what = "powerup";
        world->frame(); // the finger lifts
        return what;
    }

    CountingPowerup powerup;
};

TEST_F(JungleTaps, ResumeBeforeTheFirstTapUnfreezesWithoutStarting) {
    loadJungle();
    tap(kPauseX, kPauseY);
    EXPECT_TRUE(lm()->PausedState);
    EXPECT_TRUE(shown("PausePanel"));

    tapAt(touchOn("Resume"));
    EXPECT_EQ(count("pause"), 1);
    EXPECT_EQ(count("unpause"), 1);
    EXPECT_EQ(count("tap"), 0) << "the Resume tap also pressed \"Tap to Start\" beneath the panel";
    EXPECT_FALSE(lm()->tapped());
    EXPECT_FALSE(lm()->PausedState);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world->frame();
    EXPECT_TRUE(drewText("Tap to Start")) << "it stays until it is tapped";

    // The game runs; the tap on "Tap to Start" is its own and not a slide of the runner as well.
    EXPECT_EQ(controlsOn({640, 300}), "nothing");
    EXPECT_EQ(count("tap"), 1);
    EXPECT_TRUE(lm()->tapped());
    world->frame();
    EXPECT_EQ(controlsOn({640, 300}), "slide") << "the next tap is the controls'";
}

TEST_F(JungleTaps, ThePanelsTogglePanelAndSliderBeforeTheFirstTapNeitherStartNorResume) {
    loadJungle();
    tap(kPauseX, kPauseY);
    tapAt(touchOn("LeftHanded"));
    EXPECT_TRUE(LeftHandedToggle::lefthanded);
    EXPECT_EQ(Engine::Settings::getInt("LeftHanded", 0), 1);
    tap(640, 100); // the panel between its widgets (under the help text, which lets taps through)
    EXPECT_EQ(count("tap"), 0);
    EXPECT_TRUE(lm()->PausedState);

    // A drag along the music slider that ends over the Resume button.
    auto* slider = world->find("MusicSlider")->getComponent<Engine::UISlider>();
    const Engine::RectInt r = slider->screenRect();
    const Vec2 from{static_cast<float>(r.x + 10), static_cast<float>(720 - (r.y + r.h / 2))};
    const Vec2 resume = touchOn("Resume");
    world->queue([&] { Input::touchDown(40, from); });
    world->frame();
    for (float x : {from.x + 100, from.x + 300, resume.x}) {
        world->queue([&, x] { Input::touchMove(40, {x, from.y}); });
        world->frame();
    }
    world->queue([&] { Input::touchMove(40, resume); });
    world->frame();
    world->queue([&] { Input::touchUp(40, resume); });
    world->frames(2);

    const float expected = -80.0f + 80.0f * (resume.x - static_cast<float>(r.x)) / static_cast<float>(r.w);
    EXPECT_NEAR(slider->value, expected, 1e-3f);
    EXPECT_NEAR(Engine::Settings::getFloat("MusicVolume", 0.0f), expected, 1e-3f);
    EXPECT_EQ(count("tap"), 0) << "the drag pressed \"Tap to Start\"";
    EXPECT_EQ(count("unpause"), 0) << "the drag pressed Resume, where it ended";
    EXPECT_TRUE(lm()->PausedState);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(JungleTaps, ThePauseButtonNeitherJumpsNorFiresThePowerup) {
    struct Case {
        const char* layout;
        bool leftHanded;
        const char* besideThePauseButton; ///< what the same quarter does a little way off
    };
    for (const Case& c : {Case{"right-handed", false, "jump"}, Case{"left-handed", true, "powerup"}}) {
        SCOPED_TRACE(c.layout);
        loadJungle();
        if (c.leftHanded) {
            tap(kPauseX, kPauseY);
            tapAt(touchOn("LeftHanded"));
            tapAt(touchOn("Resume"));
        }
        ASSERT_EQ(LeftHandedToggle::lefthanded, c.leftHanded);
        tap(640, 360); // "Tap to Start"
        world->frames(30);
        ASSERT_TRUE(lm()->tapped());
        ASSERT_EQ(Time::timeScale(), 1.0f);

        EXPECT_EQ(controlsOn({kPauseX, kPauseY}), "nothing");
        EXPECT_TRUE(lm()->PausedState);
        EXPECT_EQ(powerup.activations, 0);
        EXPECT_EQ(PersistantData::PowerUps(), 3) << "a pause tap spent a powerup";

        tapAt(touchOn("Resume"));
        world->frame();
        ASSERT_FALSE(lm()->PausedState);
        EXPECT_EQ(controlsOn({kPauseX + 150, kPauseY}), c.besideThePauseButton);
        powerup.activations = 0;
    }
}

} // namespace
} // namespace Quarn
