#pragma once
// Drawing a frame (the world through the camera, then the GUI) into an SDL
// renderer: the window's, or a software renderer on an offscreen surface.
// Keeps the textures of pictures and texts made for that renderer.
#include "platform/Math.h"
#include "platform/Sdl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;
struct SDL_FPoint;
struct SDL_FRect;

namespace Quarn::Engine {

class GuiModule;
class Scene;
struct PictureDef;
struct GuiCommand;
struct WorldItem;

/// The camera of a scene: the view centre (the object tagged "MainCamera")
/// and the view height in world units (scene setting "cameraHeight", default 10).
struct CameraView {
    Vec2 centre{0, 0};
    float height = 10;
    Color background{0.1f, 0.1f, 0.12f, 1};
    /// Pixels per world unit on a screen of this height.
    float scale(int screenHeight) const { return static_cast<float>(screenHeight) / height; }
    static CameraView of(const Scene& s);
};

class Canvas {
public:
    /// Draws through the renderer; with `direct` (the software renderer's own
    /// surface, 32-bit ARGB) the world is written into its pixels directly.
    explicit Canvas(SDL_Renderer* r, SDL_Surface* direct = nullptr);
    /// A canvas of SDL's software renderer on a window: the world goes straight into the
    /// window's surface (taken anew each frame, as it changes with the window's size), its
    /// pictures made within each frame's time budget like a window's textures.
    Canvas(SDL_Renderer* r, SDL_Window* window);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// Makes the textures of the pictures that the scene's sprites and widgets name.
    void preload(const Scene& s);
    /// Draws the active scene and the GUI (output size = the renderer's).
    void drawFrame(const GuiModule& gui);
    SDL_Renderer* renderer() const { return r_; }
    /// A window's canvas: a frozen scene (time scale 0) whose frame would come out as the last
    /// one shown is not drawn again, so that a paused game costs next to nothing.
    void keepFrames(bool on) { keepsFrames_ = on; }
    /// The far layers (from the farthest, the pictures made from at most half the pixels they
    /// are shown at) are drawn into a target of half the screen's size, scaled up once: a
    /// quarter of the pixels to fill, for an OpenGL that fills them on the CPU. They look
    /// nearly the same, being made coarser than that already.
    void farLayersAtHalf(bool on) { halfFar_ = on; }
    bool farLayersAtHalf() const { return halfFar_; }
    /// How many of the world's pictures the last frame drew at half size (tests).
    std::size_t farDrawn() const { return farDrawn_; }
    /// Whether the last drawFrame drew (false: the window still shows the frame before).
    bool drew() const { return drew_; }
    /// The next frame is drawn whatever it shows (the window lost its pixels, say).
    void redrawNext() { redrawNext_ = true; }

private:
    struct TextKey {
        std::string text;
        int size;
        bool bold;
        std::uint32_t rgb;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& k) const;
    };
    struct TextEntry {
        SdlTexture tex;
        int w = 0, h = 0;
        long long lastUsed = 0;
    };
    struct SoftEntry;
    struct Tile;
    struct Sized;
    struct Proxy;
    void dropStalePictures();
    /// A picture at one size in pixels, in tiles (or whole, as one).
    Sized* sized(const std::string& name, int w, int h, bool whole, int tile);
    /// Makes a tile's pixels (a texture, or for a headless canvas's world pixels in memory);
    /// false when the picture cannot be read.
    bool makeTile(Sized& s, std::size_t index, bool texture);
    void freeTile(Tile& t);
    /// Draws a picture unturned, made at w x h pixels, into the screen rectangle `at` (w x h
    /// at whole pixels, except when drawn scaled).
    void drawTiled(const std::string& name, int w, int h, SDL_FRect at, bool flipX, bool flipY, Color tint, int screenW, int screenH,
                   Color flash = {0, 0, 0, 0});
    /// The picture small and whole: what a window shows for a frame while its tiles are made.
    const Proxy* proxy(const std::string& name);
    /// The picture whole at w x h pixels as a texture (GUI pictures, turned sprites).
    SDL_Texture* wholeTexture(const std::string& name, int w, int h);
    bool mayRasterise() const;
    void spend(std::uint64_t since);
    void releaseUnused();
    const TextEntry* textTexture(const std::string& text, int size, bool bold, Color c);
    const SoftEntry* softPicture(const std::string& name, int w, int h);
    const SoftEntry* softDiscOf(int size);
    const SoftEntry* softProxy(const std::string& name);
    /// Whether making pictures counts against the frame's time budget (a window's frames).
    bool budgeted() const { return !direct_ || window_; }
    /// Takes the window's surface for this frame (software renderer on a window).
    void takeWindowSurface();
    const SoftEntry* softTurned(const std::string& name, int w, int h, int halfDegrees, bool flipX, bool flipY, float pivotX, float pivotY);
    /// Draws `items` into the renderer's target of w x h pixels, `resolution` of the screen's
    /// (the pictures made at the screen's sizes all the same); `last`: the world's effects after.
    void drawWorld(const Scene& s, const CameraView& cam, int w, int h, std::span<const WorldItem> items, float resolution, bool last);
    /// What the large pictures' parts on the screen would take at the shown size (bytes).
    double shownDemand(const std::vector<WorldItem>& items, const CameraView& cam, int w, int h) const;
    /// The share of its shown size (w x h pixels on the screen) a picture is made at.
    float madeShare(const PictureDef& def, float w, float h) const;
    /// How many of the first items are far layers to draw at half size (0: none).
    std::size_t farRun(const std::vector<WorldItem>& items, const CameraView& cam, int h) const;
    /// The half-size target of the far layers for a w x h screen; false when it cannot be made.
    bool farTarget(int w, int h);
    std::uint64_t frameDigest(const CameraView& cam, const std::vector<WorldItem>& items, const std::vector<GuiCommand>& cmds, int w, int h) const;
    void drawColliders(const Scene& s, const std::function<SDL_FPoint(Vec2)>& toScreen, float ppu);
    void drawOverlay(const std::vector<GuiCommand>& cmds);
    void drawText(const GuiCommand& c);
    void drawTextLines(const GuiCommand& c, int dx, int dy, Color color, bool backing);
    /// A rounded rectangle (with its border) from a small texture of its corners, edges stretched.
    void drawRoundRect(RectInt r, float radius, Color fill, Color border, float borderWidth);
    struct RoundEntry {
        SdlTexture tex;
        int corner = 0;
        long long lastUsed = 0;
    };
    std::unordered_map<std::string, RoundEntry> rounds_;

    SDL_Renderer* r_;
    SDL_Surface* direct_;
    SDL_Window* window_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SoftEntry>> soft_; // headless: turned pictures and discs
    std::size_t softBytes_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Sized>> sized_;   // pictures at the sizes they are shown
    std::unordered_map<std::string, std::unique_ptr<Proxy>> proxies_;
    std::size_t pictureBytes_ = 0;
    std::unordered_map<TextKey, TextEntry, TextKeyHash> texts_;
    SdlTexture white_; // a soft white disc, for particles
    long long frame_ = 0;
    std::uint64_t pictureGeneration_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    bool keepsFrames_ = false, drew_ = false, redrawNext_ = true;
    bool halfFar_ = false;
    SdlTexture farTex_; // the far layers at half size
    int farW_ = 0, farH_ = 0;
    std::size_t farDrawn_ = 0;
    bool complete_ = false, lastComplete_ = false; ///< every tile shown was made (none stood in by its proxy)
    std::uint64_t lastDigest_ = 0, lastDrawnMs_ = 0;
    int unlimited_ = 2;       // frames left that make every tile they show (the first two after a scene load: its objects show from the second)
    bool releaseAll_ = false; // after this frame, what it did not draw goes
    double budgetMs_ = 0;     // what is left of this frame's time for making tiles (windows)
    float quality_ = 0.5f;    // windows: the share of the shown size large pictures are made at (from coarse: finer once the demand allows)
    int qualityStep_ = 4;     // quality_ = 2^(-step/4)
    void chooseQuality(double demandBytes);

public:
    /// What the pictures' pixels take now (bytes), for tests and the timing line.
    std::size_t pictureBytes() const { return pictureBytes_ + softBytes_; }
    /// Pictures at one size kept now (tests).
    std::size_t sizedCount() const { return sized_.size(); }
};

} // namespace Quarn::Engine
