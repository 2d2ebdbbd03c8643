#pragma once
// The tutorial's prompts as a whole: the dismiss button's handler, and the
// health prompt, which stops the game the first time the runner is hurt (and
// again on every physics step until it has been dismissed).
#include "platform/Runtime.h"

namespace Quarn {

class TutorialManager : public Engine::Component {
public:
    Engine::Handle<Engine::SceneObject> JumpTutorialText;
    Engine::Handle<Engine::SceneObject> SlideTutorialText;
    Engine::Handle<Engine::SceneObject> ShootTutorialText;
    Engine::Handle<Engine::SceneObject> HealthTutorialText;
    bool JumpTutorialComplete = false;
    bool SlideTutorialComplete = false;
    bool ShootTutorialComplete = false;
    /// While false, the health prompt can appear.
    bool HealthTutorialComplete = false;

    void fixedUpdate() override;
    /// The dismiss button: with a prompt shown, marks the first shown one (jump, slide, shoot,
    /// health) as done, hides all four and lets the game go on; with none shown, nothing.
    void OnClick();

    /// Whether one of the four prompts is shown.
    bool anyShown() const;

    static void describe(Engine::ClassInfo<TutorialManager>& c) {
        c.field("JumpTutorialText", &TutorialManager::JumpTutorialText)
            .field("SlideTutorialText", &TutorialManager::SlideTutorialText)
            .field("ShootTutorialText", &TutorialManager::ShootTutorialText)
            .field("HealthTutorialText", &TutorialManager::HealthTutorialText)
            .field("JumpTutorialComplete", &TutorialManager::JumpTutorialComplete)
            .field("SlideTutorialComplete", &TutorialManager::SlideTutorialComplete)
            .field("ShootTutorialComplete", &TutorialManager::ShootTutorialComplete)
            .field("HealthTutorialComplete", &TutorialManager::HealthTutorialComplete)
            .op("OnClick", &TutorialManager::OnClick);
    }
};

} // namespace Quarn
