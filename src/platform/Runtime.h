#pragma once
// The frame loop, scene loading, cloning, destruction, timed routines and
// delayed calls. One engine runs at a time; the game reaches it through the
// static helpers at the end of this file.
#include "platform/Data.h"
#include "platform/Object.h"
#include "platform/Reflect.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Engine {

/// A part of the engine that takes part in the frame (physics, drawing, sound, window...).
/// A module that is destroyed first takes itself out of the running engine.
class EngineModule {
public:
    virtual ~EngineModule();
    virtual void frameBegin() {}             ///< after input, before anything else of the frame
    virtual void physicsStep(float /*dt*/) {} ///< the world step and its trigger notifications
    virtual void beforeDestroy(SceneObject&) {} ///< an object is about to go (end of frame)
    virtual void frameEnd() {}               ///< after destructions and scene loads
    virtual void guiBegin() {}
    virtual void guiEnd() {}
    virtual void draw() {}
    virtual void sceneUnloading(Scene&) {}
    virtual void sceneLoaded(Scene&) {}
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The running engine (there is exactly one while the game or a test runs).
    static Runtime& instance();
    static bool exists();

    void addModule(EngineModule* m) { modules_.push_back(m); }
    /// How far the time not yet stepped reaches into the next physics step (0 to 1): drawing
    /// places bodies this far between their last two steps.
    float stepFraction() const;
    void removeModule(EngineModule* m);
    /// Unloads the scene while the modules are still there (call before tearing down).
    void shutdown() { unloadScene(); }

    // --- scenes ---
    /// Reads assets/build.json (the build list).
    void loadBuildList();
    void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    /// The file a scene of that name is read from (assets/scenes/NAME.json).
    static std::string sceneFile(const std::string& name);
    /// Loads a scene at once (start-up and tests); throws DataError. Either load at once
    /// drops a load that was asked for and not yet done.
    void loadSceneNow(const std::string& name);
    /// Loads a scene from a data value at once (tests).
    /// `file` names the data in error messages (default: the scene's file name).
    void loadSceneFromData(const std::string& name, const Data& desc, const std::string& file = "");
    /// Asks for a scene load at the end of this frame.
    void requestSceneLoad(const std::string& name);
    void requestSceneLoad(int buildIndex);
    Scene& activeScene() { return *scene_; }
    /// Called when a requested scene cannot be read (default: log it and keep the old scene).
    std::function<void(const std::string&)> onSceneError;

    // --- the frame ---
    /// Runs one frame of `realSeconds` of real time.
    void frame(double realSeconds);
    /// Runs the app-pause hooks.
    void appPause();
    /// Runs the app-quit hooks.
    void appQuit();
    /// Asks the app to close after the current frame (a quit button): the window closes as if
    /// the player had closed it, and a headless run ends there.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- objects ---
    SceneObject* instantiate(const Template& tmpl, std::optional<Vec3> position = {},
                             std::optional<float> rotation = {}, SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, std::optional<Vec3> position = {},
                             std::optional<float> rotation = {}, SceneObject* parent = nullptr);
    void destroy(SceneObject* o);
    void destroy(Component* c);
    /// Hooks a component added at run time into the loop.
    void componentAdded(Component* c);

    // --- routines and delayed calls ---
    void startRoutine(Component* owner, Routine r);
    void invoke(Component* owner, const std::string& op, float delay);
    std::size_t routineCount() const { return routines_.size(); }

    /// Physics steps that ran in the last frame.
    int stepsLastFrame() const { return stepsLastFrame_; }
    static constexpr int kMaxStepsPerFrame = 17;

private:
    struct RoutineEntry {
        Handle<Component> owner;
        Routine::Handle h;
    };
    struct InvokeEntry {
        Handle<Component> owner;
        const OpInfo* op;
        double due;
        long long order;
    };
    void hookUp(Component* c);
    void runPendingStarts();
    void runRoutines();
    void runInvokes();
    void flushDestroyed();
    void doSceneLoad();
    void unloadScene();
    void awakeAll(const std::vector<Component*>& comps);
    template <class F> void runHook(std::vector<Component*>& list, F&& call);
    void compactLists();

    std::unique_ptr<Scene> scene_;
    std::vector<EngineModule*> modules_;
    std::vector<std::string> buildList_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> updateList_, fixedList_, lateList_, guiList_, pauseList_, quitList_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    long long invokeOrder_ = 0;
    std::optional<std::string> pendingLoad_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
    bool quitRequested_ = false;
};

// --- helpers for game code ---
SceneObject* instantiate(const Template& tmpl);
SceneObject* instantiate(const Template& tmpl, Vec3 position, float rotation = 0, SceneObject* parent = nullptr);
inline SceneObject* instantiate(const TemplateRef& t) { return t.target ? instantiate(*t.target) : nullptr; }
inline SceneObject* instantiate(const TemplateRef& t, Vec3 p, float r = 0, SceneObject* parent = nullptr) {
    return t.target ? instantiate(*t.target, p, r, parent) : nullptr;
}
void destroy(SceneObject* o);
void destroy(Component* c);
SceneObject* findObject(const std::string& name);
SceneObject* findWithTag(const std::string& tag);

class SceneManager {
public:
    static void loadScene(const std::string& name) { Runtime::instance().requestSceneLoad(name); }
    static void loadScene(int buildIndex) { Runtime::instance().requestSceneLoad(buildIndex); }
    static Scene& activeScene() { return Runtime::instance().activeScene(); }
};

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void setSize(int w, int h) { width_ = w; height_ = h; }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

} // namespace Quarn::Engine
