#pragma once
// A piece of the ground course. It tells where the next piece goes and which
// sub-thread should follow it, and when the "Spawnwall" reaches it, it fills
// a share of its spawn slots that grows with the level difficulty.
#include "platform/Runtime.h"
#include "weaving/RespawnPoint.h"
#include "weaving/iWeavable.h"

#include <string>
#include <vector>

namespace Quarn {

class Platform : public Engine::Component, public iWeavable, public RespawnPoint {
public:
    /// The main thread that handed the piece out.
    Engine::Handle<MainThread> manager;
    /// What may be spawned, one entry per slot.
    std::vector<Engine::TemplateRef> spawnPrefabs;
    /// Where each slot spawns; entry i belongs to spawnPrefabs entry i.
    std::vector<Engine::Handle<Engine::SceneObject>> spawnLocations;
    /// The sub-thread this piece asks for next, -1 for none.
    int nextState = -1;
    /// Where the next piece's root goes; also the player's respawn point.
    Engine::Handle<Engine::SceneObject> nextPlatformPosition;

    // iWeavable
    Engine::SceneObject* go() override { return &object(); }
    Engine::Vec3 NextLocation() override;
    void setManager(MainThread* thread) override;
    MainThread* Manager() override;
    int NextState() override { return nextState; }

    /// Spawns the slot group for this difficulty.
    virtual void activate(float difficulty);

    // RespawnPoint
    Engine::SceneObject* respawnMarker() const override { return nextPlatformPosition.get(); }

    void onTriggerEnter(Engine::Collider& other) override;

    template <class Info> static void describeBase(Info& c) {
        c.field("spawnPrefabs", &Platform::spawnPrefabs)
            .field("spawnLocations", &Platform::spawnLocations)
            .field("nextState", &Platform::nextState)
            .field("nextPlatformPosition", &Platform::nextPlatformPosition);
    }
    static void describe(Engine::ClassInfo<Platform>& c) { describeBase(c); }

    /// How many slots of a group of `slots` a difficulty fills: the ceiling, in 32-bit
    /// float, of min(difficulty, 1) × slots; 0 for a difficulty of 0 or below.
    static int spawnCount(float difficulty, std::size_t slots);

protected:
    /// Spawns ceil(min(d, 1) × templates) slots of one group, drawn without repetition.
    void spawnGroup(float difficulty, const std::vector<Engine::TemplateRef>& prefabs,
                    const std::vector<Engine::Handle<Engine::SceneObject>>& locations, const char* groupName);
    void reportOnce(const std::string& what);

private:
    std::vector<std::string> reported_;
};

} // namespace Quarn
