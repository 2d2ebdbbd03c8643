/*
 * Carries two volume levels between the settings store, the mixer groups and the sliders. start()
 * hands the stored levels to both sides, and each level operation applies a new value to its mixer
 * and saves it at once.
 */
#include "persistence/VolumeSliders.h"

#include "platform/Settings.h"

namespace Quarn {

using Engine::Settings;

void VolumeSliders::start() {
    const float sfx = Settings::getFloat("SFXVolume", 0.0f);
    const float music = Settings::getFloat("MusicVolume", 0.0f);
    if (sfxmaster) sfxmaster->setFloat("SFXVolume", sfx);
    if (musicmaster) musicmaster->setFloat("MusicVolume", music);
    // Set without notifying, so that showing the stored level does not count as a change.
    if (auto* s = sfxslider.get()) s->setValueWithoutNotify(sfx);
    if (auto* s = musicslider.get()) s->setValueWithoutNotify(music);
}

void VolumeSliders::sfxlevel(float v) {
    if (sfxmaster) sfxmaster->setFloat("SFXVolume", v);
    Settings::setFloat("SFXVolume", v);
    Settings::flush();
}

void VolumeSliders::musiclevel(float v) {
    if (musicmaster) musicmaster->setFloat("MusicVolume", v);
    Settings::setFloat("MusicVolume", v);
    Settings::flush();
}

} // namespace Quarn
