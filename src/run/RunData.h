#pragma once
// The state of the current run: endless or not, the score, whether the run's
// one respawn offer has been made, the selected powerup and the kill tally.
// One current run at a time, reached through static operations; it lasts
// across scene loads until the next NewRun or ResetRun.
#include <map>
#include <memory>
#include <string>

namespace Quarn {

class Powerup;

class RunData {
public:
    /// Kills in this run by enemy identifier (a key exists once it has been registered).
    std::map<std::string, int> KillTally;

    /// Begins a new run, discarding the current one.
    static void NewRun(bool endless);
    /// Begins a fresh attempt of the same kind: keeps only the endless flag.
    /// Without a current run it begins a normal (not endless) run.
    static void ResetRun();

    /// Whether the run is endless; false without a run.
    static bool GetEndless();
    /// The score; -1 without a run.
    static float GetScore();
    static void SetScore(float score);
    /// Whether the respawn offer has been made; false without a run.
    static bool GetRespawned();
    static void SetRespawned(bool respawned);
    /// The selected powerup (app-lifetime object) or nullptr.
    static Powerup* GetActivePowerup();
    static void SetActivePowerup(Powerup* powerup);

    /// Adds the identifier to the tally with count 0 (an identifier already there keeps its count).
    static void RegisterEnemy(const std::string& enemyid);
    /// Adds one kill of a registered identifier (unregistered ones are not counted).
    static void IncrimentKillTally(const std::string& enemyid);
    /// The run's tally itself; without a run an empty map that is emptied again on every call.
    static std::map<std::string, int>& ReturnKillTally();

    /// Whether a run exists.
    static bool HasRun() { return instance != nullptr; }
    /// Forgets the current run, as at app start (tests and tools).
    static void reset() { instance.reset(); }

private:
    explicit RunData(bool endless) : Endless(endless) {}

    static inline std::unique_ptr<RunData> instance;
    bool Endless = false;
    float Score = 0;
    bool Respawned = false;
    Powerup* ActivePowerup = nullptr;
};

} // namespace Quarn
