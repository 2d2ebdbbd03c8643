#pragma once
#include "app/CommandLine.h"
#include "platform/Runtime.h"

#include <string>

namespace Quarn::App {
/// Starts the run that a level started from the command line needs (as the menu would).
void beforeFirstScene(const Options& o, const std::string& scene);
/// The one-line JSON summary of a headless run.
std::string summaryJson(Engine::Runtime& engine, int deaths);
/// Writes the summary line to standard output; false with a reason if it did not get there.
bool writeSummary(const std::string& json, std::string& error);
} // namespace Quarn::App
