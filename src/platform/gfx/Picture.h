#pragma once
// Pictures: SVG drawings (assets/pictures/NAME.svg, see Svg.h for the frame
// that gives their size and pivot) drawn at the size they are shown.
//
// Pictures not yet converted (scripts/pictures_to_svg.py) can still be shape
// descriptions (NAME.json; the SVG is used where both exist), drawn by a small
// rasteriser of our own (signed distances, so edges are smooth):
//
//   {"size": [2, 1],             world units (width, height); required
//    "density": 96,              pixels per world unit (default 96)
//    "pivot": [0.5, 0.5],        the point drawn at the object's position, as a
//                                fraction of the size from the lower-left corner
//    "shapes": [                 drawn in order, later ones on top; coordinates in
//                                world units from the picture's centre, y up
//      {"type": "rect", "center": [0, 0], "size": [2, 1], "radius": 0.1, "rotation": 0,
//       "fill": "#336699", "outline": "#102030", "outlineWidth": 0.05},
//      {"type": "circle", "center": [0.5, 0.2], "radius": 0.3, "fill": [1, 0.8, 0, 1]},
//      {"type": "ellipse", "center": [0, 0], "size": [1.5, 0.5], "fill": "#ffffff80"},
//      {"type": "polygon", "points": [[-1, -0.5], [1, -0.5], [0, 0.5]],
//       "fill": {"top": "#87ceeb", "bottom": "#ffffff"}},
//      {"type": "line", "points": [[-1, 0], [1, 0]], "width": 0.05, "color": "#000000", "closed": false}]}
//
// A fill is a colour ("#rrggbb", "#rrggbbaa" or [r, g, b, a]) or a simple
// gradient over the shape's bounds: {"top": c, "bottom": c}, {"left": c,
// "right": c} or {"inner": c, "outer": c} (radial from the shape's centre).
// An outline lies inside the shape's edge. Unknown keys are errors.
#include "platform/Data.h"
#include "platform/Math.h"
#include "platform/Runtime.h"
#include "platform/gfx/Svg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Engine {

struct Paint {
    enum class Kind { None, Solid, Vertical, Horizontal, Radial } kind = Kind::None;
    Color a{1, 1, 1, 1}; ///< solid colour; top / left / inner
    Color b{1, 1, 1, 1}; ///< bottom / right / outer
};

struct PictureShape {
    enum class Type { Rect, Circle, Ellipse, Polygon, Line } type = Type::Rect;
    Vec2 center;
    Vec2 size{1, 1};        ///< rect and ellipse
    float radius = 0;       ///< circle radius; rect corner radius
    float rotation = 0;     ///< rect, degrees anticlockwise
    std::vector<Vec2> points;
    bool closed = false;    ///< line
    float width = 0.05f;    ///< line width
    Paint fill;
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;
};

struct PictureDef {
    std::string name, file;
    Vec2 size{1, 1};
    float density = 96; ///< shape descriptions: pixels a unit of rasterise()
    Vec2 pivot{0.5f, 0.5f};
    std::vector<PictureShape> shapes; ///< a shape description
    std::string svg;                  ///< an SVG drawing: the document
    Svg::Frame frame;                 ///< an SVG drawing: its viewBox

    bool isSvg() const { return !svg.empty(); }
    /// Reads a shape description; throws DataError naming the file and place.
    static PictureDef read(const Data& d, const std::string& name, const std::string& file);
    /// Reads an SVG drawing; throws DataError naming the file and line.
    static PictureDef readSvg(const std::string& text, const std::string& name, const std::string& file);
    /// What is wrong with a picture that still draws: shapes that leave the canvas, gradients
    /// that draw flat, paints that name no gradient. One line each, naming the file and place.
    std::vector<std::string> problems() const;
};

/// Pixels of a drawn picture: RGBA, 8 bits a channel, not premultiplied, rows from the top.
using PictureImage = Svg::Image;

/// Rasterises a shape description at its density (the longer side kept within maxSide
/// pixels), an SVG drawing at that many pixels a unit.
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
    /// Defines a picture from a shape description (tests, generated pictures); replaces one of that name.
    static const PictureDef& define(const std::string& name, const Data& desc, const std::string& file = "<data>");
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
