#pragma once
// A tutorial prompt placed along the level: when the range indicators reach it
// (its stage slot `Trigger`), the game stops and its prompt shows. The prompt
// flagged as the tutorial's end first marks the tutorial complete in the
// saved progress and reports the tutorial achievement.
#include "combat/RangeTriggered.h"

namespace Quarn {

class Tutorial : public RangeTriggered {
public:
    /// This prompt completes the tutorial.
    bool tutorialflag = false;
    /// The prompt to show.
    Engine::Handle<Engine::SceneObject> tutorialtext;

    void start() override;

    /// The stage slot the prompt sits in.
    int triggerSlot() const { return Trigger; }

    static void describe(Engine::ClassInfo<Tutorial>& c) {
        RangeTriggered::describeBase(c);
        c.field("tutorialflag", &Tutorial::tutorialflag).field("tutorialtext", &Tutorial::tutorialtext);
    }

private:
    void ExecuteTutorial();
    int Trigger = 5;
};

} // namespace Quarn
