#pragma once
// The online game-services client as the game sees it: activation, sign-in of
// the local user, achievement progress reports, increments of incremental
// achievements, leaderboard scores, and the client's own achievement and
// leaderboard screens. Answers arrive later, as callbacks on the main thread.
//
// Game code reaches the client through GameServices::current(): the local
// client (LocalGameServices.h) unless a test has installed another one, such
// as the recording double (RecordingGameServices.h).
#include <functional>
#include <string>

namespace Quarn::Engine {

class GameServices {
public:
    /// The answer to a request: true when the service took it. May be empty.
    using Callback = std::function<void(bool success)>;

    virtual ~GameServices() = default;

    /// Makes this client the platform's provider of social services (sign-in, reports).
    virtual void activate() = 0;
    /// Signs the local user in; `done` gets the answer a frame or more later.
    virtual void authenticate(Callback done) = 0;
    virtual bool isSignedIn() const = 0;
    /// Reports an achievement's progress in percent (100 = complete).
    virtual void reportProgress(const std::string& achievementId, double progress, Callback done) = 0;
    /// Advances an incremental achievement by `steps`.
    virtual void incrementAchievement(const std::string& achievementId, int steps, Callback done) = 0;
    /// Posts a score to a leaderboard (higher is better).
    virtual void reportScore(const std::string& leaderboardId, long long score, Callback done) = 0;
    /// Opens the client's achievements screen over the game.
    virtual void showAchievementsUI() = 0;
    /// Opens the client's leaderboard screen (all leaderboards) over the game.
    virtual void showLeaderboardUI() = 0;

    /// The client that game code talks to.
    static GameServices& current();
    /// Installs `client` as the current one (nullptr: the local client again).
    /// Returns the client installed before (nullptr if it was the local one).
    static GameServices* setCurrent(GameServices* client);
};

} // namespace Quarn::Engine
