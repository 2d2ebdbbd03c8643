#pragma once
// A platform with a second, independent group of spawn slots.
#include "weaving/Platform.h"

namespace Quarn {

class Multiplatform : public Platform {
public:
    std::vector<Engine::TemplateRef> spawnPrefabs2;
    /// Entry i belongs to spawnPrefabs2 entry i.
    std::vector<Engine::Handle<Engine::SceneObject>> spawnLocations2;

    /// The first group, then the second, each counted from its own number of templates.
    void activate(float difficulty) override;

    static void describe(Engine::ClassInfo<Multiplatform>& c) {
        describeBase(c);
        c.field("spawnPrefabs2", &Multiplatform::spawnPrefabs2).field("spawnLocations2", &Multiplatform::spawnLocations2);
    }
};

} // namespace Quarn
