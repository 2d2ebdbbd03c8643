#pragma once
// Animation controllers: named bool, float, integer and trigger parameters
// driving a small state machine from data that picks the picture and may set
// properties of the object's components while a state lasts.
#include "platform/Component.h"

#include <string>

namespace Quarn::Engine {

class Animator : public Component {
public:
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
};

/// A burst of particles with speed, spread, gravity, lifetime and colour.
class ParticleEmitter : public Component {
public:
    void play();
    bool isPlaying() const;
    int playCount() const;
};

/// A picture drawn at its object's position, sorted by depth.
class SpriteRenderer : public Component {
public:
    PictureRef picture;
    Color tint{1, 1, 1, 1};
    int order = 0;
    void setPicture(const PictureRef& p);
};

} // namespace Quarn::Engine
