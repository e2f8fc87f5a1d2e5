/*
 * Checks that each press of the mute button flips the master volume between 1 and 0, stores the
 * state as 1 or 0 under AudioState and swaps the button's sprite to match. The second test leaves
 * SoundBtn unset, where the volume and the pref must still change.
 */
#include "flow/mute_audio.h"

#include "flow/menu_test_support.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace offroad {
namespace {

class MuteButtonTest : public testing::MenuTest {};

TEST_F(MuteButtonTest, TwoPressesFromOnMuteThenRestore) {
  auto& button = e.world().createObject("MuteButton");
  auto& face = button.addComponent<engine::Image>();
  auto& m = button.addComponent<MuteAudio>();
  m.HighSound = "icon_sound_on";
  m.MuteSound = "icon_sound_off";
  m.SoundBtn = &button;
  frames();

  // The button starts as on with nothing stored, so the first press mutes and turns Value false.
  m.ChangeSoundSettings();
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 0.0f);
  EXPECT_EQ(e.prefs().value("AudioState"), engine::PrefValue(int32_t{0}));
  EXPECT_EQ(face.sprite, "icon_sound_off");
  EXPECT_FALSE(m.Value);

  m.ChangeSoundSettings();
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 1.0f);
  EXPECT_EQ(e.prefs().value("AudioState"), engine::PrefValue(int32_t{1}));
  EXPECT_EQ(face.sprite, "icon_sound_on");
  EXPECT_TRUE(m.Value);
}

TEST_F(MuteButtonTest, MissingFaceStillMutes) {
  auto& m = e.world().createObject("MuteButton").addComponent<MuteAudio>();
  frames();
  m.ChangeSoundSettings();
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 0.0f);
  EXPECT_EQ(e.prefs().value("AudioState"), engine::PrefValue(int32_t{0}));
  // The missing image is reported, but only the sprite change is lost.
  EXPECT_TRUE(logged(engine::LogLevel::Error, "MuteAudio: the image of SoundBtn is missing"));
}

}  // namespace
}  // namespace offroad
