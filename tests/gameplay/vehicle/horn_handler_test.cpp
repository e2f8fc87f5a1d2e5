// The horn button's press and release.
#include "gameplay/vehicle/horn_handler.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using HornHandlerTest = testing::GameTest;

TEST_F(HornHandlerTest, PressSoundsTheHornOnItsOwnObjectAndReleaseStopsIt) {
  auto& button = world().createObject("HornButton");
  auto& sound = button.addComponent<engine::AudioSource>();
  // Five seconds of clip with no frames run before the release: the sound ends because it is
  // stopped, not because it ran out.
  sound.setClip(engine::AudioClip::silent("horn", 5));
  auto& horn = button.addComponent<HornHandler>();
  runFrames(1);
  // The test leaves HornSound unset; the component fills it with the source on its own object
  // during its first frame.
  EXPECT_EQ(horn.HornSound.get(), &sound);
  horn.PlayHornSound();
  EXPECT_TRUE(sound.isPlaying());
  horn.StopHornSound();
  EXPECT_FALSE(sound.isPlaying());
}

TEST_F(HornHandlerTest, NoSoundOnItsObjectIsReported) {
  // A source on another object must not be picked up, so the press and the release each log the
  // missing sound, two lines in all.
  world().createObject("Elsewhere").addComponent<engine::AudioSource>();
  auto& horn = world().createObject("HornButton").addComponent<HornHandler>();
  runFrames(1);
  horn.PlayHornSound();
  horn.StopHornSound();
  EXPECT_EQ(logs().count("HornHandler: HornSound is missing"), 2u);
}

}  // namespace
}  // namespace offroad
