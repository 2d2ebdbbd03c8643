#include "platform/gfx/Animator.h"
#include "platform/gfx/Picture.h"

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
    // Pictures are read (not yet drawn) when the data that names them is read; a broken
    // picture file's error names that file and place.
    NameChecks::picture = [](const std::string& name, const DataPath& where) {
        if (!Pictures::exists(name)) where.fail("unknown picture \"" + name + "\"");
        Pictures::get(name);
    };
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
