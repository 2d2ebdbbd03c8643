/*
 * Maps a button press to a scene change, chosen by the scene name that start() recorded.
 * Level_Select begins a run before loading, a level resets the run, and Tutorial only loads. In
 * other scenes a press does nothing.
 */
#include "run/InitScene.h"

#include "persistence/PersistantData.h"
#include "run/RunData.h"

namespace Quarn {

using Engine::SceneManager;

void toggleMenuPanel(bool& flag, Engine::SceneObject* panel) {
    const bool f = flag;
    if (panel) panel->setActive(!f);
    flag = !f;
}

void InitScene::start() { ActiveScene = SceneManager::activeScene().name(); }

void InitScene::togglePanel() { toggleMenuPanel(optionsflag, gamemenu.get()); }

void InitScene::onClick() {
    if (ActiveScene == "Level_Select") {
        const bool beaten = PersistantData::isBossDefeated(level);
        // With no live panel to open, a beaten level starts directly through the code below.
        if (beaten && !inPanel && gamemenu.alive()) {
            togglePanel();
            return;
        }
        if (beaten && inPanel) {
            RunData::NewRun(endless);
            SceneManager::loadScene(level);
            // Flips the shared flag back; left true, it would make the first press on the next
            // menu visit hide the panel instead of showing it.
            togglePanel();
            return;
        }
        RunData::NewRun(endless);
        SceneManager::loadScene(level);
    } else if (ActiveScene == "Jungle" || ActiveScene == "Ocean" || ActiveScene == "Desert") {
        RunData::ResetRun();
        SceneManager::loadScene(level);
    } else if (ActiveScene == "Tutorial") {
        SceneManager::loadScene(level);
    }
}

void MenuButtons::onClick() { toggleMenuPanel(optionsflag, gamemenu.get()); }

} // namespace Quarn
