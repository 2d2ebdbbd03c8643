#pragma once
// What the two services that run on this machine share: answers that arrive a
// number of frames after they were asked for, and the text style of their
// screens.
#include "platform/gfx/Gui.h"

#include <functional>
#include <utility>
#include <vector>

namespace Quarn::Engine {

/// Calls held back for a number of frames; pump() once per frame runs the due ones.
class FrameDelayedCalls {
public:
    /// `frames` = 1: on the next pump.
    void add(int frames, std::function<void()> call) { pending_.push_back({frames, std::move(call)}); }

    /// Runs the calls that are due, in the order they were added. Calls added while
    /// these run wait for the next pump.
    void pump() {
        std::vector<Pending> batch;
        batch.swap(pending_);
        std::vector<std::function<void()>> due;
        for (auto& p : batch) {
            if (--p.framesLeft <= 0) due.push_back(std::move(p.call));
            else pending_.push_back(std::move(p));
        }
        for (auto& call : due) call();
    }

    void clear() { pending_.clear(); }
    std::size_t size() const { return pending_.size(); }

private:
    struct Pending {
        int framesLeft;
        std::function<void()> call;
    };
    std::vector<Pending> pending_;
};

/// The text style of the service screens: white unless told otherwise, no background.
inline GuiStyle serviceTextStyle(int size, TextAnchor align, bool bold = false, Color color = {1, 1, 1, 1}) {
    GuiStyle s;
    s.textColor = color;
    s.alignment = align;
    s.fontSize = size;
    s.bold = bold;
    return s;
}

} // namespace Quarn::Engine
