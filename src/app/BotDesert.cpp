#include "app/BotDesert.h"

#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"

namespace Quarn::App {

bool BotDesert::here() {
    const LevelManager* lm = LevelManager::instance.get();
    return lm && lm->LevelID == "Desert";
}

std::optional<BotDesert::Tap> BotDesert::decide(long long frame, const View& v) {
    // A shove drives the runner back along the ground until it leaves it: a jump ends it
    // at once, where a person would not let it go on towards the edge behind.
    if (v.runner && v.runner->push && v.grounded && frame >= nextJump_) {
        nextJump_ = frame + 20;
        return Tap{v.jumpAt, "jump out of a shove"};
    }
    return std::nullopt;
}

} // namespace Quarn::App
