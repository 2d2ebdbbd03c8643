// quarn: the game, in a window or headless.
#include "app/CommandLine.h"
#include "app/GameRegistry.h"
#include "app/Runner.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace Quarn;
    App::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s\nSee README.md for what each option does.\n", App::usageLine());
            return 0;
        }
    }
    try {
        options = App::parseCommandLine(argc, argv);
    } catch (const App::UsageError& e) {
        std::fprintf(stderr, "quarn: %s\n%s\n", e.what(), App::usageLine());
        return 2;
    }
    registerAllComponents();
    return App::run(options);
}
