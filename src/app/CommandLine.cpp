/*
 * Turns the program's arguments into a checked Options value, or throws a UsageError that says
 * what is wrong. parseCommandLine() reads the flags from left to right, with small helpers that
 * each check one value, and then tests how the flags go together once all of them are known. If a
 * screenshot is asked for, the final checks also touch the disk, making and removing a probe file
 * in the target folder. When a flag that takes a value is repeated, the last value counts.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Quarn::App {

// Two forms parted by " | ", the run in a window and the headless one. The text is separate from
// the parser, so a new flag has to be added in both places.
const char* usageLine() {
    return "usage: quarn [--scene NAME] [--endless] [--data-dir DIR] [--seed N] [--size WxH] [--ads MODE] [--bot [human]] "
           "[--seconds S] [--timing] [--renderer gl|software] [--assets DIR] [--unlocked POWERUP] | "
           "quarn --headless --seconds S [--scene NAME] [--endless] [--seed N] [--data-dir DIR] [--input FILE] "
           "[--bot [human]] [--check-fairness] [--events FILE] [--screenshot FILE.png] [--screenshot-at T] [--summary] [--timing] "
           "[--size WxH] [--ads MODE] [--audio-out FILE.wav] [--audio-report FILE.json]";
}

namespace {
// Compares the characters directly, so the locale plays no part and a negative char is simply not
// a digit, where isdigit() would need a cast.
bool digit(char c) { return c >= '0' && c <= '9'; }
double parseSeconds(const std::string& flag, const char* v) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number look bad.
    errno = 0;
    double d = std::strtod(v, &end);
    // Plain decimal only: no leading blanks, signs, hexadecimal or words.
    if (!digit(*v) && *v != '.') d = -1;
    // The whole text has to be used up: "2.5" passes, "2.5s" stops at the s and fails, and "1e3"
    // is 1000. Empty text, the -1 set above and anything over 1e7 end in the same message.
    if (!*v || *end || errno || !std::isfinite(d) || d < 0 || d > 1e7)
        throw UsageError(flag + ": expected a number of seconds, got \"" + v + "\"");
    return d;
}
std::uint64_t parseSeed(const char* v) {
    char* end = nullptr;
    errno = 0;
    // Digits only: strtoull itself would take " -1" as 2^64 - 1.
    for (const char* c = v; *c; ++c)
        if (!digit(*c)) throw UsageError(std::string("--seed: expected a whole number, got \"") + v + "\"");
    // The loop above finds nothing wrong with an empty text, and strtoull would turn it into 0
    // without an error.
    if (!*v) throw UsageError("--seed: expected a whole number, got \"\"");
    unsigned long long n = std::strtoull(v, &end, 10);
    // 18446744073709551615, which is 2^64 - 1, still passes; one more sets errno and is refused
    // instead of being cut to the maximum.
    if (*end || errno) throw UsageError(std::string("--seed: expected a whole number, got \"") + v + "\"");
    return n;
}
/// One side of --size: 1 to 5 digits.
int sizePart(const std::string& s) {
    // Five digits reach 99999 at most, so std::stoi cannot overflow. The -1 needs no test of its
    // own in the caller, since it falls below the smallest size allowed.
    if (s.empty() || s.size() > 5) return -1;
    for (char c : s)
        if (!digit(c)) return -1;
    return std::stoi(s);
}
/// Whether a file can be made in the folder that `path` names a file in: a probe file is
/// created there and removed at once.
bool canWriteBeside(const std::string& path, std::string& why) {
    struct stat st;
    // A failing stat() is no objection, because the file need not exist yet. An existing folder is
    // refused, as no file can be written under its name.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "is a folder";
        return false;
    }
    const auto slash = path.find_last_of('/');
    // "shot.png" gives ".", "/shot.png" gives "/" and "out/shot.png" gives "out". The root needs
    // its own case, because cutting at position 0 would leave an empty name.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string probe = dir + "/.quarn-write-test-" + std::to_string(::getpid());
    // O_EXCL makes the open fail if the name is taken, so the unlink below removes only a file
    // made here. The process id in the name keeps runs side by side from colliding.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::string("cannot write in ") + dir + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
// Takes 1 to 64 letters, digits, underscores and hyphens, so a name cannot hold a slash or a dot
// and thus no path. The cast is needed because isalnum() is undefined for negative values.
bool safeName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}
} // namespace

Options parseCommandLine(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i onto the value, so the loop's own step then passes it; call it once for each
        // value. Whatever comes next is taken, even if it starts with two hyphens.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) throw UsageError(a + ": missing value");
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--scene") {
            o.scene = value();
            if (!safeName(o.scene)) throw UsageError("--scene: not a scene name: \"" + o.scene + "\"");
        } else if (a == "--endless") o.endless = true;
        else if (a == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir.empty()) throw UsageError("--data-dir: empty folder name");
        } else if (a == "--seed") {
            o.seed = parseSeed(value());
            // Kept apart from the number, since 0 is a seed one may ask for.
            o.seedGiven = true;
        } else if (a == "--seconds") {
            o.seconds = parseSeconds(a, value());
            o.secondsGiven = true;
        } else if (a == "--input") {
            o.inputFile = value();
            // The later checks read an empty name as "flag not given", so an empty value has to be
            // stopped here.
            if (o.inputFile.empty()) throw UsageError("--input: empty file name");
        } else if (a == "--bot") {
            o.bot = true;
            // The word is optional: it is used up only if it follows directly. In "--bot
            // --endless" the second argument is left for the next round of the loop.
            if (i + 1 < argc && std::strcmp(argv[i + 1], "human") == 0) {
                o.humanBot = true;
                ++i;
            }
        } else if (a == "--check-fairness") o.checkFairness = true;
        else if (a == "--events") {
            o.eventsFile = value();
            if (o.eventsFile.empty()) throw UsageError("--events: empty file name");
        }
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--screenshot-at") o.screenshotAt = parseSeconds(a, value());
        else if (a == "--summary") o.summary = true;
        else if (a == "--timing") o.timing = true;
        else if (a == "--audio-out") {
            o.audioOut = value();
            // The length test comes first because size() - 4 would wrap round for a shorter name
            // and make substr throw. It also refuses a bare ".wav".
            if (o.audioOut.size() < 5 || o.audioOut.substr(o.audioOut.size() - 4) != ".wav")
                throw UsageError("--audio-out: expected a file name ending in .wav");
        } else if (a == "--audio-report") {
            o.audioReport = value();
            if (o.audioReport.empty()) throw UsageError("--audio-report: empty file name");
        } else if (a == "--assets") {
            o.assetDir = value();
            if (o.assetDir.empty()) throw UsageError("--assets: empty folder name");
        } else if (a == "--unlocked") {
            o.unlocked = value();
            if (!safeName(o.unlocked)) throw UsageError("--unlocked: not a powerup name: \"" + o.unlocked + "\"");
        }
        else if (a == "--renderer") {
            o.renderer = value();
            if (o.renderer != "gl" && o.renderer != "software")
                throw UsageError("--renderer: expected gl or software, got \"" + o.renderer + "\"");
        }
        else if (a == "--ads") {
            o.ads = value();
            if (o.ads != "normal" && o.ads != "fail" && o.ads != "unready" && o.ads != "skip" && o.ads != "finish")
                throw UsageError("--ads: expected normal, fail, unready, skip or finish, got \"" + o.ads + "\"");
        }
        else if (a == "--size") {
            std::string v = value();
            const auto x = v.find('x');
            // "1280x720" splits into 1280 and 720. In "1280x720x2" the second part is "720x2",
            // which sizePart() turns into -1, and a text without an x gives -1 for both.
            const int w = x == std::string::npos ? -1 : sizePart(v.substr(0, x));
            const int h = x == std::string::npos ? -1 : sizePart(v.substr(x + 1));
            if (w < 160 || h < 120 || w > 8192 || h > 8192)
                throw UsageError("--size: expected WxH such as 1280x720, got \"" + v + "\"");
            o.width = w;
            o.height = h;
            o.sizeGiven = true;
        } else {
            throw UsageError("unknown argument \"" + a + "\"");
        }
    }
#ifdef __EMSCRIPTEN__
    // A page is the game a player plays; the tests' headless runs are the native binary's.
    // The page's event log goes to the browser's console (--events /dev/stdout).
    if (o.headless) throw UsageError("--headless: not in a page (the native quarn runs headless)");
    for (auto* f : {&o.inputFile, &o.screenshot})
        if (!f->empty()) throw UsageError("--input and --screenshot need --headless");
#endif
    // These tests wait until the loop is done so that the order of the flags does not matter:
    // --seconds may stand before or after --headless.
    if (o.headless) {
        if (!o.secondsGiven) throw UsageError("--headless needs --seconds");
    } else {
#ifndef __EMSCRIPTEN__
        for (auto* f : {&o.inputFile, &o.eventsFile, &o.screenshot})
            if (!f->empty()) throw UsageError("--input, --events and --screenshot need --headless");
#endif
        if (o.summary) throw UsageError("--summary needs --headless");
        if (!o.audioOut.empty() || !o.audioReport.empty()) throw UsageError("--audio-out and --audio-report need --headless");
    }
    if (o.headless && !o.renderer.empty()) throw UsageError("--renderer needs a window (headless runs draw in software)");
    if (!o.screenshot.empty()) {
        if (o.screenshot.size() < 5 || o.screenshot.substr(o.screenshot.size() - 4) != ".png")
            throw UsageError("--screenshot: expected a file name ending in .png");
        // The end itself is allowed: with --seconds 10, a time of 10 passes and 10.5 does not.
        if (o.screenshotAt > o.seconds) {
            char text[96];
            std::snprintf(text, sizeof text, "--screenshot-at: %g is after the end of the run (--seconds %g)", o.screenshotAt, o.seconds);
            throw UsageError(text);
        }
        // Found now, not after a long run.
        std::string why;
        // The probe runs after the checks on the text alone, so a command line they refuse leaves
        // the disk untouched.
        if (!canWriteBeside(o.screenshot, why)) throw UsageError("--screenshot: " + o.screenshot + ": " + why);
    } else if (o.screenshotAt >= 0) {
        // parseSeconds() returns no negative number, so 0 or more means that the flag was given;
        // this relies on the default being negative.
        throw UsageError("--screenshot-at needs --screenshot");
    }
    return o;
}

} // namespace Quarn::App
