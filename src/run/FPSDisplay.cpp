#include "run/FPSDisplay.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/gfx/Gui.h"

#include <cmath>
#include <cstdio>

namespace Quarn {

void FPSDisplay::update() { deltaTime += (Engine::Time::deltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::format(float dt) {
    // "{0:0.0} ms ({1:0.} fps)": one decimal for the milliseconds, whole frames per second,
    // halves rounded away from zero.
    const double ms = std::round(static_cast<double>(dt) * 1000.0 * 10.0) / 10.0;
    const double fps = 1.0 / static_cast<double>(dt);
    char msText[32], fpsText[32];
    std::snprintf(msText, sizeof msText, "%.1f", ms);
    if (std::isfinite(fps)) std::snprintf(fpsText, sizeof fpsText, "%.0f", std::round(fps));
    else std::snprintf(fpsText, sizeof fpsText, "%s", fps > 0 ? "Infinity" : "-Infinity");
    return std::string(msText) + " ms (" + fpsText + " fps)";
}

void FPSDisplay::onGUI() {
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    Engine::GuiStyle style;
    style.alignment = Engine::TextAnchor::UpperLeft;
    style.fontSize = h * 2 / 100;
    style.textColor = {0.0f, 0.0f, 0.5f, 1.0f};
    // A light strip behind the navy text so that it reads on any scene; drawn over
    // everything (the pause button and panels included) and taking no touches.
    style.textBacking = {0.93f, 0.96f, 0.9f, 0.88f};
    Engine::Gui::beginNotice();
    Engine::Gui::label({0, 0, w, h * 2 / 100}, format(deltaTime), style);
    Engine::Gui::endNotice();
}

void DebugScript::onDestroy() { Engine::Log::write("HUDCanvas is destroyed?"); }

} // namespace Quarn
