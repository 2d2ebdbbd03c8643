// The engine core: lifecycle order, routines, delayed calls, handles, clones,
// scene loads, data errors, random ranges and the settings store.
#include "platform/Runtime.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

using namespace Quarn::Engine;

namespace {

// A function-local static, so Recorder and Chain components from different objects write into one
// list whose order is the order of the hook calls. It outlives each test's engine; SetUp clears
// it, so entries left by an earlier test can't leak into the next.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes every hook it gets into the journal, as "name:hook".
class Recorder : public Component {
public:
    // Read at the moment a hook runs, not when the component is made, so setting it later renames
    // the entries that follow. The clone test uses this to tell the copy from its original.
    std::string tagName;
    Handle<SceneObject> other;
    // In scene data this is written "@id" just like `other`, but it resolves to the Recorder on
    // the named object rather than to the object itself. Loading fails if that object has none.
    Handle<Recorder> buddy;
    std::vector<Handle<SceneObject>> list;
    int value = 0;
    void awake() override { journal().push_back(tagName + ":awake"); }
    void start() override { journal().push_back(tagName + ":start"); }
    void update() override { journal().push_back(tagName + ":update"); }
    void fixedUpdate() override { journal().push_back(tagName + ":fixed"); }
    void lateUpdate() override { journal().push_back(tagName + ":late"); }
    void onDestroy() override { journal().push_back(tagName + ":destroy"); }
    void Ping() { journal().push_back(tagName + ":ping"); }
    // The strings given to field are the JSON keys the loader accepts for this class; another key
    // is reported as an unknown field. op makes Ping callable by name, which invoke("Ping", ...)
    // depends on.
    static void describe(ClassInfo<Recorder>& c) {
        c.field("tagName", &Recorder::tagName)
            .field("other", &Recorder::other)
            .field("buddy", &Recorder::buddy)
            .field("list", &Recorder::list)
            .field("value", &Recorder::value)
            .op("Ping", &Recorder::Ping);
    }
};

// A component with only an every-frame hook, for routines.
class Waiter : public Component {
public:
    // Game times at which waits ended. Tests compare the gap between two entries, so the moment
    // the routine was started doesn't matter.
    std::vector<float> wokeAt;
    int frames = 0;
    static void describe(ClassInfo<Waiter>&) {}
    // The parameter is taken by value because the coroutine goes on using it after the caller's
    // expression has ended. The second wait begins where the first one resumed, so wokeAt[1] -
    // wokeAt[0] measures one whole wait of s seconds.
    Routine waitTwice(float s) {
        co_await WaitSeconds{s};
        wokeAt.push_back(Time::time());
        co_await WaitSeconds{s};
        wokeAt.push_back(Time::time());
    }
    // Has no way out of its loop: it ends only when the engine drops it, which makes it the
    // routine to use for checking that destroying a component also ends its routines.
    Routine countFrames() {
        for (;;) {
            co_await WaitFrame{};
            ++frames;
        }
    }
    void Ping() { wokeAt.push_back(Time::time()); }
};

struct Record {
    int a = 0;
    Handle<SceneObject> target;
    static void describe(RecordInfo<Record>& r) { r.field("a", &Record::a).field("target", &Record::target); }
};
// Holds a list of plain records, so that an error inside a nested element can be checked for its
// full path, such as records[1].b.
class WithRecord : public Component {
public:
    std::vector<Record> records;
    static void describe(ClassInfo<WithRecord>& c) { c.field("records", &WithRecord::records); }
};

class CoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // GoogleTest calls this function once for every suite built on the fixture, including the
        // parameterized ones derived from it, while the registry is shared by the whole process.
        // The flag keeps the three classes from being added again by the second suite.
        static bool once = false;
        if (once) return;
        once = true;
        Registry::add<Recorder>("Recorder");
        Registry::add<Waiter>("Waiter");
        Registry::add<WithRecord>("WithRecord");
    }
    // Each test gets a fresh engine. The journal is emptied first, so it holds only what happens
    // from the new engine's creation on.
    void SetUp() override {
        journal().clear();
        engine = std::make_unique<Runtime>();
    }
    void TearDown() override { engine.reset(); }
    // Loads at once, without waiting for a frame as requestSceneLoad does. The file name is passed
    // to the parser and to the loader because both put it at the front of their error messages. A
    // DataError passes through to the caller.
    void load(const std::string& json) { engine->loadSceneFromData("T", Data::parseJson(json, "T.json"), "T.json"); }
    void frame() { engine->frame(1.0 / 60.0); }
    // Returns the entries and empties the journal, so each call sees only what came after the
    // previous one. Calling it without using the result discards setup noise.
    std::vector<std::string> take() {
        auto j = journal();
        journal().clear();
        return j;
    }
    std::unique_ptr<Runtime> engine;
};

TEST_F(CoreTest, LifecycleOrderOfOneFrame) {
    load(R"({"objects":[{"name":"A","components":[{"type":"Recorder","tagName":"A"}]},
                       {"name":"B","active":false,"components":[{"type":"Recorder","tagName":"B"}]}]})");
    // Creation runs for active and inactive objects alike, in file order.
    EXPECT_EQ(take(), (std::vector<std::string>{"A:awake", "B:awake"}));
    // 0.04 s of real time at scale 1 gives two physics steps, then the frame hooks.
    engine->frame(0.04);
    EXPECT_EQ(take(), (std::vector<std::string>{"A:start", "A:fixed", "A:fixed", "A:update", "A:late"}));
    // The inactive object starts once it is activated.
    engine->activeScene().find("B", true)->setActive(true);
    // 0.01 s adds too little for another physics step, so no ":fixed" entry appears. B's start
    // comes before the updates of both objects, and after that each hook runs for A and then B
    // before the next hook begins.
    engine->frame(0.01);
    EXPECT_EQ(take(), (std::vector<std::string>{"B:start", "A:update", "B:update", "A:late", "B:late"}));
}

TEST_F(CoreTest, CloneMidFrameStartsBeforeItsFirstFrameAndDestructionWaitsForTheEndOfTheFrame) {
    load(R"({"objects":[{"name":"A","components":[{"type":"Recorder","tagName":"A"}]}]})");
    // Gets A's own start out of the way; the take() below then drops those entries, so the later
    // expectations hold only what the clone and the destruction cause.
    frame();
    take();
    SceneObject* a = engine->activeScene().find("A");
    SceneObject* clone = engine->instantiate(*a);
    clone->getComponent<Recorder>()->tagName = "C";
    EXPECT_EQ(take(), (std::vector<std::string>{"A:awake"})); // the copy's awake, before its field was changed
    // The handle is needed because `a` dangles once the frame has flushed the destruction. Only
    // the handle can be asked about it afterwards.
    Handle<SceneObject> h(a);
    destroy(a);
    EXPECT_TRUE(h.alive()); // still there until the end of the frame
    // Long enough to bring a physics step, so the fixed hooks show up too. A still gets its fixed,
    // update and late hooks in this frame, and its destroy entry comes after all of them.
    engine->frame(0.02);
    EXPECT_FALSE(h.alive());
    auto j = take();
    // The clone starts before its first physics step; A gets no hooks after being destroyed... its
    // destruction was requested outside a frame, so it is flushed at the end of this one.
    EXPECT_EQ(j, (std::vector<std::string>{"C:start", "A:fixed", "C:fixed", "A:update", "C:update", "A:late", "C:late", "A:destroy"}));
}

TEST_F(CoreTest, DestroyingAParentDestroysItsChildren) {
    load(R"({"objects":[{"name":"P","components":[{"type":"Recorder","tagName":"P"}],
                         "children":[{"name":"K","components":[{"type":"Recorder","tagName":"K"}]}]}]})");
    frame();
    SceneObject* p = engine->activeScene().find("P");
    // Handles to the child and its component are taken while the tree is still whole. After the
    // frame below, p and its children are gone and raw pointers to them must not be used.
    Handle<SceneObject> child(p->findChild("K"));
    Handle<Recorder> rec(child->getComponent<Recorder>());
    destroy(p);
    frame();
    EXPECT_FALSE(child.alive());
    EXPECT_FALSE(rec.alive());
    EXPECT_EQ(engine->activeScene().objectCount(), 0u);
}

TEST_F(CoreTest, DestroyingOneComponentKeepsItsObject) {
    load(R"({"objects":[{"name":"A","components":[{"type":"Recorder","tagName":"A"},{"type":"Waiter"}]}]})");
    frame();
    SceneObject* a = engine->activeScene().find("A");
    Handle<Recorder> rec(a->getComponent<Recorder>());
    // Takes the component, not its object. The Waiter beside it shows that only the named
    // component leaves the list.
    destroy(rec.get());
    frame();
    EXPECT_FALSE(rec.alive());
    EXPECT_NE(a->getComponent<Waiter>(), nullptr);
    EXPECT_EQ(a->getComponent<Recorder>(), nullptr);
}

// A component whose destructor looks at its own object's other components.
struct LooksAround : Component {
    // Static so that the answer survives the component that wrote it. -1 means no destructor got
    // as far as looking, 0 that the Waiter was not found, 1 that it was.
    static inline int seen = -1;
    // Runs while the engine is taking this component out of its object. The lookup walks the rest
    // of the component list, so that list must stay valid to read while one of its entries is
    // being destroyed.
    ~LooksAround() override {
        if (SceneObject* o = objectPtr()) seen = o->getComponent<Waiter>() != nullptr;
    }
};

TEST_F(CoreTest, AComponentGoingCanStillLookAtItsObject) {
    load(R"({"objects":[]})");
    SceneObject* o = engine->activeScene().createObject("O");
    auto* looks = o->addComponent<LooksAround>();
    o->addComponent<Recorder>(); // after it in the list, and the one looked for after that
    o->addComponent<Waiter>();
    frame();
    destroy(looks);
    frame();
    EXPECT_EQ(LooksAround::seen, 1);
    EXPECT_NE(o->getComponent<Waiter>(), nullptr);
}

// --- destruction asked for more than once -------------------------------------------

/// Counts the engine's last look at each object (beforeDestroy) by name.
struct GoneCounter : EngineModule {
    std::map<std::string, int> seen;
    // Counts by name, so an object announced twice shows up as 2 and one that is never announced
    // has no entry at all. Comparing the whole map catches both.
    void beforeDestroy(SceneObject& o) override { ++seen[o.name]; }
};

/// Asks for destruction again from inside its own onDestroy: itself, its object, and `next`.
class Chain : public Component {
public:
    Handle<SceneObject> next;
    // The journal entry comes first, then three requests made while destruction is already under
    // way. Where `next` is not set, as on C in the test below, destroy is handed a null pointer
    // and has to take it as nothing to do.
    void onDestroy() override {
        journal().push_back(object().name + ":destroy");
        destroy(this);
        destroy(&object());
        destroy(next.get());
    }
    static void describe(ClassInfo<Chain>& c) { c.field("next", &Chain::next); }
};

// One row of the table: what is asked for, in order, and what must have happened by the end of the
// next frame. Hooks and module calls are listed apart because destroying just a component calls
// onDestroy but never beforeDestroy.
struct DestroyCase {
    const char* name;
    std::vector<std::string> requests; // "P", "K" (objects) or "P.rec", "K.rec" (their Recorder)
    std::vector<std::string> destroyed; // onDestroy calls, in order
    std::map<std::string, int> gone;    // beforeDestroy calls by object
    bool parentLeft;                    // P is still there afterwards
};

class Destruction : public CoreTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(Destruction, HappensOnceHoweverOftenItIsAskedFor) {
    const DestroyCase& c = GetParam();
    // Lives on this function's stack while the engine keeps a pointer to it, so it has to be
    // removed before the test returns; TearDown destroys the engine later. That is why the checks
    // below are EXPECTs: a failing ASSERT would return before removeModule.
    GoneCounter counter;
    engine->addModule(&counter);
    load(R"({"objects":[{"name":"P","components":[{"type":"Recorder","tagName":"P"}],
                         "children":[{"name":"K","components":[{"type":"Recorder","tagName":"K"}]}]}]})");
    frame();
    take();
    SceneObject* p = engine->activeScene().find("P");
    SceneObject* k = p->findChild("K");
    // Requests only mark things for the end of the frame, so p and k stay usable through the whole
    // loop even after their own destruction was asked for. The first letter picks the object and
    // anything longer than one letter means its Recorder: "K.rec" gives k's Recorder, "K" gives k.
    for (const std::string& r : c.requests) {
        SceneObject* o = r[0] == 'P' ? p : k;
        if (r.size() > 1) destroy(o->getComponent<Recorder>());
        else destroy(o);
    }
    frame();
    // The frame also writes update entries for whatever is still running, so only the destroy
    // entries are kept for comparison.
    std::vector<std::string> destroyed;
    for (auto& j : take())
        if (j.ends_with(":destroy")) destroyed.push_back(j);
    EXPECT_EQ(destroyed, c.destroyed);
    EXPECT_EQ(counter.seen, c.gone);
    EXPECT_EQ(engine->activeScene().find("P") != nullptr, c.parentLeft);
    engine->removeModule(&counter);
}

// In ChildThenParent the child is asked for first and yet P:destroy precedes K:destroy: once the
// parent goes as well, the child goes as part of its tree. ComponentTwice expects an empty `gone`
// map because no object leaves. The case names become part of the test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, Destruction,
    ::testing::Values(
        DestroyCase{"ComponentTwice", {"P.rec", "P.rec"}, {"P:destroy"}, {}, true},
        DestroyCase{"ObjectTwice", {"P", "P"}, {"P:destroy", "K:destroy"}, {{"P", 1}, {"K", 1}}, false},
        DestroyCase{"ChildThenParent", {"K", "P"}, {"P:destroy", "K:destroy"}, {{"P", 1}, {"K", 1}}, false},
        DestroyCase{"ParentThenChild", {"P", "K"}, {"P:destroy", "K:destroy"}, {{"P", 1}, {"K", 1}}, false},
        DestroyCase{"ComponentThenItsObject", {"P.rec", "P"}, {"P:destroy", "K:destroy"}, {{"P", 1}, {"K", 1}}, false},
        DestroyCase{"ChildComponentThenParent", {"K.rec", "P"}, {"P:destroy", "K:destroy"}, {{"P", 1}, {"K", 1}}, false},
        DestroyCase{"ChildOnly", {"K", "K.rec"}, {"K:destroy"}, {{"K", 1}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, DestructionAskedForFromInsideOnDestroyHappensOnce) {
    GoneCounter counter;
    engine->addModule(&counter);
    Registry::add<Chain>("Chain");
    // A refers to @b before b appears in the data, so references have to be resolved after all
    // objects have been read. A and B point at each other, which would go round forever if a
    // repeated request were carried out.
    load(R"({"objects":[{"id":"a","name":"A","components":[{"type":"Chain","next":"@b"}]},
                       {"id":"b","name":"B","components":[{"type":"Chain","next":"@a"}]},
                       {"name":"C","components":[{"type":"Chain"}]}]})");
    frame();
    SceneObject* a = engine->activeScene().find("A");
    destroy(a->getComponent<Chain>()); // its onDestroy then destroys A, which destroys B, which asks for A again
    destroy(engine->activeScene().find("C"));
    frame();
    // C comes before B because C was already waiting when the flush began, while B was only added
    // by A's onDestroy and so lines up behind it.
    EXPECT_EQ(take(), (std::vector<std::string>{"A:destroy", "C:destroy", "B:destroy"}));
    EXPECT_EQ(counter.seen, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}}));
    EXPECT_EQ(engine->activeScene().objectCount(), 0u);
    engine->removeModule(&counter);
}

// --- which hooks the loop calls ---------------------------------------------------------

int& hookCalls(const std::string& who) {
    static std::map<std::string, int> calls;
    return calls[who];
}
class CallsItsBase : public Component {
public:
    // Calling the empty base version from an override must not lead the loop to treat the hook as
    // unused; the count has to grow on every frame.
    void update() override {
        ++hookCalls("CallsItsBase");
        Component::update();
    }
    void lateUpdate() override {
        ++hookCalls("CallsItsBase.late");
        Component::lateUpdate();
    }
};
class MiddleBase : public Component {
public:
    // Counts under the registered name of the actual class, so one inherited body gives separate
    // totals for the classes derived from it. A class without a registered name falls back to
    // "MiddleBase".
    void update() override { ++hookCalls(className().empty() ? "MiddleBase" : className()); }
};
class InheritsFromTheMiddle : public MiddleBase {
public:
    static void describe(ClassInfo<InheritsFromTheMiddle>&) {}
};
class OverridesAndCallsTheMiddle : public MiddleBase {
public:
    // Adds to two counters per call: "Overrides" here, and the class's own name through the middle
    // version. Equal totals show that both bodies ran each time.
    void update() override {
        ++hookCalls("Overrides");
        MiddleBase::update();
    }
    static void describe(ClassInfo<OverridesAndCallsTheMiddle>&) {}
};

// onDestroy is not one of the hooks called by the frame loop, so overriding it alone must leave
// the hook mask at 0.
class NoHooks : public Component {
    void onDestroy() override {}
};
static_assert(Component::hooksOf<NoHooks>() == 0);
// An override inherited from a class in between counts as well, although InheritsFromTheMiddle
// declares no update itself. Since these are static_asserts, a wrong mask stops the build.
static_assert(Component::hooksOf<InheritsFromTheMiddle>() == Component::HookUpdate);
static_assert(Component::hooksOf<CallsItsBase>() == (Component::HookUpdate | Component::HookLate));

TEST_F(CoreTest, OverridesThatCallTheirBaseKeepBeingCalled) {
    Registry::add<InheritsFromTheMiddle>("InheritsFromTheMiddle");
    Registry::add<OverridesAndCallsTheMiddle>("OverridesAndCallsTheMiddle");
    load(R"({"objects":[{"name":"A","components":[{"type":"InheritsFromTheMiddle"},{"type":"OverridesAndCallsTheMiddle"}]}]})");
    SceneObject* a = engine->activeScene().find("A");
    a->addComponent<CallsItsBase>(); // not registered: its hooks come from its type as it is added
    engine->instantiate(*a);         // a clone takes its hooks from the class
    // Two objects over 5 frames give 10 calls for each registered class. CallsItsBase reaches 5
    // because it runs on the original object only; the clone adds no calls of it.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(hookCalls("InheritsFromTheMiddle"), 10);
    EXPECT_EQ(hookCalls("Overrides"), 10);
    EXPECT_EQ(hookCalls("OverridesAndCallsTheMiddle"), 10);
    EXPECT_EQ(hookCalls("CallsItsBase"), 5);
    EXPECT_EQ(hookCalls("CallsItsBase.late"), 5);
}

// A negative framesFor1s marks a wait that never ends, and the test branches on that sign.
struct ScaleCase {
    float scale;
    int framesFor1s; // frames of 1/60 s until a 1-second wait ends
};

class RoutineScale : public CoreTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutineScale, WaitsAndDelayedCallsFollowTheTimeScale) {
    const ScaleCase c = GetParam();
    load(R"({"objects":[{"name":"W","components":[{"type":"Waiter"}]}]})");
    frame();
    Waiter* w = engine->activeScene().find("W")->getComponent<Waiter>();
    Time::setTimeScale(c.scale);
    w->startRoutine(w->waitTwice(1.0f));
    w->startRoutine(w->countFrames());
    // At scale 0.5 a frame brings 1/120 s of game time, so a 1-second wait takes 120 frames and
    // both waits 240; 260 leaves some room. At scale 1 both end after about 120 frames, and at
    // scale 0 neither ever does.
    for (int i = 0; i < 260; ++i) frame();
    // Frame waits go on whatever the scale.
    EXPECT_EQ(w->frames, 260);
    if (c.framesFor1s < 0) {
        EXPECT_TRUE(w->wokeAt.empty());
    } else {
        ASSERT_EQ(w->wokeAt.size(), 2u);
        // The tolerance is needed because a wait can only end on a frame, so it may overshoot by
        // up to one frame of game time.
        EXPECT_NEAR(w->wokeAt[1] - w->wokeAt[0], 1.0f, 1.0f / 60.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineScale,
                         ::testing::Values(ScaleCase{0.0f, -1}, ScaleCase{0.5f, 120}, ScaleCase{1.0f, 60}));

TEST_F(CoreTest, DelayedCallsRunByNameAfterTheirDelayInGameTime) {
    load(R"({"objects":[{"name":"A","components":[{"type":"Recorder","tagName":"A"}]}]})");
    frame();
    take();
    Recorder* r = engine->activeScene().find("A")->getComponent<Recorder>();
    Time::setTimeScale(0.5f);
    r->invoke("Ping", 1.0f);
    // Empties the journal as it counts, so each call gives the pings since the last one and not a
    // running total.
    auto pings = [&] {
        int n = 0;
        for (auto& s : take()) n += s == "A:ping";
        return n;
    };
    // 110 frames / 60 * 0.5 = 0.917 s, still short of the 1-second delay. The 20 frames after that
    // bring it to 1.083 s, past it.
    for (int i = 0; i < 110; ++i) frame(); // 0.92 s of game time
    EXPECT_EQ(pings(), 0);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(pings(), 1);
    // At scale 0 a delayed call never comes; it also ends with its component.
    Time::setTimeScale(0.0f);
    // This call is still waiting when the scale goes back to 1 and the object is destroyed. With
    // 0.1 s to go it would come due after about 6 frames, so silence over the next 60 shows that
    // it ended with its component.
    r->invoke("Ping", 0.1f);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(pings(), 0);
    Time::setTimeScale(1.0f);
    destroy(&r->object());
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(pings(), 0);
    // An unknown operation is logged, not called.
    load(R"({"objects":[{"name":"A","components":[{"type":"Recorder","tagName":"A"}]}]})");
    // Made after the load so that only invoke's own output is captured. No frame runs before the
    // check, so the unknown name is reported by the call itself and not when the delay is over.
    LogCapture log;
    engine->activeScene().find("A")->getComponent<Recorder>()->invoke("Nope", 0.0f);
    EXPECT_EQ(log.lines().size(), 1u);
}

/// Starts a frame wait from one of its hooks and notes the frame it was started in and
/// the frame it resumed in.
class StartsAWait : public Component {
public:
    // Filled from the scene data; names the one hook that is to start the wait.
    std::string from;
    long long startedIn = -1, resumedIn = -1;
    Routine waitOneFrame() {
        startedIn = Time::frameCount();
        co_await WaitFrame{};
        resumedIn = Time::frameCount();
    }
    void startFrom(const std::string& hook) {
        // The hooks run again on later frames, so startedIn doubles as a guard: the routine sets
        // it before its first wait, and from then on no second one is started.
        if (from == hook && startedIn < 0) startRoutine(waitOneFrame());
    }
    void start() override { startFrom("start"); }
    void fixedUpdate() override { startFrom("fixedUpdate"); }
    void update() override { startFrom("update"); }
    void lateUpdate() override { startFrom("lateUpdate"); }
    static void describe(ClassInfo<StartsAWait>& c) { c.field("from", &StartsAWait::from); }
};

class FrameWaitStartedInAFrame : public CoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameWaitStartedInAFrame, ResumesInTheNextFrameNotTheSameOne) {
    // StartsAWait is not among the classes the fixture registers, and this body runs once per
    // parameter. The static initializer registers it the first time only.
    static bool once = [] { Registry::add<StartsAWait>("StartsAWait"); return true; }();
    (void)once;
    load(std::string(R"({"objects":[{"name":"W","components":[{"type":"StartsAWait","from":")") + GetParam() + R"("}]}]})");
    auto* w = engine->activeScene().find("W")->getComponent<StartsAWait>();
    for (int i = 0; i < 4; ++i) engine->frame(0.025); // a physics step in every frame
    // Rules out -1, the value left when the hook never ran. Without it a wait that never started
    // would be reported as a wrong resume frame.
    ASSERT_GE(w->startedIn, 1);
    EXPECT_EQ(w->resumedIn, w->startedIn + 1);
}

// The hooks lie at different points of the frame, so some waits start before the loop resumes its
// frame waits and some after. Both must resume exactly one frame later.
INSTANTIATE_TEST_SUITE_P(Hooks, FrameWaitStartedInAFrame, ::testing::Values("start", "fixedUpdate", "update", "lateUpdate"));

TEST_F(CoreTest, RoutinesEndWithTheirComponent) {
    load(R"({"objects":[{"name":"W","components":[{"type":"Waiter"}]}]})");
    frame();
    Waiter* w = engine->activeScene().find("W")->getComponent<Waiter>();
    w->startRoutine(w->countFrames());
    EXPECT_EQ(engine->routineCount(), 1u);
    // Destruction is carried out at the end of the next frame. The second frame gives the engine a
    // full pass after that, in which the routine must be gone and not be resumed on a dead
    // component.
    destroy(w);
    frame();
    frame();
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(CoreTest, ClonesRemapReferencesIntoTheirOwnTree) {
    Template* p = Templates::define("CoreTestTree", Data::parseJson(R"({
        "name":"Root","id":"root",
        "components":[{"type":"Recorder","tagName":"R","other":"@leaf","buddy":"@leaf","list":["@root","@leaf"]}],
        "children":[{"name":"Leaf","id":"leaf","components":[{"type":"Recorder","tagName":"L","other":"@root"}]}]})", "CoreTestTree.json"));
    load(R"({"objects":[]})");
    // Two instances are made so that a reference leading into the other copy, or back into the
    // template, would show up. Each "@leaf" and "@root" must point inside the tree its own
    // component belongs to.
    SceneObject* a = engine->instantiate(*p, Vec3{5, 0, 0});
    SceneObject* b = engine->instantiate(*p, Vec3{9, 0, 0});
    auto* ra = a->getComponent<Recorder>();
    SceneObject* leafA = a->findChild("Leaf");
    EXPECT_EQ(ra->other.get(), leafA);
    EXPECT_EQ(ra->buddy.get(), leafA->getComponent<Recorder>());
    // ASSERT and not EXPECT, because the next lines index the list and must not run if it is
    // shorter.
    ASSERT_EQ(ra->list.size(), 2u);
    EXPECT_EQ(ra->list[0].get(), a);
    EXPECT_EQ(ra->list[1].get(), leafA);
    EXPECT_EQ(leafA->getComponent<Recorder>()->other.get(), a);
    EXPECT_EQ(b->getComponent<Recorder>()->other.get(), b->findChild("Leaf"));
    EXPECT_EQ(a->position(), (Vec3{5, 0, 0}));
    // The template itself is untouched and not part of the scene.
    EXPECT_EQ(p->root()->position(), (Vec3{0, 0, 0}));
    // Two instances of two objects each make 4; the template's own Root and Leaf are not counted.
    EXPECT_EQ(engine->activeScene().objectCount(), 4u);
}

TEST_F(CoreTest, SceneLoadClearsObjectsButKeepsStatics) {
    static Handle<SceneObject> keptStatic;
    static int counter = 0;
    load(R"({"objects":[{"name":"A","components":[{"type":"Recorder","tagName":"A"}]}]})");
    keptStatic.reset(engine->activeScene().find("A"));
    counter = 7;
    // Only notes the request. The scene is looked up during the next frame, so the error handler
    // can still be installed after this line.
    engine->requestSceneLoad("Missing-For-Now");
    std::string error;
    engine->onSceneError = [&](const std::string& e) { error = e; };
    frame();
    EXPECT_NE(error.find("unknown scene"), std::string::npos);
    EXPECT_TRUE(keptStatic.alive()); // a failed load keeps the old scene
    // This load takes effect at once, so the handle is dead on the next line without a frame in
    // between. The plain static is not touched, since a scene load clears objects and not the
    // program's own state.
    load(R"({"objects":[{"name":"B"}]})");
    EXPECT_FALSE(keptStatic.alive());
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(engine->activeScene().objectCount(), 1u);
    // B has no components and writes nothing, so the last entry must come from A being removed.
    EXPECT_EQ(take().back(), "A:destroy");
}

TEST_F(CoreTest, ASceneLoadedAtOnceDropsALoadTheOldSceneAskedFor) {
    load(R"({"objects":[{"name":"A"}]})");
    engine->requestSceneLoad("Missing-For-Now");
    std::string error;
    engine->onSceneError = [&](const std::string& e) { error = e; };
    load(R"({"objects":[{"name":"B"}]})");
    frame();
    // If the earlier request had outlived the direct load, this frame would have tried it and
    // reported an unknown scene, as in the test above. An empty error shows that it was dropped.
    EXPECT_EQ(error, "");
    EXPECT_NE(engine->activeScene().find("B"), nullptr);
}

struct BadData {
    const char* json;
    const char* message;
};

class DataErrors : public CoreTest, public ::testing::WithParamInterface<BadData> {};

// The whole message is compared, so changing the loader's wording means changing the table too.
// Its form is the file, the path to the value with indices from 0, and then the problem.
TEST_P(DataErrors, NameTheFileAndThePlace) {
    try {
        load(GetParam().json);
        FAIL() << "loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// The "@ghost" and "@a" rows are different failures: the first id exists nowhere, while the second
// names an object that appears later in the data but has no Recorder. In the last row column 25 is
// the closing brace right after the stray comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataErrors,
    ::testing::Values(
        BadData{R"({"objects":[{"name":"A"},{"components":[{"type":"Recorder","value":"x"}]}]})",
                "T.json: objects[1].components[0].value: expected an integer, got a string"},
        BadData{R"({"objects":[{"components":[{"type":"Nope"}]}]})", "T.json: objects[0].components[0].type: unknown class Nope"},
        BadData{R"({"objects":[{"components":[{"type":"Recorder","JumpForce":1}]}]})",
                "T.json: objects[0].components[0].JumpForce: unknown field of Recorder"},
        BadData{R"({"objects":[{"components":[{"type":"Recorder","other":"@ghost"}]}]})",
                "T.json: objects[0].components[0].other: unknown object @ghost"},
        BadData{R"({"objects":[{"components":[{"type":"Recorder","buddy":"@a"}]},{"id":"a"}]})",
                "T.json: objects[0].components[0].buddy: object @a has no component of the field's type"},
        BadData{R"({"objects":[{"template":"NoSuchTemplate"}]})",
                "T.json: objects[0]: unknown template \"NoSuchTemplate\""},
        BadData{R"({"objects":[{"components":[{"type":"WithRecord","records":[{"a":1},{"b":2}]}]}]})",
                "T.json: objects[0].components[0].records[1].b: unknown field"},
        BadData{R"({"objects":[{"layer":40}]})", "T.json: objects[0].layer: expected a layer (0-31), got an integer"},
        BadData{R"({"objects":[{"id":"x"},{"id":"x"}]})", "T.json: objects[1].id: id x used twice"},
        BadData{R"({"objects":[{"name":"A",}]})", "T.json: not valid JSON: parse error at line 1, column 25: syntax error while parsing object key - unexpected '}'; expected string literal"}));

TEST(Templates, ATemplateThatContainsItselfFailsWithFileAndPlace) {
    struct Case {
        const char* name;
        const char* json;
        const char* message;
    } cases[] = {
        {"CoreTestSelf", R"({"template":"CoreTestSelf"})", "CoreTestSelf.json: template: template \"CoreTestSelf\" contains itself"},
        {"CoreTestSelfChild", R"({"children":[{"template":"CoreTestSelfChild"}]})",
         "CoreTestSelfChild.json: children[0].template: template \"CoreTestSelfChild\" contains itself"},
    };
    // Needs no engine, since templates are defined apart from a scene. ADD_FAILURE lets the loop
    // go on to the next case where FAIL would end the test.
    for (const Case& c : cases) {
        try {
            Templates::define(c.name, Data::parseJson(c.json, std::string(c.name) + ".json"), std::string(c.name) + ".json");
            ADD_FAILURE() << c.name << " loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(Templates::exists(c.name)) << c.name; // nothing half-built is kept
    }
}

TEST(RandomRanges, FollowTheirRules) {
    Random::seed(42);
    std::map<int, int> seen;
    // With integers the upper bound is left out, so range(0, 7) has 7 outcomes and each is
    // expected about 20000 / 7 = 2857 times. The fixed seed makes the counts the same on every
    // run, so the margin of 300 can't fail now and then.
    for (int i = 0; i < 20000; ++i) seen[Random::range(0, 7)]++;
    EXPECT_EQ(seen.size(), 7u); // 0..6, never 7
    EXPECT_EQ(seen.count(7), 0u);
    for (auto& [v, n] : seen) EXPECT_NEAR(n, 20000 / 7, 300) << v;
    EXPECT_EQ(Random::range(5, 5), 5); // empty range gives the minimum
    // Bounds the wrong way round count as an empty range too, and the first argument is returned.
    EXPECT_EQ(Random::range(5, 2), 5);
    EXPECT_EQ(Random::range(-3, -2), -3);
    // Note whether values came close to either end. About 20 of the 200000 draws should fall
    // within 0.0001 of each, so a source that covers only part of the range would leave a flag
    // unset.
    bool lo = false, hi = false;
    for (int i = 0; i < 200000; ++i) {
        float f = Random::range(6.0f, 8.0f);
        ASSERT_GE(f, 6.0f);
        ASSERT_LE(f, 8.0f);
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = lo || v < 1e-4f;
        hi = hi || v > 1.0f - 1e-4f;
    }
    EXPECT_TRUE(lo && hi);
    // The same seed gives the same sequence.
    Random::seed(9);
    int a = Random::range(0, 1000000);
    Random::seed(9);
    EXPECT_EQ(Random::range(0, 1000000), a);
}

// A stream of its own draws what the shared source draws for the same seed, and drawing from it
// leaves the shared sequence (the game's) where it was.
TEST(RandomStreams, DrawTheSharedSequenceAndLeaveTheSharedSourceAlone) {
    // The sequence itself, as the game has always drawn it.
    Random::seed(12345);
    // Fixed outputs for a fixed seed. A change to the generator's algorithm or seeding fails here
    // even if its numbers remain evenly spread.
    EXPECT_EQ(Random::next(), 2314518269u);
    EXPECT_EQ(Random::next(), 2498321016u);
    EXPECT_EQ(Random::next(), 2055377852u);

    RandomStream own(77);
    Random::seed(77);
    // Both sources must make the same kinds of draw in the same order. Mixing the three kinds also
    // shows that each uses up as much of the sequence on one side as on the other; otherwise the
    // following draws would drift apart.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(own.range(-5, 12), Random::range(-5, 12)) << i;
        ASSERT_EQ(own.value(), Random::value()) << i;
        ASSERT_EQ(own.range(2.0f, 3.0f), Random::range(2.0f, 3.0f)) << i;
    }
    EXPECT_EQ(own.range(4, 4), 4);

    Random::seed(5);
    const std::uint32_t first = Random::next(), second = Random::next();
    Random::seed(5);
    EXPECT_EQ(Random::next(), first);
    RandomStream other(5);
    // Draws from the separate stream between the shared source's first and second number. The
    // shared source must still give `second` next.
    for (int i = 0; i < 100; ++i) other.normal(0, 1);
    EXPECT_EQ(Random::next(), second);
}

TEST(RandomStreams, NormalDrawsHaveTheirMeanAndSpreadAndRepeatForASeed) {
    RandomStream a(3), b(3);
    double sum = 0, squares = 0;
    int beyond = 0;
    constexpr int n = 40000;
    for (int i = 0; i < n; ++i) {
        const double x = a.normal(0.5, 0.04);
        // Exact equality is right here: the same seed and the same calls must give the same bits,
        // not merely close values.
        ASSERT_EQ(x, b.normal(0.5, 0.04));
        ASSERT_TRUE(std::isfinite(x));
        sum += x;
        // Measured from the requested mean 0.5 and not from the sample's own, so a shifted mean
        // would widen the spread as well.
        squares += (x - 0.5) * (x - 0.5);
        beyond += std::fabs(x - 0.5) > 0.08; // two standard deviations: about 4.6 %
    }
    // With 40000 draws the mean should be off by only about 0.04 / 200 = 0.0002, so 0.001 leaves
    // ample room while still catching a wrong mean.
    EXPECT_NEAR(sum / n, 0.5, 0.001);
    EXPECT_NEAR(std::sqrt(squares / n), 0.04, 0.001);
    EXPECT_NEAR(static_cast<double>(beyond) / n, 0.0455, 0.005);
}

class SettingsTest : public ::testing::Test {
protected:
    // The order matters: the directory is emptied of leftovers, then made the data directory, and
    // only then are the settings reloaded, which drops values an earlier test left in memory. The
    // process id in the name keeps test programs running side by side out of each other's files.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("quarn-settings-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Files::setDataDir(dir.string());
        Settings::reload();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(SettingsTest, RoundTripAcrossARestart) {
    EXPECT_FALSE(Settings::hasKey("SFXVolume"));
    EXPECT_EQ(Settings::getFloat("SFXVolume"), 0.0f);
    Settings::setFloat("SFXVolume", -12.5f);
    Settings::setInt("LeftHanded", 1);
    ASSERT_TRUE(Settings::flush());
    // Reads the store again from the file, as a new start of the program would. Without it the
    // checks below could be answered from memory and would prove nothing about flush.
    Settings::reload();
    EXPECT_EQ(Settings::getFloat("SFXVolume"), -12.5f);
    EXPECT_EQ(Settings::getInt("LeftHanded"), 1);
}

TEST_F(SettingsTest, AnUnreadableFileIsLoggedAndReplacedByDefaults) {
    {
        std::string err;
        ASSERT_TRUE(Files::writeAtomic((dir / "settings.json").string(), std::string("{not json"), err));
    }
    // Created before the reload so that it catches the message, and the check for exactly one line
    // shows that reading a value afterwards doesn't log again.
    LogCapture log;
    Settings::reload();
    EXPECT_EQ(Settings::getInt("LeftHanded", 0), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("settings.json"), std::string::npos);
    // After a failed read the store must still accept values, and flush must replace the broken
    // file with one that can be read back.
    Settings::setInt("LeftHanded", 1);
    ASSERT_TRUE(Settings::flush());
    Settings::reload();
    EXPECT_EQ(Settings::getInt("LeftHanded"), 1);
}

TEST_F(SettingsTest, NumbersOutsideTheIntegerRangeSaturateAsIntegers) {
    {
        std::string err;
        ASSERT_TRUE(Files::writeAtomic((dir / "settings.json").string(),
                                       std::string(R"({"Big": 99999999999, "Huge": 1e30, "Low": -1e30, "Small": 7})"), err));
    }
    Settings::reload();
    // 2147483520 is 2^31 - 128, the largest float below 2^31. The highest int, 2147483647, would
    // round up to 2147483648 as a float and no longer fit, so values that are too large stop at
    // this one.
    EXPECT_EQ(Settings::getInt("Big"), 2147483520);
    EXPECT_FLOAT_EQ(Settings::getFloat("Big"), 99999999999.0f);
    EXPECT_EQ(Settings::getInt("Huge"), 2147483520);
    // The lowest int is -2^31, which a float holds exactly, so this end is reached in full. It is
    // written as a subtraction because 2147483648 by itself doesn't fit an int.
    EXPECT_EQ(Settings::getInt("Low"), -2147483647 - 1);
    EXPECT_EQ(Settings::getInt("Small"), 7);
}

// Component classes for the lookups: an interface that sits after other bases (its part is not at
// the start of the object), a subclass, and classes that have nothing to do with it.
struct Hurtable {
    virtual ~Hurtable() = default;
    virtual int hurt() const = 0;
};
// Has data and a virtual destructor so that it takes up room in front of the bases that follow it,
// and a cast to Hurtable has to move the pointer.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};
class Plain : public Component {};
class Target : public Component, public Padding, public Hurtable {
public:
    int hurt() const override { return 1; }
};
class BigTarget : public Target {
public:
    int hurt() const override { return 2; }
};
// Here Component itself comes after another base, so Hurtable lies at another distance from it
// than in Target. An offset remembered for one class must not be used for the other.
class OtherHurtable : public Padding, public Component, public Hurtable {
public:
    int hurt() const override { return 3; }
};

TEST(ComponentLookup, FindsWhatDynamicCastFinds) {
    SceneObject o("o");
    std::vector<Component*> all{o.addComponent<Plain>(), o.addComponent<Target>(), o.addComponent<BigTarget>(),
                                o.addComponent<OtherHurtable>(), o.addComponent<Plain>()};
    // Asked twice: the first answer for a class is a real cast, the second comes from what it remembered.
    for (int round = 0; round < 2; ++round)
        for (Component* c : all) {
            // dynamic_cast is the reference answer, for matches and for misses, where both must
            // give null.
            EXPECT_EQ(componentCast<Hurtable>(c), dynamic_cast<Hurtable*>(c));
            EXPECT_EQ(componentCast<Target>(c), dynamic_cast<Target*>(c));
            EXPECT_EQ(componentCast<const BigTarget>(c), dynamic_cast<const BigTarget*>(c));
            EXPECT_EQ(componentCast<Plain>(c), dynamic_cast<Plain*>(c));
            if (auto* h = componentCast<Hurtable>(c)) {
                // Calls through the pointer as well, since a wrongly adjusted one would not reach
                // the right virtual function.
                EXPECT_GT(h->hurt(), 0);
            }
        }
    EXPECT_EQ(componentCast<Hurtable>(nullptr), nullptr);
    // Lookups follow the order in which components were added: Plain doesn't match, so Target
    // answers first with 1. The full list is Target, BigTarget and OtherHurtable, which puts 3 at
    // index 2.
    EXPECT_EQ(o.getComponent<Hurtable>()->hurt(), 1);
    ASSERT_EQ(o.getComponents<Hurtable>().size(), 3u);
    EXPECT_EQ(o.getComponents<Hurtable>()[2]->hurt(), 3);
    // BigTarget counts as a Target too, so a lookup by base class has to find subclasses.
    EXPECT_EQ(o.getComponents<Target>().size(), 2u);
}

TEST_F(CoreTest, ContentsStampChangesWithObjectsAndComponents) {
    load(R"({"objects":[{"name":"A","components":[{"type":"Recorder","tagName":"A"}]}]})");
    frame();
    Scene& scene = engine->activeScene();
    SceneObject* a = scene.find("A");
    struct Step {
        const char* what;
        std::function<void()> run;
        bool changes;
    };
    // Filled by the clone step and used by a later one, so the steps depend on each other and must
    // run in the listed order. The scene load comes last because it removes the object `a` points
    // to.
    Handle<SceneObject> clone;
    const std::vector<Step> steps{
        {"a plain frame", [&] { frame(); }, false},
        {"moving, renaming, re-tagging, switching off", [&] {
             a->setPosition({3, 4, 0});
             a->setTag("Player");
             a->setActive(false);
             a->setActive(true);
         }, false},
        {"an object made", [&] { scene.createObject("B"); }, true},
        {"a clone", [&] { clone = engine->instantiate(*a); }, true},
        {"a component added", [&] { a->addComponent<Waiter>(); }, true},
        {"a component destroyed (asked for)", [&] { destroy(a->getComponent<Waiter>()); }, false},
        {"... and gone at the end of the frame", [&] { frame(); }, true},
        {"an object destroyed (asked for)", [&] { destroy(clone.get()); }, false},
        {"... and gone at the end of the frame", [&] { frame(); }, true},
        {"a scene load", [&] { load(R"({"objects":[]})"); }, true},
    };
    for (auto& s : steps) {
        // Only a difference is tested, not a direction or amount: the stamp tells whether
        // something cached from the scene's contents is out of date. Asking for destruction leaves
        // it alone, because the contents change only when the frame ends.
        const auto before = Scene::contentsStamp();
        s.run();
        EXPECT_EQ(Scene::contentsStamp() != before, s.changes) << s.what;
    }
}

TEST(Handles, TestLivenessOfDestroyedThings) {
    Handle<SceneObject> h;
    auto o = std::make_unique<SceneObject>("x");
    h.reset(o.get());
    EXPECT_EQ(h.get(), o.get());
    // Deletes the object directly, without destroy() or an engine. The handle must notice this as
    // well, so its liveness can't depend on the end-of-frame flush.
    o.reset();
    EXPECT_EQ(h.get(), nullptr);
    // A new object in the freed memory is not mistaken for the old one.
    auto again = std::make_unique<SceneObject>("y");
    EXPECT_EQ(h.get(), nullptr);
}

} // namespace
