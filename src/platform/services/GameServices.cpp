/*
 * Keeps one global pointer to a replacement client, where null means the local client.
 */
#include "platform/services/GameServices.h"

#include "platform/services/LocalGameServices.h"

namespace Quarn::Engine {
namespace {
GameServices* gInstalled = nullptr;
} // namespace

GameServices& GameServices::current() { return gInstalled ? *gInstalled : LocalGameServices::instance(); }

GameServices* GameServices::setCurrent(GameServices* client) {
    GameServices* before = gInstalled;
    // The local client is stored as null, so a later call returns nullptr for it.
    gInstalled = client == &LocalGameServices::instance() ? nullptr : client;
    return before;
}

} // namespace Quarn::Engine
