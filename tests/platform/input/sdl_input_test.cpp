/*
 * Feeds hand-made SDL events to the translator and checks the input state that a frame then reads.
 * The helpers build one event each, and Feed joins a translator to an Input: calling it passes an
 * event in, and frame() starts the frame in which the change becomes visible. Events sent before
 * one frame() call are seen together, so the placing of those calls is part of what is tested.
 * Keyboard, mouse, touch and controller end up in the same keys, axes and pointer.
 */
#include "platform/input/sdl_input.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"

using engine::Input;
using engine::PointerButton;
using engine::SdlInputTranslator;
using engine::Vec2;

namespace {

// A key where a US layout has it, unless another place is given.
SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false, SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  // The key's name is looked up again as a scancode name: SDLK_w gives "W", which gives
  // SDL_SCANCODE_W. A layout where the two differ has to pass the place itself.
  e.key.keysym.scancode = place != SDL_SCANCODE_UNKNOWN ? place : SDL_GetScancodeFromName(SDL_GetKeyName(sym));
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Positions are in window units, not drawable pixels. SDL sets which to SDL_TOUCH_MOUSEID for
// mouse events it makes from touches; 0 stands in for a real mouse here.
SDL_Event mouseButton(uint8_t button, bool down, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Sticks run from -32768 to 32767 and triggers from 0 to 32767.
SDL_Event axis(SDL_GameControllerAxis a, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(a);
  e.caxis.value = value;
  return e;
}

SDL_Event button(SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}

// The translator is bound to input, so input must be declared first to exist when sdl is built.
struct Feed {
  Input input;
  SdlInputTranslator sdl{input};
  void operator()(const SDL_Event& e) { sdl.handle(e); }
  void frame() { input.beginFrame(); }
};

}  // namespace

TEST(SdlInputTranslator, KeysArriveUnderTheirSdlNames) {
  const struct {
    SDL_Keycode sym;
    const char* name;
  } keys[] = {{SDLK_ESCAPE, "Escape"}, {SDLK_UP, "Up"}, {SDLK_w, "W"}, {SDLK_SPACE, "Space"}, {SDLK_LSHIFT, "Left Shift"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    // A new Feed for each key keeps one key's state out of the next case.
    Feed f;
    f(key(k.sym, true));
    f.frame();
    EXPECT_TRUE(f.input.keyDown(k.name));
    f(key(k.sym, true, true));  // auto-repeat is no new press
    f.frame();
    EXPECT_TRUE(f.input.key(k.name));
    EXPECT_FALSE(f.input.keyDown(k.name));
    f(key(k.sym, false));
    f.frame();
    EXPECT_TRUE(f.input.keyUp(k.name));
  }
  Feed f;
  f(key(SDLK_ESCAPE, true));
  f.frame();
  EXPECT_TRUE(f.input.backKeyDown());
  f(key(SDLK_SPACE, true));
  f.frame();
  EXPECT_EQ(f.input.axis("Handbrake"), 1.0f);
}

TEST(SdlInputTranslator, DrivingKeysArePlacesMenusAndShortcutsNames) {
  // A French layout: the key a US layout calls W prints Z, the one it calls A prints Q.
  Feed f;
  // Each event carries both a name and a place: this one is "Z" for key() and "W" for
  // physicalKey(). The axes follow the place, so they work here although no key named W or A is
  // down.
  f(key(SDLK_z, true, false, SDL_SCANCODE_W));
  f(key(SDLK_q, true, false, SDL_SCANCODE_A));
  f.frame();
  EXPECT_EQ(f.input.axis("Vertical"), 1.0f) << "forward sits under the same finger";
  EXPECT_EQ(f.input.axis("Horizontal"), -1.0f);
  EXPECT_TRUE(f.input.keyDown("Z"));
  EXPECT_TRUE(f.input.physicalKeyDown("W"));
  EXPECT_FALSE(f.input.key("W"));
  EXPECT_FALSE(f.input.physicalKey("Z"));
  f(key(SDLK_z, false, false, SDL_SCANCODE_W));
  f(key(SDLK_q, false, false, SDL_SCANCODE_A));
  f.frame();
  EXPECT_EQ(f.input.axis("Vertical"), 0.0f);
  EXPECT_EQ(f.input.axis("Horizontal"), 0.0f);
}

TEST(SdlInputTranslator, MouseMovesThePointerInDrawablePixels) {
  Feed f;
  // The drawable is twice the window in each direction, so a click at (100, 50) lands on pixel
  // (200, 100).
  f.sdl.setWindowSize(640, 360, 1280, 720);  // high-density display
  f(mouseButton(SDL_BUTTON_LEFT, true, 100, 50));
  f(mouseButton(SDL_BUTTON_RIGHT, true, 100, 50));
  f.frame();
  EXPECT_TRUE(f.input.pointerDown(PointerButton::Primary));
  EXPECT_TRUE(f.input.pointer(PointerButton::Secondary));
  EXPECT_EQ(f.input.pointerPosition(), Vec2(200, 100));

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 110;
  motion.motion.y = 40;
  motion.motion.xrel = 10;
  motion.motion.yrel = -10;
  f(motion);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // The wheel events of one frame add up, and a flipped one counts negatively: 2 - 0.5 = 1.5.
  wheel.wheel.preciseY = 2;
  f(wheel);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  wheel.wheel.preciseY = 0.5f;
  f(wheel);
  f.frame();
  EXPECT_EQ(f.input.pointerPosition(), Vec2(220, 80));
  // With a sensitivity of 1 the mouse axes show the plain movement in drawable pixels: 10 * 2 =
  // 20. SDL's y grows downward, so yrel -10 becomes +20.
  f.input.setPointerSensitivity(1);
  EXPECT_EQ(f.input.axis("Mouse X"), 20.0f);
  EXPECT_EQ(f.input.axis("Mouse Y"), 20.0f);  // moved up
  EXPECT_EQ(f.input.axis("Mouse ScrollWheel"), 1.5f);

  // SDL's mouse copies of touches are left to the finger events.
  f(mouseButton(SDL_BUTTON_LEFT, false, 0, 0, SDL_TOUCH_MOUSEID));
  f.frame();
  // Had the copied event been used, the button would be up and the pointer at (0, 0).
  EXPECT_TRUE(f.input.pointer(PointerButton::Primary));
  EXPECT_EQ(f.input.pointerPosition(), Vec2(220, 80));
}

TEST(SdlInputTranslator, FirstFingerIsThePrimaryButtonAndEveryFingerATouch) {
  Feed f;
  f.sdl.setWindowSize(1280, 720, 1280, 720);
  f(finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f));
  f.frame();
  EXPECT_TRUE(f.input.pointerDown(PointerButton::Primary));
  EXPECT_EQ(f.input.pointerPosition(), Vec2(640, 360));
  ASSERT_EQ(f.input.touches().size(), 1u);

  // Down and motion fall in one frame, so only the last position shows: 0.3 * 1280 = 384 and 0.75
  // * 720 = 540.
  f(finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f));
  f(finger(SDL_FINGERMOTION, 12, 0.3f, 0.75f));
  f.frame();
  ASSERT_EQ(f.input.touches().size(), 2u);
  EXPECT_EQ(f.input.touches()[1].id, 12);
  EXPECT_EQ(f.input.touches()[1].position, Vec2(384, 540));
  EXPECT_EQ(f.input.pointerPosition(), Vec2(640, 360));  // the second finger is no pointer

  // The button goes up with the first finger, even though finger 12 is still on the screen and
  // stays in the touch list.
  f(finger(SDL_FINGERUP, 11, 0.5f, 0.5f));
  f.frame();
  EXPECT_TRUE(f.input.pointerUp(PointerButton::Primary));
  ASSERT_EQ(f.input.touches().size(), 1u);
  f(finger(SDL_FINGERUP, 12, 0.3f, 0.75f));
  f.frame();
  EXPECT_FALSE(f.input.pointer(PointerButton::Primary));
  EXPECT_TRUE(f.input.touches().empty());
}

TEST(SdlInputTranslator, ControllerSticksTriggersAndButtons) {
  Feed f;
  f(axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
  // SDL reports a stick pushed forward as negative y, while the Vertical axis counts forward as
  // positive.
  f(axis(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // pushed forward
  f(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  f(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384));
  f.frame();
  EXPECT_EQ(f.input.axis("Horizontal"), 1.0f);
  EXPECT_EQ(f.input.axis("Vertical"), 1.0f);
  EXPECT_EQ(f.input.axis("Throttle"), 1.0f);
  // The first 0.05 of trigger travel is a dead zone and the rest is stretched back to 0..1, so
  // half a pull gives 0.45 / 0.95, about 0.47.
  EXPECT_NEAR(f.input.axis("Brake"), (0.5f - 0.05f) / 0.95f, 1e-3f);

  // Centred stick and released triggers hand the axes back to the keys.
  f(axis(SDL_CONTROLLER_AXIS_LEFTX, 3000));
  f(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
  f.input.setKey("Left", true);
  f.frame();
  // 3000 of 32767 is about 9% of the stick's travel, which counts as centred, so the held key
  // decides.
  EXPECT_EQ(f.input.axis("Horizontal"), -1.0f);
  EXPECT_EQ(f.input.axis("Throttle"), 0.0f);

  f(button(SDL_CONTROLLER_BUTTON_START, true));
  f(button(SDL_CONTROLLER_BUTTON_A, true));
  f(button(SDL_CONTROLLER_BUTTON_B, true));
  f.frame();
  EXPECT_TRUE(f.input.backKeyDown());
  EXPECT_TRUE(f.input.key("Gamepad A"));
  EXPECT_TRUE(f.input.key("Gamepad B"));
  EXPECT_EQ(f.input.axis("Handbrake"), 1.0f);
  // B stays held, so the axis falling to 0 shows that A alone worked the handbrake.
  f(button(SDL_CONTROLLER_BUTTON_A, false));
  f.frame();
  EXPECT_EQ(f.input.axis("Handbrake"), 0.0f);
  EXPECT_TRUE(f.input.keyUp("Gamepad A"));

  // The D-pad steers and is no keyboard arrow (arrows alone never move menu focus).
  f.input.setKey("Left", false);
  f(button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
  f.frame();
  EXPECT_TRUE(f.input.keyDown("Gamepad Left"));
  EXPECT_FALSE(f.input.key("Left"));
  EXPECT_EQ(f.input.axis("Horizontal"), -1.0f);
}

// Pressing takes a stronger push than holding, so a stick that wavers between the two points gives
// a single press. One Feed runs through all the rows, so each row depends on those before it:
// -21000 is no new press only because -16000 did not release the direction.
TEST(SdlInputTranslator, StickGivesMenuDirectionsWithoutChatter) {
  Feed f;
  const struct {
    Sint16 y;
    bool down, held, up;
  } steps[] = {
      {-8000, false, false, false},   // inside the dead zone
      {-22000, true, true, false},    // pushed well up
      {-16000, false, true, false},   // eased back, still past the release point
      {-21000, false, true, false},   // pushed again: no second press
      {-6000, false, false, true},    // let go
      {-30000, true, true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.y);
    f(axis(SDL_CONTROLLER_AXIS_LEFTY, s.y));
    f.frame();
    EXPECT_EQ(f.input.keyDown("Gamepad Stick Up"), s.down);
    EXPECT_EQ(f.input.key("Gamepad Stick Up"), s.held);
    EXPECT_EQ(f.input.keyUp("Gamepad Stick Up"), s.up);
  }
  // Crossing the centre between two frames must not leave Up stuck: its release and the press of
  // Down show in the same frame.
  f(axis(SDL_CONTROLLER_AXIS_LEFTY, 30000));  // straight through to down
  f.frame();
  EXPECT_TRUE(f.input.keyUp("Gamepad Stick Up"));
  EXPECT_TRUE(f.input.keyDown("Gamepad Stick Down"));
}
