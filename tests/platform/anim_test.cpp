// Animation controllers (parameters, transitions, exit times, the properties a
// state holds while it lasts) and particle bursts.
#include "tests/support/TestWorld.h"

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Picture.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Quarn::Engine;
using Quarn::Test::TestWorld;

namespace {

// The pictures the controllers below name: plain squares, as what is drawn does not matter here.
const bool kPicturesDefined = [] {
    // The lambda runs while the program's statics are initialised, so the names exist before a
    // test loads a scene.
    for (const char* name : {"run", "slide", "still", "idle", "x", "y", "a", "b", "c"})
        Pictures::defineSvg(name, R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-50 -50 100 100"><rect x="-50" y="-50" width="100" height="100" fill="#808080"/></svg>)",
                            "square.svg");
    return true;
}();

// One object "A" with an Animator whose controller is given inline.
struct AnimWorld {
    TestWorld w;
    // Points to a component of w, so it must not be used once the world is gone.
    Animator* anim = nullptr;
    explicit AnimWorld(const std::string& controllerJson) {
        // The text is pasted in without quotes, so it has to be a complete JSON value.
        w.loadScene(R"({"objects":[{"name":"A","components":[{"type":"Animator","controller":)" + controllerJson +
                    "}]}]}");
        anim = w.component<Animator>("A");
    }
};

// Idle goes to Attack on the trigger, and Attack returns by itself after 0.5 s, which is 30 frames
// at 60 a second. No transition uses Ground, vSpeed or HP; they are there to be read and written.
const char* kAttack = R"({
  "parameters": {"Attack": "trigger", "Ground": {"type": "bool", "default": true},
                 "vSpeed": "float", "HP": {"type": "int", "default": 3}},
  "states": [{"name": "Idle"}, {"name": "Attack", "duration": 0.5, "next": "Idle"}],
  "transitions": [{"from": "Idle", "to": "Attack", "when": [{"param": "Attack"}]}]})";

} // namespace

// Parameters are checked without leaving Idle: the declared defaults first, then unknown names,
// then values that are set. Reading an unknown name must leave no trace, while setting one stores
// it.
TEST(Animator, ParametersKeepTheirValuesAndUnknownOnesReadAsZero) {
    AnimWorld a(kAttack);
    Animator& an = *a.anim;
    // Declared defaults.
    EXPECT_TRUE(an.getBool("Ground"));
    EXPECT_EQ(an.getInteger("HP"), 3);
    EXPECT_FALSE(an.getTrigger("Attack"));
    // Unknown names read as false / 0 and are not created by reading.
    EXPECT_FALSE(an.getBool("Nope"));
    EXPECT_EQ(an.getFloat("Nope"), 0.0f);
    EXPECT_EQ(an.getInteger("Nope"), 0);
    EXPECT_FALSE(an.hasParameter("Nope"));

    an.setFloat("vSpeed", -2.5f);
    an.setInteger("HP", -7);
    an.setBool("Ground", false);
    EXPECT_EQ(an.getFloat("vSpeed"), -2.5f);
    EXPECT_EQ(an.getInteger("HP"), -7);
    EXPECT_FALSE(an.getBool("Ground"));
    // Names the controller does not declare are still stored, for tests to read.
    an.setBool("Push", true);
    an.setFloat("health", 12.5f);
    EXPECT_TRUE(an.getBool("Push"));
    EXPECT_EQ(an.getFloat("health"), 12.5f);

    // A trigger stays set until something consumes it; every set is counted.
    an.setTrigger("Death");
    an.setTrigger("Death");
    // No transition in this controller asks for "Death", so running frames must not clear it.
    a.w.frames(3);
    EXPECT_TRUE(an.getTrigger("Death"));
    EXPECT_EQ(an.triggerCount("Death"), 2);
    an.resetTrigger("Death");
    EXPECT_FALSE(an.getTrigger("Death"));
    // The count records how often the trigger was set, so clearing the flag leaves it at 2.
    EXPECT_EQ(an.triggerCount("Death"), 2);
}

// Follows one trigger through a full round from Idle to Attack and back. The flag must be cleared
// by the transition that uses it, or Idle would start another attack on its return.
TEST(Animator, TriggerTransitionIsTakenOnceAndConsumesTheTrigger) {
    AnimWorld a(kAttack);
    Animator& an = *a.anim;
    // A frame without the trigger shows that Idle does not leave on its own.
    a.w.frame();
    EXPECT_EQ(an.stateName(), "Idle");
    an.setTrigger("Attack");
    a.w.frame();
    EXPECT_EQ(an.stateName(), "Attack");
    EXPECT_FALSE(an.getTrigger("Attack"));
    // Back to Idle after the duration, and it does not fire again.
    a.w.frames(60);
    EXPECT_EQ(an.stateName(), "Idle");
    // Two changes, into Attack and back. The 60 frames last twice as long as Attack, so a second
    // firing would raise this number.
    EXPECT_EQ(an.stateChanges(), 2);
    EXPECT_EQ(an.triggerCount("Attack"), 1);
}

// A trigger that the current state has no use for is kept, not dropped, and takes effect in the
// next state that has a transition for it.
TEST(Animator, TriggerSetWhereNoTransitionUsesItWaitsForOne) {
    AnimWorld a(kAttack);
    Animator& an = *a.anim;
    an.setTrigger("Attack");
    a.w.frame();
    ASSERT_EQ(an.stateName(), "Attack");
    an.setTrigger("Attack"); // during Attack: nothing takes it there
    // 10/60 s is about 0.17 s, well inside the 0.5 s of Attack.
    a.w.frames(10);
    EXPECT_EQ(an.stateName(), "Attack");
    EXPECT_TRUE(an.getTrigger("Attack"));
    a.w.frames(25); // past the 0.5 s: Idle, where the waiting trigger is taken at once
    EXPECT_EQ(an.stateName(), "Attack");
    EXPECT_FALSE(an.getTrigger("Attack"));
    // Idle to Attack, Attack to Idle, and Idle to Attack again for the waiting trigger.
    EXPECT_EQ(an.stateChanges(), 3);
}

TEST(Animator, ExitTimeCountsGameTimeInTheState) {
    {
        AnimWorld a(R"({"parameters": {"Go": "bool"},
            "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "when": [{"param": "Go", "is": true}], "exitTime": 0.5}]})");
        Animator& an = *a.anim;
        // The condition holds from the start, so the exit time alone keeps the state at A. The
        // limit is inclusive: 29/60 s is too early, and 30/60 s is exactly 0.5 s and lets the
        // transition through.
        an.setBool("Go", true);
        a.w.frames(29); // 29/60 s
        EXPECT_EQ(an.stateName(), "A");
        a.w.frame(); // 30/60 s
        EXPECT_EQ(an.stateName(), "B");
    }
    {
        // Game time, not real time: a frozen clock keeps the state.
        AnimWorld b(R"({"states": [{"name": "A", "duration": 0.1, "next": "B"}, {"name": "B"}]})");
        Time::setTimeScale(0);
        // Thirty frames would be 0.5 s on a running clock, five times the duration of A, yet none
        // of it may count.
        b.w.frames(30);
        EXPECT_EQ(b.anim->stateName(), "A");
        Time::setTimeScale(1);
        // 0.1 s is six frames. Five give about 0.083 s and keep A; the sixth, below, reaches the
        // duration. Had the frozen frames counted, B would already be showing.
        b.w.frames(5);
        EXPECT_EQ(b.anim->stateName(), "A");
        b.w.frame();
        EXPECT_EQ(b.anim->stateName(), "B");
    }
}

// Each row sets the three parameters, runs one frame and names the state that must follow. Start
// is the source of all the transitions, so the row's result depends on which conditions hold and
// on the order in the file.
TEST(Animator, ConditionsCompareParameters) {
    const char* controller = R"({
      "parameters": {"vSpeed": "float", "HP": {"type": "int", "default": 5}, "Ground": {"type": "bool", "default": true}},
      "states": [{"name": "Start"}, {"name": "Up"}, {"name": "Down"}, {"name": "Zero"}, {"name": "Hurt"}, {"name": "Air"}],
      "transitions": [
        {"from": "Start", "to": "Up", "when": [{"param": "vSpeed", "greater": 0.1}]},
        {"from": "Start", "to": "Down", "when": [{"param": "vSpeed", "less": -0.1}]},
        {"from": "Start", "to": "Zero", "when": [{"param": "HP", "equals": 0}]},
        {"from": "Start", "to": "Hurt", "when": [{"param": "HP", "notEquals": 5}, {"param": "HP", "greater": 0}]},
        {"from": "Start", "to": "Air", "when": [{"param": "Ground", "is": false}]}]})";
    struct Case {
        const char* what;
        float vSpeed;
        int hp;
        bool ground;
        const char* expect;
    };
    // The bounds are strict, so 0.1 is not greater than 0.1. As a float, 0.1f lies slightly above
    // the double 0.1, so the first row also needs the bound to be compared as a float. With HP at
    // -1 "notEquals" 5 holds but "greater" 0 does not, and Start stays. In the last row the
    // conditions for Up, Zero and Air all hold, and Up is listed first.
    const Case cases[] = {
        {"nothing holds", 0.1f, 5, true, "Start"},  {"greater", 0.2f, 5, true, "Up"},
        {"less", -0.2f, 5, true, "Down"},           {"not less at the bound", -0.1f, 5, true, "Start"},
        {"int equals", 0, 0, true, "Zero"},         {"all conditions needed", 0, -1, true, "Start"},
        {"not equals and greater", 0, 4, true, "Hurt"}, {"bool is false", 0, 5, false, "Air"},
        {"first in file order wins", 1, 0, false, "Up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row, because the other states have no way back to Start.
        AnimWorld a(controller);
        a.anim->setFloat("vSpeed", c.vSpeed);
        a.anim->setInteger("HP", c.hp);
        a.anim->setBool("Ground", c.ground);
        a.w.frame();
        EXPECT_EQ(a.anim->stateName(), c.expect);
    }
}

// The condition of the transition from "any" stays true while Dead is the current state. Taking it
// again would reset the time in the state and raise the change count on each of the 30 frames.
TEST(Animator, AnyStateTransitionDoesNotRestartItsTarget) {
    AnimWorld a(R"({"parameters": {"Dead": "bool"},
        "states": [{"name": "Run"}, {"name": "Dead"}],
        "transitions": [{"from": "any", "to": "Dead", "when": [{"param": "Dead", "is": true}]},
                        {"from": "Dead", "to": "Run", "when": [{"param": "Dead", "is": false}]}]})");
    a.anim->setBool("Dead", true);
    a.w.frames(30);
    EXPECT_EQ(a.anim->stateName(), "Dead");
    EXPECT_EQ(a.anim->stateChanges(), 1);
    EXPECT_NEAR(a.anim->stateTime(), 29 / 60.0f, 1e-4); // entered in the first frame
    a.anim->setBool("Dead", false);
    // Once the parameter is false the "any" transition no longer holds, and the ordinary one out
    // of Dead can be taken.
    a.w.frame();
    EXPECT_EQ(a.anim->stateName(), "Run");
}

// The runner's slide: the trigger "Slide" leads into a state that halves the
// collider's height, keeping its bottom edge, for 0.7 s.
TEST(Animator, SlidingStateHalvesTheColliderWhileItLasts) {
    TestWorld w;
    // The controller is registered under a name here, before the scene is loaded, because the
    // scene's Animator refers to it by that name.
    AnimatorControllers::define("SlideTest", Data::parseJson(R"({
        "parameters": {"Slide": "trigger", "Dead": "bool"},
        "states": [{"name": "Run", "picture": "run"},
                   {"name": "Sliding", "picture": "slide", "tint": "#ff0000",
                    "boxCollider": {"sizeScale": [1, 0.5], "keepBottom": true}, "duration": 0.7, "next": "Run"},
                   {"name": "Dead", "boxCollider": {"size": [2, 0.25]}}],
        "transitions": [{"from": "Run", "to": "Sliding", "when": [{"param": "Slide"}]},
                        {"from": "any", "to": "Dead", "when": [{"param": "Dead", "is": true}]}]})",
                                                               "SlideTest.json"));
    w.loadScene(R"({"objects":[{"name":"P","components":[
        {"type":"SpriteRenderer","picture":"idle"},
        {"type":"Animator","controller":"SlideTest"}]}]})");
    auto* anim = w.component<Animator>("P");
    auto* box = w.find("P")->addComponent<BoxCollider2D>();
    // With height 2 and offset 0.25 the box reaches from -0.75 to 1.25, so the probe at 0.9 is
    // inside. Halved with its bottom kept, it has height 1, its centre at -0.25 and its top at
    // 0.25, and the probe finds nothing.
    box->size = {1, 2};
    box->offset = {0, 0.25f};
    auto* sprite = w.component<SpriteRenderer>("P");
    ASSERT_TRUE(anim && box && sprite);
    // Whether the physics world sees the collider at head height (0.9 above the object).
    auto headHit = [&] {
        auto hits = Physics2D::overlapCircleAll({0, 0.9f}, 0.05f, LayerMask{~0u});
        return std::find(hits.begin(), hits.end(), box) != hits.end();
    };
    w.frame();
    // The picture of the starting state already replaces the object's own "idle" in the first
    // frame.
    EXPECT_EQ(sprite->picture.name, "run");
    EXPECT_TRUE(headHit());

    anim->setTrigger("Slide");
    w.frame();
    EXPECT_EQ(anim->stateName(), "Sliding");
    // The size and offset fields change in the same frame as the state. The physics query is
    // checked one frame later, here and after the slide has ended.
    EXPECT_EQ(box->size, Vec2(1, 1));
    EXPECT_FLOAT_EQ(box->offset.y, -0.25f); // bottom edge stays at -0.75
    w.frame();
    EXPECT_FALSE(headHit());
    EXPECT_EQ(sprite->picture.name, "slide");
    EXPECT_EQ(sprite->tint, (Color{1, 0, 0, 1}));

    w.frames(40); // 41/60 s < 0.7 s
    EXPECT_EQ(anim->stateName(), "Sliding");
    EXPECT_EQ(box->size, Vec2(1, 1));
    w.frame(); // 42/60 s = 0.7 s
    EXPECT_EQ(anim->stateName(), "Run");
    // Run has no collider setting or tint of its own, so the values from before the slide must
    // come back exactly, the offset included.
    EXPECT_EQ(box->size, Vec2(1, 2));
    EXPECT_EQ(box->offset, Vec2(0, 0.25f));
    EXPECT_EQ(sprite->picture.name, "run");
    EXPECT_EQ(sprite->tint, (Color{1, 1, 1, 1}));
    w.frame();
    EXPECT_TRUE(headHit());

    // Leaving mid-slide for a state with its own setting puts the original back first.
    anim->setTrigger("Slide");
    w.frame();
    // Makes sure the slide is really in force before it is cut short.
    ASSERT_EQ(box->size, Vec2(1, 1));
    anim->setBool("Dead", true);
    w.frame();
    EXPECT_EQ(anim->stateName(), "Dead");
    EXPECT_EQ(box->size, Vec2(2, 0.25f));
    // Dead sets a size but no offset. The 0.25 must therefore be the original offset; -0.25 would
    // mean that the slide's value was still there.
    EXPECT_EQ(box->offset, Vec2(0, 0.25f));
    EXPECT_EQ(sprite->tint, (Color{1, 1, 1, 1}));
    EXPECT_EQ(sprite->picture.name, "idle"); // a state without a picture shows the object's own one
}

TEST(Animator, RemovingTheAnimatorPutsOverridesBack) {
    TestWorld w;
    w.loadScene(R"({"objects":[{"name":"P","components":[
        {"type":"Animator","controller":{"states":[{"name":"Small","circleCollider":{"radiusScale":0.5}}]}}]}]})");
    // The collider is added after loading, and the state that shrinks it is the starting one,
    // entered without a transition. The first frame must still apply the scale: 0.5 * 0.5 = 0.25.
    auto* circle = w.find("P")->addComponent<CircleCollider2D>();
    circle->radius = 0.5f;
    w.frame();
    EXPECT_FLOAT_EQ(circle->radius, 0.25f);
    // No state is left through a transition here, so removing the component itself has to put the
    // radius back; this is checked after one more frame.
    destroy(w.component<Animator>("P"));
    w.frame();
    EXPECT_FLOAT_EQ(circle->radius, 0.5f);
}

TEST(Animator, FramesCycleAtTheFrameRate) {
    TestWorld w;
    w.loadScene(R"({"objects":[{"name":"P","components":[
        {"type":"SpriteRenderer","picture":"still"},
        {"type":"Animator","controller":{"parameters":{"Once":"bool"},
          "states":[{"name":"Loop","frames":["a","b","c"],"frameRate":10},
                    {"name":"Once","frames":["x","y"],"frameRate":10,"loop":false},
                    {"name":"Plain"}],
          "transitions":[{"from":"any","to":"Once","when":[{"param":"Once","is":true}]},
                         {"from":"Once","to":"Plain","when":[{"param":"Once","is":false}]}]}}]}]})");
    auto* anim = w.component<Animator>("P");
    auto* sprite = w.component<SpriteRenderer>("P");
    std::string seen;
    for (int i = 0; i < 24; ++i) { // 0.4 s at 60 frames a second, a picture every 6 frames
        w.frame();
        seen += sprite->picture.name;
    }
    // The picture is read after each frame, when 1/60 s has already passed, so the first "a" shows
    // five times. Frame 6 reaches 0.1 s and shows "b", frame 12 "c", and frame 18 wraps round to
    // "a". Frame 24, at 0.4 s, is on the second "b".
    EXPECT_EQ(seen, "aaaaabbbbbbccccccaaaaaab");
    anim->setBool("Once", true);
    // Half a second is longer than the 0.2 s that the two pictures take, so a looping state would
    // have started over.
    w.frames(30);
    EXPECT_EQ(sprite->picture.name, "y"); // holds the last picture
    anim->setBool("Once", false);
    w.frame();
    EXPECT_EQ(anim->stateName(), "Plain");
    // Plain has neither a picture nor frames, so the object's own picture shows again.
    EXPECT_EQ(sprite->picture.name, "still");
}

// Two objects made from one template share a single controller definition, while the current state
// and the parameters belong to each Animator.
TEST(Animator, ControllerFilesAreReadByNameAndSharedByClones) {
    TestWorld w;
    w.defineTemplate("AnimClone", R"({"name":"C","components":[{"type":"Animator","controller":"Sample"}]})");
    w.loadScene(R"({"objects":[{"template":"AnimClone","name":"C1"},{"template":"AnimClone","name":"C2"}]})");
    auto* a1 = w.component<Animator>("C1");
    auto* a2 = w.component<Animator>("C2");
    ASSERT_TRUE(a1 && a2);
    EXPECT_EQ(a1->controller.def, a2->controller.def);
    // The starting state and the default values can be read before the first frame has run.
    EXPECT_EQ(a1->stateName(), "Run");
    EXPECT_EQ(a1->getInteger("HP"), 100);
    a1->setTrigger("Slide");
    w.frame();
    EXPECT_EQ(a1->stateName(), "Sliding");
    // C2 ran the same frame with the same definition; a trigger stored in the shared part would
    // have moved it too.
    EXPECT_EQ(a2->stateName(), "Run");
    EXPECT_FALSE(a2->getTrigger("Slide"));
}

// Loads a scene for each broken controller and expects a DataError that says where in the data the
// mistake is.
TEST(Animator, BadControllerDataNamesThePlace) {
    struct Case {
        const char* controller;
        const char* message;
    };
    // The messages are parts of the full text, so a row may give just the end of the path. The
    // first row carries its own quotes because the text is pasted in as a JSON value: it is a name
    // that is not found, while 42 is neither a name nor an object.
    const Case cases[] = {
        {R"("NoSuchController")", "objects[0].components[0].controller: unknown animation controller"},
        {R"(42)", "controller: expected a controller name or a controller object"},
        {R"({"states": []})", "controller.states: a controller needs at least one state"},
        {R"({"states": [{"name": "A", "frameRate": 0}]})", "states[0].frameRate: expected a number above 0"},
        {R"({"states": [{"name": "A"}], "colour": 1})", "controller.colour: unknown key"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: state \"A\" named twice"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "transitions[0].to: unknown state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": [{"param": "X"}]}]})",
         "transitions[0].when[0].param: undeclared parameter \"X\""},
        {R"({"parameters": {"V": "float"}, "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "when": [{"param": "V", "is": true}]}]})",
         "when[0].is: \"is\" needs a bool parameter"},
        {R"({"parameters": {"V": "float"}, "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "when": [{"param": "V"}]}]})",
         "when[0]: a condition on a number needs"},
        {R"({"parameters": {"V": "double"}, "states": [{"name": "A"}]})", "parameters.V: unknown parameter kind"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "exitTime": 1}]})",
         "transitions[0]: a transition from any state needs conditions"},
        {R"({"states": [{"name": "A", "duration": 1}]})", "states[0].next: \"duration\" needs a next state"},
        {R"({"states": [{"name": "A", "boxCollider": {"sizeScale": [1, -1]}}]})", "boxCollider.sizeScale: expected numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        TestWorld w;
        try {
            w.loadScene(std::string(R"({"objects":[{"name":"A","components":[{"type":"Animator","controller":)") +
                        c.controller + "}]}]}");
            // Reached when loading did not throw, which would otherwise let the row pass without a
            // check.
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must give the name of the data source as well as the place inside it.
            EXPECT_NE(std::string(e.what()).find("Test.json"), std::string::npos) << e.what();
        }
    }
}

// An Animator without a controller has no states: its state name is empty and play reports false.
// Triggers can still be set, and they stay set because there is no transition to use them.
TEST(Animator, WithoutAControllerOnlyParametersWork) {
    TestWorld w;
    w.loadScene(R"({"objects":[{"name":"A","components":[{"type":"Animator"}]}]})");
    auto* an = w.component<Animator>("A");
    an->setTrigger("Death");
    w.frames(2);
    EXPECT_EQ(an->stateName(), "");
    EXPECT_TRUE(an->getTrigger("Death"));
    EXPECT_FALSE(an->play("Anything"));
}

// ---------------------------------------------------------------------------

TEST(ParticleEmitter, BurstLivesItsLifetimeAndFalls) {
    TestWorld w;
    // With both jitters and the speed at 0, the particles differ in nothing that is checked below,
    // so looking at the first one is enough.
    w.loadScene(R"({"objects":[{"name":"E","position":[3,4,0],"components":[{"type":"ParticleEmitter",
        "count":25,"speed":0,"speedJitter":0,"gravity":10,"lifetime":0.5,"lifetimeJitter":0,
        "startColor":[1,0,0,1],"endColor":[0,0,1,0],"startSize":0.2,"endSize":0}]}]})");
    auto* e = w.component<ParticleEmitter>("E");
    ASSERT_TRUE(e);
    w.frame();
    // The scene does not ask for a burst at the start, so nothing is emitted before play is
    // called.
    EXPECT_FALSE(e->isPlaying());
    e->play();
    EXPECT_EQ(e->playCount(), 1);
    // The whole burst exists as soon as play returns, at the object's position and before another
    // frame has run.
    ASSERT_EQ(e->particles().size(), 25u);
    EXPECT_EQ(e->particles()[0].pos, Vec2(3, 4));
    w.frames(15); // 0.25 s
    ASSERT_EQ(e->particles().size(), 25u);
    const auto& p = e->particles()[0];
    // Without speed there is no sideways movement; gravity acts on y alone.
    EXPECT_NEAR(p.pos.x, 3, 1e-5);
    // 10 * 0.25 * 0.25 / 2 is 0.3125. The test asks for a fall of more than 0.25, which leaves
    // room for the error of moving in steps.
    EXPECT_LT(p.pos.y, 4 - 0.25f); // fallen about g t^2 / 2
    // At half the lifetime, size and colour are halfway between start and end: 0.2 to 0 gives 0.1,
    // and red and alpha go from 1 to 0.5.
    EXPECT_NEAR(p.size, 0.1f, 1e-3);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
    e->play(); // a second burst adds to the first
    EXPECT_EQ(e->particles().size(), 50u);
    w.frames(15); // the first burst ends at 0.5 s
    // Each burst keeps its own age. The first has had 30 frames and is gone; the second has had 15
    // and lives for 15 more.
    EXPECT_EQ(e->particles().size(), 25u);
    w.frames(15);
    EXPECT_FALSE(e->isPlaying());
    EXPECT_EQ(e->playCount(), 2);
}

// The values are random, so the test checks limits for all 200 particles instead of exact numbers.
TEST(ParticleEmitter, SpreadAndDirectionShapeTheBurst) {
    TestWorld w;
    w.loadScene(R"({"objects":[{"name":"E","rotation":90,"components":[{"type":"ParticleEmitter",
        "count":200,"speed":2,"speedJitter":0.5,"direction":0,"spread":60,"lifetime":1,"lifetimeJitter":0.3}]}]})");
    auto* e = w.component<ParticleEmitter>("E");
    w.frame();
    e->play();
    w.frame();
    ASSERT_EQ(e->particles().size(), 200u);
    for (auto& p : e->particles()) {
        const float speed = p.vel.length();
        // A jitter of 0.5 on a speed of 2 allows 1 either way, so speeds lie between 1 and 3. The
        // small margins here and below absorb rounding.
        EXPECT_GE(speed, 1 - 1e-4);
        EXPECT_LE(speed, 3 + 1e-4);
        // Direction 0 turned by the object's 90 degrees: up, within +-30 degrees.
        EXPECT_GE(p.vel.y, speed * std::cos(30 * kDegToRad) - 1e-4);
        // A lifetime of 1 with a jitter of 0.3 gives 0.7 to 1.3.
        EXPECT_GE(p.life, 0.7f - 1e-4);
        EXPECT_LE(p.life, 1.3f + 1e-4);
    }
}

// Runs the same scene twice from the same seed, with one more burst in the second run. If
// particles drew from the game's random numbers, the five values read afterwards would differ.
TEST(ParticleEmitter, ParticlesLeaveTheGameRandomSequenceAlone) {
    std::vector<std::uint32_t> plain, withParticles;
    for (int run = 0; run < 2; ++run) {
        TestWorld w;
        w.loadScene(R"({"objects":[{"name":"E","components":[{"type":"ParticleEmitter","playOnStart":true}]}]})");
        // Seeding comes after loading, so numbers drawn while the scene is built cannot shift the
        // sequence.
        Random::seed(7);
        w.frame();
        if (run == 1) w.component<ParticleEmitter>("E")->play();
        w.frames(3);
        auto& out = run == 0 ? plain : withParticles;
        for (int i = 0; i < 5; ++i) out.push_back(Random::next());
        // One burst comes from playOnStart and the second run adds another, so this proves that
        // the runs really differed.
        EXPECT_EQ(w.component<ParticleEmitter>("E")->playCount(), run + 1);
    }
    EXPECT_EQ(plain, withParticles);
}

TEST(ParticleEmitter, EmittersAreListedWhileTheyExist) {
    TestWorld w;
    w.loadScene(R"({"objects":[{"name":"E","components":[{"type":"ParticleEmitter"}]}]})");
    auto* e = w.component<ParticleEmitter>("E");
    // Compares the pointer without following it, so the check can still be made after the emitter
    // has been destroyed.
    auto listed = [&] {
        auto& all = ParticleEmitter::all();
        return std::find(all.begin(), all.end(), e) != all.end();
    };
    // The emitter is listed as soon as the scene is loaded, before a frame has run.
    EXPECT_TRUE(listed());
    destroy(w.find("E"));
    // The list is checked one frame after destroy was called on the owning object, which must take
    // its emitter with it.
    w.frame();
    EXPECT_FALSE(listed());
}
