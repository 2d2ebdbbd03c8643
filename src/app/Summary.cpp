#include "app/Summary.h"

#include "persistence/PersistantData.h"
#include "player/PlayerCharacter.h"
#include "powerups/PowerupCheck.h"
#include "platform/EventLog.h"
#include "platform/Time.h"
#include "run/LevelManager.h"
#include "run/RunData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Quarn::App {

namespace {
// The scene the run began in: the level whose boss the summary reports once the level is left.
std::string firstScene;
} // namespace

void beforeFirstScene(const Options& o, const std::string& scene) {
    firstScene = scene;
    if (scene == "Level_Select") return; // the menu loads the progress and starts runs itself
    // As the menu would: the progress is loaded, the unlocked powerups are made available
    // from the catalogue, and a new run begins.
    PersistantData::Load();
    PowerupCheck::RunCatalogue();
    RunData::NewRun(o.endless);
    if (!o.unlocked.empty()) {
        // As a beaten boss does just before it loads the unlock scene.
        Powerup* p = Engine::Assets::find<Powerup>(o.unlocked);
        if (!p) throw Engine::DataError("--unlocked: no powerup named \"" + o.unlocked + "\"");
        if (PersistantData::instance) PersistantData::instance->lastUnlockedPowerup = p;
    }
}

namespace {
std::string num(double v, const char* fmt = "%.3f") {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
} // namespace

bool writeSummary(const std::string& json, std::string& error) {
    const std::string line = json + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
    if (!written || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error = std::string("--summary: cannot write to standard output: ") + std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

std::string summaryJson(Engine::Runtime& engine, int deaths) {
    using Engine::EventLog;
    std::string s = "{\"scene\":" + EventLog::quote(engine.activeScene().name());
    s += ",\"gameTime\":" + num(Engine::Time::timeAsDouble());
    PlayerCharacter* p = PlayerCharacter::player.get();
    s += ",\"playerX\":" + (p ? num(p->object().position().x) : std::string("null"));
    s += ",\"difficulty\":" + num(LevelManager::LevelDifficulty(), "%.4f");
    s += std::string(",\"alive\":") + (p && PlayerCharacter::isAlive ? "true" : "false");
    s += ",\"deaths\":" + std::to_string(deaths);
    s += ",\"killTally\":{";
    bool first = true;
    for (auto& [k, v] : RunData::ReturnKillTally()) {
        s += (first ? "" : ",") + EventLog::quote(k) + ":" + std::to_string(v);
        first = false;
    }
    s += "}";
    LevelManager* lm = LevelManager::instance.get();
    // The level the run began in, through the unlock scene and the menu to whatever the bot plays
    // next; for a run begun at the menu, the level being played.
    const bool begunInLevel = firstScene == "Jungle" || firstScene == "Desert" || firstScene == "Ocean";
    const std::string level = begunInLevel || !lm ? firstScene : lm->LevelID;
    s += std::string(",\"bossDefeated\":") + (PersistantData::isBossDefeated(level) ? "true" : "false");
    s += ",\"objects\":" + std::to_string(engine.activeScene().objectCount());
    s += "}";
    return s;
}

} // namespace Quarn::App
