/*
 * Each accessor tests the single owned run for null first, so callers may use them without a run:
 * getters then return a fixed value and setters do nothing. NewRun or ResetRun has to come before
 * anything is stored, and an enemy has to be registered before its kills count.
 */
#include "run/RunData.h"

namespace Quarn {

void RunData::NewRun(bool endless) { instance.reset(new RunData(endless)); }

// The new object is built from the old flag before reset() deletes the old run. An endless run
// with score 120 becomes an endless run with score 0, no respawn offer made, no powerup and an
// empty tally.
void RunData::ResetRun() { instance.reset(new RunData(instance ? instance->Endless : false)); }

bool RunData::GetEndless() { return instance ? instance->Endless : false; }

float RunData::GetScore() { return instance ? instance->Score : -1.0f; }

void RunData::SetScore(float score) {
    if (instance) instance->Score = score;
}

bool RunData::GetRespawned() { return instance ? instance->Respawned : false; }

void RunData::SetRespawned(bool respawned) {
    if (instance) instance->Respawned = respawned;
}

Powerup* RunData::GetActivePowerup() { return instance ? instance->ActivePowerup : nullptr; }

void RunData::SetActivePowerup(Powerup* powerup) {
    if (instance) instance->ActivePowerup = powerup;
}

void RunData::RegisterEnemy(const std::string& enemyid) {
    if (instance) instance->KillTally.try_emplace(enemyid, 0);
}

void RunData::IncrimentKillTally(const std::string& enemyid) {
    if (!instance) return;
    auto it = instance->KillTally.find(enemyid);
    // Using find() instead of operator[] keeps an unregistered identifier from gaining an entry.
    if (it != instance->KillTally.end()) ++it->second;
}

std::map<std::string, int>& RunData::ReturnKillTally() {
    if (instance) return instance->KillTally;
    static std::map<std::string, int> none;
    none.clear();
    return none;
}

} // namespace Quarn
