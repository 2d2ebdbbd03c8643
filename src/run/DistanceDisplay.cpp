#include "run/DistanceDisplay.h"

#include "player/PlayerCharacter.h"
#include "run/RunData.h"

#include <algorithm>
#include <cmath>

namespace Quarn {

using namespace Engine;

std::string DistanceDisplay::format(float distance) {
    if (!std::isfinite(distance) || distance < 0) distance = 0;
    return std::to_string(static_cast<long long>(std::floor(std::min(distance, 1e12f)))) + " m";
}

RectInt DistanceDisplay::pill() {
    // Right of the pause button (x 10, 64 wide), level with it, grown with the screen.
    const float s = std::max(0.5f, static_cast<float>(Screen::height()) / 720.0f);
    const int h = std::max(28, static_cast<int>(std::lround(52 * s)));
    return {84, 10 + std::max(0, (64 - h) / 2), static_cast<int>(std::lround(196 * s)), h};
}

void DistanceDisplay::onGUI() {
    // The distance as the level end records it: where the runner stands (the last score
    // once it is gone).
    float distance = RunData::GetScore();
    if (SceneObject* t = PlayerCharacter::trans.get()) distance = t->position().x;
    const RectInt r = pill();
    Gui::drawRoundRect(r, static_cast<float>(r.h) / 2, backColor, borderColor, std::max(1.5f, static_cast<float>(r.h) / 26));
    const int side = r.h * 7 / 10, pad = r.h / 5;
    if (!icon.empty()) Gui::drawTexture({r.x + pad, r.y + (r.h - side) / 2, side, side}, icon);
    GuiStyle style;
    style.textColor = textColor;
    style.bold = true;
    style.fontSize = r.h * 62 / 100;
    style.alignment = TextAnchor::MiddleCenter;
    style.textShadow = {0, 0, 0, 0.5f};
    Gui::label({r.x + pad + side, r.y + r.h / 20, r.w - pad * 2 - side, r.h}, format(distance), style);
}

} // namespace Quarn
