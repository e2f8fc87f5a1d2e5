/*
 * Exercises the player of music and sound effects against an audio backend that keeps a history of
 * what was started. makePlayer builds a complete player by hand, and the frames run afterwards let
 * it register itself as the shared Instance. Tests then call its methods and compare the sources,
 * the history and the log with what they expect. The history counts starts by clip name, so clips
 * are given distinct names.
 */
#include "flow/sound_and_music_controller.h"

#include <set>

#include "flow/menu_test_support.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {
namespace {

class MusicPlayerTest : public testing::MenuTest {
 protected:
  // A player with its five sources on child objects.
  SoundAndMusicController& makePlayer(const std::string& name = "MusicPlayer") {
    auto& w = e.world();
    auto& root = w.createObject(name);
    auto& p = root.addComponent<SoundAndMusicController>();
    // Builds one child source and returns a reference to it. An empty clip name leaves the source
    // without a clip, which is how Music begins: its clip comes from a later pick out of the two
    // lists.
    auto source = [&](const char* n, const char* clip) {
      auto& s = w.createObject(n, &root).addComponent<engine::AudioSource>();
      if (*clip) s.setClip(engine::AudioClip::silent(clip, 0.5));
      return engine::Ref<engine::AudioSource>(s);
    };
    p.Music = source("Music", "");
    p.KeyHit = source("KeyHit", "key");
    p.buttonClick = source("Click", "click");
    p.missionFailed = source("Failed", "fail");
    p.missionCompleted = source("Completed", "complete");
    // The two lists share no name, so a clip's name alone tells which list it was drawn from.
    for (const char* track : {"menu_a", "menu_b", "menu_c"}) p.mainMenuMusic.push_back(engine::AudioClip::silent(track, 60));
    for (const char* track : {"drive_a", "drive_b"}) p.gameplayMusic.push_back(engine::AudioClip::silent(track, 60));
    return p;
  }
};

// Scene B brings its own player while the first one is registered. The copy has to notice that and
// remove itself, and the first has to survive the load that replaced scene A.
TEST_F(MusicPlayerTest, FirstPlayerRegistersAtItsFirstFrameAndOutlivesSceneLoads) {
  e.scenes().registerScene("A", [this](engine::Engine&) { makePlayer("First"); });
  e.scenes().registerScene("B", [this](engine::Engine&) { makePlayer("Copy"); });
  e.scenes().startWith("A");
  EXPECT_FALSE(SoundAndMusicController::Instance) << "not registered before its first frame";
  frames();
  ASSERT_TRUE(SoundAndMusicController::Instance);
  // Kept as a raw pointer just to compare identity after the load; it is not dereferenced.
  SoundAndMusicController* first = SoundAndMusicController::Instance.get();

  e.scenes().loadScene("B");
  frames(2);
  EXPECT_EQ(SoundAndMusicController::Instance.get(), first);
  EXPECT_EQ(e.world().findAll("First").size(), 1u);
  EXPECT_TRUE(e.world().findAll("Copy").empty()) << "the copy removed itself";
}

TEST_F(MusicPlayerTest, TracksAreDrawnFromTheWholeListWithoutStartingPlayback) {
  auto& p = makePlayer();
  frames();
  struct Case {
    void (SoundAndMusicController::*pick)() noexcept;
    std::set<std::string> tracks;
  } cases[] = {{&SoundAndMusicController::SetMainMenuMusic, {"menu_a", "menu_b", "menu_c"}},
               {&SoundAndMusicController::SetGameplayMusic, {"drive_a", "drive_b"}}};
  for (const Case& c : cases) {
    std::set<std::string> seen;
    // With three tracks and an even draw, the chance that 200 picks miss one of them is about 3 x
    // (2/3)^200, far too small to make the test flaky.
    for (int i = 0; i < 200; ++i) {
      (p.*c.pick)();
      seen.insert(p.Music.get()->clip()->name());
    }
    // Comparing whole sets catches both a track that is never drawn and one taken from the other
    // list.
    EXPECT_EQ(seen, c.tracks);
  }
  EXPECT_FALSE(p.Music.get()->isPlaying());
  // 400 picks have changed the clip by now, and none may have started a sound.
  EXPECT_EQ(sounds().history().size(), 0u);
  p.PlayMusic();
  EXPECT_TRUE(p.Music.get()->isPlaying());
  // The last pick was random, so the name to look up is read back from the source instead of being
  // written here.
  EXPECT_EQ(sounds().startCount(p.Music.get()->clip()->name()), 1u);
  p.MuteMusic();
  EXPECT_FALSE(p.Music.get()->isPlaying());
}

TEST_F(MusicPlayerTest, EffectsPlayOverTheirSourceOnlyWhileSoundIsOne) {
  struct Effect {
    void (SoundAndMusicController::*play)() noexcept;
    engine::Ref<engine::AudioSource> SoundAndMusicController::*source;
    const char* clip;
  } effects[] = {
      {&SoundAndMusicController::PlayButtonPressedSound, &SoundAndMusicController::buttonClick, "click"},
      {&SoundAndMusicController::PlayMissionCompleteSound, &SoundAndMusicController::missionCompleted, "complete"},
      {&SoundAndMusicController::PlayMissionFailSound, &SoundAndMusicController::missionFailed, "fail"},
      {&SoundAndMusicController::PlayKeyHitSound, &SoundAndMusicController::KeyHit, "key"},
  };
  struct Setting {
    // Unset has to be the first setting tried: the preference is not removed between rounds, so
    // once 1 is stored the default can no longer be seen. The value 2 shows that the test is for
    // exactly 1, not for non-zero.
    std::optional<int32_t> sound;
    bool plays;
  } settings[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}};
  auto& p = makePlayer();
  frames();
  for (const Setting& s : settings) {
    if (s.sound) e.prefs().setInt("Sound", *s.sound);
    for (const Effect& fx : effects) {
      SCOPED_TRACE(fx.clip);
      engine::AudioSource& source = *(p.*fx.source).get();
      // Stopping the source and clearing the history give each round a fresh count; otherwise the
      // two starts of an earlier setting would be added to the expected 2.
      source.stop();
      sounds().clearHistory();
      (p.*fx.play)();
      (p.*fx.play)();  // over the first one
      EXPECT_EQ(sounds().startCount(fx.clip), s.plays ? 2u : 0u) << "Sound " << (s.sound ? *s.sound : -1);
      EXPECT_EQ(source.playbackCount(), s.plays ? 2u : 0u);
      // One-shot starts let the second press overlap the first instead of cutting it off. When the
      // setting is silent the history is empty and this loop checks nothing.
      for (const auto& started : sounds().history()) EXPECT_TRUE(started.oneShot);
    }
  }
}

TEST_F(MusicPlayerTest, MissingTracksAndSourcesAreReported) {
  // No field is filled in, so each of the three calls below meets a different missing reference
  // and must log its name instead of failing on it.
  auto& p = e.world().createObject("Bare").addComponent<SoundAndMusicController>();
  frames();
  p.SetMainMenuMusic();
  p.PlayMusic();
  p.PlayButtonPressedSound();
  EXPECT_TRUE(logged(engine::LogLevel::Error, "SoundAndMusicController: mainMenuMusic is missing"));
  EXPECT_TRUE(logged(engine::LogLevel::Error, "SoundAndMusicController: Music is missing"));
  EXPECT_TRUE(logged(engine::LogLevel::Error, "SoundAndMusicController: buttonClick is missing"));
}

TEST_F(MusicPlayerTest, ButtonClickWithoutAPlayerDoesNothing) {
  playButtonClick();
  EXPECT_EQ(errorCount(), 0u);
  // The same call that was silent above now reaches the registered player, and with Sound unset it
  // is heard.
  makePlayer();
  frames();
  playButtonClick();
  EXPECT_EQ(sounds().startCount("click"), 1u);
}

}  // namespace
}  // namespace offroad
