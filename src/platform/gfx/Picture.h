#pragma once
// Pictures: SVG drawings (assets/pictures/NAME.svg, see Svg.h for the frame
// that gives their size and pivot) drawn at the size they are shown.
//
// Shape descriptions in JSON, the format before SVG, are no longer drawn:
// scripts/pictures_to_svg.py converts them.
#include "platform/Data.h"
#include "platform/Math.h"
#include "platform/Runtime.h"
#include "platform/gfx/Svg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Engine {

struct PictureDef {
    std::string name, file;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    std::string svg;   ///< the document
    Svg::Frame frame;  ///< its viewBox (and detail)

    /// Reads an SVG drawing; throws DataError naming the file and line.
    static PictureDef readSvg(const std::string& text, const std::string& name, const std::string& file);
    /// What is wrong with a picture that still draws: shapes that leave the canvas, gradients
    /// that draw flat, paints that name no gradient. One line each, naming the file and place.
    std::vector<std::string> problems() const;
};

/// Pixels of a drawn picture: RGBA, 8 bits a channel, not premultiplied, rows from the top.
using PictureImage = Svg::Image;

/// Rasterises a picture at 96 pixels a unit (the longer side kept within maxSide pixels).
PictureImage rasterise(const PictureDef& def, int maxSide = 4096);
/// Rasterises a picture into exactly width x height pixels (stretched to fill them).
PictureImage rasteriseAt(const PictureDef& def, int width, int height);
/// The pixels (x, y, w, h) of the picture rasterised at fullWidth x fullHeight, and
/// only those (a part of a large picture, the rest unseen).
PictureImage rasterisePart(const PictureDef& def, int fullWidth, int fullHeight, int x, int y, int w, int h);

/// The pictures of assets/pictures/, read on first use and kept for the app's life.
class Pictures {
public:
    /// The description of that name, or nullptr if it cannot be read (the reason is
    /// logged once, naming the file and place).
    static const PictureDef* find(const std::string& name);
    /// Whether a picture of that name is defined or has a file.
    static bool exists(const std::string& name);
    /// Like find, but throws DataError with the reason.
    static const PictureDef& get(const std::string& name);
    /// Defines a picture from an SVG document; replaces one of that name.
    static const PictureDef& defineSvg(const std::string& name, const std::string& svg, const std::string& file = "<data>");
    /// Bumped whenever a picture is defined again, so drawers can drop stale textures.
    static std::uint64_t generation();

    /// A scene begins to load: the pictures asked for from now on are the new scene's.
    static void sceneBegins();
    /// Lets go of the descriptions read from files that were not asked for since the scene
    /// began to load: what only the scenes before showed. They are read again if asked for.
    /// Those defined by code stay. Returns how many went. Call it between frames: nothing
    /// may hold a description across it.
    static int letGoOfUnused();
    /// Whether a description of that name is held now (tests).
    static bool held(const std::string& name);
};

/// The engine module that, at every scene load, lets go of the pictures only the scenes
/// before showed (Pictures::letGoOfUnused), so that memory holds the drawings of the scene
/// shown, not of every scene seen.
class PictureModule : public EngineModule {
public:
    void sceneUnloading(Scene&) override { Pictures::sceneBegins(); }
    void sceneLoaded(Scene&) override { Pictures::letGoOfUnused(); }
};

} // namespace Quarn::Engine
