#pragma once
// Mirrors the live progress into a scene and writes it back when the app quits.
#include <memory>
#include <vector>

#include "persistence/PersistantData.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace Quarn {

class PersistantDataControl : public Engine::Component {
public:
    /// The level list of the progress that was live on start (the same list, not a copy);
    /// nullptr when there was none. It stays valid while this component lives.
    std::vector<PersistantData::Pair>* LevelData = nullptr;
    /// Copies taken on start.
    bool TutorialComplete = false;
    int Powerups = 0;

    /// The live progress itself, read and written without saving (nullptr / false / 0, and
    /// writes ignored, while there is none).
    std::vector<PersistantData::Pair>* levelData() const;
    bool tutorialComplete() const;
    void setTutorialComplete(bool value);
    int powerups() const;
    void setPowerups(int value);

    void start() override;
    /// Writes back only the copies changed through this component since start, so that what
    /// the progress received meanwhile (the tutorial finished, a reward, powerups spent) is
    /// kept; then saves.
    void onAppQuit() override;

    static void describe(Engine::ClassInfo<PersistantDataControl>& c) {
        c.field("TutorialComplete", &PersistantDataControl::TutorialComplete).field("Powerups", &PersistantDataControl::Powerups);
    }

private:
    std::shared_ptr<PersistantData> mirrored_;  // keeps LevelData's owner alive
    bool startTutorialComplete_ = false;
    int startPowerups_ = 0;
};

}  // namespace Quarn
