#pragma once
// A game-services client that runs on this machine and behaves like an online
// one: it must be activated, the local user signs in with an answer that
// arrives a frame or more later, reports made while signed out are lost, and
// the achievements and leaderboard screens are drawn over the game until the
// player closes them.
//
// What the service keeps for the user (achievement steps and unlocks, the best
// score per leaderboard) lives in "achievements.json" in the data folder,
// rewritten atomically after every change. The catalogue (names, descriptions,
// step totals, leaderboards) is read from assets/services/achievements.json.
//
// Answers are delivered and the screens drawn by ServicesModule, which the app
// adds to the engine once.
#include "platform/services/GameServices.h"
#include "platform/services/LocalService.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Engine {

class LocalGameServices : public GameServices {
public:
    /// One entry of the catalogue.
    struct AchievementInfo {
        std::string id;
        std::string name;
        std::string description;
        int totalSteps = 0; ///< steps that complete an incremental achievement; 0 for a one-off
        bool incremental() const { return totalSteps > 0; }
    };
    struct LeaderboardInfo {
        std::string id;
        std::string name;
    };
    /// What the service keeps of one achievement.
    struct AchievementState {
        int steps = 0;
        bool unlocked = false;
        bool operator==(const AchievementState&) const = default;
    };
    enum class ScreenKind { None, Achievements, Leaderboard };

    /// The one local client.
    static LocalGameServices& instance();

    // --- GameServices ---
    void activate() override;
    void authenticate(Callback done) override;
    bool isSignedIn() const override { return signedIn_; }
    void reportProgress(const std::string& achievementId, double progress, Callback done) override;
    void incrementAchievement(const std::string& achievementId, int steps, Callback done) override;
    void reportScore(const std::string& leaderboardId, long long score, Callback done) override;
    void showAchievementsUI() override;
    void showLeaderboardUI() override;

    // --- the local service ---
    bool isActivated() const { return activated_; }
    /// Delivers the answers that are due; once per frame (ServicesModule::frameBegin).
    void pump();
    /// Draws the open screen and the unlock notice (ServicesModule::guiEnd).
    void drawScreen();
    ScreenKind openScreen() const { return screen_; }
    /// What the close button does.
    void closeScreen();

    /// The catalogue, read at first use (an unreadable catalogue is logged and left empty).
    const std::vector<AchievementInfo>& achievements();
    const std::vector<LeaderboardInfo>& leaderboards();
    const AchievementInfo* findAchievement(const std::string& id);
    const LeaderboardInfo* findLeaderboard(const std::string& id);
    /// The user's state of an achievement, and the best score of a leaderboard.
    AchievementState achievement(const std::string& id);
    std::optional<long long> bestScore(const std::string& leaderboardId);

    /// The progress file in the current data folder.
    static std::string progressFile();
    /// The catalogue file in the current asset folder.
    static std::string catalogueFile();

    /// Forgets all it holds in memory, as when the app starts again: not activated,
    /// signed out, no answers pending, no screen open, the sign-in answer and the
    /// delay back to their defaults; the progress file and the catalogue are read
    /// again at next use.
    void restart();
    /// The answer the next sign-ins get (default true: the local user always signs in).
    void setSignInSucceeds(bool succeeds) { signInSucceeds_ = succeeds; }
    /// Frames between a request and its answer (at least 1; default 1).
    void setAnswerDelay(int frames) { answerDelay_ = frames < 1 ? 1 : frames; }
    /// Answers not delivered yet.
    std::size_t pendingAnswers() const { return pending_.size(); }

    /// Writes the progress file if reports changed it since the last write (the services
    /// module calls this at the end of each frame and when it goes).
    void flush();

private:
    LocalGameServices() = default;
    void answerLater(std::function<void()> deliver);
    void answer(const Callback& done, bool success);
    void ensureCatalogue();
    void ensureProgress();
    void loadProgress();
    /// Marks the progress file for writing at the end of the frame (flush), so the reports of
    /// one frame (a level end sends many) cost one write.
    void saveProgress() { progressDirty_ = true; }
    void writeProgress();
    bool progressDirty_ = false;
    bool accepting() const { return activated_ && signedIn_; }
    void unlocked(const AchievementInfo& info);
    void drawAchievements();
    void drawLeaderboards();

    bool activated_ = false;
    bool signedIn_ = false;
    bool signInSucceeds_ = true;
    int answerDelay_ = 1;
    FrameDelayedCalls pending_;
    ScreenKind screen_ = ScreenKind::None;

    std::string catalogueFrom_; ///< path the catalogue was read from ("" = not read)
    std::vector<AchievementInfo> achievements_;
    std::vector<LeaderboardInfo> leaderboards_;

    std::string progressFrom_; ///< path the progress was read from ("" = not read)
    bool saveBlocked_ = false; ///< an unreadable file could not be kept: do not write over it
    std::map<std::string, AchievementState> progress_;
    std::map<std::string, long long> scores_;

    std::string notice_; ///< "Achievement unlocked" banner text
    double noticeLeft_ = 0;
};

} // namespace Quarn::Engine
