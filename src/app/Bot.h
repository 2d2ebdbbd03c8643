#pragma once
// The autopilot of --bot: it plays as a person would, through the same touch
// input, from what is on screen (objects' positions and kinds): it taps to
// start, jumps gaps and obstacles, slides under what it can, shoots enemies in
// front of it, takes the respawn offer and resumes after it.
#include "platform/Math.h"

#include <string>

namespace Quarn::App {

class Bot {
public:
    /// Looks at the scene and feeds this frame's touches (call after Input::beginFrame()).
    void act(long long frame);
    /// What the bot did last (for the event log and tests).
    const std::string& lastAction() const { return last_; }

private:
    void tap(Engine::Vec2 pos, long long frame, const char* why);
    bool pressWidgetOf(const std::string& objectName, long long frame, const char* why);
    bool releaseDue(long long frame);
    long long releaseFrame_ = -1;
    int finger_ = 900;
    Engine::Vec2 touchAt_;
    long long nextShot_ = 0;
    long long nextJump_ = 0;
    long long nextSlide_ = 0;
    long long nextUi_ = 0;
    std::string last_;
};

} // namespace Quarn::App
