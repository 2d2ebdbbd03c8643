#pragma once
// The sound-effects and music volume sliders, kept in the settings store and
// applied to the exposed parameters of the two mixer groups.
#include "platform/Runtime.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/gfx/Widgets.h"

namespace Quarn {

class VolumeSliders : public Engine::Component {
public:
    Engine::AudioMixerGroup* musicmaster = nullptr;
    Engine::AudioMixerGroup* sfxmaster = nullptr;
    Engine::Handle<Engine::UISlider> musicslider;
    Engine::Handle<Engine::UISlider> sfxslider;

    void start() override;
    void sfxlevel(float sfxlevel);
    void musiclevel(float musiclevel);

    static void describe(Engine::ClassInfo<VolumeSliders>& c) {
        c.field("musicmaster", &VolumeSliders::musicmaster)
            .field("sfxmaster", &VolumeSliders::sfxmaster)
            .field("musicslider", &VolumeSliders::musicslider)
            .field("sfxslider", &VolumeSliders::sfxslider)
            .op("sfxlevel", &VolumeSliders::sfxlevel)
            .op("musiclevel", &VolumeSliders::musiclevel);
    }
};

} // namespace Quarn
