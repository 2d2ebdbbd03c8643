#include "app/Runner.h"

#include "app/Bot.h"
#include "app/InputScript.h"
#include "app/Summary.h"
#include "platform/Runtime.h"
#include "platform/EventLog.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/Gui.h"
#include "platform/physics/Physics.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/ServicesModule.h"
#include "platform/window/Window.h"
#include "player/PlayerCharacter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <cstdio>
#include <memory>
#include <optional>

namespace Quarn::App {
namespace {

/// Records scene loads in the event log and counts the player's deaths.
class SceneEvents : public Engine::EngineModule {
public:
    void sceneLoaded(Engine::Scene& s) override {
        Engine::EventLog::record("scene_load", {{"scene", s.name()}, {"index", static_cast<std::int64_t>(s.buildIndex())}});
        wasAlive = true;
    }
    void frameEnd() override {
        bool alive = PlayerCharacter::player.alive() && PlayerCharacter::isAlive;
        if (PlayerCharacter::player.alive() && wasAlive && !alive) {
            ++deaths;
            Engine::EventLog::record("death", {{"x", static_cast<double>(PlayerCharacter::player->object().position().x)}});
        }
        wasAlive = alive || !PlayerCharacter::player.alive();
    }
    int deaths = 0;
    bool wasAlive = true;
};

/// Peak resident memory of the process in megabytes.
double peakRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

/// CPU time of the process so far (user and system), in seconds.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

/// Current resident memory in megabytes (from /proc), or -1.
double currentRssMB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

} // namespace

int run(const Options& o) {
    using namespace Engine;
    try {
        if (!o.assetDir.empty()) Files::setAssetDir(o.assetDir);
        if (!o.dataDir.empty()) Files::setDataDir(o.dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarn: --data-dir: %s\n", e.what());
        return 2;
    }
    if (std::string error; !Files::lockDataDir(error)) {
        std::fprintf(stderr, "quarn: %s\n", error.c_str());
        return 1;
    }
    Settings::reload();
    Random::seed(o.seedGiven ? o.seed : 0);
    Screen::setSize(o.width, o.height);

    InputScript script;
    if (!o.inputFile.empty()) {
        try {
            script.load(o.inputFile, o.width, o.height);
        } catch (const DataError& e) {
            std::fprintf(stderr, "quarn: %s\n", e.what());
            return 2;
        }
    }
    if (!o.eventsFile.empty()) {
        std::string error;
        if (!EventLog::open(o.eventsFile, error)) {
            std::fprintf(stderr, "quarn: --events: %s\n", error.c_str());
            return 2;
        }
    }
    const int logSink = Log::attach([](const std::string& line) { EventLog::record("log", {{"text", line}}); });
    struct Detach {
        int id;
        ~Detach() {
            Log::detach(id);
            EventLog::close();
        }
    } detach{logSink};

    Audio::open(o.headless);
    struct CloseAudio {
        ~CloseAudio() { Audio::close(); }
    } closeAudio;
    SceneEvents sceneEvents;
    Engine::Runtime engine;
    PhysicsModule physics;
    GuiModule gui(o.headless);
    ServicesModule services;
    engine.addModule(&physics);
    engine.addModule(&gui);
    engine.addModule(&services);
    if (!o.ads.empty()) {
        AdMode mode;
        adModeFromName(o.ads, mode); // checked by the command line
        LocalAdService::instance().setMode(mode);
    }
    engine.addModule(&sceneEvents);
    struct Shutdown {
        Engine::Runtime& e;
        ~Shutdown() { e.shutdown(); }
    } shutdown{engine};
    std::optional<std::string> sceneFailure;
    engine.onSceneError = [&](const std::string& what) { sceneFailure = what; };

    std::string first;
    try {
        engine.loadBuildList();
        if (Files::exists(Files::assetDir() + "/physics.json")) Physics2D::loadCollisionMatrix(Files::assetDir() + "/physics.json");
        if (Files::exists(Files::assetDir() + "/mixer.json")) Audio::loadMixerLayout(Files::assetDir() + "/mixer.json");
        first = o.scene.empty() ? engine.buildList().at(0) : o.scene;
        if (o.scene.empty()) {
            // Start at the first scene of the build list that is there.
            for (const auto& name : engine.buildList())
                if (Files::exists(Quarn::Engine::Runtime::sceneFile(name))) {
                    if (name != first) Log::write("Scene " + first + " is not there; starting at " + name);
                    first = name;
                    break;
                }
        }
        beforeFirstScene(o, first);
        engine.loadSceneNow(first);
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarn: %s\n", e.what());
        return 2;
    } catch (const std::out_of_range&) {
        std::fprintf(stderr, "quarn: %s: scenes: the build list is empty\n", Files::displayPath(Files::assetDir() + "/build.json").c_str());
        return 2;
    }

    if (!o.headless) {
        WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.seconds = o.secondsGiven ? o.seconds : 0;
        Bot bot;
        long long windowFrame = 0;
        if (o.bot) wo.beforeFrame = [&] { bot.act(++windowFrame); };
        wo.afterFrame = [&] { return !sceneFailure; };
        // --timing in a window: the process's CPU time per frame shown, and its peak memory.
        const double cpuBefore = cpuSeconds();
        long long framesShown = 0;
        const auto shownStart = std::chrono::steady_clock::now();
        std::vector<float> frameCpuMs;
        if (o.timing) {
            auto inner = wo.afterFrame;
            wo.afterFrame = [&, inner] { ++framesShown; return inner(); };
            wo.frameCpu = [&](double s) { frameCpuMs.push_back(static_cast<float>(s * 1000.0)); };
        }
        int rc = runWindowLoop(engine, gui, wo);
        if (o.timing && framesShown > 0) {
            const double cpu = cpuSeconds() - cpuBefore;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - shownStart).count();
            // The main thread's CPU time in a frame (update, drawing, present), apart from the
            // threads a software OpenGL driver rasterises on.
            std::vector<float> sorted = frameCpuMs;
            float median = 0, p99 = 0;
            if (!sorted.empty()) {
                std::sort(sorted.begin(), sorted.end());
                median = sorted[sorted.size() / 2];
                p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
            }
            std::fprintf(stderr,
                         "{\"windowTiming\":{\"frames\":%lld,\"seconds\":%.2f,\"framesPerSecond\":%.1f,\"cpuMsPerFrame\":%.3f,"
                         "\"mainThreadMedianMs\":%.3f,\"mainThreadP99Ms\":%.3f,\"peakRssMB\":%.1f}}\n",
                         framesShown, wall, static_cast<double>(framesShown) / std::max(wall, 1e-9),
                         1000.0 * cpu / static_cast<double>(framesShown), median, p99, peakRssMB());
        }
        if (sceneFailure) {
            std::fprintf(stderr, "quarn: %s\n", sceneFailure->c_str());
            return 2;
        }
        return rc;
    }

    Bot bot;
    auto screenshot = [&]() -> bool {
        std::string error;
        if (!saveScreenshot(o.screenshot, error)) {
            std::fprintf(stderr, "quarn: --screenshot: %s\n", error.c_str());
            return false;
        }
        return true;
    };
    const long long frames = std::llround(o.seconds * 60.0);
    const long long shotFrame = o.screenshotAt >= 0 ? std::max<long long>(1, std::llround(o.screenshotAt * 60.0)) : -1;
    bool shotTaken = false;
    // --timing: what the run costs (measured outside the game's logic, which never sees it).
    // The frame times are written into memory touched up front, so that filling them does not
    // count as the game's memory growing.
    std::vector<float> frameMs;
    std::size_t framesTimed = 0;
    if (o.timing) frameMs.assign(static_cast<std::size_t>(frames), 0.0f);
    std::size_t maxObjects = 0;
    double rssAfterMinute = -1;
    const auto runStart = std::chrono::steady_clock::now();
    for (long long f = 1; f <= frames; ++f) {
        Input::beginFrame();
        script.apply(f);
        if (o.bot) bot.act(f);
        Audio::advance(1.0 / 60.0);
        const auto t0 = std::chrono::steady_clock::now();
        engine.frame(1.0 / 60.0);
        if (o.timing) {
            frameMs[framesTimed++] = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
            maxObjects = std::max(maxObjects, engine.activeScene().objectCount());
            if (f == 3600) rssAfterMinute = currentRssMB();
        }
        if (sceneFailure) {
            std::fprintf(stderr, "quarn: %s\n", sceneFailure->c_str());
            return 2;
        }
        if (!o.screenshot.empty() && f == shotFrame) {
            if (!screenshot()) return 1;
            shotTaken = true;
        }
    }
    if (!o.screenshot.empty() && !shotTaken && !screenshot()) return 1;
    frameMs.resize(framesTimed);
    if (o.timing && !frameMs.empty()) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
        std::vector<float> sorted = frameMs;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const float median = sorted[sorted.size() / 2];
        const float worst = *std::max_element(frameMs.begin(), frameMs.end());
        const double rssEnd = currentRssMB();
        std::fprintf(stderr,
                     "{\"timing\":{\"frames\":%lld,\"wallSeconds\":%.3f,\"realTimeFactor\":%.1f,\"medianFrameMs\":%.4f,"
                     "\"maxFrameMs\":%.3f,\"maxObjects\":%zu,\"peakRssMB\":%.1f,\"rssAfterMinuteMB\":%.1f,\"rssEndMB\":%.1f}}\n",
                     frames, wall, o.seconds / std::max(wall, 1e-9), median, worst, maxObjects, peakRssMB(), rssAfterMinute, rssEnd);
    }
    engine.appQuit();
    // What was asked for must have reached its file (a full disk, /dev/full).
    if (std::string error; (o.summary && !writeSummary(summaryJson(engine, sceneEvents.deaths), error)) || !EventLog::close(error)) {
        std::fprintf(stderr, "quarn: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace Quarn::App
