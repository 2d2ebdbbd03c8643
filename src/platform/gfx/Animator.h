#pragma once
// Animation controllers: named bool, float, integer and trigger parameters
// driving a small state machine from data that picks the picture and may set
// properties of the object's components while a state lasts.
//
// A controller is given by the Animator's field `controller`, either as the
// name of a file assets/animations/NAME.json or inline as the same object:
//
//   {"parameters": {"Ground": {"type": "bool", "default": true}, "vSpeed": "float",
//                   "HP": "int", "Slide": "trigger"},
//    "initial": "Run",                       // optional; else the first state
//    "states": [
//      {"name": "Run", "frames": ["run1", "run2"], "frameRate": 10, "loop": true},
//      {"name": "Sliding", "picture": "slide", "tint": "#ffffff",
//       "boxCollider": {"sizeScale": [1, 0.5], "keepBottom": true},
//       "duration": 0.7, "next": "Run"},
//      {"name": "Dead", "picture": "dead", "circleCollider": {"radiusScale": 0.5}}],
//    "transitions": [
//      {"from": "any", "to": "Dead", "when": [{"param": "Dead", "is": true}]},
//      {"from": "Run", "to": "Sliding", "when": [{"param": "Slide"}]},
//      {"from": ["Jump", "Fall"], "to": "Run", "when": [{"param": "vSpeed", "less": 0.1}],
//       "exitTime": 0.2}]}
//
// See assets/animations/Sample.json.
//
// parameters: name -> "bool" | "float" | "int" | "trigger", or
//   {"type": ..., "default": value} (bool/trigger: true/false, int: integer, float: number).
// states[]: name (required, not "any"); picture (one name) or frames (list) with
//   frameRate (frames a second, default 10) and loop (default true; false holds the
//   last picture); tint (colour); boxCollider {size [w,h] | sizeScale [sx,sy],
//   offset [x,y] | keepBottom true}; circleCollider {radius r | radiusScale s};
//   duration + next: leave for `next` after `duration` seconds (tried after the
//   state's own transitions).
// transitions[]: from (a state, a list of states, or "any"), to, when (list of
//   conditions, all must hold), exitTime (seconds in the state before the
//   transition may be taken), toSelf (an "any" transition may restart the current
//   state; default false). A transition needs conditions or an exit time; one
//   from "any" needs conditions.
// conditions: {"param": P} (trigger set, or bool true), {"param": P, "is": true|false}
//   (bool), {"param": P, "greater"|"less"|"equals"|"notEquals": number} (float, int).
//   Every parameter named in a condition must be declared.
//
// A state's picture, frames, tint and collider settings hold only while the
// state lasts: leaving it puts the old values back (a state without a picture
// shows the SpriteRenderer's own). They act on the first SpriteRenderer,
// BoxCollider2D and CircleCollider2D of the Animator's object. Transitions are
// tried once per frame after all per-frame updates (so parameters set during
// the frame count in that frame), the state's time counted first: those from
// "any" first, then those of the current state, in file order; the first whose
// conditions all hold (and whose exit time has passed) is taken, and the
// triggers its conditions name are consumed. At most one transition a frame.
//
// Parameters form one name space. Setting a name the controller does not
// declare stores it with the setter's kind; reading an unknown name gives
// false or 0. setBool on a declared trigger sets or clears the trigger.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Engine {

class SpriteRenderer;
class BoxCollider2D;
class CircleCollider2D;

/// The parsed, shared description of an animation controller.
struct AnimControllerDef {
    enum class Kind { Bool, Float, Int, Trigger };
    struct Param {
        std::string name;
        Kind kind = Kind::Bool;
        double initial = 0;
    };
    struct Condition {
        enum class Op { Set, Is, Greater, Less, Equals, NotEquals };
        std::string param;
        Kind kind = Kind::Bool; // the declared kind of the parameter
        Op op = Op::Set;
        double value = 0;
    };
    struct BoxOverride {
        std::optional<Vec2> size, sizeScale, offset;
        bool keepBottom = false;
    };
    struct CircleOverride {
        std::optional<float> radius, radiusScale;
    };
    struct State {
        std::string name;
        std::vector<PictureRef> frames; // one picture = a still state
        float frameRate = 10;
        bool loop = true;
        std::optional<Color> tint;
        std::optional<BoxOverride> box;
        std::optional<CircleOverride> circle;
    };
    struct Transition {
        int from = -1; // state index, -1 = any state
        int to = 0;
        std::vector<Condition> when;
        float exitTime = -1; // seconds of game time in the state; < 0 = none
        bool toSelf = false; // an "any" transition may re-enter the current state
    };
    std::string name; // file name or "(inline)"
    std::vector<Param> params;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int initial = 0;

    int findState(const std::string& n) const;
    const Param* findParam(const std::string& n) const;
    /// Reads a controller description; throws DataError naming the file and place.
    static std::shared_ptr<const AnimControllerDef> read(const Data& d, const DataPath& p);
};

/// A controller named in data (a file name) or given inline; shared by clones.
struct AnimatorControllerRef {
    std::shared_ptr<const AnimControllerDef> def;
    explicit operator bool() const { return def != nullptr; }
    bool operator==(const AnimatorControllerRef&) const = default;
};

/// The store of controller files (assets/animations/NAME.json), read once.
class AnimatorControllers {
public:
    /// The controller of that name, read on first use; throws DataError.
    static std::shared_ptr<const AnimControllerDef> get(const std::string& name);
    /// Defines (or replaces) a controller from data, as a file would (tests).
    static std::shared_ptr<const AnimControllerDef> define(const std::string& name, const Data& desc);
};

template <> struct FieldCodec<AnimatorControllerRef> {
    static void read(AnimatorControllerRef& v, const Data& d, LoadContext& ctx, const DataPath& p);
};

class Animator : public Component {
public:
    // Scene field
    AnimatorControllerRef controller;

    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float v);
    float getFloat(const std::string& name) const;
    void setInteger(const std::string& name, int v);
    int getInteger(const std::string& name) const;
    /// A trigger stays set until a transition consumes it.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getTrigger(const std::string& name) const;
    /// The current state's name.
    const std::string& stateName() const;
    /// How many times a trigger has been set since start (for tests).
    int triggerCount(const std::string& name) const;

    /// Seconds of game time spent in the current state.
    float stateTime() const { return static_cast<float>(stateTime_); }
    /// How many state changes have happened (for tests).
    int stateChanges() const { return stateChanges_; }
    /// Whether a parameter of that name exists (declared or set).
    bool hasParameter(const std::string& name) const;
    /// Goes to a state at once (its name); false if there is none.
    bool play(const std::string& state);

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

    static void describe(ClassInfo<Animator>& c);

private:
    struct Value {
        AnimControllerDef::Kind kind = AnimControllerDef::Kind::Bool;
        double v = 0;
    };
    void ensureParams() const;
    void setValue(const std::string& name, AnimControllerDef::Kind kind, double v);
    double value(const std::string& name) const;
    bool conditionsHold(const AnimControllerDef::Transition& t) const;
    void enter(int state);
    void applyState();
    void restore();
    void showFrame(bool force);

    mutable std::map<std::string, Value> params_;
    mutable const AnimControllerDef* paramsFor_ = nullptr;
    std::map<std::string, int> triggerCounts_;
    int state_ = -1;
    std::shared_ptr<const AnimControllerDef> enteredFor_; // the controller whose state is current
    double stateTime_ = 0;
    int frame_ = -1;
    int stateChanges_ = 0;

    // What the current state changed, to be put back when it ends.
    struct Saved {
        Handle<SpriteRenderer> sprite;
        std::optional<PictureRef> picture;
        std::optional<Color> tint;
        Handle<BoxCollider2D> box;
        std::optional<Vec2> boxSize, boxOffset;
        Handle<CircleCollider2D> circle;
        std::optional<float> radius;
    } saved_;
};

/// A burst of particles with speed, spread, gravity, lifetime and colour.
///
/// Scene fields: count (int), speed (float, units/s), speedJitter (0..1, each
/// particle's speed varies by up to this share), direction (degrees, 0 =
/// right, 90 = up, turned with the object's rotation), spread (degrees, the
/// full width of the cone around the direction; 360 = all round), gravity
/// (units/s^2 pulling down), lifetime (s), lifetimeJitter (0..1), startColor,
/// endColor, startSize, endSize (world units), offset (Vec2 from the object),
/// playOnStart (bool). The particles are cosmetic: their own random source
/// (seeded from a counter of bursts) leaves the game's Random untouched.
///
/// The renderer finds live emitters through ParticleEmitter::all() (or the
/// objects' components) and draws particles() in world units.
class ParticleEmitter : public Component {
public:
    struct Particle {
        Vec2 pos;
        Vec2 vel;
        float size = 0.1f;
        Color color;
        float age = 0;
        float life = 1;
    };

    // Scene fields
    int count = 20;
    float speed = 3;
    float speedJitter = 0.5f;
    float direction = 90;
    float spread = 360;
    float gravity = 0;
    float lifetime = 1;
    float lifetimeJitter = 0.3f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float startSize = 0.15f;
    float endSize = 0.05f;
    Vec2 offset;
    bool playOnStart = false;

    void play();
    bool isPlaying() const;
    int playCount() const;
    /// Drops every live particle.
    void stop();

    /// The live particles (world positions, current size and colour).
    const std::vector<Particle>& particles() const { return particles_; }
    /// Every emitter that exists in a scene (not the dormant ones of templates).
    static const std::vector<ParticleEmitter*>& all();

    ParticleEmitter();
    ~ParticleEmitter() override;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    void start() override;
    void update() override;

    static void describe(ClassInfo<ParticleEmitter>& c);

private:
    std::uint32_t nextRandom();
    float random01();
    std::vector<Particle> particles_;
    int playCount_ = 0;
    std::uint64_t rng_ = 0;
};

/// A picture drawn at its object's position, sorted by depth.
class SpriteRenderer : public Component {
public:
    PictureRef picture;
    Color tint{1, 1, 1, 1};
    int order = 0;
    bool flipX = false;   ///< mirrored left to right (also when the object's x scale is negative)
    // A hit flash (Effects::flash): toward flashColor by its alpha, fading from flashStart (game time).
    Color flashColor{1, 1, 1, 0};
    double flashStart = -1;
    float flashSeconds = 0;
    void setPicture(const PictureRef& p);
    static void describe(ClassInfo<SpriteRenderer>& c);
};

/// Registers Animator and ParticleEmitter.
void registerAnimationComponents();

} // namespace Quarn::Engine
