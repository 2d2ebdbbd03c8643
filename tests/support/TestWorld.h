#pragma once
// A headless engine for tests: physics, GUI (no window) and sound (no
// hardware), every component registered, the game's statics as at app start
// (on the way in and out), a seeded random source and a fresh data folder.
#include "app/GameRegistry.h"
#include "platform/Data.h"
#include "platform/Runtime.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/Gui.h"
#include "platform/physics/Physics.h"
#include "platform/services/ServicesModule.h"
#include "tests/support/GameState.h"

#include <filesystem>
#include <unistd.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Quarn::Test {

/// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        static int n = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("quarn-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n)))
                    .string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 1) {
        resetGameStatics();
        Engine::Random::seed(seed);
        Engine::Files::setDataDir(data.path());
        Engine::Settings::reload();
        Engine::Screen::setSize(1280, 720);
        Engine::Audio::reset();
        Engine::Audio::open(true);
        // The game's mixer groups and snapshots, as the game has them.
        const std::string mixer = Engine::Files::assetDir() + "/mixer.json";
        if (Engine::Files::exists(mixer)) Engine::Audio::loadMixerLayout(mixer);
        engine.addModule(&physics);
        engine.addModule(&gui);
        engine.addModule(&services);
    }
    ~TestWorld() {
        engine.shutdown();
        Engine::Audio::close();
        resetGameStatics(); // nothing of this test's run reaches the next test
    }

    /// Loads a scene from JSON text (named `name`).
    void loadScene(const std::string& json, const std::string& name = "Test") {
        engine.loadSceneFromData(name, Engine::Data::parseJson(json, name + ".json"));
    }
    /// Defines a template from JSON text.
    Engine::Template* defineTemplate(const std::string& name, const std::string& json) {
        return Engine::Templates::define(name, Engine::Data::parseJson(json, name + ".json"));
    }
    /// Input to apply at the start of the next frame.
    void queue(std::function<void()> input) { pending_.push_back(std::move(input)); }
    void queueTouch(float x, float y) {
        int f = ++finger_;
        queue([f, x, y] { Engine::Input::touchDown(f, {x, y}); });
        releases_.push_back(f);
        touchAt_[f] = {x, y}; // a tap lifts where it went down
    }
    void queueKey(Engine::Key k) {
        queue([k] { Engine::Input::keyDown(k); });
        keyReleases_.push_back(k);
    }
    /// Runs one frame of 1/60 s of real time.
    void frame(double seconds = 1.0 / 60.0) {
        Engine::Input::beginFrame();
        for (int f : releasesDue_) {
            Engine::Input::touchUp(f, touchAt_[f]);
            touchAt_.erase(f);
        }
        for (auto k : keyReleasesDue_) Engine::Input::keyUp(k);
        releasesDue_ = std::move(releases_);
        releases_.clear();
        keyReleasesDue_ = std::move(keyReleases_);
        keyReleases_.clear();
        for (auto& p : pending_) p();
        pending_.clear();
        Engine::Audio::advance(seconds);
        engine.frame(seconds);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    Engine::SceneObject* find(const std::string& name) { return engine.activeScene().find(name, true); }
    template <class T> T* component(const std::string& objectName) {
        auto* o = find(objectName);
        return o ? o->getComponent<T>() : nullptr;
    }

    TempDir data;
    Engine::Runtime engine;
    Engine::PhysicsModule physics;
    Engine::GuiModule gui{true};
    Engine::ServicesModule services;

private:
    std::vector<std::function<void()>> pending_;
    std::vector<int> releases_, releasesDue_;
    std::vector<Engine::Key> keyReleases_, keyReleasesDue_;
    std::map<int, Engine::Vec2> touchAt_;
    int finger_ = 0;
};

} // namespace Quarn::Test
