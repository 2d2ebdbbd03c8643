#pragma once
// A button that starts, restarts or leaves a level. On the menu, the button of
// a level whose boss is beaten opens and closes that level's mode panel.
#include "platform/Runtime.h"

#include <string>

namespace Quarn {

class InitScene : public Engine::Component {
public:
    std::string level;      ///< the scene to load: a level identifier or "Level_Select"
    bool inPanel = false;   ///< the button sits inside a level's mode panel
    bool endless = false;   ///< the run it starts is endless
    Engine::Handle<Engine::SceneObject> gamemenu;

    void start() override;
    void onClick();

    /// Shared by all InitScene buttons and kept across scene loads.
    static inline bool optionsflag = false;

    static void describe(Engine::ClassInfo<InitScene>& c) {
        c.field("level", &InitScene::level)
            .field("inPanel", &InitScene::inPanel)
            .field("endless", &InitScene::endless)
            .field("gamemenu", &InitScene::gamemenu)
            .op("onClick", &InitScene::onClick);
    }

private:
    void togglePanel();
    std::string ActiveScene;
};

/// A button that opens and closes a menu panel.
class MenuButtons : public Engine::Component {
public:
    Engine::Handle<Engine::SceneObject> gamemenu;
    void onClick();
    static inline bool optionsflag = false;
    static void describe(Engine::ClassInfo<MenuButtons>& c) {
        c.field("gamemenu", &MenuButtons::gamemenu).op("onClick", &MenuButtons::onClick);
    }
};

/// Shows or hides a panel flag-wise: with f the flag before, show if f is false, hide if true; then flip.
void toggleMenuPanel(bool& flag, Engine::SceneObject* panel);

} // namespace Quarn
