// quarn: the game, in a window or headless.
#include "app/CommandLine.h"
#include "app/GameRegistry.h"
#include "app/Runner.h"

#include <cstdio>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
    using namespace Quarn;
#ifdef __GLIBC__
    // Picture tiles come and go while a level scrolls: blocks of their size are mapped and given
    // back whole, and freed memory is returned soon, so that the heap does not grow with the churn.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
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
