/*
 * Runs the inherited spawnGroup a second time, on its own lists.
 */
#include "weaving/Multiplatform.h"

namespace Quarn {

void Multiplatform::activate(float difficulty) {
    Platform::activate(difficulty);
    spawnGroup(difficulty, spawnPrefabs2, spawnLocations2, "spawnPrefabs2");
}

} // namespace Quarn
