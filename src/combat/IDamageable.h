#pragma once
#include <string>

namespace Quarn {

/// Anything that can be hurt (or healed, with a negative amount).
template <class T>
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void ApplyDamage(T damage, const std::string& source) = 0;
};

} // namespace Quarn
