#include "run/LevelSelect.h"

#include "persistence/PersistantData.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/GameServices.h"

#include <string>

namespace Quarn {

using namespace Engine;

void LevelSelect::awake() {
    GameServices& services = GameServices::current();
    services.activate();
    services.authenticate([](bool success) { Log::write(success ? "Login Sucess" : "Login failed"); });

    // Pickups and spent powerups change the count without saving; a player who left a level,
    // the tutorial or the unlock scene through a button would lose them to the load below.
    // Progress loaded earlier in this run of the app is written first, so the file read back
    // holds everything earned.
    if (PersistantData::instance) PersistantData::Save();
    PersistantData::Load();
    if (!PersistantData::TutorialComplete()) SceneManager::loadScene("Tutorial");
}

void LevelSelect::start() {
    Time::setTimeScale(1);
    if (PersistantData::BossesDefeated() <= 0) return;
    if (SceneObject* o = adbutton.get()) o->setActive(true);
    if (SceneObject* o = PowerupAmmoCounter.get()) o->setActive(true);
    const int best = PersistantData::levelHighScore("Jungle");
    if (best > 0)
        if (UIText* t = jungletext.get()) t->setText(t->text + "\n High Score: " + std::to_string(best));
}

void LevelSelect::lateUpdate() {
    if (UIText* t = poweruptext.get()) t->setText(std::to_string(PersistantData::PowerUps()));
}

} // namespace Quarn
