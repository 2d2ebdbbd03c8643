#pragma once
// The rewarded video advertisement service as the game sees it: whether a
// placement is ready, and showing it over the game with a result callback that
// is called once, on the main thread, after the video has closed.
//
// Game code reaches it through AdService::current(): the local service
// (LocalAdService.h) unless a test has installed another one, such as the
// recording double (RecordingAdService.h).
#include <functional>
#include <string>

namespace Quarn::Engine {

enum class ShowResult { Failed, Skipped, Finished };

/// "failed", "skipped", "finished".
const char* showResultName(ShowResult r);

/// How a placement is shown.
struct ShowOptions {
    /// Called once with the result after the video has closed. May be empty.
    std::function<void(ShowResult)> resultCallback;
};

class AdService {
public:
    virtual ~AdService() = default;
    /// A yes/no answer at once: can the placement be shown now?
    virtual bool isReady(const std::string& placementId) = 0;
    /// Shows the placement; the result comes later through the options' callback.
    virtual void show(const std::string& placementId, ShowOptions options) = 0;
    /// Holds a video being shown while the game is paused over it: held, it neither plays,
    /// nor shows, nor takes touches, and goes on as it was when let go. Services whose
    /// videos are not the game's to hold ignore it.
    virtual void setHeld(bool held) { (void)held; }
    /// Whether a video is being shown now (held or not).
    virtual bool showingVideo() const { return false; }

    /// The service that game code talks to.
    static AdService& current();
    /// Installs `service` as the current one (nullptr: the local service again).
    /// Returns the service installed before (nullptr if it was the local one).
    static AdService* setCurrent(AdService* service);
};

} // namespace Quarn::Engine
