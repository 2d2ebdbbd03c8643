#pragma once
// Feedback: short effects that answer what happens in the game, named in
// assets/effects.json and played by name at a point of the world:
//
//   {"spark": {"burst": {"count": 8, "speed": 4, "spread": 120, "lifetime": 0.25,
//                        "startColor": "#fff5a0", "endColor": "#ff8a0000",
//                        "startSize": 0.16, "endSize": 0.04, "gravity": 6},
//              "sound": "FxSpark", "volume": 0.5,
//              "flash": "#ffffffd0", "flashSeconds": 0.12,
//              "shake": 0.1, "shakeSeconds": 0.2}}
//
// A burst is a spray of particles (the fields of ParticleEmitter's burst);
// a flash washes the pictures of the object it is played on (and of its
// children) toward a colour, fading over its seconds; a shake moves the view
// by up to `shake` units for `shakeSeconds`, as an offset at draw time (the
// camera's own position is never touched); a sound plays through the "SFX"
// group. Every part is optional.
//
// Effects are cosmetic: they read game time, draw from a random source of
// their own (seeded by a counter of bursts) and never touch the game's, so
// headless runs stay the same event for event. They end with their scene.
#include "platform/Math.h"
#include "platform/Reflect.h"

#include <string>
#include <vector>

namespace Quarn::Engine {

class SceneObject;
class SpriteRenderer;

/// How a burst of particles looks and moves.
struct BurstLook {
    int count = 10;
    float speed = 3, speedJitter = 0.5f;
    float direction = 90, spread = 360; ///< degrees (0 = right, 90 = up); the cone's full width
    float gravity = 0;                  ///< units/s^2 down
    float lifetime = 0.4f, lifetimeJitter = 0.3f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float startSize = 0.15f, endSize = 0.04f;
    static void describe(RecordInfo<BurstLook>& r);
};

/// One named effect of assets/effects.json.
struct EffectDef {
    bool burstSet = false;
    BurstLook burst;
    std::string sound;           ///< a sound name; empty: silent
    float volume = 1;
    Color flash{1, 1, 1, 0};     ///< alpha: how far the pictures go toward the colour
    float flashSeconds = 0;
    float shake = 0;             ///< units
    float shakeSeconds = 0;
};

class Effects {
public:
    /// Plays the named effect at a world point; its flash goes to `on` (and its children).
    /// An unknown name does nothing (told once in the log).
    static void play(const std::string& name, Vec2 at, SceneObject* on = nullptr);
    /// The definition of that name, or nullptr.
    static const EffectDef* find(const std::string& name);
    /// Reads the definitions from a document (tests, other data); throws DataError with the place.
    static void define(const Data& doc, const std::string& file);
    /// Forgets the definitions read (the next play reads assets/effects.json again) and all live effects.
    static void reset();

    /// Washes the pictures of `o` and its children toward `c` by c.a, fading over `seconds`.
    static void flash(SceneObject& o, Color c, float seconds);
    /// Shakes the view by up to `amplitude` units for `seconds` (the stronger of two shakes wins).
    static void shake(float amplitude, float seconds);
    /// Where the shake puts the view now (units), added at draw time.
    static Vec2 shakeOffset();
    /// A sprite's flash colour now (alpha 0: none).
    static Color flashOf(const SpriteRenderer& s);

    /// A live particle of a burst, as drawn now.
    struct Spark {
        Vec2 pos;
        float size;
        Color color;
    };
    /// The bursts' particles at the current game time (drawn over the game's objects).
    static std::vector<Spark> sparks();
    /// Live particles (tests).
    static std::size_t liveParticles();
    /// Drops every live particle and shake (a scene is left).
    static void clearLive();
};

} // namespace Quarn::Engine
