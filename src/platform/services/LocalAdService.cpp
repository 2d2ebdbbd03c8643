#include "platform/services/LocalAdService.h"

#include "platform/Runtime.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Quarn::Engine {
namespace {
AdService* gInstalled = nullptr;

const char* const kModeNames[] = {"normal", "fail", "unready", "skip", "finish"};
} // namespace

const char* showResultName(ShowResult r) {
    switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
    }
    return "unknown";
}

AdService& AdService::current() { return gInstalled ? *gInstalled : LocalAdService::instance(); }

AdService* AdService::setCurrent(AdService* service) {
    AdService* before = gInstalled;
    gInstalled = service == &LocalAdService::instance() ? nullptr : service;
    return before;
}

bool adModeFromName(const std::string& name, AdMode& out) {
    for (int i = 0; i < 5; ++i)
        if (name == kModeNames[i]) {
            out = static_cast<AdMode>(i);
            return true;
        }
    return false;
}

const char* adModeName(AdMode m) {
    const int i = static_cast<int>(m);
    return i >= 0 && i < 5 ? kModeNames[i] : "normal";
}

LocalAdService& LocalAdService::instance() {
    static LocalAdService service;
    return service;
}

LocalAdService::LocalAdService() { restart(); }

void LocalAdService::restart() {
    envRead_ = false;
    fromEnv_.reset();
    badSettingTold_ = false;
    loadLeft_ = loadSeconds_;
    showing_ = false;
    skipAsked_ = false;
    held_ = false;
    played_ = 0;
    callback_ = nullptr;
    pending_.clear();
}

AdMode LocalAdService::mode() {
    if (forced_) return *forced_;
    if (!envRead_) {
        envRead_ = true;
        fromEnv_.reset();
        if (const char* v = std::getenv(kEnvVar); v && *v) {
            AdMode m;
            if (adModeFromName(v, m)) fromEnv_ = m;
            else
                Log::write(std::string(kEnvVar) + ": expected normal, fail, unready, skip or finish, got \"" + v +
                           "\"; ads play normally");
        }
    }
    if (fromEnv_) return *fromEnv_;
    if (!Settings::hasKey(kSettingKey)) return AdMode::Normal;
    const int v = Settings::getInt(kSettingKey);
    if (v >= 0 && v <= 4) return static_cast<AdMode>(v);
    if (!badSettingTold_ || badSetting_ != v) {
        badSettingTold_ = true;
        badSetting_ = v;
        Log::write("settings.json: " + std::string(kSettingKey) + ": expected 0 to 4, got " + std::to_string(v) +
                   "; ads play normally");
    }
    return AdMode::Normal;
}

bool LocalAdService::isReady(const std::string& placementId) {
    return placementId == kPlacement && !showing_ && loadLeft_ <= 0 && mode() != AdMode::Unready;
}

void LocalAdService::show(const std::string& placementId, ShowOptions options) {
    const bool ready = isReady(placementId);
    EventLog::record("ad_show", {{"placement", placementId}, {"ready", ready}});
    if (!ready) {
        answerNextFrame(ShowResult::Failed, std::move(options.resultCallback));
        return;
    }
    loadLeft_ = loadSeconds_; // the next one loads after this show
    switch (mode()) {
    case AdMode::Fail: answerNextFrame(ShowResult::Failed, std::move(options.resultCallback)); return;
    case AdMode::Skip: answerNextFrame(ShowResult::Skipped, std::move(options.resultCallback)); return;
    case AdMode::Finish: answerNextFrame(ShowResult::Finished, std::move(options.resultCallback)); return;
    default: break;
    }
    showing_ = true;
    skipAsked_ = false;
    played_ = 0;
    callback_ = std::move(options.resultCallback);
}

void LocalAdService::skip() {
    if (showing_) skipAsked_ = true;
}

void LocalAdService::answerNextFrame(ShowResult r, std::function<void(ShowResult)> cb) {
    pending_.add(1, [this, r, cb = std::move(cb)] { deliver(r, cb); });
}

void LocalAdService::deliver(ShowResult r, const std::function<void(ShowResult)>& cb) {
    EventLog::record("ad_result", {{"placement", std::string(kPlacement)}, {"result", std::string(showResultName(r))}});
    if (cb) cb(r);
}

void LocalAdService::endVideo(ShowResult r) {
    showing_ = false;
    skipAsked_ = false;
    auto cb = std::move(callback_);
    callback_ = nullptr;
    loadLeft_ = loadSeconds_;
    deliver(r, cb);
}

void LocalAdService::pump() {
    const double dt = Time::unscaledDeltaTime();
    if (showing_ && held_) {
        // Paused over: the video waits as it is.
    } else if (showing_) {
        played_ += dt;
        if (skipAsked_) endVideo(ShowResult::Skipped);
        else if (played_ + 1e-9 >= videoSeconds_) endVideo(ShowResult::Finished);
    } else if (loadLeft_ > 0) {
        loadLeft_ -= dt;
    }
    // Results asked for while these run wait for the next frame.
    pending_.pump();
}

void LocalAdService::drawVideo() {
    if (!showing_ || held_) return;
    Gui::beginOverlay();
    const int w = Screen::width(), h = Screen::height();
    const double f = videoSeconds_ > 0 ? std::clamp(played_ / videoSeconds_, 0.0, 1.0) : 1.0;
    Gui::drawRect({0, 0, w, h}, {0.02f, 0.02f, 0.04f, 1});
    // The "video": a sky that turns from dawn to noon with a runner crossing it.
    const float t = static_cast<float>(f);
    const RectInt screen{w / 10, h * 15 / 100, w * 8 / 10, h * 60 / 100};
    Gui::drawRect(screen, {0.9f - 0.6f * t, 0.45f + 0.2f * t, 0.3f + 0.6f * t, 1});
    Gui::drawRect({screen.x, screen.y + screen.h * 3 / 4, screen.w, screen.h / 4}, {0.15f, 0.45f, 0.2f, 1});
    const int runner = screen.h / 6;
    const int rx = screen.x + static_cast<int>(t * static_cast<float>(screen.w - runner));
    const int hop = static_cast<int>(std::fabs(std::sin(played_ * 6.0)) * runner * 0.6);
    Gui::drawRect({rx, screen.y + screen.h * 3 / 4 - runner - hop, runner, runner}, {1, 0.55f, 0.1f, 1});
    Gui::label(screen, "QUARN", serviceTextStyle(std::max(16, h * 12 / 100), TextAnchor::MiddleCenter, true));
    Gui::label({0, h * 2 / 100, w, h * 10 / 100}, "Advertisement", serviceTextStyle(std::max(12, h * 5 / 100), TextAnchor::MiddleCenter, true));
    // Progress bar and the time left.
    const RectInt bar{w / 10, h * 80 / 100, w * 8 / 10, h * 2 / 100};
    Gui::drawRect(bar, {0.25f, 0.25f, 0.3f, 1});
    Gui::drawRect({bar.x, bar.y, static_cast<int>(std::lround(f * bar.w)), bar.h}, {1, 0.8f, 0.2f, 1});
    const int left = static_cast<int>(std::ceil(std::max(0.0, videoSeconds_ - played_)));
    Gui::label({w / 10, h * 84 / 100, w * 8 / 10, h * 6 / 100}, "Reward in " + std::to_string(left) + " s",
               serviceTextStyle(std::max(10, h * 3 / 100), TextAnchor::MiddleCenter, false, {0.85f, 0.85f, 0.9f, 1}));
    GuiStyle skipStyle = serviceTextStyle(std::max(10, h * 35 / 1000), TextAnchor::MiddleCenter, true);
    skipStyle.backgroundColor = {0.3f, 0.3f, 0.35f, 0.9f};
    if (Gui::button({w - w / 20 - w / 8, h * 2 / 100, w / 8, h * 8 / 100}, "Skip", skipStyle)) skip();
    Gui::endOverlay();
}

} // namespace Quarn::Engine
