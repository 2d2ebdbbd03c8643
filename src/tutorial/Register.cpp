#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerTutorialComponents() {
}

} // namespace Quarn
