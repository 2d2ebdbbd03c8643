#pragma once
// A level's card on the menu shows the level's state from the saved progress:
// one of three marks is shown on start (new: never tried; played: tried, boss
// not beaten; beaten: boss defeated), the others are hidden. A mark left unset
// shows nothing for that state.
#include "platform/Runtime.h"

#include <string>

namespace Quarn {

class LevelCard : public Engine::Component {
public:
    /// The level identifier whose record the card shows.
    std::string level;
    Engine::Handle<Engine::SceneObject> fresh;
    Engine::Handle<Engine::SceneObject> played;
    Engine::Handle<Engine::SceneObject> beaten;

    enum class State { Fresh, Played, Beaten };
    /// The level's state in the progress as it stands now.
    static State stateOf(const std::string& level);

    void start() override;

    static void describe(Engine::ClassInfo<LevelCard>& c) {
        c.field("level", &LevelCard::level)
            .field("fresh", &LevelCard::fresh)
            .field("played", &LevelCard::played)
            .field("beaten", &LevelCard::beaten);
    }
};

} // namespace Quarn
