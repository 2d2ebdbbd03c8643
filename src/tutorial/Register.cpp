#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerTutorialComponents() {
}

} // namespace Quarn
