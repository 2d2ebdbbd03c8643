#include "app/Runner.h"

#include "app/Bot.h"
#include "app/InputScript.h"
#include "app/SoundRecording.h"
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
#include "platform/gfx/Picture.h"
#include "platform/physics/Physics.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/ServicesModule.h"
#include "platform/window/Window.h"
#include "player/PlayerCharacter.h"
#include "weaving/FairnessCheck.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// --- setup -------------------------------------------------------------------------------

/// Checks the options and opens what the run reads and writes: the folders, the settings,
/// the random seed and screen size, the input script and the event log. The game's statics
/// start as at app start. Returns 0, or the exit status after one line on standard error.
int setUp(const Options& o, InputScript& script) {
    using namespace Engine;
    Registry::resetGameState();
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
    if (o.checkFairness) FairnessCheck::enabled = true;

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
    return 0;
}

/// The engine log goes into the event log while this lives; the event log closes with it.
class LogIntoEvents {
public:
    LogIntoEvents()
        : id_(Engine::Log::attach([](const std::string& line) { Engine::EventLog::record("log", {{"text", line}}); })) {}
    ~LogIntoEvents() {
        Engine::Log::detach(id_);
        Engine::EventLog::close();
    }
    LogIntoEvents(const LogIntoEvents&) = delete;
    LogIntoEvents& operator=(const LogIntoEvents&) = delete;

private:
    int id_;
};

/// The sound output, open while this lives.
class SoundOutput {
public:
    explicit SoundOutput(bool headless) { Engine::Audio::open(headless); }
    ~SoundOutput() { Engine::Audio::close(); }
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
};

/// The scene a run starts at: the one asked for, else the first of the build list that is
/// there. Throws std::out_of_range for an empty build list.
std::string firstScene(const Options& o, const std::vector<std::string>& buildList) {
    if (!o.scene.empty()) return o.scene;
    const std::string& first = buildList.at(0);
    for (const auto& name : buildList)
        if (Engine::Files::exists(Engine::Runtime::sceneFile(name))) {
            if (name != first) Engine::Log::write("Scene " + first + " is not there; starting at " + name);
            return name;
        }
    return first;
}

/// One run of the game: the engine with its modules, the sound output and the log going into
/// the event log. It goes in reverse: the scene while the modules are still there, then the
/// modules, the engine, the sound output, and last the event log, so that what the teardown
/// logs still reaches it.
class Session {
public:
    explicit Session(const Options& o) : sound_(o.headless), gui(o.headless) {
        engine.addModule(&physics);
        engine.addModule(&gui);
        engine.addModule(&services);
        if (!o.ads.empty()) {
            Engine::AdMode mode;
            Engine::adModeFromName(o.ads, mode); // checked by the command line
            Engine::LocalAdService::instance().setMode(mode);
        }
        engine.addModule(&sceneEvents);
        engine.addModule(&sounds_);
        engine.addModule(&pictures_);
        engine.onSceneError = [this](const std::string& what) { sceneFailure_ = what; };
    }
    ~Session() { engine.shutdown(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Reads the build list, the layer collision matrix and the mixer layout, and loads the
    /// first scene. Returns 0, or the exit status after one line on standard error.
    int loadFirstScene(const Options& o) {
        using namespace Engine;
        try {
            engine.loadBuildList();
            if (Files::exists(Files::assetDir() + "/physics.json")) Physics2D::loadCollisionMatrix(Files::assetDir() + "/physics.json");
            if (Files::exists(Files::assetDir() + "/mixer.json")) Audio::loadMixerLayout(Files::assetDir() + "/mixer.json");
            const std::string first = firstScene(o, engine.buildList());
            beforeFirstScene(o, first);
            engine.loadSceneNow(first);
        } catch (const DataError& e) {
            std::fprintf(stderr, "quarn: %s\n", e.what());
            return 2;
        } catch (const std::out_of_range&) {
            std::fprintf(stderr, "quarn: %s: scenes: the build list is empty\n", Files::displayPath(Files::assetDir() + "/build.json").c_str());
            return 2;
        }
        return 0;
    }

    /// Whether a scene asked for during the frames could not be read.
    bool sceneFailed() const { return sceneFailure_.has_value(); }
    /// Says so on standard error; true if it happened.
    bool reportSceneFailure() const {
        if (!sceneFailure_) return false;
        std::fprintf(stderr, "quarn: %s\n", sceneFailure_->c_str());
        return true;
    }

private:
    LogIntoEvents log_;
    SoundOutput sound_;

public:
    SceneEvents sceneEvents;
    Engine::Runtime engine;
    Engine::AudioModule sounds_;
    Engine::PictureModule pictures_;
    Engine::PhysicsModule physics;
    Engine::GuiModule gui;
    Engine::ServicesModule services;

private:
    std::optional<std::string> sceneFailure_;
};

// --- timing --------------------------------------------------------------------------------

/// --timing of a headless run: what the frames cost, measured outside the game's logic (which
/// never sees it). The frame times are written into memory touched up front, so that filling
/// them does not count as the game's memory growing.
class HeadlessTiming {
public:
    HeadlessTiming(bool on, long long frames) : on_(on) {
        if (on_) frameMs_.assign(static_cast<std::size_t>(frames), 0.0f);
        start_ = std::chrono::steady_clock::now();
    }
    bool on() const { return on_; }
    /// Frame `f` (1-based) took `ms` in the engine.
    void frame(long long f, float ms, Engine::Runtime& engine) {
        frameMs_[framesTimed_++] = ms;
        maxObjects_ = std::max(maxObjects_, engine.activeScene().objectCount());
        if (f == 3600) rssAfterMinute_ = currentRssMB();
    }
    /// One JSON line on standard error, for a run of `seconds` of game time.
    void report(double seconds) {
        frameMs_.resize(framesTimed_);
        if (!on_ || frameMs_.empty()) return;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::vector<float> sorted = frameMs_;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const float median = sorted[sorted.size() / 2];
        const float worst = *std::max_element(frameMs_.begin(), frameMs_.end());
        const double rssEnd = currentRssMB();
        std::fprintf(stderr,
                     "{\"timing\":{\"frames\":%zu,\"wallSeconds\":%.3f,\"realTimeFactor\":%.1f,\"medianFrameMs\":%.4f,"
                     "\"maxFrameMs\":%.3f,\"maxObjects\":%zu,\"peakRssMB\":%.1f,\"rssAfterMinuteMB\":%.1f,\"rssEndMB\":%.1f}}\n",
                     frameMs_.size(), wall, seconds / std::max(wall, 1e-9), median, worst, maxObjects_, peakRssMB(), rssAfterMinute_,
                     rssEnd);
    }

private:
    bool on_;
    std::vector<float> frameMs_;
    std::size_t framesTimed_ = 0;
    std::size_t maxObjects_ = 0;
    double rssAfterMinute_ = -1;
    std::chrono::steady_clock::time_point start_;
};

/// Text for a JSON string: quotes, backslashes and control characters left out.
std::string jsonText(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) out += c;
    return out;
}

/// --timing in a window: the process's CPU time per frame shown, the main thread's (update,
/// drawing, present; apart from the threads a software OpenGL driver rasterises on), and the
/// peak memory.
class WindowTiming {
public:
    WindowTiming() : cpuBefore_(cpuSeconds()), start_(std::chrono::steady_clock::now()) {}
    /// Has the window loop report its frames to this.
    void attach(Engine::WindowOptions& wo) {
        auto inner = wo.afterFrame;
        wo.afterFrame = [this, inner] {
            ++framesShown_;
            if (Engine::GuiModule* g = Engine::GuiModule::current(); g && g->drewFrame()) ++framesDrawn_;
            if (Engine::GuiModule* g = Engine::GuiModule::current()) peakPictureBytes_ = std::max(peakPictureBytes_, g->pictureBytes());
            return inner();
        };
        wo.frameCpu = [this](double cpu, double wall) {
            frameCpuMs_.push_back(static_cast<float>(cpu * 1000.0));
            frameWallMs_.push_back(static_cast<float>(wall * 1000.0));
        };
        wo.rendererChosen = [this](const std::string& name, const std::string& why) {
            renderer_ = name;
            rendererWhy_ = why;
        };
    }
    /// One JSON line on standard error, if any frame was shown.
    void report() const {
        if (framesShown_ <= 0) return;
        const double cpu = cpuSeconds() - cpuBefore_;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        float median = 0, p99 = 0, wallMedian = 0, wallP99 = 0;
        percentiles(frameCpuMs_, median, p99);
        percentiles(frameWallMs_, wallMedian, wallP99);
        std::fprintf(stderr,
                     "{\"windowTiming\":{\"frames\":%lld,\"framesDrawn\":%lld,\"seconds\":%.2f,\"framesPerSecond\":%.1f,\"cpuMsPerFrame\":%.3f,"
                     "\"mainThreadMedianMs\":%.3f,\"mainThreadP99Ms\":%.3f,\"frameWallMedianMs\":%.3f,\"frameWallP99Ms\":%.3f,"
                     "\"peakRssMB\":%.1f,\"peakPictureMB\":%.1f,\"renderer\":\"%s\",\"rendererChosenBy\":\"%s\"}}\n",
                     framesShown_, framesDrawn_, wall, static_cast<double>(framesShown_) / std::max(wall, 1e-9),
                     1000.0 * cpu / static_cast<double>(framesShown_), median, p99, wallMedian, wallP99, peakRssMB(),
                     static_cast<double>(peakPictureBytes_) / (1024.0 * 1024.0), jsonText(renderer_).c_str(), jsonText(rendererWhy_).c_str());
    }

private:
    static void percentiles(std::vector<float> ms, float& median, float& p99) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        median = ms[ms.size() / 2];
        p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }

    double cpuBefore_;
    std::chrono::steady_clock::time_point start_;
    long long framesShown_ = 0; ///< frames run (a frozen, unchanged scene is not drawn again)
    long long framesDrawn_ = 0;
    std::size_t peakPictureBytes_ = 0; ///< the most the pictures' pixels took at once
    std::string renderer_, rendererWhy_;
    std::vector<float> frameCpuMs_, frameWallMs_;
};

// --- the loops -----------------------------------------------------------------------------

bool saveScreenshotTo(const std::string& path) {
    std::string error;
    if (!Engine::saveScreenshot(path, error)) {
        std::fprintf(stderr, "quarn: --screenshot: %s\n", error.c_str());
        return false;
    }
    return true;
}

/// The bot the options ask for: its human mode draws from a stream of its own, seeded from the run's seed.
Bot makeBot(const Options& o) {
    if (!o.humanBot) return Bot();
    return Bot((o.seedGiven ? o.seed : 0) ^ 0x68756d616e626f74ULL);
}

/// Runs the frames of a headless run, 60 to a second of game time, and the app-quit hooks
/// after them. Returns 0, or the exit status after one line on standard error.
int runHeadless(Session& s, const Options& o, InputScript& script) {
    using namespace Engine;
    Bot bot = makeBot(o);
    const long long frames = std::llround(o.seconds * 60.0);
    const long long shotFrame = o.screenshotAt >= 0 ? std::max<long long>(1, std::llround(o.screenshotAt * 60.0)) : -1;
    bool shotTaken = false;
    HeadlessTiming timing(o.timing, frames);
    for (long long f = 1; f <= frames; ++f) {
        Input::beginFrame();
        script.apply(f);
        if (o.bot) bot.act(f);
        Audio::advance(1.0 / 60.0);
        const auto t0 = std::chrono::steady_clock::now();
        s.engine.frame(1.0 / 60.0);
        if (timing.on()) timing.frame(f, std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count(), s.engine);
        if (s.reportSceneFailure()) return 2;
        if (!o.screenshot.empty() && f == shotFrame) {
            if (!saveScreenshotTo(o.screenshot)) return 1;
            shotTaken = true;
        }
        if (s.engine.quitRequested()) break; // the menu's quit button ends the run here
    }
    if (!o.screenshot.empty() && !shotTaken && !saveScreenshotTo(o.screenshot)) return 1;
    timing.report(o.seconds);
    s.engine.appQuit();
    return 0;
}

/// Runs the game in a window until it is closed (or its --seconds are up). Returns the exit status.
int runInWindow(Session& s, const Options& o) {
    Engine::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.sizeGiven = o.sizeGiven;
    wo.renderer = o.renderer;
    wo.seconds = o.secondsGiven ? o.seconds : 0;
    Bot bot = makeBot(o);
    long long windowFrame = 0;
    if (o.bot) wo.beforeFrame = [&] { bot.act(++windowFrame); };
    wo.afterFrame = [&] { return !s.sceneFailed(); };
    WindowTiming timing;
    if (o.timing) timing.attach(wo);
    const int rc = Engine::runWindowLoop(s.engine, s.gui, wo);
    if (o.timing) timing.report();
    if (s.reportSceneFailure()) return 2;
    return rc;
}

#ifdef __EMSCRIPTEN__
/// A run in a page: main returns once the first scene is up and the browser calls the
/// frames, so what the frames use lives as long as the page.
struct PageRun {
    explicit PageRun(const Options& o) : options(o), session(options) {}
    Options options;
    Session session;
    Bot bot = makeBot(options);
    long long frame = 0;
    WindowTiming timing;
};
PageRun* pageRun = nullptr;

int runInPage(const Options& o) {
    InputScript script;
    if (const int rc = setUp(o, script)) return rc;
    pageRun = new PageRun(o);
    PageRun& p = *pageRun;
    if (const int rc = p.session.loadFirstScene(p.options)) return rc;
    Engine::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.sizeGiven = o.sizeGiven;
    wo.seconds = o.secondsGiven ? o.seconds : 0;
    if (o.bot) wo.beforeFrame = [&p] { p.bot.act(++p.frame); };
    wo.afterFrame = [&p] { return !p.session.sceneFailed(); };
    wo.ended = [&p] {
        p.session.reportSceneFailure();
        if (p.options.timing) p.timing.report();
        std::fflush(nullptr);
        EM_ASM({ if (Module.quarnStopped) Module.quarnStopped(); });
    };
    if (o.timing) p.timing.attach(wo);
    return Engine::runWindowLoop(p.session.engine, p.session.gui, wo);
}
#endif

} // namespace

#ifdef __EMSCRIPTEN__
/// The page asks for the frame times so far (--timing): one line on standard error.
extern "C" EMSCRIPTEN_KEEPALIVE void quarn_report_timing() {
    if (pageRun && pageRun->options.timing) pageRun->timing.report();
}
#endif

int run(const Options& o) {
#ifdef __EMSCRIPTEN__
    return runInPage(o);
#endif
    InputScript script;
    if (const int rc = setUp(o, script)) return rc;
    SoundRecording sound; // outlives the session, whose sound output it listens to
    if (std::string error; !sound.open(o, error)) {
        std::fprintf(stderr, "quarn: %s\n", error.c_str());
        return 2;
    }
    std::string summary;
    {
        Session session(o);
        if (const int rc = session.loadFirstScene(o)) return rc;
        if (!o.headless) return runInWindow(session, o);
        sound.attach();
        if (const int rc = runHeadless(session, o, script)) return rc;
        if (std::string error; !sound.finish(error)) {
            std::fprintf(stderr, "quarn: %s\n", error.c_str());
            return 1;
        }
        if (o.summary) summary = summaryJson(session.engine, session.sceneEvents.deaths);
    }
    // Once the session has gone (and logged its last), what was asked for must have reached
    // its file: a full disk or /dev/full is a failed run, not a finished one.
    std::string error;
    if ((o.summary && !writeSummary(summary, error)) || !Engine::EventLog::close(error)) {
        std::fprintf(stderr, "quarn: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace Quarn::App
