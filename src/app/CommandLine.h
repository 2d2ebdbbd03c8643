#pragma once
// The quarn command line.
#include <optional>
#include <stdexcept>
#include <string>

namespace Quarn::App {

struct Options {
    bool headless = false;
    std::string scene;          ///< empty: build index 0
    bool endless = false;
    std::string dataDir;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    double seconds = 0;         ///< headless: real seconds to run
    bool secondsGiven = false;
    std::string inputFile;
    bool bot = false;
    bool humanBot = false;      ///< --bot human: the bot with a person's sight, reaction time and slips
    bool checkFairness = false; ///< watch that what hurts comes into view in time ("unfair" events)
    std::string eventsFile;
    std::string screenshot;
    double screenshotAt = -1;   ///< seconds into the run; -1: at the end
    bool summary = false;
    int width = 1280, height = 720;
    bool sizeGiven = false;     ///< --size: a window of that size, whatever was remembered
    std::string assetDir;
    bool timing = false;        ///< print the run's costs (wall time, frame cost, memory) on standard error
    std::string renderer;       ///< a window's drawing: gl or software (empty: chosen at start)
    std::string ads;            ///< normal, fail, unready, skip or finish (the local ad service)
    std::string unlocked;       ///< a powerup to hand to the unlock scene, as a beaten boss does
    std::string audioOut;       ///< headless: the master mix of the whole run, a 48 kHz stereo float WAV file
    std::string audioReport;    ///< headless: the run's sound figures (loudness, peaks, effects over the music), JSON
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parses argv; throws UsageError with a one-line reason.
Options parseCommandLine(int argc, char** argv);
/// The one usage line.
const char* usageLine();

} // namespace Quarn::App
