// One tap, one action, on the Jungle's own screen: a tap on the pause panel's
// widgets never presses "Tap to Start" beneath, and a tap on the pause button
// never reaches the runner's controls beneath it, in either layout. Every tap
// goes through the engine's touch input, as the player's would.
#include "persistence/LeftHandedToggle.h"
#include "platform/EventLog.h"
#include "platform/Settings.h"
#include "platform/gfx/Widgets.h"
#include "platform/physics/Physics.h"
#include "platform/services/LocalAdService.h"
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

// One panel at a time, on the Jungle's own panels: the pause panel covers what the level end
// shows (the death panel, the respawn offer, a video) and Resume brings it back as it was;
// the pause key toggles; the pause button stays usable over the death panel.
class JunglePanels : public JungleTaps {
protected:
    void press(Engine::Key k) {
        world->queueKey(k);
        world->frames(2);
    }
    void endTheLevel() {
        tap(640, 360); // "Tap to Start"
        world->frames(5);
        lm()->levelend("");
        world->frames(2);
        ASSERT_TRUE(shown("DeathPanel"));
        ASSERT_TRUE(shown("RetryButton"));
    }
};

TEST_F(JunglePanels, EscapePausesAndResumesAlsoBeforeTheFirstTap) {
    loadJungle();
    press(Engine::Key::Escape);
    EXPECT_TRUE(lm()->PausedState);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(drewText("Tap to Start")) << "only the pause panel shows while paused";
    press(Engine::Key::Escape);
    EXPECT_FALSE(lm()->PausedState);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(drewText("Tap to Start")) << "back until it is tapped";
}

TEST_F(JunglePanels, ThePausePanelCoversTheDeathPanelAndResumeBringsItBack) {
    // By key and by the pause button, which lies over the death panel's backdrop.
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Escape" : "the pause button");
        loadJungle();
        endTheLevel();
        if (byKey) press(Engine::Key::Escape);
        else tap(kPauseX, kPauseY);
        EXPECT_TRUE(lm()->PausedState);
        EXPECT_TRUE(shown("PausePanel"));
        EXPECT_FALSE(shown("DeathPanel")) << "two panels at once";
        EXPECT_FALSE(shown("RetryButton"));
        tapAt(touchOn("Resume"));
        EXPECT_FALSE(lm()->PausedState);
        EXPECT_FALSE(shown("PausePanel"));
        EXPECT_TRUE(shown("DeathPanel"));
        EXPECT_TRUE(shown("RetryButton"));
    }
}

TEST_F(JunglePanels, APausedVideoWaitsUnseenAndGoesOnWhenResumed) {
    Engine::LocalAdService& ads = Engine::LocalAdService::instance();
    ads.setMode(Engine::AdMode::Normal);
    loadJungle();
    world->frames(70); // the video loads
    endTheLevel();
    tapAt(touchOn("RetryButton"));
    world->frames(10);
    ASSERT_TRUE(ads.showing());
    press(Engine::Key::Escape);
    EXPECT_TRUE(shown("PausePanel"));
    world->frames(2);
    EXPECT_FALSE(world->gui.overlayShown()) << "the video still covers the pause panel";
    const double played = ads.played();
    world->frames(30);
    EXPECT_EQ(ads.played(), played) << "the video ran on beneath the pause";
    press(Engine::Key::Escape);
    EXPECT_FALSE(shown("PausePanel"));
    world->frames(5);
    EXPECT_TRUE(world->gui.overlayShown());
    EXPECT_GT(ads.played(), played);
    ads.setMode(std::nullopt);
}

TEST_F(JunglePanels, ThePauseHelpFollowsTheLayoutAndNamesEveryQuarter) {
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        loadJungle();
        press(Engine::Key::Escape);
        if (left) tapAt(touchOn("LeftHanded")); // the layout changes while the panel is up
        world->frame();
        ASSERT_EQ(LeftHandedToggle::lefthanded, left);
        EXPECT_EQ(shown("Help"), !left);
        EXPECT_EQ(shown("HelpLeft"), left);
        const std::string& help = world->component<Engine::UIText>(left ? "HelpLeft" : "Help")->text;
        const std::string move = left ? "right" : "left", act = left ? "left" : "right";
        for (const std::string& q : {"Upper " + move + ": jump", "Lower " + move + ": slide", "Upper " + act + ": fire the powerup",
                                     "Lower " + act + ": shoot"})
            EXPECT_NE(help.find(q), std::string::npos) << q << " in " << help;
        if (left) tapAt(touchOn("LeftHanded"));
    }
}

TEST_F(JunglePanels, TheRunnerStaysWellInsideTheViewAtTheTopOfItsHighestJumps) {
    // A jump from the highest step the levels use (2 units) and a double jump from the
    // ground, flown by hand along their arcs; the runner's head (its picture's top) stays
    // at least a unit below the view's top edge, and its feet above the bottom edge.
    struct Arc {
        const char* name;
        float ground, rise;
    };
    for (const Arc a : {Arc{"jump from a step", 2.0f, 3.1f}, Arc{"double jump", 0.0f, 6.2f}}) {
        SCOPED_TRACE(a.name);
        loadJungle();
        tap(640, 360);
        PlayerCharacter* pc = PlayerCharacter::player.get();
        ASSERT_NE(pc, nullptr);
        Engine::SceneObject& runner = pc->object();
        auto* body = runner.getComponent<Engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        body->setBodyType(Engine::BodyType::Kinematic);
        Engine::SceneObject* cam = world->find("Main Camera");
        const float stand = 0.55f; // the runner's position above the ground it stands on
        float worst = 100, lowest = 100;
        const int steps = 90;
        for (int i = 0; i <= steps + 30; ++i) {
            const float u = std::min(1.0f, static_cast<float>(i) / steps);
            const float y = a.ground + stand + a.rise * 4 * u * (1 - u);
            const float x = runner.position().x + 5.0f / 60;
            runner.setPosition({x, y, 0});
            body->wakeUp();
            world->frame();
            const float top = cam->position().y + 5, bottom = cam->position().y - 5;
            worst = std::min(worst, top - (runner.position().y + 1.45f));
            lowest = std::min(lowest, (runner.position().y - stand) - bottom);
        }
        EXPECT_GE(worst, 1.0f) << "the runner's head comes within " << worst << " units of the top edge";
        EXPECT_GE(lowest, 1.0f) << "the ground comes within " << lowest << " units of the bottom edge";
    }
}

} // namespace
} // namespace Quarn
