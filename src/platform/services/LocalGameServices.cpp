/*
 * Keeps achievements, leaderboards and sign-in on the local machine, with a shipped catalogue of
 * what exists and a JSON file of what the user reached. A report is checked against the catalogue,
 * changes the state in memory, asks for a save, is logged, and has its callback queued for pump().
 * Catalogue and progress are loaded when first needed and again when their path changes, the
 * catalogue first because progress is limited by it. The screens are drawn from the same state
 * while screen_ names one, and an unlock also puts up a short notice.
 */
#include "platform/services/LocalGameServices.h"

#include "platform/Data.h"
#include "platform/Runtime.h"
#include "platform/EventLog.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/gfx/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace Quarn::Engine {
namespace {

constexpr double kNoticeSeconds = 3.0;

std::int64_t i64(long long v) { return static_cast<std::int64_t>(v); }

/// A member that must be a string.
std::string needString(const Data& obj, const char* key, const DataPath& at, bool required) {
    const Data* v = obj.find(key);
    // Absent and null are treated alike, here and in needInt(); a value of the wrong type is an
    // error even where the member is optional.
    if (!v || v->isNull()) {
        if (required) at.member(key).fail("missing");
        return {};
    }
    if (!v->isString()) at.member(key).fail("expected a string");
    return v->asString();
}

/// A member that must be a whole number in [lo, hi]; `fallback` if absent.
long long needInt(const Data& obj, const char* key, const DataPath& at, long long lo, long long hi, long long fallback) {
    // The fallback is not held to the range. The catalogue reads "steps" from 1 to 1000000 with
    // fallback 0, so 0 means that none were given, while a written 0 is refused.
    const Data* v = obj.find(key);
    if (!v || v->isNull()) return fallback;
    if (!v->isInt() || v->asInt() < lo || v->asInt() > hi)
        at.member(key).fail("expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v->asInt();
}

} // namespace

LocalGameServices& LocalGameServices::instance() {
    static LocalGameServices client;
    return client;
}

// Built anew at each call, so ensureProgress() notices when the data directory has changed.
std::string LocalGameServices::progressFile() { return Files::dataDir() + "/achievements.json"; }
std::string LocalGameServices::catalogueFile() { return Files::assetDir() + "/services/achievements.json"; }

void LocalGameServices::restart() {
    // Must stay first: writeProgress() works from the lists, the maps and saveBlocked_, which are
    // reset below.
    flush(); // what the last session reported is kept
    activated_ = false;
    signedIn_ = false;
    signInSucceeds_ = true;
    answerDelay_ = 1;
    // Answers still queued are dropped, and their callbacks are not called.
    pending_.clear();
    screen_ = ScreenKind::None;
    // An empty path matches no real one, so the next use reads the catalogue again; progressFrom_
    // below works the same way.
    catalogueFrom_.clear();
    achievements_.clear();
    leaderboards_.clear();
    progressFrom_.clear();
    saveBlocked_ = false;
    progress_.clear();
    scores_.clear();
    notice_.clear();
    noticeLeft_ = 0;
}

// --- answers -------------------------------------------------------------------------

void LocalGameServices::answerLater(std::function<void()> deliver) {
    pending_.add(answerDelay_, std::move(deliver));
}

// The queued call holds its own copy of the callback. Without a callback nothing is queued.
void LocalGameServices::answer(const Callback& done, bool success) {
    if (done) answerLater([done, success] { done(success); });
}

void LocalGameServices::pump() {
    // Counted in unscaled time, so the notice goes away even when game time is slowed or stopped.
    if (noticeLeft_ > 0) noticeLeft_ -= Time::unscaledDeltaTime();
    // Answers given while these run wait for the next frame.
    pending_.pump();
}

// --- activation and sign-in ------------------------------------------------------------

void LocalGameServices::activate() { activated_ = true; }

// Uses answerLater() directly, since answer() would queue nothing for an empty callback and the
// sign-in must still take place.
void LocalGameServices::authenticate(Callback done) {
    // The answer is decided when it arrives: a sign-in asked before activation fails.
    answerLater([this, done] {
        const bool ok = activated_ && signInSucceeds_;
        // A failed attempt does not sign out a user whom an earlier one signed in.
        if (ok) signedIn_ = true;
        EventLog::record("sign_in", {{"success", ok}});
        if (done) done(ok);
    });
}

// --- reports ---------------------------------------------------------------------------

void LocalGameServices::unlocked(const AchievementInfo& info) {
    EventLog::record("achievement_unlocked", {{"id", info.id}});
    // There is one notice at a time: a second unlock replaces the text and starts the time again.
    notice_ = "Achievement unlocked: " + info.name;
    noticeLeft_ = kNoticeSeconds;
}

// Adds steps to an achievement that counts them. A refused report changes no progress but is still
// logged, with reached 0, and answered with false.
void LocalGameServices::incrementAchievement(const std::string& id, int steps, Callback done) {
    ensureCatalogue();
    // Points into achievements_, so it must not be kept beyond a reload of the catalogue.
    const AchievementInfo* info = findAchievement(id);
    // Negative steps are refused, so a count cannot go down; zero is accepted and adds nothing.
    // The null test has to stand before info is used.
    const bool ok = accepting() && info && info->incremental() && steps >= 0;
    int reached = 0;
    if (ok) {
        // Must come before progress_ is touched, as a later load would clear the map and lose the
        // change.
        ensureProgress();
        // Creates the entry at the first report. It is a reference, so the changes below go
        // straight into the map, and `before` is a real copy to compare with.
        AchievementState& st = progress_[id];
        const AchievementState before = st;
        // Added as long long, because the sum of two ints could overflow, then capped at the
        // total: 8 of 10 plus 5 gives 13, is stored as 10 and unlocks.
        st.steps = static_cast<int>(std::min<long long>(info->totalSteps, static_cast<long long>(st.steps) + steps));
        if (st.steps >= info->totalSteps) st.unlocked = true;
        reached = st.steps;
        // A report that changes nothing, such as one on a full count, asks for no save. The notice
        // appears only on the step from locked to unlocked.
        if (!(st == before)) {
            saveProgress();
            if (st.unlocked && !before.unlocked) unlocked(*info);
        }
    }
    EventLog::record("achievement", {{"id", id}, {"steps", i64(steps)}, {"accepted", ok}, {"reached", i64(reached)}});
    answer(done, ok);
}

// Takes a percentage. For an achievement with steps it is turned into a count, for a plain one
// only reaching 100 matters.
void LocalGameServices::reportProgress(const std::string& id, double progress, Callback done) {
    ensureCatalogue();
    const AchievementInfo* info = findAchievement(id);
    // NaN and infinity are refused before the arithmetic, as casting such a value to int is
    // undefined.
    const bool ok = accepting() && info && std::isfinite(progress) && progress >= 0;
    if (ok) {
        ensureProgress();
        AchievementState& st = progress_[id];
        const AchievementState before = st;
        if (info->incremental()) {
            // Progress in percent of the total; it never goes back.
            const double p = std::min(progress, 100.0);
            // Rounded down, so 50 percent of 7 steps is 3. The 1e-9 makes up for binary fractions:
            // 29 percent of 100 computes to 28.999999999999996 and would otherwise count as 28.
            // The max keeps a lower report from taking steps away.
            st.steps = std::max(st.steps, static_cast<int>(std::floor(p / 100.0 * info->totalSteps + 1e-9)));
            if (st.steps >= info->totalSteps) st.unlocked = true;
        } else if (progress >= 100.0) {
            // Anything less, say 60, is accepted but leaves no trace in the saved state.
            st.unlocked = true;
        }
        if (!(st == before)) {
            saveProgress();
            if (st.unlocked && !before.unlocked) unlocked(*info);
        }
    }
    EventLog::record("achievement_progress", {{"id", id}, {"progress", progress}, {"accepted", ok}});
    answer(done, ok);
}

// Keeps the highest score for a leaderboard; a lower or equal one is accepted and logged but not
// stored.
void LocalGameServices::reportScore(const std::string& id, long long score, Callback done) {
    ensureCatalogue();
    const bool ok = accepting() && findLeaderboard(id);
    // A refused report logs its own score as the best, since nothing is looked up for it.
    long long best = score;
    if (ok) {
        ensureProgress();
        auto it = scores_.find(id);
        // The first score is stored whatever its value, even a negative one, which a comparison
        // with a default of 0 would lose.
        if (it == scores_.end() || score > it->second) {
            scores_[id] = score;
            saveProgress();
        }
        best = scores_[id];
    }
    EventLog::record("leaderboard_score", {{"id", id}, {"score", i64(score)}, {"accepted", ok}, {"best", i64(best)}});
    answer(done, ok);
}

// --- screens ---------------------------------------------------------------------------

void LocalGameServices::showAchievementsUI() {
    // Only notes which screen is wanted; drawScreen() paints it from then on until closeScreen().
    screen_ = ScreenKind::Achievements;
    EventLog::record("services_screen", {{"screen", std::string("achievements")}});
}

void LocalGameServices::showLeaderboardUI() {
    screen_ = ScreenKind::Leaderboard;
    EventLog::record("services_screen", {{"screen", std::string("leaderboard")}});
}

void LocalGameServices::closeScreen() { screen_ = ScreenKind::None; }

void LocalGameServices::drawScreen() {
    if (screen_ != ScreenKind::None) Gui::beginOverlay();
    if (screen_ == ScreenKind::Achievements) drawAchievements();
    else if (screen_ == ScreenKind::Leaderboard) drawLeaderboards();
    Gui::endOverlay();
    // Independent of screen_, so an unlock is announced during play as well, and drawn after a
    // screen that is open.
    if (noticeLeft_ > 0 && !notice_.empty()) {
        const int w = Screen::width(), h = Screen::height();
        GuiStyle s = serviceTextStyle(std::max(10, h * 3 / 100), TextAnchor::MiddleCenter, true);
        s.backgroundColor = {0.08f, 0.10f, 0.16f, 0.9f};
        Gui::beginNotice(); // over the game's panels too
        Gui::label({w / 4, h * 2 / 100, w / 2, h * 7 / 100}, notice_, s);
        Gui::endNotice();
    }
}

namespace {
/// Drawn beside an unlocked achievement where the game ships it.
constexpr const char* kTrophy = "UiIconTrophy";

/// The frame of a screen: backdrop, title, close button. Returns true if the close button was pressed.
bool drawFrame(const std::string& title, const std::string& subtitle) {
    const int w = Screen::width(), h = Screen::height();
    // A dark translucent backdrop, and the screen on a frame with rounded corners.
    Gui::drawRect({0, 0, w, h}, {0.01f, 0.03f, 0.02f, 0.7f});
    const int m = std::max(4, h / 50);
    Gui::drawRoundRect({m, m, w - 2 * m, h - 2 * m}, static_cast<float>(h) / 26, {0.04f, 0.1f, 0.07f, 0.94f}, {0.81f, 0.91f, 0.75f, 0.65f},
                       std::max(1.5f, static_cast<float>(h) / 220));
    // Sizes follow the window's height with a lower limit for legibility: the title is 43 pixels
    // in a window 720 high and stays at 12 below a height of 200.
    Gui::label({w / 20, h * 3 / 100, w * 6 / 10, h * 8 / 100}, title, serviceTextStyle(std::max(12, h * 6 / 100), TextAnchor::MiddleLeft, true));
    if (!subtitle.empty())
        Gui::label({w / 20, h * 11 / 100, w * 6 / 10, h * 5 / 100}, subtitle,
                   serviceTextStyle(std::max(10, h * 3 / 100), TextAnchor::MiddleLeft, false, {0.75f, 0.85f, 0.78f, 1}));
    GuiStyle close = serviceTextStyle(std::max(10, h * 4 / 100), TextAnchor::MiddleCenter, true);
    close.backgroundColor = {0.22f, 0.28f, 0.31f, 1};
    close.radius = static_cast<float>(h) / 50;
    return Gui::button({w - w / 20 - w / 7, h * 4 / 100, w / 7, h * 8 / 100}, "Close", close);
}
} // namespace

void LocalGameServices::drawAchievements() {
    const auto& list = achievements();
    int unlockedCount = 0;
    // achievement() loads the progress if need be and gives a locked state for one never reported,
    // so the count covers the whole catalogue.
    for (auto& a : list)
        if (achievement(a.id).unlocked) ++unlockedCount;
    std::string subtitle = signedIn_ ? std::to_string(unlockedCount) + " of " + std::to_string(list.size()) + " unlocked"
                                     : "Not signed in";
    // The frame is drawn even in the call that closes the screen; returning here leaves out its
    // rows.
    if (drawFrame("Achievements", subtitle)) {
        closeScreen();
        return;
    }
    if (!signedIn_) return;
    const int w = Screen::width(), h = Screen::height();
    const int top = h * 18 / 100, bottom = h * 97 / 100;
    // Rounded up, so the left column takes the odd one: five entries give three on the left and
    // two on the right.
    const int perColumn = static_cast<int>((list.size() + 1) / 2);
    // An empty catalogue ends here, before the division by perColumn.
    if (perColumn == 0) return;
    // The rows share the height between top and bottom: in a window 720 high that is 698 - 129 =
    // 569 pixels, so five rows get 113 each.
    const int rowH = (bottom - top) / perColumn;
    // Three gaps of w / 20 are taken off, left, middle and right. A width of 1280 gives gaps of 64
    // and columns of 544, starting at 64 and 672.
    const int colW = (w - 3 * (w / 20)) / 2;
    const int size = std::max(10, std::min(rowH * 6 / 10, h * 3 / 100));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& a = list[i];
        const AchievementState st = achievement(a.id);
        const int col = static_cast<int>(i) / perColumn, row = static_cast<int>(i) % perColumn;
        const RectInt r{w / 20 + col * (colW + w / 20), top + row * rowH, colW, rowH - 2};
        // Opaque rows: nothing of the game beneath shows through them.
        Gui::drawRoundRect(r, static_cast<float>(r.h) / 4, st.unlocked ? Color{0.16f, 0.42f, 0.22f, 1} : Color{0.1f, 0.16f, 0.14f, 1},
                           st.unlocked ? Color{0.6f, 0.9f, 0.55f, 0.8f} : Color{0.3f, 0.4f, 0.35f, 0.8f}, 1.5f);
        const Color text = st.unlocked ? Color{1, 1, 1, 1} : Color{0.8f, 0.86f, 0.82f, 1};
        int nameX = r.x + size / 2;
        if (st.unlocked && Pictures::exists(kTrophy)) {
            const int side = r.h * 7 / 10;
            Gui::drawTexture({r.x + size / 3, r.y + (r.h - side) / 2, side, side}, PictureRef{kTrophy});
            // Moves the name clear of the trophy. Without the picture the name stays at the edge
            // and the word "Unlocked" tells the state.
            nameX += side;
        }
        Gui::label({nameX, r.y, r.w * 6 / 10, r.h}, a.name, serviceTextStyle(size, TextAnchor::MiddleLeft, true, text));
        std::string state = st.unlocked ? "Unlocked"
                            : a.incremental() ? std::to_string(st.steps) + " / " + std::to_string(a.totalSteps)
                                              : "Locked";
        Gui::label({r.x + r.w * 6 / 10, r.y, r.w * 4 / 10 - size / 2, r.h}, state, serviceTextStyle(size, TextAnchor::MiddleRight, false, text));
    }
}

void LocalGameServices::drawLeaderboards() {
    if (drawFrame("Leaderboards", signedIn_ ? "Your best" : "Not signed in")) {
        closeScreen();
        return;
    }
    if (!signedIn_) return;
    const int w = Screen::width(), h = Screen::height();
    const int rowH = h * 10 / 100, size = std::max(10, h * 4 / 100);
    int y = h * 20 / 100;
    for (const auto& b : leaderboards()) {
        const RectInt r{w / 8, y, w * 3 / 4, rowH - 4};
        Gui::drawRoundRect(r, static_cast<float>(r.h) / 4, {0.1f, 0.16f, 0.14f, 1}, {0.3f, 0.4f, 0.35f, 0.8f}, 1.5f);
        Gui::label({r.x + size, r.y, r.w / 2, r.h}, b.name, serviceTextStyle(size, TextAnchor::MiddleLeft, true));
        // An empty result differs from a best of 0: the first shows "No score yet", the second
        // "0".
        const auto best = bestScore(b.id);
        Gui::label({r.x + r.w / 2, r.y, r.w / 2 - size, r.h}, best ? std::to_string(*best) : "No score yet",
                   serviceTextStyle(size, TextAnchor::MiddleRight));
        y += rowH;
    }
}

// --- the catalogue ---------------------------------------------------------------------

void LocalGameServices::ensureCatalogue() {
    const std::string path = catalogueFile();
    if (catalogueFrom_ == path) return;
    // Noted before loading, so a faulty file is reported once and not read again at each call;
    // restart() or another path brings a new try.
    catalogueFrom_ = path;
    achievements_.clear();
    leaderboards_.clear();
    try {
        const Data d = Data::loadJsonFile(path);
        const DataPath root(Files::displayPath(path));
        if (!d.isObject()) root.fail("expected an object with \"achievements\" and \"leaderboards\"");
        // Shared by both lists, so an achievement and a leaderboard cannot have the same
        // identifier either.
        std::set<std::string> seen;
        // Filled aside and moved into the members at the end. An error halfway leaves both lists
        // empty rather than partly filled.
        std::vector<AchievementInfo> list;
        std::vector<LeaderboardInfo> boards;
        auto readList = [&](const char* key, auto&& each) {
            const Data* l = d.find(key);
            const DataPath at = root.member(key);
            if (!l) at.fail("missing");
            if (!l->isArray()) at.fail("expected a list");
            for (std::size_t i = 0; i < l->size(); ++i) {
                const Data& e = (*l)[i];
                const DataPath ep = at.index(i);
                if (!e.isObject()) ep.fail("expected an object");
                std::string id = needString(e, "id", ep, true);
                if (id.empty()) ep.member("id").fail("empty identifier");
                if (!seen.insert(id).second) ep.member("id").fail("identifier " + id + " appears twice");
                // Reached only by an identifier that is present, not empty and not seen before, so
                // the two readers need not check it.
                each(e, ep, std::move(id));
            }
        };
        readList("achievements", [&](const Data& e, const DataPath& ep, std::string id) {
            AchievementInfo a;
            a.id = std::move(id);
            a.name = needString(e, "name", ep, false);
            if (a.name.empty()) a.name = a.id;
            a.description = needString(e, "description", ep, false);
            // Without "steps" the total is 0.
            a.totalSteps = static_cast<int>(needInt(e, "steps", ep, 1, 1000000, 0));
            list.push_back(std::move(a));
        });
        readList("leaderboards", [&](const Data& e, const DataPath& ep, std::string id) {
            LeaderboardInfo b;
            b.id = std::move(id);
            b.name = needString(e, "name", ep, false);
            if (b.name.empty()) b.name = b.id;
            boards.push_back(std::move(b));
        });
        achievements_ = std::move(list);
        leaderboards_ = std::move(boards);
    } catch (const DataError& e) {
        Log::write(std::string("Game services: ") + e.what() + "; no achievements or leaderboards this session");
    }
}

const std::vector<LocalGameServices::AchievementInfo>& LocalGameServices::achievements() {
    ensureCatalogue();
    return achievements_;
}

const std::vector<LocalGameServices::LeaderboardInfo>& LocalGameServices::leaderboards() {
    ensureCatalogue();
    return leaderboards_;
}

const LocalGameServices::AchievementInfo* LocalGameServices::findAchievement(const std::string& id) {
    for (auto& a : achievements())
        if (a.id == id) return &a;
    return nullptr;
}

const LocalGameServices::LeaderboardInfo* LocalGameServices::findLeaderboard(const std::string& id) {
    for (auto& b : leaderboards())
        if (b.id == id) return &b;
    return nullptr;
}

// --- the user's progress ---------------------------------------------------------------

LocalGameServices::AchievementState LocalGameServices::achievement(const std::string& id) {
    // Returns a copy and looks up with find(), so asking about an unknown identifier adds no entry
    // that would later be written to the file.
    ensureProgress();
    auto it = progress_.find(id);
    return it == progress_.end() ? AchievementState{} : it->second;
}

std::optional<long long> LocalGameServices::bestScore(const std::string& id) {
    ensureProgress();
    auto it = scores_.find(id);
    if (it == scores_.end()) return std::nullopt;
    return it->second;
}

void LocalGameServices::ensureProgress() {
    // Needed first, because loadProgress() limits saved steps by the catalogue's totals.
    ensureCatalogue();
    if (progressFrom_ == progressFile()) return;
    loadProgress();
}

// Reads the saved progress into local maps and takes them over only if the whole file is sound.
// Otherwise it starts from nothing, after trying to keep a copy of the file.
void LocalGameServices::loadProgress() {
    const std::string path = progressFile();
    // Set before anything can fail, so a faulty file is handled once and not at each later
    // ensureProgress().
    progressFrom_ = path;
    saveBlocked_ = false;
    progress_.clear();
    scores_.clear();
    // No file is the normal first start: progress stays empty and saving stays allowed.
    if (!Files::exists(path)) return;
    std::map<std::string, AchievementState> progress;
    std::map<std::string, long long> scores;
    try {
        const Data d = Data::loadJsonFile(path, Files::kAchievementsFile);
        const DataPath root(path);
        if (!d.isObject()) root.fail("expected an object");
        if (const Data* a = d.find("achievements")) {
            const DataPath at = root.member("achievements");
            if (!a->isObject()) at.fail("expected an object of achievements by identifier");
            for (const auto& [id, v] : a->members()) {
                const DataPath ep = at.member(id);
                if (!v.isObject()) ep.fail("expected an object with \"steps\" and \"unlocked\"");
                AchievementState st;
                st.steps = static_cast<int>(needInt(v, "steps", ep, 0, INT32_MAX, 0));
                if (const Data* u = v.find("unlocked")) {
                    if (!u->isBool()) ep.member("unlocked").fail("expected true or false");
                    st.unlocked = u->asBool();
                }
                // The total may have become smaller since the file was written: 8 saved steps
                // against a total of 5 become 5, and the achievement counts as unlocked, without a
                // notice.
                if (const AchievementInfo* info = findAchievement(id); info && info->incremental()) {
                    st.steps = std::min(st.steps, info->totalSteps);
                    if (st.steps >= info->totalSteps) st.unlocked = true;
                }
                // Identifiers the catalogue does not name are kept too, so their progress survives
                // the next save.
                progress[id] = st;
            }
        }
        if (const Data* l = d.find("leaderboards")) {
            const DataPath at = root.member("leaderboards");
            if (!l->isObject()) at.fail("expected an object of best scores by identifier");
            for (const auto& [id, v] : l->members()) {
                if (!v.isInt()) at.member(id).fail("expected a whole number");
                scores[id] = v.asInt();
            }
        }
    } catch (const DataError& e) {
        // Copied before anything is written, since the next save replaces the file. An empty name
        // is taken to mean that the copy failed.
        const std::string copy = Files::keepCopy(path);
        if (copy.empty()) {
            // Keeps writeProgress() from overwriting the only record of the old progress. The
            // block lasts until the next load or restart().
            saveBlocked_ = true;
            Log::write(std::string("Game services: ") + e.what() +
                       "; no copy of it could be made, so progress is not saved this session");
        } else {
            Log::write(std::string("Game services: ") + e.what() + "; kept a copy as " + copy +
                       " and started from no progress");
            // The maps were cleared above, so this puts an empty but readable file in place of the
            // faulty one.
            saveProgress();
        }
        return;
    }
    progress_ = std::move(progress);
    scores_ = std::move(scores);
}

// Does nothing unless a change is waiting, so it can be called often without writing the file each
// time.
void LocalGameServices::flush() {
    if (!progressDirty_) return;
    progressDirty_ = false;
    writeProgress();
}

void LocalGameServices::writeProgress() {
    if (saveBlocked_) return;
    std::string text = "{\n  \"achievements\": {";
    bool first = true;
    // Puts a comma before each entry but the first of its list; `first` is shared with the code
    // below, which resets it for the leaderboards.
    auto entry = [&](const std::string& id, const AchievementState& st) {
        text += first ? "\n" : ",\n";
        first = false;
        text += "    " + EventLog::quote(id) + ": {\"steps\": " + std::to_string(st.steps) +
                ", \"unlocked\": " + (st.unlocked ? "true" : "false") + "}";
    };
    // Catalogue order first, then what the file held for achievements the catalogue no longer names.
    std::set<std::string> written;
    // Reads the member and not achievements(), so a save does not itself set off a reload of the
    // catalogue. Achievements never reported are written too, as 0 steps and locked.
    for (const auto& a : achievements_) {
        auto it = progress_.find(a.id);
        entry(a.id, it == progress_.end() ? AchievementState{} : it->second);
        written.insert(a.id);
    }
    // With a catalogue of a and b and progress for b and old, the file lists a, b, old; `written`
    // keeps b from appearing twice.
    for (const auto& [id, st] : progress_)
        if (!written.count(id)) entry(id, st);
    // If `first` is still true nothing was written, and the brace closes on the same line as "{}".
    text += first ? "},\n" : "\n  },\n";
    text += "  \"leaderboards\": {";
    first = true;
    for (const auto& [id, best] : scores_) {
        text += first ? "\n" : ",\n";
        first = false;
        text += "    " + EventLog::quote(id) + ": " + std::to_string(best);
    }
    text += first ? "}\n}\n" : "\n  }\n}\n";
    std::string error;
    // A failure is logged and goes no further: the progress in memory stays as it is and play
    // continues.
    if (!Files::writeAtomic(progressFile(), text, error)) Log::write("Game services: cannot save progress: " + error);
}

} // namespace Quarn::Engine
