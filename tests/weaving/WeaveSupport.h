#pragma once
// Test-only pieces and sub-threads for driving main threads, and helpers to
// set the level difficulty and the run kind.
#include "run/LevelManager.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"
#include "weaving/MainThread.h"

#include <string>
#include <vector>

namespace Quarn::WeaveTest {

namespace E = Quarn::Engine;

/// A piece whose next location and wish are plain fields.
class TestPiece : public E::Component, public iWeavable {
public:
    E::Vec3 step{10, 0, 0};
    int wish = -1;
    E::Handle<MainThread> manager;
    E::SceneObject* go() override { return &object(); }
    E::Vec3 NextLocation() override { return step; }
    void setManager(MainThread* t) override { manager.reset(t); }
    MainThread* Manager() override { return manager.get(); }
    int NextState() override { return wish; }
    static void describe(E::ClassInfo<TestPiece>& c) { c.field("step", &TestPiece::step).field("wish", &TestPiece::wish); }
};

/// Hands out runs of `runLength` clones of `piece` (0: a run without end), each clone
/// renamed after this thread's object. `finalWish` goes on the last piece of each run,
/// `everyWish` on every piece. Records the states it was asked with and its resets.
class ScriptThread : public WorldThread {
public:
    E::TemplateRef piece;
    int runLength = 1;
    int finalWish = -1;
    int everyWish = -1;
    int given = 0;
    int resets = 0;
    std::vector<int> states;

    iWeavable* getNext(int state) override {
        if (runLength > 0 && given >= runLength) return nullptr;
        ++given;
        states.push_back(state);
        iWeavable* p = clonePiece(piece);
        if (!p) return nullptr;
        p->go()->name = object().name;
        if (auto* tp = dynamic_cast<TestPiece*>(p)) {
            tp->wish = everyWish;
            if (runLength > 0 && given == runLength && finalWish != -1) tp->wish = finalWish;
        }
        return p;
    }
    void reset() override {
        given = 0;
        ++resets;
    }
    static void describe(E::ClassInfo<ScriptThread>& c) {
        describeBase(c);
        c.field("piece", &ScriptThread::piece)
            .field("runLength", &ScriptThread::runLength)
            .field("finalWish", &ScriptThread::finalWish)
            .field("everyWish", &ScriptThread::everyWish);
    }
};

inline void registerTestClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    E::Registry::add<TestPiece>("TestPiece");
    E::Registry::add<ScriptThread>("ScriptThread");
}

/// A world with the test classes registered, a "TestPiece" template standing away from the
/// origin, a fresh normal run and a level manager that only holds the difficulty.
class WeaveWorld : public Test::TestWorld {
public:
    explicit WeaveWorld(std::uint64_t seed = 1) : TestWorld(seed) {
        registerTestClasses();
        defineTemplate("WeaveTestPiece", R"({"name": "Piece", "position": [300, 40, 0],
                                            "components": [{"type": "TestPiece"}]})");
        RunData::NewRun(false);
    }

    /// Loads `objects` (a JSON list body) plus an inactive level manager at `difficulty`
    /// (inactive: it never starts, so it neither freezes time nor changes the difficulty).
    void load(const std::string& objects, float difficulty = 0) {
        loadScene(R"({"objects": [{"name": "LM", "active": false, "components": [{"type": "LevelManager"}]})" +
                  (objects.empty() ? std::string() : ", " + objects) + "]}");
        setDifficulty(difficulty);
    }
    void setDifficulty(float d) {
        if (LevelManager* lm = LevelManager::instance.get()) lm->Difficulty = d;
    }

    /// The live pieces' objects of a main thread.
    static std::vector<E::SceneObject*> pieces(const MainThread& m) {
        std::vector<E::SceneObject*> out;
        for (auto& h : m.activeWeaves)
            if (auto* o = h.get()) out.push_back(o);
        return out;
    }
};

/// Scene text for a main thread object with `subs` ScriptThread sub-threads (ids t0, t1, ...),
/// each handing out the test template unless its entry of `subFields` (more ScriptThread fields)
/// names a "piece". Extra main-thread fields go in `extra`.
inline std::string mainThreadScene(const std::string& name, int subs, int weavecount, const std::string& extra = "",
                                   const std::vector<std::string>& subFields = {}) {
    std::string s, list;
    for (int i = 0; i < subs; ++i) {
        std::string id = "t" + std::to_string(i);
        std::string more = i < static_cast<int>(subFields.size()) ? subFields[static_cast<std::size_t>(i)] : "";
        if (more.find("\"piece\"") == std::string::npos)
            more = R"("piece": "WeaveTestPiece")" + (more.empty() ? "" : ", " + more);
        s += R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "components": [{"type": "ScriptThread", )" + more +
             "}]},\n";
        list += (i ? ", " : "") + std::string("\"@") + id + "\"";
    }
    s += R"({"name": ")" + name + R"(", "id": "main", "components": [{"type": "MainThread", "weavecount": )" +
         std::to_string(weavecount) + R"(, "subthreads": [)" + list + "]" + (extra.empty() ? "" : ", " + extra) +
         "}]},\n";
    s += R"({"name": "Weaver", "components": [{"type": "WorldWeaver", "threads": ["@main"]}]})";
    return s;
}

} // namespace Quarn::WeaveTest
