#pragma once
// Drawing a frame (the world through the camera, then the GUI) into an SDL
// renderer: the window's, or a software renderer on an offscreen surface.
// Keeps the textures of pictures and texts made for that renderer.
#include "platform/Math.h"
#include "platform/Sdl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_FPoint;

namespace Quarn::Engine {

class GuiModule;
class Scene;
struct GuiCommand;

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
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// Makes the textures of the pictures that the scene's sprites and widgets name.
    void preload(const Scene& s);
    /// Draws the active scene and the GUI (output size = the renderer's).
    void drawFrame(const GuiModule& gui);
    SDL_Renderer* renderer() const { return r_; }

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
    void dropStalePictures();
    SDL_Texture* pictureTexture(const std::string& name, float* wUnits, float* hUnits);
    const TextEntry* textTexture(const std::string& text, int size, bool bold, Color c);
    struct SoftEntry;
    const SoftEntry* softPicture(const std::string& name, int w, int h);
    const SoftEntry* softDisc(int size);
    const SoftEntry* softTurned(const std::string& name, int w, int h, int halfDegrees, bool flipX, bool flipY, float pivotX, float pivotY);
    void drawWorld(const Scene& s, const CameraView& cam, int w, int h);
    void drawColliders(const Scene& s, const std::function<SDL_FPoint(Vec2)>& toScreen, float ppu);
    void drawOverlay(const std::vector<GuiCommand>& cmds);
    void drawText(const GuiCommand& c);

    SDL_Renderer* r_;
    SDL_Surface* direct_;
    std::unordered_map<std::string, std::unique_ptr<SoftEntry>> soft_;
    std::size_t softBytes_ = 0;
    std::unordered_map<std::string, SdlTexture> pictures_; // null where no texture could be made
    std::unordered_map<TextKey, TextEntry, TextKeyHash> texts_;
    SdlTexture white_; // a soft white disc, for particles
    long long frame_ = 0;
    std::uint64_t pictureGeneration_ = 0;
};

} // namespace Quarn::Engine
