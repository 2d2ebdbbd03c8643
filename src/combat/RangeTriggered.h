#pragma once
// Staged behaviour: each collider tagged "RangeIndicator" that enters the
// trigger area fires the next of six callback slots, slot 0 first. Enemies,
// traps, boss attacks, bosses and tutorial prompts derive from it and fill
// their slots.
#include "platform/Runtime.h"

#include <array>
#include <functional>

namespace Quarn {

/// A stage callback: no arguments, no result.
using RangedTriggerDelegate = std::function<void()>;

class RangeTriggered : public Engine::Component {
public:
    static constexpr int kSlots = 6;

    /// Runs the stage rule; a subclass that overrides this calls it.
    void onTriggerEnter(Engine::Collider& other) override;

    /// Subclasses share their field declarations through this (the base has none).
    template <class Info> static void describeBase(Info&) {}

protected:
    RangeTriggered() = default; // abstract: only subclasses are made

    /// Puts `call` into the stage `slot` taken from the data. A slot outside 0 to 5 is told in
    /// the log ("... is not a stage slot (0 to 5); it never <never>") and nothing is set.
    void fillStage(int slot, RangedTriggerDelegate call, const char* never);

    /// The callback of each stage; an empty slot is a stage that does nothing.
    std::array<RangedTriggerDelegate, kSlots> RangeIndicators;

private:
    /// The last stage reached; -1 before the first entry, and it keeps counting past the last slot.
    int index = -1;
};

} // namespace Quarn
