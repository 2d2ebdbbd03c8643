#pragma once
// Where the game's data (build.json, scenes, templates, pictures, sounds) is found
// when --assets does not say: installed beside the binary, or in the build tree.
#include <string>

namespace Quarn::App {

struct AssetPlaces {
    std::string executable;   ///< the running binary's path ("" if unknown)
    std::string fromBinary;   ///< the installed data relative to the binary's folder ("../share/quarn")
    std::string buildTree;    ///< the build tree the binary was built in
    std::string sourceAssets; ///< the data of the source tree that build reads
};

/// The places of this binary: itself (/proc/self/exe) and the paths compiled in.
AssetPlaces thisBinary();

/// The data folder: the installed data beside the binary when it holds build.json; else
/// the source tree's data for a binary that lies in the build tree it was built in (an
/// installed copy never reads the checkout it came from). "" when neither, with `why`
/// saying where it looked.
std::string findAssetFolder(const AssetPlaces& places, std::string& why);

} // namespace Quarn::App
