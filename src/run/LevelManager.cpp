#include "run/LevelManager.h"

#include "bosses/Boss.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "player/PlayerCharacter.h"
#include "run/RunData.h"
#include "services/Cheevo.h"
#include "platform/gfx/Gui.h"
#include "platform/services/AdService.h"


namespace Quarn {

using namespace Engine;

float LevelManager::LevelDifficulty() {
    LevelManager* lm = instance.get();
    return lm ? lm->Difficulty : 0.0f;
}

void LevelManager::awake() {
    instance = this;
    tutorialScene_ = SceneManager::activeScene().name() == "Tutorial";
}

void LevelManager::start() {
    pausebuttonstyle.textColor = Color{1, 1, 1, 1};

    Handle<LevelManager> self(this);
    if (PlayerCharacter* p = PlayerCharacter::player.get()) {
        p->deathEvent.subscribe(
            [self](std::string id) {
                if (LevelManager* lm = self.get()) lm->levelend(std::move(id));
            },
            this);
    }
    // The boss event outlives the scene: the handler holds this manager only
    // weakly, is dropped by the event once the manager is gone, and is also
    // withdrawn explicitly when the manager is destroyed.
    bossLoadToken_ = Boss::bossLoad.subscribe(
        [self](Boss* boss) {
            if (LevelManager* lm = self.get()) lm->onBossLoad(boss);
        },
        this);

    Time::setTimeScale(0);

    if (!tutorialScene_)
        for (const auto& id : enemies) RunData::RegisterEnemy(id);
}

void LevelManager::onBossLoad(Boss* boss) {
    if (!boss) return;
    Handle<LevelManager> self(this);
    boss->deathevent.subscribe(
        [self](std::string id) {
            if (LevelManager* lm = self.get()) lm->levelend(std::move(id));
        },
        this);
}

void LevelManager::onDestroy() {
    if (bossLoadToken_) Boss::bossLoad.unsubscribe(bossLoadToken_);
    bossLoadToken_ = 0;
    // Left while paused over a video: the video goes on without the pause.
    if (heldAd_) AdService::current().setHeld(false);
    heldAd_ = false;
}

void LevelManager::fixedUpdate() {
    if (tutorialScene_) return;
    PlayerCharacter* p = PlayerCharacter::player.get();
    if (!p) return;
    if (!(BossLocation > 0)) {
        if (!warnedBossLocation_) Log::write("LevelManager: BossLocation must be positive; the difficulty stays " +
                                             std::to_string(Difficulty));
        warnedBossLocation_ = true;
        return;
    }
    Difficulty = p->object().position().x / BossLocation;
}

void LevelManager::onGUI() {
    const int w = Screen::width();
    const int h = Screen::height();
    if (!Startstate) {
        // While paused, the pause panel is the one thing shown: "Tap to Start" keeps its place
        // unseen beneath it (a press there is the panel's anyway) and shows again on resuming.
        static const GuiStyle unseen;
        if (Gui::button(RectInt{0, 0, w, h}, PausedState ? "" : "Tap to Start", PausedState ? unseen : pausebuttonstyle)) {
            Startstate = true;
            Time::setTimeScale(1);
            EventLog::record("tap", {{"action", std::string("start")}});
        }
    }
    if (!PausedState) {
        // Raised over the retained widgets, so that it stays usable over the death panel's backdrop.
        Gui::beginRaised();
        if (Gui::button(RectInt{10, 10, 64, 64}, pauseSprite, pausebuttonstyle)) pause();
        Gui::endRaised();
    }
}

void LevelManager::pause() {
    if (!PausedState) {
        // One panel at a time: the pause panel covers what the level end showed, and a video
        // being shown waits beneath it; unpause brings them back as they were.
        hiddenDeathPanel_ = false;
        hiddenOffer_ = false;
        if (SceneObject* d = DeathPanel.get(); d && d->activeSelf()) {
            d->setActive(false);
            hiddenDeathPanel_ = true;
        }
        if (SceneObject* b = retrybutton.get(); b && b->activeSelf()) {
            b->setActive(false);
            hiddenOffer_ = true;
        }
        AdService& ads = AdService::current();
        if (ads.showingVideo()) {
            ads.setHeld(true);
            heldAd_ = true;
        }
    }
    if (SceneObject* panel = PausePanel.get()) panel->setActive(true);
    PausedState = true;
    Time::setTimeScale(0);
    EventLog::record("pause");
}

void LevelManager::unpause() {
    if (SceneObject* panel = PausePanel.get()) panel->setActive(false);
    if (hiddenDeathPanel_)
        if (SceneObject* d = DeathPanel.get()) d->setActive(true);
    if (hiddenOffer_)
        if (SceneObject* b = retrybutton.get()) b->setActive(true);
    if (heldAd_) AdService::current().setHeld(false);
    hiddenDeathPanel_ = hiddenOffer_ = heldAd_ = false;
    PausedState = false;
    Time::setTimeScale(1);
    EventLog::record("unpause");
}

void LevelManager::togglePause() {
    // A services screen (achievements, leaderboards) over the game keeps the key to itself.
    if (GuiModule* gui = GuiModule::current(); gui && gui->overlayShown() && !AdService::current().showingVideo()) return;
    if (PausedState) unpause();
    else pause();
}

void LevelManager::startgame() {
    Startstate = true;
    Time::setTimeScale(1);
    EventLog::record("tap", {{"action", std::string("startgame")}});
}

void LevelManager::levelend(std::string) {
    // 1. the run's kills
    if (!tutorialScene_) Cheevo::ReportAchievementIncrements(RunData::ReturnKillTally());

    // 2. a try, while the level's boss stands
    if ((LevelID == "Jungle" && !PersistantData::isBossDefeated(LevelID)) ||
        (LevelID == "Ocean" && !PersistantData::isBossDefeated(LevelID)))
        PersistantData::incrimentLevelTries(LevelID);

    // 3. the run's one respawn offer
    bool offered = false;
    if (LevelID != "Tutorial" && !RunData::GetRespawned()) {
        if (SceneObject* b = retrybutton.get()) b->setActive(true);
        RunData::SetRespawned(true);
        offered = true;
    }

    // 4. the death panel
    if (SceneObject* panel = DeathPanel.get()) panel->setActive(true);

    // 5. and 6. the distance reached and the endless high score
    const float score = recordScore();

    // 7.
    PersistantData::Save();

    EventLog::record("level_end", {{"level", LevelID}, {"score", static_cast<double>(score)}, {"respawnOffered", offered}});
}

float LevelManager::recordScore() {
    float score = RunData::GetScore();
    if (SceneObject* t = PlayerCharacter::trans.get()) score = t->position().x;
    RunData::SetScore(score);
    if (RunData::GetEndless() && score > static_cast<float>(PersistantData::levelHighScore(LevelID))) {
        const int whole = truncToInt(score);
        PersistantData::SetHighScore(LevelID, whole);
        Cheevo::ReportHighScore(LevelID, static_cast<long long>(whole));
    }
    return score;
}

void LevelManager::respawn() {
    if (SceneObject* b = retrybutton.get()) b->setActive(false);
    if (SceneObject* panel = DeathPanel.get()) panel->setActive(false);
    // Respawned from a video the pause held: nothing of the level end comes back.
    hiddenDeathPanel_ = hiddenOffer_ = false;
    pause();
    EventLog::record("respawn");
}

void LevelManager::onAppPause() { pause(); }

void LevelManager::onAppQuit() { PersistantData::Save(); }

} // namespace Quarn
