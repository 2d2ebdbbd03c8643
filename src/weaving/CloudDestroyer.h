#pragma once
// The clean-up volume of the cloud chain: removes the pieces that enter it and
// leaves everything else alone.
#include "platform/Runtime.h"

namespace Quarn {

class CloudDestroyer : public Engine::Component {
public:
    void onTriggerEnter(Engine::Collider& other) override;
    static void describe(Engine::ClassInfo<CloudDestroyer>&) {}
};

} // namespace Quarn
