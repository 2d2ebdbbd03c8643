#pragma once
// A test double of the game-services client: it records every call in order
// and keeps the callbacks until the test answers them. While it lives it is
// the current client (GameServices::current()).
#include "platform/services/GameServices.h"

#include <string>
#include <vector>

namespace Quarn::Engine {

class RecordingGameServices : public GameServices {
public:
    enum class Op { Activate, SignIn, Progress, Increment, Score, ShowAchievements, ShowLeaderboard };
    struct Call {
        Op op;
        std::string id;        ///< achievement or leaderboard identifier ("" for the others)
        long long amount = 0;  ///< steps of an increment, or a score
        double progress = 0;   ///< progress of a report
        bool operator==(const Call&) const = default;
    };

    RecordingGameServices();
    ~RecordingGameServices() override;
    RecordingGameServices(const RecordingGameServices&) = delete;
    RecordingGameServices& operator=(const RecordingGameServices&) = delete;

    void activate() override;
    void authenticate(Callback done) override;
    bool isSignedIn() const override { return signedIn; }
    void reportProgress(const std::string& achievementId, double progress, Callback done) override;
    void incrementAchievement(const std::string& achievementId, int steps, Callback done) override;
    void reportScore(const std::string& leaderboardId, long long score, Callback done) override;
    void showAchievementsUI() override;
    void showLeaderboardUI() override;

    /// The calls of one kind, in order.
    std::vector<Call> callsOf(Op op) const;
    /// Calls every callback kept so far with `success` (a sign-in answered true signs in).
    void answerAll(bool success);

    std::vector<Call> calls;
    bool signedIn = false;

private:
    struct Waiting {
        Op op;
        Callback done;
    };
    std::vector<Waiting> waiting_;
    GameServices* before_;
};

} // namespace Quarn::Engine
