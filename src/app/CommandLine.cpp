#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Quarn::App {

const char* usageLine() {
    return "usage: quarn [--scene NAME] [--endless] [--data-dir DIR] [--seed N] [--size WxH] [--ads MODE] [--bot [human]] "
           "[--seconds S] [--timing] [--assets DIR] [--unlocked POWERUP] | "
           "quarn --headless --seconds S [--scene NAME] [--endless] [--seed N] [--data-dir DIR] [--input FILE] "
           "[--bot [human]] [--check-fairness] [--events FILE] [--screenshot FILE.png] [--screenshot-at T] [--summary] [--timing] "
           "[--size WxH] [--ads MODE]";
}

namespace {
double parseSeconds(const std::string& flag, const char* v) {
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(v, &end);
    if (!*v || *end || errno || !std::isfinite(d) || d < 0 || d > 1e7)
        throw UsageError(flag + ": expected a number of seconds, got \"" + v + "\"");
    return d;
}
std::uint64_t parseSeed(const char* v) {
    char* end = nullptr;
    errno = 0;
    if (!*v || *v == '-') throw UsageError(std::string("--seed: expected a whole number, got \"") + v + "\"");
    unsigned long long n = std::strtoull(v, &end, 10);
    if (*end || errno) throw UsageError(std::string("--seed: expected a whole number, got \"") + v + "\"");
    return n;
}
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
            o.seedGiven = true;
        } else if (a == "--seconds") {
            o.seconds = parseSeconds(a, value());
            o.secondsGiven = true;
        } else if (a == "--input") o.inputFile = value();
        else if (a == "--bot") {
            o.bot = true;
            if (i + 1 < argc && std::strcmp(argv[i + 1], "human") == 0) {
                o.humanBot = true;
                ++i;
            }
        } else if (a == "--check-fairness") o.checkFairness = true;
        else if (a == "--events") o.eventsFile = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--screenshot-at") o.screenshotAt = parseSeconds(a, value());
        else if (a == "--summary") o.summary = true;
        else if (a == "--timing") o.timing = true;
        else if (a == "--assets") o.assetDir = value();
        else if (a == "--unlocked") {
            o.unlocked = value();
            if (!safeName(o.unlocked)) throw UsageError("--unlocked: not a powerup name: \"" + o.unlocked + "\"");
        }
        else if (a == "--ads") {
            o.ads = value();
            if (o.ads != "normal" && o.ads != "fail" && o.ads != "unready" && o.ads != "skip" && o.ads != "finish")
                throw UsageError("--ads: expected normal, fail, unready, skip or finish, got \"" + o.ads + "\"");
        }
        else if (a == "--size") {
            std::string v = value();
            int w = 0, h = 0;
            char extra = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 160 || h < 120 || w > 8192 || h > 8192)
                throw UsageError("--size: expected WxH such as 1280x720, got \"" + v + "\"");
            o.width = w;
            o.height = h;
        } else {
            throw UsageError("unknown argument \"" + a + "\"");
        }
    }
    if (o.headless) {
        if (!o.secondsGiven) throw UsageError("--headless needs --seconds");
    } else {
        for (auto* f : {&o.inputFile, &o.eventsFile, &o.screenshot})
            if (!f->empty()) throw UsageError("--input, --events and --screenshot need --headless");
        if (o.summary) throw UsageError("--summary needs --headless");
    }
    if (!o.screenshot.empty()) {
        if (o.screenshot.size() < 5 || o.screenshot.substr(o.screenshot.size() - 4) != ".png")
            throw UsageError("--screenshot: expected a file name ending in .png");
    } else if (o.screenshotAt >= 0) {
        throw UsageError("--screenshot-at needs --screenshot");
    }
    return o;
}

} // namespace Quarn::App
