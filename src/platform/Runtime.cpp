/*
 * Drives the game: it owns the active scene and, once per frame() call, moves time on and runs the
 * component hooks, the routines, the delayed calls and the modules in a fixed order. A component
 * passes through awakeAll, then runPendingStarts, which calls start() and enters it in the hook
 * lists that runHook walks. Destruction and scene changes asked for by game code are only noted
 * when requested and carried out late in the frame, so an object isn't freed while its own hook
 * runs. The lists hold raw pointers, so they must be purged before the memory goes. The global
 * pointer and the Time fields are shared by everything, which is why just one Runtime may exist at
 * a time.
 */
#include "platform/Runtime.h"

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace Quarn::Engine {
namespace {
Runtime* gRuntime = nullptr;
// Game time is a sum of many rounded frame times, so it can land a hair short of a deadline.
// Adding this slack keeps a fixed step, a wait or a delayed call from slipping a whole frame.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// --- awaiters ---
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    // Only records the deadline in the promise; runRoutines polls it later. A 1 s wait begun at
    // time 2.5 is due once game time reaches 3.5.
    h.promise().waitingSeconds = true;
    h.promise().resumeAt = Time::timeAsDouble() + seconds;
}
void WaitFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitingSeconds = false;
    // runRoutines wants a frame number greater than this one, so a wait begun in frame 7 ends in
    // frame 8 even if the routine is looked at again during frame 7.
    h.promise().resumeFrame = Time::frameCount();
}

EngineModule::~EngineModule() {
    // A module may outlive the Runtime: the pointer is null by then and there is no list left to
    // leave.
    if (gRuntime) gRuntime->removeModule(this);
}

Runtime::Runtime() {
    assert(!gRuntime && "one engine at a time");
    gRuntime = this;
    scene_ = std::make_unique<Scene>();
    // The Time fields are static and outlive a Runtime, so a later one must set them back to zero.
    Time::time_ = 0;
    Time::unscaledTime_ = 0;
    Time::deltaTime_ = 0;
    Time::unscaledDeltaTime_ = 0;
    Time::timeScale_ = 1;
    Time::frameCount_ = 0;
    Time::inFixedStep_ = false;
    Input::reset();
}

Runtime::~Runtime() {
    // gRuntime is still set here because onDestroy hooks may call Runtime::instance(); it is
    // cleared last.
    unloadScene();
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    gRuntime = nullptr;
}

Runtime& Runtime::instance() {
    assert(gRuntime && "no engine is running");
    return *gRuntime;
}
bool Runtime::exists() { return gRuntime != nullptr; }

void Runtime::removeModule(EngineModule* m) { std::erase(modules_, m); }

// --- scenes -----------------------------------------------------------------

void Runtime::loadBuildList() {
    const std::string file = Files::assetDir() + "/build.json";
    Data d = Data::loadJsonFile(file);
    DataPath p(Files::displayPath(file));
    const Data* scenes = d.find("scenes");
    if (!scenes || !scenes->isArray()) p.member("scenes").fail("expected a list of scene names");
    // The old list is dropped only once "scenes" is known to be a list. An entry's position
    // becomes the build index that requestSceneLoad(int) takes.
    buildList_.clear();
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        if (!(*scenes)[i].isString()) p.member("scenes").index(i).fail("expected a scene name");
        buildList_.push_back((*scenes)[i].asString());
    }
}

void Runtime::unloadScene() {
    if (!scene_) return;
    // Modules hear of it first, while the scene is still whole.
    for (auto* m : modules_) m->sceneUnloading(*scene_);
    // Every object goes: onDestroy for all, then the memory.
    for (auto& o : scene_->objects_) o->destroyPending_ = true;
    for (auto& o : scene_->objects_)
        for (auto& c : o->components_) {
            // All flags are set before the first onDestroy, so a destroy() call from such a hook
            // on anything in this scene returns early and queues nothing.
            c->destroyPending_ = true;
        }
    for (auto& o : scene_->objects_)
        for (auto& c : o->components_) c->onDestroy();
    for (auto& o : scene_->objects_)
        for (auto* m : modules_) m->beforeDestroy(*o);
    // These lists hold raw pointers into the scene, so they are emptied before the objects are
    // freed.
    pendingStart_.clear();
    updateList_.clear();
    fixedList_.clear();
    lateList_.clear();
    guiList_.clear();
    pauseList_.clear();
    quitList_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    // Routines and delayed calls end with their components.
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    invokes_.clear();
    // Children before parents does not matter: destroy all, detached.
    for (auto& o : scene_->objects_) {
        o->parent_ = nullptr;
        o->children_.clear();
    }
    scene_->objects_.clear();
    scene_ = std::make_unique<Scene>();
    Scene::contentsChanged();
}

void Runtime::loadSceneFromData(const std::string& name, const Data& desc, const std::string& file) {
    // A load the outgoing scene asked for goes with it.
    pendingLoad_.reset();
    auto next = std::make_unique<Scene>();
    next->name_ = name;
    // With no break, the last match wins: in a list a, b, a the scene "a" gets index 2. A scene
    // outside the list keeps its default index.
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) next->buildIndex_ = static_cast<int>(i);
    unloadScene();
    scene_ = std::move(next);
    // The components are gathered before any awake(), because awake() may instantiate objects and
    // so change the list being walked. Those newcomers are awoken by their own instantiate() call.
    // Waiting until the whole scene is built also lets awake() find any other object in it.
    std::vector<Component*> created;
    try {
        SceneBuilder::build(*scene_, desc, file.empty() ? Files::displayPath(sceneFile(name)) : file);
    } catch (...) {
        // Leave an empty scene, not a half-built one.
        scene_->objects_.clear();
        Scene::contentsChanged();
        throw;
    }
    for (auto& o : scene_->objects_)
        for (auto& c : o->components_) created.push_back(c.get());
    awakeAll(created);
    for (auto* m : modules_) m->sceneLoaded(*scene_);
}

std::string Runtime::sceneFile(const std::string& name) { return Files::assetDir() + "/scenes/" + name + ".json"; }

void Runtime::loadSceneNow(const std::string& name) {
    // The name becomes part of a file path, so only letters, digits, '_' and '-' are let through;
    // "a/b" is refused.
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-'))
            throw DataError("unknown scene \"" + name + "\"");
    const std::string file = sceneFile(name);
    if (!Files::exists(file)) throw DataError("unknown scene \"" + name + "\" (no " + Files::displayPath(file) + ")");
    // Name, file and JSON are dealt with before loadSceneFromData unloads anything, so a failure
    // up to here leaves the current scene running. An error while building comes later and leaves
    // an empty scene.
    Data desc = Data::loadJsonFile(file);
    loadSceneFromData(name, desc, Files::displayPath(file));
}

// Only remembers the name; frame() loads it after the hooks have run, and loadSceneNow checks it
// then. If several loads are requested before that, the last one wins.
void Runtime::requestSceneLoad(const std::string& name) { pendingLoad_ = name; }

float Runtime::stepFraction() const {
    // How far game time has got into the next fixed step: with steps of 0.02 and 0.005 left over,
    // 0.25. The slack in the step loop can leave the accumulator just below zero, hence the lower
    // clamp.
    const double f = accumulator_ / Time::fixedDeltaTime;
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

void Runtime::requestSceneLoad(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Log::write("Scene with build index " + std::to_string(index) + " couldn't be loaded: not in the build list");
        return;
    }
    pendingLoad_ = buildList_[static_cast<std::size_t>(index)];
}

void Runtime::doSceneLoad() {
    if (!pendingLoad_) return;
    std::string name = *pendingLoad_;
    // Cleared before loading, so that a load requested by the new scene's awake() is kept for the
    // next frame.
    pendingLoad_.reset();
    try {
        loadSceneNow(name);
    } catch (const DataError& e) {
        if (onSceneError) onSceneError(e.what());
        else Log::write(std::string("Scene load failed: ") + e.what());
    }
}

// --- hooks ------------------------------------------------------------------

void Runtime::awakeAll(const std::vector<Component*>& comps) {
    for (auto* c : comps) {
        // Neither activity nor enabled is checked: awake() runs for inactive components too, while
        // start() waits for them to become active.
        if (c->destroyPending_ || c->awoken_) continue;
        c->awoken_ = true;
        c->awake();
    }
    // Queued only after the whole batch is awake, so no start() in it runs before a sibling's
    // awake().
    for (auto* c : comps) pendingStart_.push_back(c);
}

void Runtime::componentAdded(Component* c) { awakeAll({c}); }

void Runtime::hookUp(Component* c) {
    const unsigned h = c->hooks_;
    if (h & Component::HookUpdate) updateList_.push_back(c);
    if (h & Component::HookFixed) fixedList_.push_back(c);
    if (h & Component::HookLate) lateList_.push_back(c);
    if (h & Component::HookGui) guiList_.push_back(c);
    if (h & Component::HookPause) pauseList_.push_back(c);
    if (h & Component::HookQuit) quitList_.push_back(c);
}

void Runtime::runPendingStarts() {
    // Starting a component may create more; those start in the same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        if (c->destroyPending_) {
            pendingStart_[i] = nullptr;
            continue;
        }
        if (!c->object_->activeInHierarchy_ || !c->enabled) continue; // waits until active
        pendingStart_[i] = nullptr;
        c->started_ = true;
        c->start();
        // Hooking up after start() ensures that update() and the other listed hooks never come
        // before it. A component that destroys itself in start() is still listed, but runHook
        // skips it and compactLists removes it.
        hookUp(c);
    }
    std::erase(pendingStart_, nullptr);
}

template <class F>
void Runtime::runHook(std::vector<Component*>& list, F&& call) {
    // New entries are only added by runPendingStarts, never during this loop; entries of
    // destroyed components leave at the end of the frame (compactLists).
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Tested just before each call, so a component disabled or destroyed by an earlier one in
        // the same pass is skipped. A disabled one keeps its place in the list and carries on when
        // enabled again.
        if (c->destroyPending_ || !c->enabled || !c->object_->activeInHierarchy_) continue;
        call(c);
    }
}

// --- the frame ----------------------------------------------------------------

void Runtime::frame(double realSeconds) {
    // A long stall is cut to the maximum, so the game slows down rather than jumping. At time
    // scale 0, dt is 0 and game time stands still, but the frame count still rises, which lets
    // WaitFrame go on.
    const float unscaled = static_cast<float>(std::min<double>(realSeconds, Time::maximumDeltaTime));
    const float dt = unscaled * Time::timeScale_;
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = unscaled;
    Time::unscaledTime_ += unscaled;
    Time::deltaTime_ = dt;
    Time::time_ += dt;

    for (auto* m : modules_) m->frameBegin();
    runPendingStarts();

    accumulator_ += dt;
    stepsLastFrame_ = 0;
    // Spends the saved-up time in equal steps: from an empty accumulator, a dt of 0.05 with steps
    // of 0.02 gives two steps and leaves 0.01 for later frames.
    while (accumulator_ + kTimeEpsilon >= Time::fixedDeltaTime && stepsLastFrame_ < kMaxStepsPerFrame) {
        Time::inFixedStep_ = true;
        runHook(fixedList_, [](Component* c) { c->fixedUpdate(); });
        for (auto* m : modules_) m->physicsStep(Time::fixedDeltaTime);
        Time::inFixedStep_ = false;
        accumulator_ -= Time::fixedDeltaTime;
        ++stepsLastFrame_;
        // Objects made during a step are started before the next step, so they can take part in
        // it.
        runPendingStarts();
    }
    // If the step limit was hit with more than one step still owed, the debt is dropped; otherwise
    // each slow frame would load more steps onto the next.
    if (stepsLastFrame_ == kMaxStepsPerFrame && accumulator_ > Time::fixedDeltaTime) accumulator_ = 0; // no spiral

    runHook(updateList_, [](Component* c) { c->update(); });
    runRoutines();
    runInvokes();
    // Comes after updates, routines and delayed calls, so lateUpdate() sees what they changed.
    runHook(lateList_, [](Component* c) { c->lateUpdate(); });

    // Destroyed objects leave before a scene load and before GUI and drawing. Anything destroyed
    // in onGUI() waits for the next frame's flush.
    flushDestroyed();
    if (pendingLoad_) doSceneLoad();
    for (auto* m : modules_) m->frameEnd();

    for (auto* m : modules_) m->guiBegin();
    runHook(guiList_, [](Component* c) { c->onGUI(); });
    for (auto* m : modules_) m->guiEnd();

    for (auto* m : modules_) m->draw();
}

void Runtime::appPause() {
    runHook(pauseList_, [](Component* c) { c->onAppPause(); });
}

void Runtime::appQuit() {
    runHook(quitList_, [](Component* c) { c->onAppQuit(); });
}

// --- routines and delayed calls ------------------------------------------------

void Runtime::startRoutine(Component* owner, Routine r) {
    // The Runtime takes over the coroutine frame here and must destroy it by hand: a finished
    // routine stays suspended at its end, which is what makes done() valid to ask.
    Routine::Handle h = r.release();
    if (!h) return;
    h.resume(); // runs to its first wait, as a routine starts at once
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({Handle<Component>(owner), h});
}

void Runtime::runRoutines() {
    const double now = Time::time_;
    const long long frame = Time::frameCount_;
    // Routines started while this runs are appended and looked at in this pass too.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // The handle is copied because resume() may start another routine and move the vector's
        // storage. Finished entries are only emptied here and erased after the loop, which keeps
        // the indices steady.
        Routine::Handle h = routines_[i].h;
        Component* owner = routines_[i].owner.get();
        // Only destruction of the owner ends a routine; disabling the owner or its object doesn't
        // pause it.
        if (!owner || owner->destroyPending_) {
            h.destroy();
            routines_[i].h = {};
            continue;
        }
        auto& p = h.promise();
        bool due = p.waitingSeconds ? now + kTimeEpsilon >= p.resumeAt : frame > p.resumeFrame;
        if (!due) continue;
        h.resume();
        if (h.done()) {
            h.destroy();
            routines_[i].h = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.h; });
}

void Runtime::invoke(Component* owner, const std::string& op, float delay) {
    // The operation is looked up now, so an unknown name is logged at the call and nothing is
    // queued.
    const OpInfo* info = owner->info_ ? owner->info_->findOp(op) : nullptr;
    if (!info) {
        Log::write("Trying to Invoke method: " + owner->className() + "." + op + " couldn't be called.");
        return;
    }
    invokes_.push_back({Handle<Component>(owner), info, Time::time_ + delay, invokeOrder_++});
}

void Runtime::runInvokes() {
    const double now = Time::time_;
    // Due calls in the order of their due time, then of their making.
    std::vector<InvokeEntry> due;
    // Due entries are taken out before any is called, so a call may queue new ones freely. Those
    // wait for the next frame, even with a delay of 0.
    std::erase_if(invokes_, [&](const InvokeEntry& e) {
        if (!e.owner.alive() || e.owner->destroyPending_) return true;
        if (now + kTimeEpsilon >= e.due) {
            due.push_back(e);
            return true;
        }
        return false;
    });
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due || (a.due == b.due && a.order < b.order); });
    // Checked again because an earlier call in this batch may have destroyed the owner.
    for (auto& e : due)
        if (Component* c = e.owner.get(); c && !c->destroyPending_) e.op->call(c, nullptr);
}

// --- objects ----------------------------------------------------------------

SceneObject* Runtime::instantiate(const Template& tmpl, std::optional<Vec3> position, std::optional<float> rotation, SceneObject* parent) {
    if (!tmpl.root()) return nullptr;
    return instantiate(*tmpl.root(), position, rotation, parent);
}

SceneObject* Runtime::instantiate(const SceneObject& original, std::optional<Vec3> position, std::optional<float> rotation, SceneObject* parent) {
    std::vector<Component*> created;
    SceneObject* root = SceneBuilder::cloneTree(original, *scene_, created);
    if (parent) root->setParent(parent, !position.has_value());
    if (position) root->setPosition(*position);
    if (rotation) root->setRotation(*rotation);
    // Comes last, so awake() already sees the final parent, position and rotation.
    awakeAll(created);
    return root;
}

void Runtime::destroy(SceneObject* o) {
    if (!o || o->destroyPending_ || o->isPrototype()) return;
    // Marked at once so that lookups this frame skip the tree and a second request is a
    // no-op; the memory goes at the end of the frame.
    destroyQueue_.push_back(o);
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        // Only the objects are marked; their components' flags are set in flushDestroyed, so those
        // components can still get the remaining hooks of this frame.
        s->destroyPending_ = true;
        for (auto* ch : s->children_) stack.push_back(ch);
    }
}

void Runtime::destroy(Component* c) {
    if (!c || c->destroyPending_ || !c->object_ || c->object_->isPrototype()) return;
    if (c->object_->destroyPending_) return; // it goes with its object
    c->destroyPending_ = true;
    componentDestroyQueue_.push_back(c);
}

void Runtime::flushDestroyed() {
    // onDestroy may ask for more destruction: repeat until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queues are emptied into locals, so requests made by onDestroy land in fresh queues
        // and are handled by the next round of the loop.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        auto roots = std::move(destroyQueue_);
        destroyQueue_.clear();

        // Every object of the destroyed trees once, parents before children. A root asked
        // for before one of its ancestors is already in that ancestor's tree.
        std::unordered_set<SceneObject*> doomedSet;
        std::vector<SceneObject*> doomed;
        auto underAnotherRoot = [&](SceneObject* o) {
            for (SceneObject* a = o->parent_; a; a = a->parent_)
                if (std::find(roots.begin(), roots.end(), a) != roots.end()) return true;
            return false;
        };
        // If a child was queued and then its parent, only the parent stays a root, and the child
        // is reached through it.
        std::erase_if(roots, underAnotherRoot);
        for (auto* o : roots) {
            std::vector<SceneObject*> stack{o};
            while (!stack.empty()) {
                SceneObject* s = stack.back();
                stack.pop_back();
                if (!doomedSet.insert(s).second) continue;
                doomed.push_back(s);
                for (auto* ch : s->children_) stack.push_back(ch);
            }
        }
        for (auto* o : doomed)
            for (auto& c : o->components_) c->destroyPending_ = true;
        // Single components whose object goes too go with it.
        std::erase_if(comps, [&](Component* c) { return doomedSet.count(c->object_) != 0; });
        // Purges the hook lists while the components still exist, since the test reads their
        // flags.
        compactLists();
        for (auto* c : comps) c->onDestroy();
        for (auto* o : doomed)
            for (auto& c : o->components_) c->onDestroy();
        // Modules are told after every onDestroy() of this round, with the objects and their
        // components still in memory.
        for (auto* o : doomed)
            for (auto* m : modules_) m->beforeDestroy(*o);
        for (auto* c : comps) c->object_->removeComponent(c);
        // Detach the roots and free the trees.
        for (auto* o : roots)
            if (o->parent_) std::erase(o->parent_->children_, o);
        for (auto* o : doomed) o->parent_ = nullptr, o->children_.clear();
        std::erase_if(scene_->objects_, [&](const std::unique_ptr<SceneObject>& o) { return doomedSet.count(o.get()) != 0; });
        Scene::contentsChanged();
    }
}

void Runtime::compactLists() {
    auto gone = [](Component* c) { return c == nullptr || c->destroyPending_; };
    for (auto* l : {&updateList_, &fixedList_, &lateList_, &guiList_, &pauseList_, &quitList_}) std::erase_if(*l, gone);
    // A component destroyed before its first active frame leaves here without ever being started.
    std::erase_if(pendingStart_, gone);
}

// --- helpers ------------------------------------------------------------------

SceneObject* instantiate(const Template& tmpl) { return Runtime::instance().instantiate(tmpl); }
SceneObject* instantiate(const Template& tmpl, Vec3 position, float rotation, SceneObject* parent) {
    return Runtime::instance().instantiate(tmpl, position, rotation, parent);
}
void destroy(SceneObject* o) { Runtime::instance().destroy(o); }
void destroy(Component* c) { Runtime::instance().destroy(c); }
SceneObject* findObject(const std::string& name) { return Runtime::instance().activeScene().find(name); }
SceneObject* findWithTag(const std::string& tag) { return Runtime::instance().activeScene().findWithTag(tag); }

} // namespace Quarn::Engine
