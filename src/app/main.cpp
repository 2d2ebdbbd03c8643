// quarn: the game, in a window or headless.
#include "app/AssetFolder.h"
#include "app/CommandLine.h"
#include "app/GameRegistry.h"
#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>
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
            std::printf("%s\n       quarn --version\nSee quarn(6) or README.md for what each option does.\n", App::usageLine());
            return 0;
        }
        if (a == "--version") {
            std::printf("quarn %s\n", QUARN_VERSION);
            return 0;
        }
    }
    try {
        options = App::parseCommandLine(argc, argv);
    } catch (const App::UsageError& e) {
        std::fprintf(stderr, "quarn: %s\n%s\n", e.what(), App::usageLine());
        return 2;
    }
    if (options.assetDir.empty()) {
        std::string why;
        options.assetDir = App::findAssetFolder(App::thisBinary(), why);
        if (options.assetDir.empty()) {
            std::fprintf(stderr, "quarn: %s\n", why.c_str());
            return 2;
        }
    }
    // The desktop matches the game's windows to its menu entry by this name, and names its
    // sound by the other (unless the environment says otherwise).
    setenv("SDL_VIDEO_X11_WMCLASS", QUARN_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", QUARN_APP_ID, 0);
    setenv("SDL_APP_NAME", "Quarn", 0);
    registerAllComponents();
    return App::run(options);
}
