#pragma once
// A rewarded video service that runs on this machine. Its one placement,
// "rewardedVideo", is ready after a short load (counted in real, unscaled
// time); shown, it covers the game with a video of a few seconds that the
// player may skip, then calls the result callback once: Finished when the
// video ran to its end, Skipped when the player skipped it. Asked to show a
// placement that is not ready, it answers Failed a frame later. The next video
// loads after each show.
//
// A mode changes that, for tests and for people without patience:
//   normal  - as above (headless, the video simply runs to its end)
//   fail    - ready, but every show fails
//   unready - never ready
//   skip    - ready; every show is skipped at once
//   finish  - ready; every show finishes at once
// The mode comes from setMode() (the command line), else the environment
// variable QUARN_ADS (one of the names above), else the settings-store integer
// "AdMode" (0 normal, 1 fail, 2 unready, 3 skip, 4 finish), else normal.
//
// Results are delivered and the video drawn by ServicesModule.
#include "platform/services/AdService.h"
#include "platform/services/LocalService.h"

#include <optional>
#include <string>
#include <vector>

namespace Quarn::Engine {

enum class AdMode { Normal = 0, Fail = 1, Unready = 2, Skip = 3, Finish = 4 };

/// Reads "normal", "fail", "unready", "skip" or "finish"; false for anything else.
bool adModeFromName(const std::string& name, AdMode& out);
const char* adModeName(AdMode m);

class LocalAdService : public AdService {
public:
    static constexpr const char* kPlacement = "rewardedVideo";
    static constexpr const char* kSettingKey = "AdMode";
    static constexpr const char* kEnvVar = "QUARN_ADS";

    static LocalAdService& instance();

    bool isReady(const std::string& placementId) override;
    void show(const std::string& placementId, ShowOptions options) override;
    void setHeld(bool held) override { held_ = held; }
    bool showingVideo() const override { return showing_; }
    bool held() const { return held_; }

    /// Advances the load and the video and delivers results; once per frame (ServicesModule::frameBegin).
    void pump();
    /// Draws the video while one is shown (ServicesModule::guiEnd).
    void drawVideo();
    bool showing() const { return showing_; }
    /// Seconds of the current video played so far.
    double played() const { return played_; }
    /// What the skip button does: the video closes and the result is Skipped.
    void skip();

    /// The mode in force now (see above).
    AdMode mode();
    /// Sets the mode from the command line; nullopt hands it back to the environment and settings.
    void setMode(std::optional<AdMode> mode) { forced_ = mode; }
    void setLoadSeconds(double s) { loadSeconds_ = s; }
    void setVideoSeconds(double s) { videoSeconds_ = s; }
    double videoSeconds() const { return videoSeconds_; }

    /// Forgets all it holds, as when the app starts: no video, nothing pending, the first
    /// video starts loading, the environment is read again. A mode set by setMode() stays.
    void restart();

private:
    LocalAdService();
    /// Answers `r` on the next frame.
    void answerNextFrame(ShowResult r, std::function<void(ShowResult)> cb);
    void deliver(ShowResult r, const std::function<void(ShowResult)>& cb);
    void endVideo(ShowResult r);

    std::optional<AdMode> forced_;
    std::optional<AdMode> fromEnv_;
    bool envRead_ = false;
    int badSetting_ = -1;            ///< last bad "AdMode" value reported, so it is told once
    bool badSettingTold_ = false;
    double loadSeconds_ = 1.0;
    double videoSeconds_ = 4.0;
    double loadLeft_ = 1.0;
    bool showing_ = false;
    bool skipAsked_ = false;
    bool held_ = false;
    double played_ = 0;
    std::function<void(ShowResult)> callback_;
    FrameDelayedCalls pending_;
};

} // namespace Quarn::Engine
