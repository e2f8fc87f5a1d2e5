/*
 * Exercises audio sources against the null backend, which records each start and lets playbacks
 * run out as frames pass. A test drives the source, steps the engine by whole frames, and compares
 * the source's own view with the backend's history, counts and gains. Starting and stopping show
 * at once, while changes to the volume of a running playback are read after the next frame. Clip
 * lengths are chosen as whole numbers of frames, and checks on natural endings stay a frame or
 * more away from the exact end.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace {

using engine::AudioClip;

// A headless engine (1/60 s frames) with the null audio backend and one source.
class AudioSourceTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the engine exists before the
  // references taken from it, and tune is ready when the body runs. Dereferencing nullBackend()
  // relies on the false passed here, which selects the null backend.
  AudioSourceTest()
      : audio(e.addSubsystem(engine::createAudioSystem(e, false))),
        sounds(*audio.nullBackend()),
        object(e.world().createObject("Speaker")),
        source(object.addComponent<engine::AudioSource>()) {
    source.setClip(tune);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.runFrame();
  }

  // Declared first, so it is built before and destroyed after the members below; the references
  // point to things it owns.
  engine::Engine e;
  engine::AudioSystem& audio;
  engine::NullAudioBackend& sounds;
  engine::SceneObject& object;
  engine::AudioSource& source;
  // 0.5 s = 30 frames; 0.25 s = 15 frames.
  std::shared_ptr<const AudioClip> tune = AudioClip::silent("tune", 0.5);
  std::shared_ptr<const AudioClip> click = AudioClip::silent("click", 0.25);
};

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
  frames(1);
  source.play();
  frames(20);
  ASSERT_TRUE(source.isPlaying());
  source.play();
  EXPECT_EQ(sounds.startCount("tune"), 2u);
  EXPECT_EQ(sounds.playingCount("tune"), 1u);
  // Restarted a third of a second in, so it runs a full half second from here.
  frames(25);
  // 45 frames have passed since the first start, which would have ended at 30, so only the restart
  // explains a sound still playing. Ten more make 35 since the restart, past its end.
  EXPECT_TRUE(source.isPlaying());
  frames(10);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.playbackCount(), 0u);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndPlayLeavesThemAlone) {
  source.setLoop(true);
  source.play();
  source.playOneShot(click);
  frames(5);
  source.playOneShot(click);
  source.playOneShot();  // the source's own clip, as an extra playback
  // The looping playback, two clicks and one extra tune make 4.
  EXPECT_EQ(source.playbackCount(), 4u);
  EXPECT_EQ(sounds.playingCount("click"), 2u);
  EXPECT_EQ(sounds.playingCount("tune"), 2u);

  source.play();  // restarts only its own playback
  EXPECT_EQ(sounds.playingCount("click"), 2u);
  EXPECT_EQ(source.playbackCount(), 4u);

  // One-shots never loop, even on a looping source; the main playback does.
  frames(60);
  // The longest one-shot lasts 30 frames, so 60 outlast them all, and only the looping playback
  // remains.
  EXPECT_EQ(sounds.playingCount("click"), 0u);
  EXPECT_EQ(source.playbackCount(), 1u);
  EXPECT_TRUE(source.isPlaying());
  for (const auto& s : sounds.history()) {
    EXPECT_EQ(s.object, "Speaker");
    EXPECT_EQ(s.loop, !s.oneShot);
  }
}

TEST_F(AudioSourceTest, OneShotPlaysAtTheSourceVolumeTimesItsScale) {
  source.setVolume(0.5f);
  source.playOneShot(click, 0.5f);
  ASSERT_EQ(sounds.history().size(), 1u);
  // Source volume 0.5 times scale 0.5, with the master volume at its default of 1.
  EXPECT_FLOAT_EQ(sounds.history()[0].gain, 0.25f);
  EXPECT_TRUE(sounds.history()[0].oneShot);
  EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's own playback
}

TEST_F(AudioSourceTest, StopEndsEveryPlayback) {
  source.setLoop(true);
  source.play();
  source.playOneShot(click);
  source.playOneShot(click);
  ASSERT_EQ(source.playbackCount(), 3u);
  source.stop();
  EXPECT_EQ(source.playbackCount(), 0u);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(sounds.playingCount("tune") + sounds.playingCount("click"), 0u);
  frames(2);
  EXPECT_EQ(audio.playbackCount(), 0u);
}

// Runs one check over three ways of silencing a source: its object, its object's parent, or the
// source itself. Every case gets a new object, so the state of an earlier case does not carry
// over.
TEST_F(AudioSourceTest, SourceOnInactiveObjectOrDisabledIsSilent) {
  struct Case {
    const char* name;
    void (*silence)(engine::World&, engine::SceneObject&, engine::AudioSource&);
  };
  const Case cases[] = {
      {"ObjectInactive", [](engine::World&, engine::SceneObject& o, engine::AudioSource&) { o.setActive(false); }},
      {"ParentInactive",
       [](engine::World& w, engine::SceneObject& o, engine::AudioSource&) {
         auto& parent = w.createObject("Parent");
         o.setParent(&parent);
         parent.setActive(false);
       }},
      {"SourceDisabled", [](engine::World&, engine::SceneObject&, engine::AudioSource& s) { s.setEnabled(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& o = e.world().createObject("Quiet");
    auto& s = o.addComponent<engine::AudioSource>();
    s.setClip(tune);
    s.setLoop(true);
    s.play();
    s.playOneShot(click);
    ASSERT_EQ(s.playbackCount(), 2u);

    // Going inactive stops what was playing; nothing new starts while inactive.
    c.silence(e.world(), o, s);
    // No frame runs in between, so the playbacks have to end within the call that silences the
    // source.
    EXPECT_EQ(s.playbackCount(), 0u);
    // Emptied so that any start recorded from here on must come from the refused calls below.
    sounds.clearHistory();
    s.play();
    s.playOneShot(click);
    frames(2);
    EXPECT_TRUE(sounds.history().empty());
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST_F(AudioSourceTest, PlayOnEnableStartsWhenTheObjectComesBack) {
  auto& o = e.world().createObject("Engine");
  o.setActive(false);
  auto& s = o.addComponent<engine::AudioSource>();
  s.setClip(tune);
  s.setLoop(true);
  s.setPlayOnEnable(true);
  frames(1);
  EXPECT_EQ(sounds.startCount("tune"), 0u);
  // Activation itself starts the clip: no play() call and no frame comes before the check.
  o.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  o.setActive(false);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, RemovedSourceStopsItsPlaybacks) {
  source.setLoop(true);
  source.play();
  source.playOneShot(click);
  e.world().destroy(object);
  // The removal is checked after a frame, and only through the audio system and the backend,
  // because object and source may no longer be used once destroyed.
  frames(1);
  EXPECT_EQ(audio.playbackCount(), 0u);
  EXPECT_EQ(sounds.playingCount("tune") + sounds.playingCount("click"), 0u);
}

TEST_F(AudioSourceTest, VolumePitchAndLoopApplyWhilePlaying) {
  source.setLoop(true);
  source.play();
  frames(1);
  source.setVolume(0.25f);
  // The new volume is passed to the running playback by the frame, not by the setter.
  frames(1);
  EXPECT_FLOAT_EQ(sounds.currentGain("tune"), 0.25f);

  // Looping plays on past the clip's end until looping is switched off.
  frames(90);
  EXPECT_TRUE(source.isPlaying());
  source.setLoop(false);
  // At most 30 frames of the current pass remain when looping is switched off, so 31 are enough to
  // see it end.
  frames(31);
  EXPECT_FALSE(source.isPlaying());

  // Twice the pitch, half the time: 0.5 s of clip in 15 frames.
  source.setPitch(2.0f);
  source.play();
  // 14 frames is one short of the expected 15 and 16 is one beyond, so rounding at the exact end
  // cannot decide the result.
  frames(14);
  EXPECT_TRUE(source.isPlaying());
  frames(2);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlaybackRunsInRealTimeAndHoldsWhilePaused) {
  // Scale 0 freezes game time, yet 32 frames still finish the 30-frame clip, since playback
  // follows real frame time.
  e.time().setTimeScale(0);
  source.play();
  frames(32);
  EXPECT_FALSE(source.isPlaying()) << "a stopped game clock must not hold sounds";

  e.time().setTimeScale(1);
  source.play();
  // Pausing the application does hold the sound: 60 frames are twice the clip's length, and it
  // still has to play out after resuming.
  e.app().setPaused(true);
  frames(60);
  EXPECT_TRUE(source.isPlaying());
  e.app().setPaused(false);
  frames(32);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndPitchAreKeptInRange) {
  struct Case {
    float set;
    float volume;
    float pitch;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Volume is limited to 0 to 1 and pitch to 0 to MaxPitch, so 1.5 becomes volume 1 but stays
  // pitch 1.5. NaN passes through an ordinary clamp because its comparisons are false, so it needs
  // a value of its own: silence for volume, normal speed for pitch.
  const Case cases[] = {
      {-0.5f, 0.0f, 0.0f}, {0.3019608f, 0.3019608f, 0.3019608f}, {1.5f, 1.0f, 1.5f},
      {7.0f, 1.0f, engine::AudioSource::MaxPitch}, {nan, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    source.setVolume(c.set);
    source.setPitch(c.set);
    // Compared exactly rather than approximately, so a value in range has to come back unchanged.
    EXPECT_EQ(source.volume(), c.volume);
    EXPECT_EQ(source.pitch(), c.pitch);
  }
}

TEST_F(AudioSourceTest, MasterVolumeIsClampedAndScalesEveryPlaybackEachFrame) {
  struct Case {
    float set;
    float stored;
  };
  const Case cases[] = {
      {0.5f, 0.5f},
      {0.3019608f, 0.3019608f},
      {-1.0f, 0.0f},
      {1.5f, 1.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {std::numeric_limits<float>::infinity(), 1.0f},
  };
  EXPECT_EQ(e.app().masterVolume(), 1.0f);
  source.setVolume(0.5f);
  source.setLoop(true);
  source.play();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    e.app().setMasterVolume(c.set);
    EXPECT_EQ(e.app().masterVolume(), c.stored);  // exactly as stored
    frames(1);
    // The gain is source volume times master volume: with the master at 1.5, stored as 1, it is
    // 0.5.
    EXPECT_FLOAT_EQ(sounds.currentGain("tune"), 0.5f * c.stored);
  }
  // A playback started now starts at the current master volume.
  e.app().setMasterVolume(0.5f);
  source.playOneShot(click);
  // No frame has run since the master volume changed, so the start itself has to apply it: 0.5 *
  // 0.5 = 0.25.
  EXPECT_FLOAT_EQ(sounds.history().back().gain, 0.25f);
}

TEST_F(AudioSourceTest, WithoutAnAudioSystemSourcesAreSilent) {
  // A second engine without an audio system; play() and playOneShot() have to be harmless there
  // and leave nothing counted.
  engine::Engine bare;
  auto& s = bare.world().createObject("Speaker").addComponent<engine::AudioSource>();
  s.setClip(tune);
  s.play();
  s.playOneShot();
  bare.runFrame();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.playbackCount(), 0u);
}

// Hours of headless play start sounds without end: the history keeps the newest, the
// counts every one.
TEST_F(AudioSourceTest, NullBackendKeepsTheNewestStartsAndCountsThemAll) {
  // Going 500 past the capacity forces old entries out, which shows that startCount() is kept
  // apart from the history and not counted from it.
  const size_t total = engine::NullAudioBackend::HistoryCapacity + 500;
  for (size_t i = 0; i < total; ++i) source.playOneShot(tune);
  EXPECT_EQ(sounds.history().size(), engine::NullAudioBackend::HistoryCapacity);
  EXPECT_EQ(sounds.startCount(tune->name()), total);
  sounds.clearHistory();
  // Clearing the history resets the start counts as well, so a test that clears midway counts from
  // zero again.
  EXPECT_EQ(sounds.startCount(tune->name()), 0u);
}

}  // namespace
