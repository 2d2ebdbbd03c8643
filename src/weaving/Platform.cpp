/*
 * Fills a platform's spawn slots once a collider tagged Spawnwall enters its trigger. The level
 * difficulty passes through activate() to spawnGroup(), which gets a number of slots from
 * spawnCount() and draws them at random. Faults in the scene data are logged, and the work goes on
 * with what is usable.
 */
#include "weaving/Platform.h"

#include "platform/Random.h"
#include "platform/physics/Physics.h"
#include "run/LevelManager.h"
#include "weaving/MainThread.h"
#include "weaving/ReportOnce.h"

#include <algorithm>
#include <cmath>

namespace Quarn {

Engine::Vec3 Platform::NextLocation() {
    if (Engine::SceneObject* m = nextPlatformPosition.get()) return m->position();
    reportOnce("nextPlatformPosition is not set");
    return {};
}

void Platform::setManager(MainThread* thread) { manager.reset(thread); }
MainThread* Platform::Manager() { return manager.get(); }

void Platform::onTriggerEnter(Engine::Collider& other) {
    if (other.object().compareTag("Spawnwall")) activate(LevelManager::LevelDifficulty());
}

void Platform::activate(float difficulty) { spawnGroup(difficulty, spawnPrefabs, spawnLocations, "spawnPrefabs"); }

int Platform::spawnCount(float difficulty, std::size_t slots) {
    const float m = std::min(difficulty, 1.0f);
    const float share = m * static_cast<float>(slots); // 32-bit float, as the count is defined
    if (!(share > 0.0f)) return 0;                     // also a NaN difficulty
    // Rounding up gives a non-empty group at least one slot at a difficulty above 0: 0.5 of 5
    // slots is 2.5, so 3.
    return static_cast<int>(std::ceil(share));
}

void Platform::spawnGroup(float difficulty, const std::vector<Engine::TemplateRef>& prefabs,
                          const std::vector<Engine::Handle<Engine::SceneObject>>& locations, const char* groupName) {
    // Working copies: the platform's own lists stay as they are.
    std::vector<Engine::TemplateRef> templates = prefabs;
    std::vector<Engine::Handle<Engine::SceneObject>> markers = locations;
    if (templates.size() != markers.size()) {
        reportOnce(std::string(groupName) + " and its locations differ in length; the extra entries are not used");
        const std::size_t pairs = std::min(templates.size(), markers.size());
        templates.resize(pairs);
        markers.resize(pairs);
    }
    // The share is taken of the untrimmed template list, then capped by the pairs: 6 templates
    // with 4 markers give 3 at difficulty 0.5, and 4 at 1.
    const int n = std::min(spawnCount(difficulty, prefabs.size()), static_cast<int>(templates.size()));
    for (int k = 0; k < n; ++k) {
        const int i = Engine::Random::range(0, static_cast<int>(markers.size()));
        const auto at = static_cast<std::size_t>(i);
        Engine::SceneObject* marker = markers[at].get();
        if (marker && templates[at]) Engine::instantiate(templates[at], marker->position(), 0);
        // Erasing the same index from both lists keeps the pairs matched and prevents a repeat; a
        // slot skipped above still uses up one of the n draws.
        templates.erase(templates.begin() + i);
        markers.erase(markers.begin() + i);
    }
}

void Platform::reportOnce(const std::string& what) { Quarn::reportOnce(*this, reported_, what); }

} // namespace Quarn
