// The boss base: activation at the second contact, hits, the death and injury
// events, the one live boss, bossLoad, the health bar and the checks of a
// boss's data.
#include "tests/bosses/BossFixture.h"

#include "platform/gfx/Gui.h"

namespace Quarn {
namespace {

using Quarn::Test::BossTest;
namespace E = Quarn::Engine;

/// A boss whose death sequence only counts its calls and answers as told.
class ProbeBoss : public Boss {
public:
    // Counts the calls the base makes of Death(), including the repeated ones from hits after the
    // lethal one.
    int deaths = 0;
    // What Death() returns. The hit cases show that the base raises deathevent on true and stays
    // silent on false, so a test that wants the event must set this before the hit.
    bool deathAnswer = false;
    int intros = 0;
    bool Death() override {
        ++deaths;
        return deathAnswer;
    }
    // Runs the base's start and nothing else, so what the tests see comes from the base and not
    // from a concrete boss.
    void start() override { baseStart(); }
    static void describe(E::ClassInfo<ProbeBoss>& c) { describeBase(c); }

protected:
    void IntroSequence() override { ++intros; }
};

// Fixture for the base alone: a running level without a boss, into which each test puts its own.
// The level is loaded first so that its manager already listens to bossLoad when a probe starts.
class BossBase : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        // A function's static is initialised once per process, so the type is registered a single
        // time although SetUp runs for each test. The comma expression makes the value true
        // whatever add() gives back. It must come before the first template that names
        // "ProbeBoss".
        static const bool registered = (E::Registry::add<ProbeBoss>("ProbeBoss"), true);
        (void)registered;
        load();
    }
    /// A probe boss of `maxHealth` created in the running level, started, with its events watched.
    ProbeBoss* probe(float maxHealth = 120) {
        // std::to_string writes 120 as "120.000000", which is still a valid JSON number.
        E::Template* t = world->defineTemplate("Probe", R"({"name": "Probe", "components": [
            {"type": "BoxCollider2D", "isTrigger": true},
            {"type": "ProbeBoss", "maxHealth": )" + std::to_string(maxHealth) + R"(, "id": "probe",
             "uibacking": "JungleBossHealthBack", "uihealth": "JungleBossHealthFill"}]})");
        ProbeBoss* b = E::instantiate(*t, {30, 0, 0})->getComponent<ProbeBoss>();
        // The boss starts in this frame, before the subscriptions below. Whatever start itself
        // raises is therefore not recorded, and the level manager's own subscription to deathevent
        // comes before the test's.
        world->frame();
        // The three handlers write into the fixture's members, which outlive the boss because
        // TearDown drops the world before the fixture is destroyed. A test that makes several
        // probes gathers the events of all of them in the same lists.
        b->injuryevent.subscribe([this](float f) { injuries.push_back(f); });
        b->deathevent.subscribe([this](std::string id) { deathIds.push_back(id); });
        b->introEvent.subscribe([this](Boss*) { ++introsHeard; });
        return b;
    }
    /// The pictures the last GUI pass drew, with their rectangles.
    std::vector<E::GuiCommand> pictures() {
        std::vector<E::GuiCommand> out;
        // The prefix matches both the backing and the fill and leaves out other pictures. Drawing
        // order is kept, so the first entry is the one that lies beneath.
        for (const auto& c : world->gui.commands())
            if (c.kind == E::GuiCommand::Kind::Picture && c.picture.name.rfind("JungleBossHealth", 0) == 0) out.push_back(c);
        return out;
    }

    std::vector<float> injuries;
    std::vector<std::string> deathIds;
    int introsHeard = 0;
};

TEST_F(BossBase, HitsBeforeTheSecondContactAreIgnoredAndNoBarIsDrawn) {
    ProbeBoss* b = probe();
    stages(b, 1);
    // 500 is far more than the 120 health, so the hit would be lethal if one contact were enough
    // to activate the boss.
    b->ApplyDamage(500, "Shot");
    world->frame();
    EXPECT_FLOAT_EQ(b->health(), 120);
    EXPECT_TRUE(injuries.empty());
    EXPECT_TRUE(deathIds.empty());
    EXPECT_EQ(b->deaths, 0);
    EXPECT_TRUE(pictures().empty());

    stages(b, 1); // the second contact
    EXPECT_TRUE(b->isActivated());
    EXPECT_EQ(b->intros, 1);
    EXPECT_EQ(introsHeard, 1);
    // The picture list comes from the last GUI pass, so a frame has to run after the activation
    // before the bar can show up in it.
    world->frame();
    EXPECT_EQ(pictures().size(), 2u) << "backing and fill";
}

// Hits after activation, in order, on a boss of 120: what each raises.
struct HitCase {
    const char* name;
    std::vector<float> hits;
    bool deathAnswer;
    // Each share is the health left divided by the maximum, not the size of the hit: 20 off 120 is
    // expected as 100/120. A lethal hit adds no entry.
    std::vector<float> injuries;   // shares raised by injuryevent
    int deaths;                    // calls of Death()
    int deathEvents;               // deathevent raised with the id
};

class BossHits : public BossBase, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BossHits, RaiseWhatTheHealthSays) {
    const HitCase& c = GetParam();
    ProbeBoss* b = probe();
    b->deathAnswer = c.deathAnswer;
    // Two contacts activate the boss; without them the hits below would be ignored and each list
    // would stay empty.
    stages(b, 2);
    for (float h : c.hits) b->ApplyDamage(h, "anything");
    // An ASSERT, because the loop below indexes both lists by the expected size and would read
    // past the end of a shorter one.
    ASSERT_EQ(injuries.size(), c.injuries.size());
    for (std::size_t i = 0; i < c.injuries.size(); ++i) EXPECT_FLOAT_EQ(injuries[i], c.injuries[i]);
    EXPECT_EQ(b->deaths, c.deaths);
    // Builds a list of as many "probe" entries as events are expected, so one comparison checks
    // both the number of events and the id each carried.
    EXPECT_EQ(deathIds, std::vector<std::string>(static_cast<std::size_t>(c.deathEvents), "probe"));
}

// Worked cases: hits of 20 and 30 leave 100 and then 70, both reported as shares. Two hits of 60
// report 0.5 and then reach 0, which calls Death() in place of injuryevent. After 120, two hits of
// 5 take the health to -5 and -10, and each is lethal again, giving three calls.
INSTANTIATE_TEST_SUITE_P(
    Cases, BossHits,
    ::testing::Values(HitCase{"thirty_on_100_of_120", {20, 30}, false, {100.0f / 120, 70.0f / 120}, 0, 0},
                      HitCase{"exactly_zero_is_lethal", {120}, true, {}, 1, 1},
                      HitCase{"lethal_raises_only_when_death_says_so", {60, 60}, false, {0.5f}, 1, 0},
                      HitCase{"below_zero_is_lethal", {200}, true, {}, 1, 1},
                      HitCase{"every_hit_after_the_lethal_one_dies_again", {120, 5, 5}, true, {}, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossBase, WithoutADeathSubscriberDeathIsNotCalled) {
    E::Template* t = world->defineTemplate("Lone", R"({"name": "Lone", "components": [
        {"type": "ProbeBoss", "maxHealth": 50, "uibacking": "JungleBossHealthBack", "uihealth": "JungleBossHealthFill"}]})");
    // Has to happen before the boss is created: a level manager told of the boss would subscribe
    // its level end to deathevent, and the boss would no longer be without a subscriber.
    Boss::bossLoad.clear(); // no level manager hears of it
    ProbeBoss* b = E::instantiate(*t, {0, 0, 0})->getComponent<ProbeBoss>();
    world->frame();
    // The contacts are handed straight to the component, so this boss needs no collider of its
    // own.
    stages(b, 2);
    b->ApplyDamage(80, "Shot");
    EXPECT_EQ(b->deaths, 0);
    // The hit still counts although Death() is skipped: 50 - 80 = -30, with no stop at zero.
    EXPECT_FLOAT_EQ(b->health(), -30);
}

TEST_F(BossBase, BossLoadTellsTheLevelOfEachBossUntilABossStarts) {
    ASSERT_EQ(Boss::bossLoad.subscriberCount(), 1u) << "the level manager listens";
    std::vector<Boss*> heard;
    Boss::bossLoad.subscribe([&](Boss* b) { heard.push_back(b); });
    ProbeBoss* b = probe();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], b);
    // Two subscribers show that the manager added its level end when it was told of the boss,
    // since the test itself adds only one through probe().
    EXPECT_EQ(b->deathevent.subscriberCount(), 2u) << "the level end and this test";
    EXPECT_EQ(Boss::bossLoad.subscriberCount(), 0u) << "emptied on start, every subscriber";
    // A level manager that subscribes now is not told of this boss.
    Boss::bossLoad.subscribe([&](Boss* x) { heard.push_back(x); });
    // A further frame gives the boss a chance to announce itself again; the list staying at one
    // entry shows that it does not.
    world->frame();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(BossBase, ASecondBossGivesUpItsComponentButIsAnnouncedAndGetsItsHealth) {
    ProbeBoss* first = probe(120);
    ASSERT_TRUE(Boss::ins.refersTo(first));
    std::vector<Boss*> heard;
    // Subscribed only after the first boss has started, because that start emptied bossLoad and
    // would have removed this listener.
    Boss::bossLoad.subscribe([&](Boss* b) { heard.push_back(b); });
    E::Template* t = world->defineTemplate("Second", R"({"name": "Second", "components": [
        {"type": "ProbeBoss", "maxHealth": 40, "uibacking": "JungleBossHealthBack", "uihealth": "JungleBossHealthFill"}]})");
    E::SceneObject* o = E::instantiate(*t, {0, 0, 0});
    ProbeBoss* second = o->getComponent<ProbeBoss>();
    // Checked before any frame runs: the second component is given up while the object is being
    // created, so getComponent no longer finds it.
    ASSERT_EQ(second, nullptr) << "its component is on its way out";
    ASSERT_EQ(heard.size(), 1u);
    // The announced pointer is read before the next frame, while the component is still waiting to
    // be destroyed. Its 40 health shows that it was set up even though the first boss keeps its
    // place.
    EXPECT_FLOAT_EQ(heard[0]->health(), 40);
    // A handle tells whether the object survives the frame, which the raw pointer could not.
    E::Handle<E::SceneObject> object(o);
    world->frame();
    EXPECT_TRUE(object.alive()) << "the object stays";
    EXPECT_EQ(o->getComponent<Boss>(), nullptr);
    EXPECT_TRUE(Boss::ins.refersTo(first));
}

TEST_F(BossBase, ABossWhoseObjectIsGoneLeavesItsPlaceToTheNext) {
    ProbeBoss* first = probe();
    E::destroy(&first->object());
    // The destruction has to be carried out before the next probe is made; a boss that still held
    // the place would make the newcomer give up its component.
    world->frame();
    ProbeBoss* next = probe();
    EXPECT_TRUE(Boss::ins.refersTo(next));
}

TEST_F(BossBase, TheBarSitsUnderThePlayersAndItsFillFollowsTheHealth) {
    // The example of a 1920 x 1080 screen: the backing at 1531, 108, 384 x 54; at 30 of 120 the fill is 96 wide.
    EXPECT_EQ(Boss::barRect(1920, 1080), (E::RectInt{1531, 108, 384, 54}));
    // 384 x 30 / 120 = 96. Only the width follows the health; the left edge, the top and the
    // height are those of the backing.
    EXPECT_EQ(Boss::fillRect(1920, 1080, 30, 120), (E::RectInt{1531, 108, 96, 54}));
    EXPECT_EQ(Boss::fillRect(854, 480, 60, 120).w, 85) << "floor of 170 x 0.5";
    // 256 x -60 / 120 = -128: the rectangle is not clamped at zero, so leaving out an empty or
    // negative fill is up to the drawing.
    EXPECT_EQ(Boss::fillRect(1280, 720, -60, 120).w, -128);

    ProbeBoss* b = probe();
    stages(b, 2);
    // Leaves 30 of 120. On the 1280 x 720 screen used here the backing is 256 wide, so the fill
    // expected below is 256 x 30 / 120 = 64.
    b->ApplyDamage(90, "Shot");
    world->frame();
    auto drawn = pictures();
    // Backing first and fill second: the order matters, as the later picture is drawn over the
    // earlier one.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].picture.name, "JungleBossHealthBack");
    EXPECT_EQ(drawn[0].rect, (E::RectInt{1019, 72, 256, 36}));
    EXPECT_EQ(drawn[1].picture.name, "JungleBossHealthFill");
    EXPECT_EQ(drawn[1].rect, (E::RectInt{1019, 72, 64, 36}));
}

// The powerup button and its count lie beneath the bar at the right: the boss's name stands on
// the bar's own line, before its icon, at every screen shape.
TEST_F(BossBase, TheNameStandsBeforeTheIconOnTheBarsLine) {
    E::Template* t = world->defineTemplate("Named", R"({"name": "Named", "components": [
        {"type": "BoxCollider2D", "isTrigger": true},
        {"type": "ProbeBoss", "maxHealth": 100, "uibacking": "JungleBossHealthBack", "uihealth": "JungleBossHealthFill",
         "uiicon": "UiIconBoss", "uiname": "Logging Spider"}]})");
    ProbeBoss* b = E::instantiate(*t, {30, 0, 0})->getComponent<ProbeBoss>();
    world->frame();
    stages(b, 2);
    // The first entry is spelled out as a std::pair because the list's type is deduced from it;
    // the bare braces after it then convert to that type.
    for (const auto& [w, h] : {std::pair{1280, 720}, {854, 480}, {2400, 1080}, {2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The size is changed before the frame, so the GUI pass of that frame lays the bar out for
        // the new screen.
        E::Screen::setSize(w, h);
        world->frame();
        const E::RectInt bar = Boss::barRect(w, h);
        // Both start as null, so a name or icon that was not drawn ends the test at the ASSERTs
        // below and is never dereferenced.
        const E::GuiCommand *name = nullptr, *icon = nullptr;
        for (const auto& c : world->gui.commands()) {
            if (c.kind == E::GuiCommand::Kind::Text && c.text == "Logging Spider") name = &c;
            if (c.kind == E::GuiCommand::Kind::Picture && c.picture.name == "UiIconBoss") icon = &c;
        }
        ASSERT_NE(name, nullptr);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(name->rect.y, bar.y);
        EXPECT_EQ(name->rect.h, bar.h);
        EXPECT_LE(name->rect.x + name->rect.w, icon->rect.x) << "before the icon";
        // A name placed to the left of the icon could run off a narrow screen, so its left edge is
        // checked as well.
        EXPECT_GE(name->rect.x, 0);
    }
}

TEST_F(BossBase, AFillOfNoWidthOrLessIsNotDrawn) {
    // The three hits leave 0, -30 and about 0.1 health. On a bar 256 wide that gives widths of 0,
    // -64 and 0.21, the last of which floors to 0.
    for (float hit : {120.0f, 150.0f, 119.9f}) {
        SCOPED_TRACE(hit);
        // The boss of the previous pass still holds the single place. It must be destroyed, and a
        // frame run, or the next probe would lose its component. On the first pass there is none.
        if (Boss* old = Boss::ins.get()) E::destroy(&old->object());
        world->frame();
        ProbeBoss* b = probe();
        stages(b, 2);
        b->ApplyDamage(hit, "Shot");
        world->frame();
        auto drawn = pictures();
        ASSERT_EQ(drawn.size(), 1u) << "the backing only: 256 x " << hit << " / 120 floors to nothing or less";
        EXPECT_EQ(drawn[0].picture.name, "JungleBossHealthBack");
    }
}

TEST_F(BossBase, AHitThatCountsFlashesTheBossBriefly) {
    // The tint is deliberately not plain white, so a flash that ended by setting white instead of
    // the sprite's own colour would be noticed.
    E::Template* t = world->defineTemplate("Lit", R"({"name": "Lit", "components": [
        {"type": "SpriteRenderer", "picture": "JungleBossIdle", "tint": [1, 1, 0.5, 1]},
        {"type": "ProbeBoss", "maxHealth": 100, "uibacking": "JungleBossHealthBack", "uihealth": "JungleBossHealthFill"}]})");
    ProbeBoss* b = E::instantiate(*t, {0, 0, 0})->getComponent<ProbeBoss>();
    world->frame();
    auto* sprite = b->object().getComponent<E::SpriteRenderer>();
    b->ApplyDamage(10, "Shot");
    EXPECT_EQ(sprite->tint, (E::Color{1, 1, 0.5f, 1})) << "not activated: no hit, no flash";
    stages(b, 2);
    b->ApplyDamage(10, "Shot");
    EXPECT_LT(sprite->tint.g, 1.0f);
    // This hit lands while the sprite still has the flash colour. If that colour were then
    // remembered as the sprite's own, the check below would find it instead of the yellow tint.
    b->ApplyDamage(10, "Shot"); // within the flash
    // Twelve frames are 0.2 s at the 60 frames a second these tests count with, enough for the
    // flash to end.
    world->frames(12);
    EXPECT_EQ(sprite->tint, (E::Color{1, 1, 0.5f, 1})) << "its own colours again";
}

// --- the data of a Jungle boss ---

struct DataCase {
    const char* name;
    std::string spawns;
    // The text `from` is replaced by `to` in the boss's JSON; an empty `from` leaves the JSON as
    // it is.
    std::string from, to;    // a field of the JungleBoss component written otherwise
    const char* expected;    // in the error; "" for data that loads
};

class JungleBossData : public BossTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(JungleBossData, SpawnPointsAndTuningAreCheckedAtLoad) {
    const DataCase& c = GetParam();
    // A template with a collider but neither body nor Damage, used by the case that hands it to
    // the boss as its saw blade.
    world->defineTemplate("TestLogOnly", R"({"name": "TestLogOnly", "components": [{"type": "CircleCollider2D"}]})");
    std::string json = Quarn::Test::jungleBossJson(c.spawns);
    // If `from` does not occur in the JSON, find gives npos and replace throws std::out_of_range,
    // so a case whose text no longer matches fails loudly instead of testing unchanged data.
    if (!c.from.empty()) json.replace(json.find(c.from), c.from.size(), c.to);
    std::string error;
    try {
        E::Templates::define("Checked", E::Data::parseJson(json, "Checked.json"), "Checked.json");
    } catch (const E::DataError& e) {
        error = e.what();
    }
    if (std::string(c.expected).empty()) {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find("Checked.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

// Three filled points are enough and the fourth may be missing or null, while a gap among the
// first three is refused by its index. In "components[3]" the index counts from zero: the boss
// component follows the sprite, the animator and the collider.
INSTANTIATE_TEST_SUITE_P(
    Cases, JungleBossData,
    ::testing::Values(
        DataCase{"four_points", R"(["@boss/S0", "@boss/S1", "@boss/S2", "@boss/S3"])", "", "", ""},
        DataCase{"three_points", R"(["@boss/S0", "@boss/S1", "@boss/S2"])", "", "", ""},
        DataCase{"the_fourth_empty", R"(["@boss/S0", "@boss/S1", "@boss/S2", null])", "", "", ""},
        DataCase{"two_points", R"(["@boss/S0", "@boss/S1"])", "", "", "components[3].AttackSpawns: needs 3 spawn points, has 2"},
        DataCase{"none", "[]", "", "", "AttackSpawns: needs 3 spawn points, has 0"},
        DataCase{"the_second_empty", R"(["@boss/S0", null, "@boss/S2", "@boss/S3"])", "", "", "AttackSpawns[1]: a spawn point is needed"},
        DataCase{"the_third_empty", R"(["@boss/S0", "@boss/S1", null])", "", "", "AttackSpawns[2]: a spawn point is needed"},
        DataCase{"no_health", R"(["@boss/S0", "@boss/S1", "@boss/S2"])", R"("maxHealth": 120)", R"("maxHealth": 0)",
                 "maxHealth: must be positive"},
        DataCase{"a_saw_without_body", R"(["@boss/S0", "@boss/S1", "@boss/S2"])", R"("Sawblades": "TestSaw")",
                 R"("Sawblades": "TestLogOnly")", "Sawblades: the template TestLogOnly needs a Rigidbody2D and a Damage on its root"},
        DataCase{"a_log_without_spawn", R"(["@boss/S0", "@boss/S1", "@boss/S2"])", R"("LogSpawn": "@boss/L")", R"("LogSpawn": null)",
                 "LogSpawn: a spawn point is needed for the thrown log"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossTest, ABossWithoutSpawnPointsInASceneIsRefusedWithFileAndPlace) {
    // Absent from the data, the four slots stay empty: that too is refused.
    std::string error;
    // If the scene loaded without an error, the text would stay empty and the search below would
    // fail, so no separate check for a missing exception is needed.
    try {
        world->loadScene(R"({"objects": [{"name": "B", "components": [{"type": "JungleBoss", "maxHealth": 10}]}]})", "Lone");
    } catch (const E::DataError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Lone.json: objects[0].components[0].AttackSpawns[0]: a spawn point is needed"), std::string::npos) << error;
}

} // namespace
} // namespace Quarn
