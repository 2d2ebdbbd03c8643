#pragma once
#include <string>

namespace Quarn {

/// Anything that can be hurt (or healed, with a negative amount).
template <class T>
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void ApplyDamage(T damage, const std::string& source) = 0;
    /// Whether health and powerup pickups that touch it are for it. Something that stands in
    /// front of the player (a shield) says no, and the pickup goes on to the player.
    virtual bool takesPickups() const { return true; }
};

} // namespace Quarn
