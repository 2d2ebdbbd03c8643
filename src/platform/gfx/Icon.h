#pragma once
// The app's icon, drawn from the game's own pictures: a figure (a picture of
// the game, the runner) standing in front of a backdrop, described in
// assets/icon.json and drawn at any square size, so that the window, the
// desktop's menu and the package all show the same picture.
//
//   {"backdrop": "AppIconBackdrop",                  a picture filling the whole icon
//    "outline": "AppIconOutline",                    a picture of the icon's shape: everything
//                                                    is kept within what it covers (optional)
//    "figure": "JunglePlayerRun2",                   a picture of assets/pictures/
//    "figureBox": [0.1, 0.06, 0.8, 0.84]}            where the figure stands: x, y, width,
//                                                    height as fractions of the icon from
//                                                    its lower-left corner; the figure keeps
//                                                    its proportions, centred in the box
#include "platform/gfx/Picture.h"

#include <string>

namespace Quarn::Engine {

struct IconDef {
    std::string backdrop, outline, figure; ///< picture names
    float box[4] = {0, 0, 1, 1}; ///< x, y, width, height: fractions of the icon, y up

    /// Reads a description; throws DataError naming the file and place.
    static IconDef read(const Data& d, const std::string& file);
    /// assets/icon.json of the asset folder; throws DataError.
    static IconDef load();
};

/// Draws the icon into size x size pixels (size 1 to 4096); throws DataError when one of
/// its pictures cannot be read.
PictureImage drawIcon(const IconDef& def, int size);

/// Encodes RGBA pixels as a PNG with an alpha channel and writes it atomically; false
/// with a reason.
bool writePngRgba(const PictureImage& image, const std::string& path, std::string& error);

} // namespace Quarn::Engine
