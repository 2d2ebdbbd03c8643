/*
 * Registers the prompt's action for its stage slot at start; when that runs, it records completion
 * if flagged, then freezes game time and shows the prompt.
 */
#include "tutorial/Tutorial.h"

#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Time.h"
#include "platform/services/GameServices.h"
#include "services/ProjectQuarn.h"

namespace Quarn {

void Tutorial::start() {
    fillStage(Trigger, [this] { ExecuteTutorial(); }, "shows its prompt");
}

void Tutorial::ExecuteTutorial() {
    if (tutorialflag) {
        PersistantData::setTutorialComplete(true); // saves
        Engine::GameServices::current().reportProgress(ProjectQuarn::achievement_completed_tutorial, 100.0, [](bool) {});
        PersistantData::Save();
    }
    Engine::Time::setTimeScale(0);
    Engine::SceneObject* prompt = tutorialtext.get();
    if (prompt) prompt->setActive(true);
    // The prompt handle may be empty: the game still stops, and the event carries an empty name.
    Engine::EventLog::record("tutorial_prompt", {{"prompt", prompt ? prompt->name : std::string()}, {"end", tutorialflag}});
}

} // namespace Quarn
