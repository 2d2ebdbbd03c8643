// quarn: the game, in a window or headless.
#include "app/CommandLine.h"
#include "app/GameRegistry.h"
#include "app/Runner.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace Quarn;
    App::Options options;
    try {
        options = App::parseCommandLine(argc, argv);
    } catch (const App::UsageError& e) {
        std::fprintf(stderr, "quarn: %s\n%s\n", e.what(), App::usageLine());
        return 2;
    }
    registerAllComponents();
    return App::run(options);
}
