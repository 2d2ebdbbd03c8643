// The volume sliders: stored in the settings store, applied to the mixer groups and the sliders.
#include "persistence/VolumeSliders.h"
#include "platform/Settings.h"
#include "platform/audio/Audio.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

// Both directions are wired here: moving a slider calls an op on "@vs", and the VolumeSliders
// component points back at "@ms" and "@ss". The range of -80 to 0 makes 0 the top end, and the -20
// and -6.5 used below lie inside it.
const char* kScene = R"({"objects":[
    {"name":"Music","id":"ms","components":[{"type":"UISlider","minValue":-80,"maxValue":0,
        "onValueChanged":[{"target":"@vs","component":"VolumeSliders","op":"musiclevel"}]}]},
    {"name":"Sfx","id":"ss","components":[{"type":"UISlider","minValue":-80,"maxValue":0,
        "onValueChanged":[{"target":"@vs","component":"VolumeSliders","op":"sfxlevel"}]}]},
    {"name":"Volumes","id":"vs","components":[{"type":"VolumeSliders","musicmaster":"Music","sfxmaster":"SFX",
        "musicslider":"@ms","sfxslider":"@ss"}]}]})";

class VolumeSlidersTest : public ::testing::Test {
protected:
    // Starts from 123, a value the tests do not expect, so a lookup that fails cannot pass for a
    // volume of 0.
    float param(const char* name) {
        float v = 123;
        EXPECT_TRUE(Audio::mixer().getParameter(name, v));
        return v;
    }
    Quarn::Test::TestWorld w;
};

TEST_F(VolumeSlidersTest, AFirstStartAppliesAndShowsZero) {
    w.loadScene(kScene);
    w.frame();
    EXPECT_EQ(param("MusicVolume"), 0.0f);
    EXPECT_EQ(param("SFXVolume"), 0.0f);
    EXPECT_EQ(w.component<UISlider>("Music")->value, 0.0f);
    EXPECT_EQ(w.component<UISlider>("Sfx")->value, 0.0f);
}

TEST_F(VolumeSlidersTest, AMovedSliderIsStoredAndFlushedAtOnceAndAppliedAtTheNextStart) {
    w.loadScene(kScene);
    w.frame();
    // Counted after the first frame, so flushes made while starting up do not matter; each
    // setValue must then add exactly one.
    const int flushes = Settings::flushCount();
    w.component<UISlider>("Music")->setValue(-20.0f);
    EXPECT_EQ(Settings::flushCount(), flushes + 1);
    EXPECT_EQ(param("MusicVolume"), -20.0f);
    w.component<UISlider>("Sfx")->setValue(-6.5f);
    EXPECT_EQ(Settings::flushCount(), flushes + 2);
    // A restart: the stored values come back from the file.
    Settings::reload();
    // The mixer is put back to 0 by hand, so the -20 checked after the load must have come from
    // the stored value.
    Audio::mixer().setParameter("MusicVolume", 0.0f);
    w.loadScene(kScene);
    w.frame();
    EXPECT_EQ(param("MusicVolume"), -20.0f);
    EXPECT_EQ(param("SFXVolume"), -6.5f);
    EXPECT_EQ(w.component<UISlider>("Music")->value, -20.0f);
    EXPECT_EQ(w.component<UISlider>("Sfx")->value, -6.5f);
}

} // namespace
