#include "persistence/PersistantDataControl.h"

namespace Quarn {

std::vector<PersistantData::Pair>* PersistantDataControl::levelData() const {
    return PersistantData::instance ? &PersistantData::instance->levelData : nullptr;
}

bool PersistantDataControl::tutorialComplete() const { return PersistantData::instance && PersistantData::instance->tutorialComplete; }

void PersistantDataControl::setTutorialComplete(bool value) {
    if (PersistantData::instance) PersistantData::instance->tutorialComplete = value;
}

int PersistantDataControl::powerups() const { return PersistantData::instance ? PersistantData::instance->powerups : 0; }

void PersistantDataControl::setPowerups(int value) {
    if (PersistantData::instance) PersistantData::instance->powerups = value;
}

void PersistantDataControl::start() {
    mirrored_ = PersistantData::instance;
    LevelData = mirrored_ ? &mirrored_->levelData : nullptr;
    TutorialComplete = mirrored_ && mirrored_->tutorialComplete;
    Powerups = mirrored_ ? mirrored_->powerups : 0;
    startTutorialComplete_ = TutorialComplete;
    startPowerups_ = Powerups;
}

void PersistantDataControl::onAppQuit() {
    const auto& live = PersistantData::instance;
    if (!live) return;  // nothing loaded: nothing to write back or save
    if (TutorialComplete != startTutorialComplete_) live->tutorialComplete = TutorialComplete;
    if (Powerups != startPowerups_) live->powerups = Powerups;
    // LevelData is the list itself, so its changes are already in place; a list of a progress
    // that a later Load() replaced is not written back over the newer one.
    PersistantData::Save();
}

}  // namespace Quarn
