#include "flow/key_bindings.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using testing::GameTest;

// Starts the button's choice when Return goes down, as a click in the same frame would.
class OpenOnReturn : public engine::Component {
  ENGINE_COMPONENT(OpenOnReturn)
 public:
  engine::Ref<KeyBindingButton> button;

 protected:
  void onUpdate() noexcept override {
    if (engine().input().keyDown("Return"))
      if (KeyBindingButton* b = button.get()) b->listen();
  }
};

class KeyBindingsTest : public GameTest {
 protected:
  void tap(const char* key) {
    engine().input().setKey(key, true);
    runFrames(1);
    engine().input().setKey(key, false);
    runFrames(1);
  }
  float held(const char* key, const char* axis) {
    engine().input().setKey(key, true);
    runFrames(1);
    const float v = engine().input().axis(axis);
    engine().input().setKey(key, false);
    runFrames(1);
    return v;
  }
};

TEST_F(KeyBindingsTest, StoredChoicesDriveAndWhatNamesNoKeyFallsBackToTheDefault) {
  const struct {
    DriveAction action;
    const char* stored;
    const char* bound;
  } cases[] = {
      {DriveAction::SteerLeft, "Q", "Q"},
      {DriveAction::Throttle, "Z", "Z"},
      {DriveAction::Brake, "Down", "Down"},
      {DriveAction::Handbrake, "Escape", "Space"},            // the back key stays the back key
      {DriveAction::SteerRight, "NoSuchKey", "D"},
      {DriveAction::SteerRight, "l", "D"},                    // reported as "L", never as "l"
      {DriveAction::SteerRight, "Gamepad X", "D"},            // a button is no keyboard place
      {DriveAction::PadHandbrake, "Gamepad X", "Gamepad X"},
      {DriveAction::PadHandbrake, "Gamepad Start", "Gamepad A"},  // the back button
      {DriveAction::PadHandbrake, "Gamepad Up", "Gamepad A"},     // moves menu focus
      {DriveAction::PadHandbrake, "Space", "Gamepad A"},
      {DriveAction::Handbrake, "F12", "Space"},               // the window's screenshot key
      {DriveAction::Handbrake, "Backspace", "Space"},         // restarts the level
      {DriveAction::Handbrake, "B", "Space"},                 // back to the track, for seconds of the countdown
      {DriveAction::PadHandbrake, "Gamepad Back", "Gamepad A"},
      {DriveAction::Throttle, "Left", "W"},                   // an arrow that steers anyway
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(driveBinding(c.action).key->name) + " = " + c.stored);
    driveBinding(c.action).key->write(prefs(), c.stored);
    EXPECT_EQ(boundKey(prefs(), c.action), c.bound);
  }
  keys::BindSteerLeft.write(prefs(), "Q");
  keys::BindSteerRight.write(prefs(), "NoSuchKey");
  keys::BindPadHandbrake.write(prefs(), "Gamepad X");
  applyKeyBindings(engine());
  EXPECT_TRUE(logs().contains("\"NoSuchKey\" stored in BindSteerRight is no key for Steer right; using D"));
  EXPECT_EQ(held("Q", "Horizontal"), -1.0f);
  EXPECT_EQ(held("A", "Horizontal"), 0.0f) << "the old key lets go of the action";
  EXPECT_EQ(held("D", "Horizontal"), 1.0f);
  EXPECT_EQ(held("Left", "Horizontal"), -1.0f) << "the arrows always steer";
  EXPECT_EQ(held("Gamepad X", "Handbrake"), 1.0f);
  EXPECT_EQ(held("Gamepad A", "Handbrake"), 0.0f);
}

TEST_F(KeyBindingsTest, NoKeyEverDrivesTwoActions) {
  // Stored by hand: two actions on one key put that kind back on its defaults.
  keys::BindThrottle.write(prefs(), "Q");
  keys::BindBrake.write(prefs(), "Q");
  keys::BindPadHandbrake.write(prefs(), "Gamepad Y");
  applyKeyBindings(engine());
  EXPECT_TRUE(logs().contains("BindThrottle and BindBrake are both \"Q\"; the keyboard keys go back to their defaults"));
  EXPECT_EQ(boundKey(prefs(), DriveAction::Throttle), "W");
  EXPECT_EQ(boundKey(prefs(), DriveAction::Brake), "S");
  EXPECT_EQ(boundKey(prefs(), DriveAction::PadHandbrake), "Gamepad Y") << "the controller kind keeps its choice";
  EXPECT_EQ(held("Q", "Vertical"), 0.0f);

  // A stored value that falls back onto a key another action holds clashes as well.
  keys::BindThrottle.write(prefs(), "S");
  keys::BindBrake.write(prefs(), "NoSuchKey");
  EXPECT_EQ(boundKey(prefs(), DriveAction::Throttle), "W");
  EXPECT_EQ(boundKey(prefs(), DriveAction::Brake), "S");

  // Chosen on the keys screen: the action that had the key takes the old one.
  keys::BindThrottle.write(prefs(), "W");
  keys::BindBrake.write(prefs(), "S");
  EXPECT_TRUE(bindKey(engine(), DriveAction::Throttle, "S"));
  EXPECT_EQ(keys::BindThrottle.read(prefs()), "S");
  EXPECT_EQ(keys::BindBrake.read(prefs()), "W");
  EXPECT_TRUE(logs().contains("Settings: S moves from Brake to Throttle; Brake takes W"));
  EXPECT_EQ(held("S", "Vertical"), 1.0f);
  EXPECT_EQ(held("W", "Vertical"), -1.0f);
  EXPECT_FALSE(bindKey(engine(), DriveAction::Brake, "Up")) << "Up throttles whatever is bound";
  EXPECT_EQ(keys::BindBrake.read(prefs()), "W");
}

TEST_F(KeyBindingsTest, AButtonBindsTheNextKeyNotThePressThatStartedIt) {
  auto& opener = world().createObject("Opener").addComponent<OpenOnReturn>();
  auto& object = world().createObject("SteerLeftKey");
  auto& caption = object.addComponent<engine::Text>();
  auto& button = object.addComponent<KeyBindingButton>();
  button.action = DriveAction::SteerLeft;
  button.caption = &caption;
  opener.button = &button;
  runFrames(1);
  EXPECT_EQ(caption.text, "A");

  tap("Return");  // opens the choice, and is no choice itself though Return is a key
  EXPECT_TRUE(button.listening());
  EXPECT_EQ(caption.text, "Press a key");
  tap("Gamepad A");  // a controller button is no choice for a keyboard action
  EXPECT_TRUE(button.listening());
  tap("Escape");  // the back key ends the wait and keeps the key
  EXPECT_FALSE(button.listening());
  EXPECT_EQ(caption.text, "A");

  tap("Return");
  tap("J");
  EXPECT_FALSE(button.listening());
  EXPECT_EQ(caption.text, "J");
  EXPECT_EQ(keys::BindSteerLeft.read(prefs()), "J");
  EXPECT_EQ(held("J", "Horizontal"), -1.0f);

  button.listen();
  button.listen();  // pressed again: the choice is dropped
  tap("K");
  EXPECT_EQ(keys::BindSteerLeft.read(prefs()), "J");

  tap("Return");
  tap("Return");  // the key that presses the focused button is the choice while one is awaited
  EXPECT_FALSE(button.listening());
  EXPECT_EQ(keys::BindSteerLeft.read(prefs()), "Return");
  tap("Return");  // and then starts a new wait again, a frame on
  EXPECT_TRUE(button.listening());
  button.listen();

  resetKeyBindings(engine());
  runFrames(1);
  EXPECT_EQ(caption.text, "A") << "the caption follows a change made elsewhere";
  EXPECT_EQ(keys::BindSteerLeft.read(prefs()), "A");
  EXPECT_EQ(held("A", "Horizontal"), -1.0f);
}

}  // namespace
}  // namespace offroad
