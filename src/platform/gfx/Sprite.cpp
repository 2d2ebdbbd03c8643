#include "platform/gfx/Animator.h"

namespace Quarn::Engine {

void SpriteRenderer::setPicture(const PictureRef& p) { picture = p; }

void SpriteRenderer::describe(ClassInfo<SpriteRenderer>& c) {
    c.field("picture", &SpriteRenderer::picture)
        .field("tint", &SpriteRenderer::tint)
        .field("order", &SpriteRenderer::order)
        .field("flipX", &SpriteRenderer::flipX);
}

} // namespace Quarn::Engine

#include "platform/gfx/GfxDemo.h"
#include "platform/gfx/Widgets.h"

namespace Quarn::Engine {
void registerDrawingComponents() {
    Registry::add<SpriteRenderer>("SpriteRenderer");
    Registry::add<UIPanel>("UIPanel");
    Registry::add<UIText>("UIText");
    Registry::add<UIImage>("UIImage");
    Registry::add<UIButton>("UIButton");
    Registry::add<UIToggle>("UIToggle");
    Registry::add<UISlider>("UISlider");
    Registry::add<GfxDemo>("GfxDemo");
}
} // namespace Quarn::Engine
