// quarn-icons: draws the app's icon (assets/icon.json) at the sizes desktops use, for
// the install: OUTDIR/<S>x<S>/apps/NAME.png for each size S.
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/gfx/Icon.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    using namespace Quarn::Engine;
    // The program's name, three fixed arguments and at least one size make five.
    if (argc < 5) {
        std::fprintf(stderr, "usage: quarn-icons ASSETDIR OUTDIR NAME SIZE...\n");
        return 2;
    }
    Files::setAssetDir(argv[1]);
    const std::string out = argv[2], name = argv[3];
    try {
        // Needs the asset folder set above; one definition serves all the sizes.
        const IconDef def = IconDef::load();
        for (int i = 4; i < argc; ++i) {
            char* end = nullptr;
            const long size = std::strtol(argv[i], &end, 10);
            // The whole argument must be a number: "64px" stops at "px" and is refused, and an
            // empty one reads as 0, below the least size. Icons already drawn for earlier sizes
            // stay.
            if (*end || size < 1 || size > 4096) {
                std::fprintf(stderr, "quarn-icons: not a size: \"%s\"\n", argv[i]);
                return 2;
            }
            const std::string s = std::to_string(size);
            const std::filesystem::path dir = std::filesystem::path(out) / (s + "x" + s) / "apps";
            std::error_code ec;
            // The error code is not looked at: if the folder cannot be made, writing the PNG into
            // it fails and gives the reason.
            std::filesystem::create_directories(dir, ec);
            std::string error;
            if (!writePngRgba(drawIcon(def, static_cast<int>(size)), (dir / (name + ".png")).string(), error)) {
                std::fprintf(stderr, "quarn-icons: %s\n", error.c_str());
                return 1;
            }
        }
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarn-icons: %s\n", e.what());
        return 2;
    }
    return 0;
}
