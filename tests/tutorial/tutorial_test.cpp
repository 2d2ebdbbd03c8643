// The tutorial: prompts fired by the range indicators, the dismiss button, the health
// prompt, the background scatter and its data errors, and the shipped tutorial level.
#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/gfx/Widgets.h"
#include "platform/physics/Physics.h"
#include "platform/services/RecordingGameServices.h"
#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"
#include "run/RunData.h"
#include "services/ProjectQuarn.h"
#include "tests/support/TestWorld.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialBackground.h"
#include "tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

// Loads tutorial scenes into a headless world, triggers or plays them and checks prompts, time
// scale, saved progress and placed scenery. One fixture feeds range indicators to the lessons of
// the small scene below, one fills a scene with random background clones, and one plays the level
// the game ships with. Each builds its world in SetUp and drops it in TearDown. Time scale,
// progress and the event log are global, so the fixtures that use them reset them before and after
// a test.
const char* kLesson = R"({"objects":[
    {"name":"Player","components":[{"type":"PlayerCharacter","maxHealth":100}]},
    {"name":"Manager","components":[{"type":"TutorialManager","JumpTutorialText":"@jump","SlideTutorialText":"@slide",
                                     "ShootTutorialText":"@shoot","HealthTutorialText":"@health"}]},
    {"name":"Jump","id":"jump","active":false},{"name":"Slide","id":"slide","active":false},
    {"name":"Shoot","id":"shoot","active":false},{"name":"Health","id":"health","active":false},
    {"name":"End","id":"end","active":false},
    {"name":"JumpLesson","components":[{"type":"Tutorial","tutorialtext":"@jump"}]},
    {"name":"EndLesson","components":[{"type":"Tutorial","tutorialflag":true,"tutorialtext":"@end"}]},
    {"name":"Indicator","tag":"RangeIndicator","components":[{"type":"BoxCollider2D"}]}]})";

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        EventLog::keepInMemory(true);
        PersistantData::reset();
        RunData::reset();
        Time::setTimeScale(1);
        // The world points the data folder at a fresh temporary one, so it has to stand before
        // Load() writes the defaults.
        w = std::make_unique<Quarn::Test::TestWorld>();
        services = std::make_unique<RecordingGameServices>();
        PersistantData::Load(); // the defaults, saved
        w->loadScene(kLesson, "Tutorial");
        w->frame();
        // Load() has just saved, so without this the save counts in the tests would not start at
        // zero.
        EventLog::clearMemory();
    }
    void TearDown() override {
        // The world goes first, while the recording double it may report to still exists.
        w.reset();
        services.reset();
        PersistantData::reset();
        Time::setTimeScale(1);
        EventLog::keepInMemory(false);
        EventLog::clearMemory();
        Log::setEcho(true);
    }
    TutorialManager* manager() { return w->component<TutorialManager>("Manager"); }
    PlayerCharacter* player() { return w->component<PlayerCharacter>("Player"); }
    bool shown(const char* name) { return w->find(name)->activeSelf(); }
    /// The range indicators reaching a lesson, one after another.
    void reach(const char* lesson, int times) {
        // Calls the trigger handler directly, with no physics step and no frame in between, so
        // positions do not matter and nothing else updates between two indicators.
        auto* t = w->component<Tutorial>(lesson);
        auto* indicator = w->find("Indicator")->getComponent<Collider>();
        for (int i = 0; i < times; ++i) t->onTriggerEnter(*indicator);
    }
    static int count(const std::string& type) {
        int n = 0;
        // The comparison adds 1 or 0, so a line counts once.
        for (const auto& l : EventLog::lines()) n += l.find("\"type\":\"" + type + "\"") != std::string::npos;
        return n;
    }
    std::unique_ptr<Quarn::Test::TestWorld> w;
    std::unique_ptr<RecordingGameServices> services;
};

// Five indicators leave the prompt hidden and the time scale at 1; the sixth shows it and stops
// time. The slot then reads 5.
TEST_F(TutorialTest, APromptWaitsForTheSixthIndicator) {
    reach("JumpLesson", 5);
    EXPECT_FALSE(shown("Jump"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    reach("JumpLesson", 1);
    EXPECT_TRUE(shown("Jump"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(w->component<Tutorial>("JumpLesson")->triggerSlot(), 5);
}

struct PromptCase {
    const char* name;
    const char* lesson;
    const char* prompt;
    // Has to agree with the lesson's tutorialflag in the scene: EndLesson sets it, JumpLesson does
    // not.
    bool completes;
};

class Prompt : public TutorialTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(Prompt, StopsTheGameAndShowsItsTextAndOnlyTheFlaggedOneCompletesTheTutorial) {
    const PromptCase& c = GetParam();
    reach(c.lesson, 6);
    EXPECT_TRUE(shown(c.prompt));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(PersistantData::TutorialComplete(), c.completes);
    // The flag's setter saves, then the explicit save: two writes of the file.
    EXPECT_EQ(count("save"), c.completes ? 2 : 0);
    const auto reports = services->callsOf(RecordingGameServices::Op::Progress);
    if (c.completes) {
        // ASSERT, because the next lines index the list and must not run on an empty one.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].id, ProjectQuarn::achievement_completed_tutorial);
        EXPECT_EQ(reports[0].progress, 100.0);
        // Forgetting the progress in memory makes Load() answer from the file.
        PersistantData::reset();
        PersistantData::Load();
        EXPECT_TRUE(PersistantData::TutorialComplete()) << "the file says so";
    } else {
        EXPECT_TRUE(reports.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Prompt,
                         ::testing::Values(PromptCase{"Lesson", "JumpLesson", "Jump", false},
                                           PromptCase{"End", "EndLesson", "End", true}),
                         [](const ::testing::TestParamInfo<PromptCase>& i) { return std::string(i.param.name); });

// One press of the dismiss button. In the pairs, shownBefore lists the prompt that should lose
// first, so the result cannot come from the order in which they were shown.
struct DismissCase {
    const char* name;
    std::vector<const char*> shownBefore;
    const char* flagSet; ///< nullptr: none
};

class Dismiss : public TutorialTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(Dismiss, SetsTheFlagOfTheFirstShownPromptHidesAllAndResumes) {
    const DismissCase& c = GetParam();
    for (const char* p : c.shownBefore) w->find(p)->setActive(true);
    // 0.5 is neither stopped nor normal speed, so with no prompt shown a press that touched the
    // time scale would be noticed.
    Time::setTimeScale(c.shownBefore.empty() ? 0.5f : 0.0f);
    manager()->OnClick();
    const TutorialManager& m = *manager();
    const std::string flag = c.flagSet ? c.flagSet : "";
    EXPECT_EQ(m.JumpTutorialComplete, flag == "Jump");
    EXPECT_EQ(m.SlideTutorialComplete, flag == "Slide");
    EXPECT_EQ(m.ShootTutorialComplete, flag == "Shoot");
    EXPECT_EQ(m.HealthTutorialComplete, flag == "Health");
    for (const char* p : {"Jump", "Slide", "Shoot", "Health"}) EXPECT_FALSE(shown(p)) << p;
    EXPECT_EQ(Time::timeScale(), c.shownBefore.empty() ? 0.5f : 1.0f);
}

// The pairs fix that Jump goes before Health and Slide before Shoot; one press hides both prompts
// but sets one flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dismiss,
    ::testing::Values(DismissCase{"Jump", {"Jump"}, "Jump"}, DismissCase{"Slide", {"Slide"}, "Slide"},
                      DismissCase{"Shoot", {"Shoot"}, "Shoot"}, DismissCase{"Health", {"Health"}, "Health"},
                      DismissCase{"JumpAndHealth", {"Health", "Jump"}, "Jump"},
                      DismissCase{"SlideAndShoot", {"Shoot", "Slide"}, "Slide"}, DismissCase{"NoneShown", {}, nullptr}),
    [](const ::testing::TestParamInfo<DismissCase>& i) { return std::string(i.param.name); });

// The manager refers to four prompts and End is not among them, so a press neither hides it nor
// starts time again.
TEST_F(TutorialTest, TheEndPromptIsNotOneTheDismissButtonKnows) {
    reach("EndLesson", 6);
    manager()->OnClick();
    EXPECT_TRUE(shown("End"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TutorialTest, TheHealthPromptComesOnceHurtAndUntilItIsDismissed) {
    w->frames(5);
    EXPECT_FALSE(shown("Health")) << "unhurt";
    // Any loss will do: 90 of 100 brings the prompt up within three frames, and the manager keeps
    // checking while the time scale is 0.
    player()->currentHealth = 90;
    w->frames(3);
    EXPECT_TRUE(shown("Health"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Dismissed together with the jump prompt, only the jump is marked: it comes back.
    w->find("Jump")->setActive(true);
    manager()->OnClick();
    EXPECT_TRUE(manager()->JumpTutorialComplete);
    EXPECT_FALSE(shown("Health"));
    w->frames(3);
    EXPECT_TRUE(shown("Health"));
    // Now the health prompt is the only one shown, so this press sets its own flag. It then stays
    // away although the health is still 90.
    manager()->OnClick();
    EXPECT_TRUE(manager()->HealthTutorialComplete);
    w->frames(5);
    EXPECT_FALSE(shown("Health"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// --- the scatter ----------------------------------------------------------------------

class Scatter : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        w = std::make_unique<Quarn::Test::TestWorld>(7);
        // The templates have to be defined before a scene loads, because its groups refer to them
        // by name.
        for (const char* n : {"DecoA", "DecoB", "DecoC"})
            w->defineTemplate(n, std::string(R"({"name":")") + n + R"(","components":[{"type":"SpriteRenderer","picture":"RunShot"}]})");
    }
    void TearDown() override {
        w.reset();
        Log::setEcho(true);
    }
    void scatter(const std::string& groups) {
        w->loadScene(R"({"objects":[{"name":"Background","components":[{"type":"TutorialBackground","bgelements":[)" + groups +
                     "]}]}]}");
        // Seeded after the load and before the frame that places the clones, so the placing starts
        // at the first number of seed 99. A test can seed with 99 again and replay the same draws.
        Random::seed(99);
        w->frame();
    }
    // Clones carry the name of their template. The scene owns the objects, so the pointers last no
    // longer than it does.
    std::vector<SceneObject*> clones(const std::string& name) {
        std::vector<SceneObject*> out;
        for (auto& o : w->engine.activeScene().objects())
            if (o->name == name) out.push_back(o.get());
        return out;
    }
    std::unique_ptr<Quarn::Test::TestWorld> w;
};

// Lower bounds are included and upper bounds are not: x from -3 to 9 gives the 12 values -3 to 8.
// The third group's ranges hold one value each, so its five clones share the place 4, 1, -1.
TEST_F(Scatter, ClonesStandAtWholeNumbersWithinTheirGroupsBounds) {
    scatter(R"({"count":40,"StuffInBackground":["DecoA","DecoB"],"xMin":-3,"xMax":9,"yMin":0,"yMax":3,"zMin":2,"zMax":5},
               {"count":0,"StuffInBackground":["DecoC"],"xMin":0,"xMax":1,"yMin":0,"yMax":1,"zMin":0,"zMax":1},
               {"count":5,"StuffInBackground":["DecoC"],"xMin":4,"xMax":5,"yMin":1,"yMax":2,"zMin":-1,"zMax":0})");
    // How the 40 clones split between the two templates is random; the test fixes only their sum
    // and that neither is missing.
    auto first = clones("DecoA"), second = clones("DecoB");
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first.size(), 40u);
    EXPECT_FALSE(clones("DecoA").empty());
    EXPECT_FALSE(clones("DecoB").empty());
    std::set<float> xs;
    for (SceneObject* o : first) {
        const Vec3 p = o->position();
        EXPECT_EQ(p.x, std::floor(p.x));
        EXPECT_GE(p.x, -3);
        EXPECT_LT(p.x, 9);
        EXPECT_GE(p.y, 0);
        EXPECT_LT(p.y, 3);
        EXPECT_GE(p.z, 2);
        EXPECT_LT(p.z, 5);
        EXPECT_EQ(o->rotation(), 0.0f);
        EXPECT_EQ(o->parent(), nullptr);
        xs.insert(p.x);
    }
    EXPECT_GT(xs.size(), 6u) << "spread over the range";
    // A group of count 0 places nothing; a range of one value gives that value every time.
    const auto third = clones("DecoC");
    ASSERT_EQ(third.size(), 5u);
    for (SceneObject* o : third) EXPECT_EQ(o->position(), (Vec3{4, 1, -1}));
}

TEST_F(Scatter, EachCloneDrawsItsHeightThenItsPlaceThenItsDepthThenItsTemplate) {
    scatter(R"({"count":3,"StuffInBackground":["DecoA","DecoB","DecoC"],"xMin":0,"xMax":1000,"yMin":0,"yMax":1000,"zMin":0,"zMax":1000})");
    // Replays the component's draws with the same seed. An added, dropped or reordered draw while
    // placing would shift the numbers after it and fail the comparison.
    Random::seed(99);
    std::vector<std::pair<Vec3, std::string>> expected;
    for (int i = 0; i < 3; ++i) {
        // Declarators in one declaration are initialised from left to right, so y is drawn first,
        // then x, then z.
        const int y = Random::range(0, 1000), x = Random::range(0, 1000), z = Random::range(0, 1000);
        // The upper bound is excluded, so k is 0 to 2 and picks the letter: 1 gives DecoB.
        const int k = Random::range(0, 3);
        expected.push_back({Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}, std::string("Deco") + char('A' + k)});
    }
    std::vector<std::pair<Vec3, std::string>> placed;
    // The name prefix leaves out the Background object. The order of the scene's objects has to
    // match the order of the draws.
    for (auto& o : w->engine.activeScene().objects())
        if (o->name.rfind("Deco", 0) == 0) placed.push_back({o->position(), o->name});
    EXPECT_EQ(placed, expected);
}

struct BadGroup {
    const char* name;
    const char* group;
    // Part of the expected message, so a case can check the whole path or just its end.
    const char* says;
};

class ScatterData : public Scatter, public ::testing::WithParamInterface<BadGroup> {};

// A valid group comes first, so the bad one is bgelements[1] and the message must give the right
// index. The scene name Tutorial becomes Tutorial.json in it.
TEST_P(ScatterData, AGroupWithNothingToCloneFailsAtLoadNamingTheFileAndPlace) {
    try {
        w->loadScene(std::string(R"({"objects":[{"name":"Background","components":[{"type":"TutorialBackground","bgelements":[)") +
                         R"({"count":1,"StuffInBackground":["DecoA"]},)" + GetParam().group + "]}]}]}",
                     "Tutorial");
        // Reached only if the load succeeded. An exception of another type is not caught below and
        // fails the test too.
        FAIL() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScatterData,
    ::testing::Values(BadGroup{"EmptyList", R"({"count":3,"StuffInBackground":[]})",
                               "Tutorial.json: objects[0].components[0].bgelements[1].StuffInBackground: a group that places 3 clones needs at least one template"},
                      BadGroup{"NoList", R"({"count":1})", "bgelements[1].StuffInBackground: a group that places 1 clone needs"},
                      BadGroup{"NullEntry", R"({"count":2,"StuffInBackground":["DecoA",null]})",
                               "bgelements[1].StuffInBackground[1]: expected a template to clone"}),
    [](const ::testing::TestParamInfo<BadGroup>& i) { return std::string(i.param.name); });

// An empty list is an error only when the group has clones to place; 0 and -2 place none, which
// leaves the Background object alone in the scene.
TEST_F(Scatter, AnEmptyGroupOfCountZeroIsFine) {
    scatter(R"({"count":0,"StuffInBackground":[]},{"count":-2,"StuffInBackground":[]})");
    EXPECT_EQ(w->engine.activeScene().objectCount(), 1u);
}

// --- the shipped tutorial ------------------------------------------------------------------

class ShippedTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        EventLog::keepInMemory(true);
        EventLog::clearMemory();
        PersistantData::reset();
        RunData::reset();
        Time::setTimeScale(1);
        w = std::make_unique<Quarn::Test::TestWorld>(3);
        // Loads the level by name from the game's own data instead of from text in the test.
        w->engine.loadSceneNow("Tutorial");
        w->frame();
    }
    void TearDown() override {
        w.reset();
        PersistantData::reset();
        RunData::reset();
        Time::setTimeScale(1);
        // The layout test changes this static, so it is put back for later tests.
        LeftHandedToggle::lefthanded = false;
        EventLog::keepInMemory(false);
        EventLog::clearMemory();
        Log::setEcho(true);
    }
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        // The key with its quotes and colon is 10 characters long, so the value starts at p + 10
        // and runs to the next quote. Lines without a prompt are passed over, and the order of the
        // log is kept.
        for (const auto& l : EventLog::lines())
            if (auto p = l.find("\"prompt\":\""); p != std::string::npos) out.push_back(l.substr(p + 10, l.find('"', p + 10) - p - 10));
        return out;
    }
    /// Taps the shown button that dismisses the prompt (or goes on from the last one).
    bool pressShownButtonOf(const std::string& prompt, const std::string& button) {
        SceneObject* p = w->find(prompt);
        // A missing or hidden prompt is a normal answer, not a failure, so the play loop can ask
        // in each frame.
        if (!p || !p->activeInHierarchy()) return false;
        for (auto* b : p->getComponentsInChildren<UIButton>())
            if (b->object().name == button && b->shown()) {
                b->press();
                return true;
            }
        return false;
    }
    std::unique_ptr<Quarn::Test::TestWorld> w;
};

// A player who only ever dismisses the prompts, never jumping, sliding or shooting, gets hurt
// by every lesson and still reaches the end: nothing before it can end the run.
TEST_F(ShippedTutorial, APlayerWhoOnlyDismissesThePromptsReachesTheEnd) {
    w->component<LevelManager>("Level")->startgame();
    const PlayerCharacter* pc = PlayerCharacter::player.get();
    ASSERT_NE(pc, nullptr);
    // 3600 frames are one minute of play, a limit that ends the test if the tutorial is never
    // completed.
    for (int f = 0; f < 60 * 60 && !PersistantData::TutorialComplete(); ++f) {
        w->frame();
        // The result is ignored because usually no prompt is up. EndPrompt is left out on purpose,
        // so it is still shown after the loop.
        for (const char* p : {"JumpPrompt", "SlidePrompt", "ShootPrompt", "HealthPrompt"}) pressShownButtonOf(p, "Dismiss");
        ASSERT_TRUE(PlayerCharacter::isAlive) << "died at x " << pc->object().position().x;
    }
    EXPECT_TRUE(PersistantData::TutorialComplete());
    // The health prompt comes second because the first lesson already hurts a player who does not
    // jump. A prompt shown twice would also fail here.
    EXPECT_EQ(prompts(), (std::vector<std::string>{"JumpPrompt", "HealthPrompt", "SlidePrompt", "ShootPrompt", "EndPrompt"}));
    EXPECT_TRUE(w->find("EndPrompt")->activeSelf());
    EXPECT_GT(pc->currentHealth, 0.0f);
    EXPECT_LT(pc->currentHealth, 100.0f);
    // On from the end: the menu.
    ASSERT_TRUE(pressShownButtonOf("EndPrompt", "Continue"));
    // The scene changes in the frame after the press, not inside it.
    w->frame();
    EXPECT_EQ(w->engine.activeScene().name(), "Level_Select");
}

// Runs both layouts in one world, with a frame after the switch so the prompts can follow it. The
// children's own active flags are compared, so the prompts themselves need not be on screen.
TEST_F(ShippedTutorial, EachPromptsPicturesAndTextFollowTheLayout) {
    for (bool left : {false, true}) {
        LeftHandedToggle::lefthanded = left;
        w->frame();
        for (const char* p : {"JumpPrompt", "SlidePrompt", "ShootPrompt"}) {
            SceneObject* prompt = w->find(p);
            EXPECT_EQ(prompt->findChild("Touch")->activeSelf(), !left) << p;
            EXPECT_EQ(prompt->findChild("TouchLeft")->activeSelf(), left) << p;
            EXPECT_EQ(prompt->findChild("Body")->activeSelf(), !left) << p;
            EXPECT_EQ(prompt->findChild("BodyLeft")->activeSelf(), left) << p;
        }
    }
}

} // namespace
