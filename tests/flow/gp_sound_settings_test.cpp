/*
 * Drives a GPSoundSettings component on a small panel built in code and checks that master volume,
 * widgets and the "AudioState" preference agree. The stored value has two forms: the slider and
 * the volume steps write a real, while the mute pair, the toggle and the two-button selector write
 * an integer, 1 for on and 0 or 2 for off. The tests therefore compare the preference with its
 * type, not only its number. Tests that touch the fixture's widget pointers call start() first,
 * since it creates the widgets, wires them to the component and runs frames.
 */
#include "flow/gp_sound_settings.h"

#include "flow/menu_test_support.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace offroad {
namespace {

class SoundPanelTest : public testing::MenuTest {
 protected:
  // Builds a new panel at each call and points the fixture's members at the newest one, so a
  // second call in a test leaves the earlier panel in the world. Preferences that the start should
  // pick up must be written before the call.
  GPSoundSettings& start() {
    auto& w = e.world();
    auto& panel = w.createObject("SoundPanel");
    slider = &w.createObject("Volume", &panel).addComponent<engine::Slider>();
    gauge = &w.createObject("Gauge", &panel).addComponent<engine::Image>();
    mute = &w.createObject("Mute", &panel);
    loud = &w.createObject("Loud", &panel);
    on = &w.createObject("SoundOnFace", &panel);
    off = &w.createObject("SoundOffFace", &panel);
    animator = &w.createObject("Switch", &panel).addComponent<engine::Animator>();
    // Both triggers are declared up front so that the toggle test can ask the animator which of
    // them was fired.
    animator->addTrigger("SoundOn");
    animator->addTrigger("SoundOff");
    auto& s = panel.addComponent<GPSoundSettings>();
    s.soundtoggle_parent = animator;
    s.slider = slider;
    s.audiofill = gauge;
    s.MuteBtnSprite = mute;
    s.LoudBtnSprite = loud;
    s.SoundsSprites = {on, off};
    // The frames come after the wiring, so the component already has its widgets when it starts.
    frames();
    return s;
  }
  // Keeps the stored type along with the value: an integer 0 from the mute button and a real 0.0
  // from the slider compare as different, and an absent key gives an empty optional.
  std::optional<engine::PrefValue> state() { return e.prefs().value("AudioState"); }

  engine::Slider* slider = nullptr;
  engine::Image* gauge = nullptr;
  engine::Animator* animator = nullptr;
  engine::SceneObject *mute = nullptr, *loud = nullptr, *on = nullptr, *off = nullptr;
};

// A real is clamped to full volume, so 3.5 gives 1.0. For an integer, 0 and 2 mean silence and
// other values, such as 1 or 7, mean full volume.
TEST_F(SoundPanelTest, StartAppliesTheStoredVolumeWhateverTypeItWasWrittenAs) {
  struct Case {
    const char* name;
    std::optional<engine::PrefValue> stored;
    float volume;
  } cases[] = {
      {"absent", std::nullopt, 1.0f},
      {"real", engine::PrefValue(0.4f), 0.4f},
      {"real zero", engine::PrefValue(0.0f), 0.0f},
      // Written as an integer by a switch: sound off stays off.
      {"mute button off", engine::PrefValue(int32_t{0}), 0.0f},
      {"toggle off", engine::PrefValue(int32_t{2}), 0.0f},
      {"switched on", engine::PrefValue(int32_t{1}), 1.0f},
      {"an integer no switch writes", engine::PrefValue(int32_t{7}), 1.0f},
      {"a real above full volume", engine::PrefValue(3.5f), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate engine per case keeps one case's preference out of the next, which matters for
    // the "absent" case.
    engine::Engine fresh;
    if (c.stored) {
      if (auto* f = std::get_if<float>(&*c.stored)) fresh.prefs().setFloat("AudioState", *f);
      if (auto* i = std::get_if<int32_t>(&*c.stored)) fresh.prefs().setInt("AudioState", *i);
    }
    // A volume that no case expects, so the check below passes only if starting the component
    // really sets the master volume.
    fresh.app().setMasterVolume(0.77f);
    auto& s = fresh.world().createObject("Panel").addComponent<GPSoundSettings>();
    fresh.runFrame();
    EXPECT_FLOAT_EQ(s.AudioSettings, c.volume);
    EXPECT_FLOAT_EQ(fresh.app().masterVolume(), c.volume);
    EXPECT_EQ(fresh.prefs().value("AudioState"), c.stored) << "starting does not write";
  }
}

TEST_F(SoundPanelTest, SliderSetsAndStoresTheVolumeAsAReal) {
  start();
  slider->setValue(0.25f);
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 0.25f);
  EXPECT_EQ(state(), engine::PrefValue(0.25f));
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Volume set to: 0.25"));
}

// The slider shows the volume in force from the start, without storing it again.
TEST_F(SoundPanelTest, SliderShowsTheStoredVolume) {
  e.prefs().setFloat("AudioState", 0.3f);
  auto& s = start();
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
  EXPECT_FLOAT_EQ(s.AudioSettings, 0.3f);
  // The log line comes with a change made through the slider, so its absence shows that placing
  // the handle at the start did not count as one.
  EXPECT_FALSE(logged(engine::LogLevel::Info, "Volume set to:"));
  e.prefs().setInt("AudioState", 2);  // the toggle's off
  start();
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  // The integer must survive the start: had moving the slider to 0 stored its value, this would
  // now be a real 0.0.
  EXPECT_EQ(state(), engine::PrefValue(int32_t{2}));
}

// One step is 0.2 of the gauge, held between 0 and 1: 0.5 goes to 0.7, then 0.9, then 1.0 instead
// of 1.1, and 0.1 goes down to 0 and stays there.
TEST_F(SoundPanelTest, VolumeStepsMoveTheGaugeWithinRange) {
  auto& s = start();
  struct Step {
    bool up;
    float expected;
    const char* line;
  };
  struct Case {
    const char* name;
    float from;
    std::vector<Step> steps;
  } cases[] = {
      {"up to the top", 0.5f, {{true, 0.7f, "Fill Amount: 0.7"}, {true, 0.9f, "Fill Amount: 0.9"}, {true, 1.0f, "Fill Amount: 1"}}},
      {"down to silence", 0.1f, {{false, 0.0f, "Fill Amount: 0"}, {false, 0.0f, "Fill Amount: 0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Steps count from the gauge's fill, so setting it here is enough to choose the starting
    // volume; the stored value from the previous case has no say.
    gauge->setFillAmount(c.from);
    for (const Step& step : c.steps) {
      // Without clearing, the second step at silence would pass on the log line left by the first.
      log->clear();
      step.up ? s.AudioIncrease() : s.AudioDecrease();
      EXPECT_FLOAT_EQ(gauge->fillAmount(), step.expected);
      EXPECT_FLOAT_EQ(e.app().masterVolume(), step.expected);
      // Compares with the gauge's own float because this equality is exact, while the expected
      // literals are only matched approximately above.
      EXPECT_EQ(state(), engine::PrefValue(gauge->fillAmount()));
      EXPECT_TRUE(logged(engine::LogLevel::Info, step.line));
    }
  }
}

// The trigger names run against the new state: switching off fires "SoundOn" and switching on
// fires "SoundOff". Off is stored as 2 here, unlike the mute button's 0.
TEST_F(SoundPanelTest, ToggleStoresOneOrTwoAndFiresTheOppositeTrigger) {
  auto& s = start();
  s.SetSound(false);
  EXPECT_TRUE(animator->isTriggerSet("SoundOn"));
  EXPECT_FALSE(animator->isTriggerSet("SoundOff"));
  EXPECT_EQ(state(), engine::PrefValue(int32_t{2}));
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 0.0f);
  EXPECT_FALSE(s.has_sound);
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Is Off"));
  s.SetSound(true);
  EXPECT_TRUE(animator->isTriggerSet("SoundOff"));
  EXPECT_EQ(state(), engine::PrefValue(int32_t{1}));
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 1.0f);
  EXPECT_TRUE(s.has_sound);
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Is On"));
}

TEST_F(SoundPanelTest, MuteButtonPairFlipsFromOff) {
  auto& s = start();
  // The flip starts from false even though the volume in force is full, so the first press turns
  // the sound on and only the second one mutes it.
  ASSERT_FALSE(s.Value);
  s.ChangeSoundSettings();
  EXPECT_TRUE(s.Value);
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 1.0f);
  EXPECT_EQ(state(), engine::PrefValue(int32_t{1}));
  EXPECT_FALSE(mute->activeSelf());
  EXPECT_TRUE(loud->activeSelf());
  s.ChangeSoundSettings();
  EXPECT_FALSE(s.Value);
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 0.0f);
  EXPECT_EQ(state(), engine::PrefValue(int32_t{0}));
  EXPECT_TRUE(mute->activeSelf());
  EXPECT_FALSE(loud->activeSelf());
}

TEST_F(SoundPanelTest, TwoButtonSelectorIgnoresOtherValues) {
  auto& s = start();
  s.SoundFunctions(2);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  EXPECT_EQ(state(), engine::PrefValue(int32_t{2}));
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 0.0f);
  // Neither 3 nor 0 may change anything, although 0 is what the mute button stores for off; this
  // selector knows only 1 and 2.
  s.SoundFunctions(3);
  s.SoundFunctions(0);
  EXPECT_EQ(state(), engine::PrefValue(int32_t{2}));
  EXPECT_FALSE(on->activeSelf());
  s.SoundFunctions(1);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(state(), engine::PrefValue(int32_t{1}));
  EXPECT_FLOAT_EQ(e.app().masterVolume(), 1.0f);
}

// No widget is assigned, so each call has to report what it lacks and carry on without it.
TEST_F(SoundPanelTest, MissingWidgetsAreReportedNotUsed) {
  auto& s = e.world().createObject("Bare").addComponent<GPSoundSettings>();
  frames();
  s.AudioIncrease();
  s.ChangeSoundSettings();
  s.SoundFunctions(1);
  EXPECT_EQ(state(), engine::PrefValue(int32_t{1})) << "the store write does not need the faces";
  EXPECT_TRUE(logged(engine::LogLevel::Error, "GPSoundSettings: audiofill is missing"));
  EXPECT_TRUE(logged(engine::LogLevel::Error, "GPSoundSettings: slider is missing"));
}

}  // namespace
}  // namespace offroad
