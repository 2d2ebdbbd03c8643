#pragma once
#include "app/CommandLine.h"

namespace Quarn::App {
/// Runs the game (in a window, or headless) and returns the exit status. In steps: set-up
/// (the options checked, the folders, the input script and the event log opened), the engine
/// with its modules and the first scene, the headless frames or the window's, and the report
/// (the timing and the summary).
int run(const Options& options);
} // namespace Quarn::App
