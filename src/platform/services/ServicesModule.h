#pragma once
// The local game services and the local advertisement service as a part of
// the frame loop: each frame it delivers their due answers (before any
// component runs, so they arrive on the main thread like any other frame
// work) and, after the components' GUI pass, draws their screens over the
// game (the game-services screen, then the video on top).
//
// The app adds one to its engine; making one starts a new session of both
// services (signed out, nothing pending, the first video loading).
#include "platform/Runtime.h"

namespace Quarn::Engine {

class ServicesModule : public EngineModule {
public:
    ServicesModule();
    ServicesModule(const ServicesModule&) = delete;
    ServicesModule& operator=(const ServicesModule&) = delete;

    ~ServicesModule() override;
    void frameBegin() override;
    void frameEnd() override;
    void guiEnd() override;
};

} // namespace Quarn::Engine
