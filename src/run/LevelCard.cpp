/*
 * Reads a level's boss and try records once, at start, so progress saved later does not change the
 * marks already shown.
 */
#include "run/LevelCard.h"

#include "persistence/PersistantData.h"

namespace Quarn {

LevelCard::State LevelCard::stateOf(const std::string& id) {
    // Tested first, so a beaten level counts as Beaten whatever its number of tries.
    if (PersistantData::isBossDefeated(id)) return State::Beaten;
    return PersistantData::levelTries(id) > 0 ? State::Played : State::Fresh;
}

void LevelCard::start() {
    const State s = stateOf(level);
    auto show = [](Engine::Handle<Engine::SceneObject>& mark, bool on) {
        if (Engine::SceneObject* o = mark.get()) o->setActive(on);
    };
    show(fresh, s == State::Fresh);
    show(played, s == State::Played);
    show(beaten, s == State::Beaten);
}

} // namespace Quarn
