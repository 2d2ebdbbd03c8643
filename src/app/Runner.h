#pragma once
#include "app/CommandLine.h"

namespace Quarn::App {
/// Runs the game (in a window, or headless) and returns the exit status.
int run(const Options& options);
} // namespace Quarn::App
