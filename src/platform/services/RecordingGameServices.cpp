/*
 * Keeps two lists: each request is appended to calls, and those that take a callback also park it
 * in waiting_ until answerAll hands the same result to them. Requests are recorded whether or not
 * signedIn is set, so a test also sees what was asked while signed out.
 */
#include "platform/services/RecordingGameServices.h"

namespace Quarn::Engine {

RecordingGameServices::RecordingGameServices() : before_(GameServices::setCurrent(this)) {}

RecordingGameServices::~RecordingGameServices() {
    // If another client has been made current since, it stays; before_ must still exist when it is
    // put back.
    if (&GameServices::current() == this) GameServices::setCurrent(before_);
}

void RecordingGameServices::activate() { calls.push_back({Op::Activate, "", 0, 0}); }

void RecordingGameServices::authenticate(Callback done) {
    calls.push_back({Op::SignIn, "", 0, 0});
    waiting_.push_back({Op::SignIn, std::move(done)});
}

void RecordingGameServices::reportProgress(const std::string& id, double progress, Callback done) {
    calls.push_back({Op::Progress, id, 0, progress});
    waiting_.push_back({Op::Progress, std::move(done)});
}

void RecordingGameServices::incrementAchievement(const std::string& id, int steps, Callback done) {
    calls.push_back({Op::Increment, id, steps, 0});
    waiting_.push_back({Op::Increment, std::move(done)});
}

void RecordingGameServices::reportScore(const std::string& id, long long score, Callback done) {
    calls.push_back({Op::Score, id, score, 0});
    waiting_.push_back({Op::Score, std::move(done)});
}

void RecordingGameServices::showAchievementsUI() { calls.push_back({Op::ShowAchievements, "", 0, 0}); }
void RecordingGameServices::showLeaderboardUI() { calls.push_back({Op::ShowLeaderboard, "", 0, 0}); }

std::vector<RecordingGameServices::Call> RecordingGameServices::callsOf(Op op) const {
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

// The list is swapped out first, so a request made inside a callback waits for the next answerAll.
void RecordingGameServices::answerAll(bool success) {
    std::vector<Waiting> now;
    now.swap(waiting_);
    for (auto& w : now) {
        // Set before the callback, which may ask isSignedIn.
        if (w.op == Op::SignIn && success) signedIn = true;
        if (w.done) w.done(success);
    }
}

} // namespace Quarn::Engine
