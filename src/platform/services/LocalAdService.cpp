/*
 * Plays a rewarded video on the local machine: it counts down a load, draws a short clip and hands
 * the caller a result. show() either queues an answer in pending_ or starts the video by raising
 * showing_ and keeping the callback. pump() then moves the load or the video on by one frame, ends
 * the video through endVideo() and runs the queued answers. drawVideo() reads the same played_
 * clock that pump() advances, so picture and result agree, and its Skip button only leaves a
 * request for pump(). mode() decides beforehand whether a show is refused, answered without a
 * video or played.
 */
#include "platform/services/LocalAdService.h"

#include "platform/Runtime.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/gfx/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Quarn::Engine {
namespace {
// Null stands for the local service. The pointer is not owned, so an installed service must
// outlive its time here.
AdService* gInstalled = nullptr;

// The order must match the values of AdMode, because an index is cast to the enum and back: "skip"
// at index 3 is AdMode::Skip.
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

// Returns what was installed before, which is null when that was the local service. Handing the
// result back later restores the earlier state, since null is accepted as well.
AdService* AdService::setCurrent(AdService* service) {
    AdService* before = gInstalled;
    gInstalled = service == &LocalAdService::instance() ? nullptr : service;
    return before;
}

// The match is exact, so "Fail" is refused. On false, `out` keeps the value it had.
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

// The member initialisers have run by now, so restart() can take the first countdown from
// loadSeconds_.
LocalAdService::LocalAdService() { restart(); }

// A callback still waiting, in callback_ or in pending_, is dropped without being called. The
// lengths set by setLoadSeconds() and setVideoSeconds() stay.
void LocalAdService::restart() {
    envRead_ = false;
    fromEnv_.reset();
    badSettingTold_ = false;
    // A new load length does not touch a countdown already running. After setLoadSeconds(0) and
    // restart(), loadLeft_ is 0 and the placement is ready at once.
    loadLeft_ = loadSeconds_;
    showing_ = false;
    skipAsked_ = false;
    held_ = false;
    played_ = 0;
    callback_ = nullptr;
    pending_.clear();
}

// The environment is read once and remembered until restart(), while the setting is looked up
// again on each call that gets that far, so a changed setting works without a restart.
AdMode LocalAdService::mode() {
    if (forced_) return *forced_;
    if (!envRead_) {
        // Set before the value is judged, so a bad one is logged once and not at each isReady().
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
    // Logs again only when the bad value changes: 7, 7, 9 gives two messages. The flag is needed
    // beside the number because badSetting_ starts at -1, which may itself be the bad value.
    if (!badSettingTold_ || badSetting_ != v) {
        badSettingTold_ = true;
        badSetting_ = v;
        Log::write("settings.json: " + std::string(kSettingKey) + ": expected 0 to 4, got " + std::to_string(v) +
                   "; ads play normally");
    }
    return AdMode::Normal;
}

bool LocalAdService::isReady(const std::string& placementId) {
    // The countdown drops by whole frames and may end below zero, hence <= 0. mode() comes last,
    // so its lookups and messages are spared while another test already says no.
    return placementId == kPlacement && !showing_ && loadLeft_ <= 0 && mode() != AdMode::Unready;
}

void LocalAdService::show(const std::string& placementId, ShowOptions options) {
    // Must be asked before loadLeft_ is refilled below, or a show that was ready would be refused.
    const bool ready = isReady(placementId);
    EventLog::record("ad_show", {{"placement", placementId}, {"ready", ready}});
    if (!ready) {
        // A refused show leaves a running video and the load countdown as they are.
        answerNextFrame(ShowResult::Failed, std::move(options.resultCallback));
        return;
    }
    // Needed here for the fail, skip and finish modes, which return below without passing through
    // endVideo().
    loadLeft_ = loadSeconds_; // the next one loads after this show
    switch (mode()) {
    case AdMode::Fail: answerNextFrame(ShowResult::Failed, std::move(options.resultCallback)); return;
    case AdMode::Skip: answerNextFrame(ShowResult::Skipped, std::move(options.resultCallback)); return;
    case AdMode::Finish: answerNextFrame(ShowResult::Finished, std::move(options.resultCallback)); return;
    // Normal goes on to play the video. Unready does not get this far, as isReady() has already
    // turned it away.
    default: break;
    }
    showing_ = true;
    skipAsked_ = false;
    played_ = 0;
    callback_ = std::move(options.resultCallback);
}

// Only leaves a request, so the result callback does not run in the middle of drawing. While the
// video is held the request waits, because pump() does not look at it then.
void LocalAdService::skip() {
    if (showing_) skipAsked_ = true;
}

void LocalAdService::answerNextFrame(ShowResult r, std::function<void(ShowResult)> cb) {
    // The callback moves into the queued call, so it runs from pump() and not inside show(); a
    // caller can finish its own work after show() before the answer comes.
    pending_.add(1, [this, r, cb = std::move(cb)] { deliver(r, cb); });
}

// The event is recorded first, so it stands in the log ahead of whatever the callback records. An
// empty callback is allowed.
void LocalAdService::deliver(ShowResult r, const std::function<void(ShowResult)>& cb) {
    EventLog::record("ad_result", {{"placement", std::string(kPlacement)}, {"result", std::string(showResultName(r))}});
    if (cb) cb(r);
}

// The state is put in order before the callback runs, because the callback may call show() again
// and must find this video closed.
void LocalAdService::endVideo(ShowResult r) {
    showing_ = false;
    skipAsked_ = false;
    // Taken out of the member first: a show() from within the callback may store a new one there,
    // which clearing it afterwards would lose.
    auto cb = std::move(callback_);
    callback_ = nullptr;
    // The countdown stood still while the video played, so the full load time starts at its end.
    loadLeft_ = loadSeconds_;
    deliver(r, cb);
}

// A frame serves either the video or the load, not both. Queued answers are run in each case, even
// while a video is held.
void LocalAdService::pump() {
    const double dt = Time::unscaledDeltaTime();
    if (showing_ && held_) {
        // Paused over: the video waits as it is.
    } else if (showing_) {
        played_ += dt;
        // A skip is tested first, so it wins over an end reached in the same frame. The 1e-9
        // absorbs rounding: many small frame times can add up to a hair under 4.0 and would
        // otherwise cost one more frame.
        if (skipAsked_) endVideo(ShowResult::Skipped);
        else if (played_ + 1e-9 >= videoSeconds_) endVideo(ShowResult::Finished);
    } else if (loadLeft_ > 0) {
        loadLeft_ -= dt;
    }
    // Results asked for while these run wait for the next frame.
    pending_.pump();
}

namespace {

/// The pictures the video is made of (assets/services/ad.json): the game's own art.
struct AdReel {
    // These name pictures, except tagline and call, which are text printed as labels.
    std::string sky, sun, far, near, ground, shot, title, tagline, call;
    std::vector<std::string> runner, enemy;
    // True when the pictures the clip cannot do without are there; otherwise drawVideo() paints
    // plain shapes.
    bool ok = false;
};

// Loaded at the first call and then kept for the life of the process. A missing or faulty file is
// remembered too, with ok left false.
const AdReel& reel() {
    static const AdReel* r = [] {
        auto* out = new AdReel(); // app lifetime
        const std::string file = Files::assetDir() + "/services/ad.json";
        if (!Files::exists(file)) return out;
        try {
            const Data d = Data::loadJsonFile(file);
            // A missing or wrongly typed entry becomes an empty name, which the drawing helpers
            // take as nothing to draw.
            auto text = [&](const char* k) {
                const Data* v = d.find(k);
                return v && v->isString() ? v->asString() : std::string();
            };
            auto list = [&](const char* k) {
                std::vector<std::string> names;
                if (const Data* v = d.find(k); v && v->isArray())
                    for (std::size_t i = 0; i < v->size(); ++i)
                        if ((*v)[i].isString()) names.push_back((*v)[i].asString());
                return names;
            };
            out->sky = text("sky"), out->sun = text("sun"), out->far = text("far"), out->near = text("near");
            out->ground = text("ground"), out->shot = text("shot"), out->title = text("title");
            out->tagline = text("tagline"), out->call = text("call");
            out->runner = list("runner"), out->enemy = list("enemy");
            // Set last, so an error while reading leaves it false. Of the runner's frames only the
            // first is checked; drawAt() passes over a later one that is missing.
            out->ok = !out->runner.empty() && Pictures::exists(out->runner[0]) && Pictures::exists(out->ground);
        } catch (const DataError& e) {
            Log::write(e.what());
        }
        return out;
    }();
    return *r;
}

/// Draws a picture `unitPx` pixels a unit, its pivot at (x, y) (pixels, y down); false if it is not there.
bool drawAt(const std::string& name, float x, float y, float unitPx, Color tint = {1, 1, 1, 1}) {
    const PictureDef* def = name.empty() ? nullptr : Pictures::find(name);
    if (!def) return false;
    const float w = def->size.x * unitPx, h = def->size.y * unitPx;
    // The pivot's y counts up from the bottom edge while pixels count down, hence 1 - pivot.y. A
    // picture of 2 by 1 units at 100 pixels a unit with pivot (0.5, 0), drawn at (400, 300), gets
    // left 300, top 200, width 200 and height 100, so it stands on y = 300.
    const RectInt r{static_cast<int>(std::lround(x - def->pivot.x * w)), static_cast<int>(std::lround(y - (1 - def->pivot.y) * h)),
                    static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    if (tint.a >= 1 && tint.r >= 1 && tint.g >= 1 && tint.b >= 1) Gui::drawTexture(r, PictureRef{name});
    else if (GuiModule* m = GuiModule::current(); m && r.w > 0 && r.h > 0) m->record(GuiCommand::image(r, PictureRef{name}, tint));
    return true;
}

/// A layer that scrolls left at `speed` pixels a second, repeated to fill the width from x0 to x1.
void scrollLayer(const std::string& name, float x0, float x1, float baseY, float unitPx, double t, float speed) {
    const PictureDef* def = name.empty() ? nullptr : Pictures::find(name);
    if (!def) return;
    const float w = def->size.x * unitPx;
    if (w < 1) return;
    // Pieces overlap by a fifth of a unit, as the level lays them.
    const float step = std::max(1.0f, w - 0.2f * unitPx);
    // The remainder keeps the first piece starting at or just left of x0. With step 280 and 500
    // pixels scrolled the shift is 220, so pieces start at x0 - 220, x0 + 60 and so on.
    const float shift = std::fmod(static_cast<float>(t) * speed, step);
    // drawAt() subtracts the pivot again, so x is the left edge of the piece wherever its pivot
    // lies.
    for (float x = x0 - shift; x < x1; x += step) drawAt(name, x + def->pivot.x * w, baseY, unitPx);
}

// Starts and stops gently and holds at 0 and 1 outside that range: ease(0.25) is about 0.16,
// ease(0.5) is 0.5.
float ease(float u) { return u <= 0 ? 0 : u >= 1 ? 1 : u * u * (3 - 2 * u); }

} // namespace

void LocalAdService::drawVideo() {
    if (!showing_ || held_) return;
    Gui::beginOverlay();
    const int w = Screen::width(), h = Screen::height();
    // A video of no length counts as fully played, which also avoids dividing by zero.
    const double f = videoSeconds_ > 0 ? std::clamp(played_ / videoSeconds_, 0.0, 1.0) : 1.0;
    const Color black{0.02f, 0.02f, 0.04f, 1};
    Gui::drawRect({0, 0, w, h}, black);
    const RectInt screen{w / 10, h * 15 / 100, w * 8 / 10, h * 60 / 100};
    const AdReel& ad = reel();
    if (ad.ok) {
        // The "video": the runner on a jungle trail; a drone comes, is shot down, and the title drops in.
        const double t = played_;
        const float S = static_cast<float>(screen.h), u = S / 6.0f; // six units of the game show in its height
        const float left = static_cast<float>(screen.x), right = static_cast<float>(screen.x + screen.w);
        const float groundY = static_cast<float>(screen.y) + S * 0.78f;
        if (!ad.sky.empty() && Pictures::exists(ad.sky)) Gui::drawTexture(screen, PictureRef{ad.sky});
        else Gui::drawRect(screen, {0.5f, 0.75f, 0.8f, 1});
        drawAt(ad.sun, right - S * 0.45f, static_cast<float>(screen.y) + S * 0.25f, u * 0.9f);
        scrollLayer(ad.far, left, right, groundY - u * 0.2f, u * 0.45f, t, u * 0.4f);
        scrollLayer(ad.near, left, right, groundY + u * 0.1f, u * 0.6f, t, u * 1.2f);
        scrollLayer(ad.ground, left, right, groundY, u, t, u * 5.0f);
        const float runnerX = left + S * 0.42f;
        // Ten frames a second, starting over at the end of the list: with five frames, t = 1.25
        // gives 12 % 5 = 2. ad.ok has made sure the list is not empty.
        const std::string& frame = ad.runner[static_cast<std::size_t>(t * 10) % ad.runner.size()];
        drawAt(frame, runnerX, groundY, u);
        // The drone: in from the right, hit at 2 s, gone in a burst.
        if (!ad.enemy.empty() && t < 2.0) {
            const float in = ease(static_cast<float>(t / 1.2));
            // As `in` goes from 0 to 1 the drone comes from one unit past the right edge to S *
            // 1.1 + u beyond the runner, where it hovers from 1.2 s on.
            const float ex = right + u - in * (right - runnerX - S * 1.1f);
            const float ey = groundY - u * 2.4f + std::sin(static_cast<float>(t) * 5) * u * 0.15f;
            drawAt(ad.enemy[static_cast<std::size_t>(t * 8) % ad.enemy.size()], ex, ey, u);
            if (t > 1.45) {
                // The shot takes 0.55 s, from 1.45 s to the hit at 2 s, and climbs from 1.2 to 2.4
                // units above the ground, the height around which the drone bobs.
                const float k = ease(static_cast<float>((t - 1.45) / 0.55));
                drawAt(ad.shot, runnerX + u * 0.6f + k * (ex - runnerX - u * 0.6f), groundY - u * (1.2f + 1.2f * k), u * 1.4f);
            }
        } else if (t < 2.6) {
            const float k = static_cast<float>((t - 2.0) / 0.6);
            const float bx = runnerX + S * 1.1f + u * 0.2f, by = groundY - u * 2.4f;
            for (int i = 0; i < 8; ++i) {
                // Eight dots about 45 degrees apart fly outward while they shrink, so the burst is
                // gone when k reaches 1.
                const float a = static_cast<float>(i) * 0.785f, d = k * u * 1.4f, r = u * 0.35f * (1 - k);
                Gui::drawRoundRect({static_cast<int>(bx + std::cos(a) * d - r), static_cast<int>(by + std::sin(a) * d - r),
                                    static_cast<int>(2 * r) + 1, static_cast<int>(2 * r) + 1},
                                   r, {1, 0.85f - 0.5f * k, 0.3f, 1 - k});
            }
        }
        // The title drops in, then the call to play.
        if (t > 2.2 && !ad.title.empty()) {
            // k also serves as the tagline's opacity, so the text fades in while the title falls
            // from above the frame to 0.3 of its height.
            const float k = ease(static_cast<float>((t - 2.2) / 0.5));
            const float bounce = k >= 1 ? 0.0f : std::sin(k * 3.14159f) * S * 0.04f;
            drawAt(ad.title, left + static_cast<float>(screen.w) / 2, static_cast<float>(screen.y) + S * (-0.2f + 0.5f * k) - bounce, S * 0.0042f * 100 / 2);
            if (!ad.tagline.empty())
                Gui::label({screen.x, screen.y + static_cast<int>(S * 0.48f), screen.w, static_cast<int>(S * 0.08f)}, ad.tagline,
                           [&] {
                               GuiStyle st = serviceTextStyle(std::max(10, static_cast<int>(S * 0.055f)), TextAnchor::MiddleCenter, true,
                                                              {1, 0.91f, 0.66f, k});
                               st.textShadow = {0, 0, 0, 0.6f * k};
                               return st;
                           }());
        }
        if (t > 3.0 && !ad.call.empty()) {
            const RectInt pill{screen.x + screen.w / 2 - screen.w / 6, screen.y + static_cast<int>(S * 0.82f), screen.w / 3, static_cast<int>(S * 0.13f)};
            Gui::drawRoundRect(pill, static_cast<float>(pill.h) / 2, {0.95f, 0.72f, 0.02f, 1}, {1, 0.95f, 0.77f, 1}, std::max(1.5f, S / 160));
            Gui::label(pill, ad.call, serviceTextStyle(std::max(10, pill.h * 5 / 10), TextAnchor::MiddleCenter, true, {0.17f, 0.11f, 0, 1}));
        }
        // The video's frame: what reached beyond it is covered again.
        Gui::drawRect({0, 0, w, screen.y}, black);
        Gui::drawRect({0, screen.y + screen.h, w, h - screen.y - screen.h}, black);
        Gui::drawRect({0, screen.y, screen.x, screen.h}, black);
        Gui::drawRect({screen.x + screen.w, screen.y, w - screen.x - screen.w, screen.h}, black);
        // Drawn after the black bars, as its outline lies outside the screen and they would cover
        // it.
        Gui::drawRoundRect({screen.x - 3, screen.y - 3, screen.w + 6, screen.h + 6}, 6, {0, 0, 0, 0}, {0.35f, 0.4f, 0.45f, 1}, 3);
    } else {
        // Without the game's pictures: a sky that turns from dawn to noon with a runner crossing it.
        const float t = static_cast<float>(f);
        Gui::drawRect(screen, {0.9f - 0.6f * t, 0.45f + 0.2f * t, 0.3f + 0.6f * t, 1});
        Gui::drawRect({screen.x, screen.y + screen.h * 3 / 4, screen.w, screen.h / 4}, {0.15f, 0.45f, 0.2f, 1});
        const int runner = screen.h / 6;
        // The runner's own width is taken off the path, so its right edge meets the frame's edge
        // when the video ends.
        const int rx = screen.x + static_cast<int>(t * static_cast<float>(screen.w - runner));
        const int hop = static_cast<int>(std::fabs(std::sin(played_ * 6.0)) * runner * 0.6);
        Gui::drawRect({rx, screen.y + screen.h * 3 / 4 - runner - hop, runner, runner}, {1, 0.55f, 0.1f, 1});
        Gui::label(screen, "QUARN", serviceTextStyle(std::max(16, h * 12 / 100), TextAnchor::MiddleCenter, true));
    }
    Gui::label({0, h * 2 / 100, w, h * 10 / 100}, "Advertisement", serviceTextStyle(std::max(12, h * 5 / 100), TextAnchor::MiddleCenter, true));
    // Progress bar and the time left.
    const RectInt bar{w / 10, h * 80 / 100, w * 8 / 10, h * 2 / 100};
    Gui::drawRoundRect(bar, static_cast<float>(bar.h) / 2, {0.25f, 0.25f, 0.3f, 1});
    // Never narrower than it is high, so the rounded ends keep their shape at the start.
    if (f > 0) Gui::drawRoundRect({bar.x, bar.y, std::max(bar.h, static_cast<int>(std::lround(f * bar.w))), bar.h}, static_cast<float>(bar.h) / 2, {1, 0.8f, 0.2f, 1});
    // Rounded up, so it reads 1 until the end: at 3.2 s of 4 s, 0.8 s are left and it shows 1.
    const int left = static_cast<int>(std::ceil(std::max(0.0, videoSeconds_ - played_)));
    Gui::label({w / 10, h * 84 / 100, w * 8 / 10, h * 6 / 100}, "Reward in " + std::to_string(left) + " s",
               serviceTextStyle(std::max(10, h * 3 / 100), TextAnchor::MiddleCenter, false, {0.85f, 0.85f, 0.9f, 1}));
    GuiStyle skipStyle = serviceTextStyle(std::max(10, h * 35 / 1000), TextAnchor::MiddleCenter, true);
    skipStyle.backgroundColor = {0.3f, 0.3f, 0.35f, 0.9f};
    skipStyle.radius = static_cast<float>(h) / 60;
    if (Gui::button({w - w / 20 - w / 8, h * 2 / 100, w / 8, h * 8 / 100}, "Skip", skipStyle)) skip();
    Gui::endOverlay();
}

} // namespace Quarn::Engine
