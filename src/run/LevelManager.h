#pragma once
// The course of one level: frozen until the first tap, the pause button,
// pause and resume, the level difficulty, and the level end (kill report, try
// count, the run's one respawn offer, death panel, score, high score, save).
#include "platform/Runtime.h"
#include "platform/Event.h"
#include "platform/gfx/Gui.h"

#include <string>
#include <vector>

namespace Quarn {

class Boss;

class LevelManager : public Engine::Component {
public:
    Engine::Handle<Engine::SceneObject> DeathPanel;
    Engine::Handle<Engine::SceneObject> PausePanel;   ///< its resume button calls unpause
    Engine::Handle<Engine::SceneObject> retrybutton;  ///< the respawn offer
    std::string LevelID;
    bool PausedState = false;
    float Difficulty = 0;
    Engine::PictureRef pauseSprite;
    Engine::GuiStyle pausebuttonstyle;
    float BossLocation = 0;                           ///< horizontal position of the boss; positive
    std::vector<std::string> enemies;                 ///< enemy identifiers of this level

    /// The live level manager (set on creation).
    static inline Engine::Handle<LevelManager> instance;
    /// Difficulty of the live level manager, 0 without one.
    static float LevelDifficulty();

    /// Shows the pause panel; a death panel, respawn offer or video shown then waits beneath it.
    void pause();
    /// Hides the pause panel and brings back what pause() covered, as it was.
    void unpause();
    /// The pause key: pauses, or resumes when paused.
    void togglePause();
    void startgame();
    /// The level end; the identifier the event carries is ignored.
    void levelend(std::string dontcare);
    /// After the player has been respawned: hides the offer and the death panel, pauses.
    void respawn();
    /// What the level end records of the run: the player's distance as the run's score and, in
    /// an endless run, a new high score (saved and reported). Returns the score.
    float recordScore();

    /// Whether the player has tapped to start (or startgame ran).
    bool tapped() const { return Startstate; }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onGUI() override;
    void onAppPause() override;
    void onAppQuit() override;
    void onDestroy() override;

    static void describe(Engine::ClassInfo<LevelManager>& c) {
        c.field("DeathPanel", &LevelManager::DeathPanel)
            .field("PausePanel", &LevelManager::PausePanel)
            .field("retrybutton", &LevelManager::retrybutton)
            .field("LevelID", &LevelManager::LevelID)
            .field("PausedState", &LevelManager::PausedState)
            .field("Difficulty", &LevelManager::Difficulty)
            .field("pauseSprite", &LevelManager::pauseSprite)
            .field("pausebuttonstyle", &LevelManager::pausebuttonstyle)
            .field("BossLocation", &LevelManager::BossLocation)
            .field("enemies", &LevelManager::enemies)
            .op("pause", &LevelManager::pause)
            .op("unpause", &LevelManager::unpause)
            .op("togglePause", &LevelManager::togglePause)
            .op("startgame", &LevelManager::startgame)
            .op("levelend", &LevelManager::levelend)
            .op("respawn", &LevelManager::respawn);
    }

private:
    bool Startstate = false;
    bool warnedBossLocation_ = false;
    int bossLoadToken_ = 0;
    void onBossLoad(Boss* boss);
    bool tutorialScene_ = false; ///< the active scene on creation was "Tutorial"
    bool hiddenDeathPanel_ = false, hiddenOffer_ = false; ///< covered by the pause panel
    bool heldAd_ = false;                                 ///< a video waits beneath the pause panel
};

} // namespace Quarn
