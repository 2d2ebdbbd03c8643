/*
 * Probes candidate folders for a regular file build.json, the installed place before the source
 * tree. thisBinary() gathers the paths and findAssetFolder() tests them, keeping no state between
 * calls. Filesystem queries report through an error_code, so a failed probe counts as a miss.
 */
#include "app/AssetFolder.h"

#include <filesystem>
#include <system_error>

namespace Quarn::App {
namespace fs = std::filesystem;

namespace {
bool holdsData(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "build.json", ec);
}
/// The path made absolute and plain (no "..", links resolved where they exist).
fs::path plain(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    // On an error links stay unresolved and a relative path stays relative.
    return ec ? p.lexically_normal() : c;
}
// Compares whole components, so /a/bc is not inside /a/b.
bool inside(const fs::path& file, const fs::path& dir) {
    const fs::path f = plain(file), d = plain(dir);
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty()) continue; // a trailing separator
        if (fi == f.end() || *fi != *di) return false;
    }
    return true;
}
} // namespace

AssetPlaces thisBinary() {
    AssetPlaces p;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // On failure executable stays empty, which findAssetFolder() turns into an error.
    if (!ec) p.executable = exe.string();
    p.fromBinary = QUARN_DATA_FROM_BIN;
    p.buildTree = QUARN_BUILD_DIR;
    p.sourceAssets = QUARN_ASSET_DIR;
    return p;
}

std::string findAssetFolder(const AssetPlaces& places, std::string& why) {
    if (places.executable.empty()) {
        why = "cannot tell where the quarn binary is (/proc/self/exe); give the data folder with --assets DIR";
        return {};
    }
    const fs::path exe(places.executable);
    const fs::path installed = plain(exe.parent_path() / places.fromBinary);
    if (holdsData(installed)) return installed.string();
    // An empty buildTree is ruled out first: with no components to mismatch, it would match every
    // binary.
    const bool inBuildTree = !places.buildTree.empty() && inside(exe, places.buildTree);
    if (inBuildTree && holdsData(places.sourceAssets)) return places.sourceAssets;
    // Set only on failure; success leaves `why` untouched.
    why = "cannot find the game's data: no build.json in " + installed.string() +
          (inBuildTree ? " nor in " + places.sourceAssets : std::string()) + "; give its folder with --assets DIR";
    return {};
}

} // namespace Quarn::App
