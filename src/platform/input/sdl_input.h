#pragma once
// Feeds SDL's window and device events into Input: keys by SDL key name and by
// scancode name (the key's place), the mouse, touch fingers (the first finger down is
// also the primary pointer button), and game controllers through SDL's game-controller
// API, opened as they are plugged in and closed as they go:
//   left stick       -> axes "Horizontal" and "Vertical" (dead zone; the keys take over
//                       again when the stick is centred), and keys "Gamepad Stick Up",
//                       "... Down", "... Left", "... Right" while pushed well over, which
//                       move focus in menus as the D-pad does
//   right / left trigger -> axes "Throttle" / "Brake" (0..1)
//   A                -> key "Gamepad A" (the handbrake's default button)
//   B, X, Y, Back, Start, shoulders -> keys "Gamepad B", "Gamepad X", "Gamepad Y",
//                       "Gamepad Back", "Gamepad Start", "Gamepad LB", "Gamepad RB"
//                       (B and Start are back keys)
//   D-pad            -> keys "Gamepad Up", "Gamepad Down", "Gamepad Left", "Gamepad Right"
//
// WindowEvents (platform/app) pumps SDL and hands each event to handle().

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Input;

// Whether `name` is a key as SDL names it ("Escape", "Return", "W"), by its key name or
// its place's name, spelt exactly as SDL spells it: keys reach the game by those texts.
// When SDL knows the key under another spelling ("escape"), that spelling goes to
// `sdlSpelling`.
bool isSdlKeyName(std::string_view name, std::string* sdlSpelling = nullptr);
// Whether `name` names a place on the keyboard as the translator reports it ("W",
// "Space", "Left"), or a controller button key ("Gamepad A", "Gamepad Stick Up").
bool isKeyPlaceName(std::string_view name);
bool isControllerKeyName(std::string_view name);

class SdlInputTranslator {
 public:
  explicit SdlInputTranslator(Input& input);
  ~SdlInputTranslator();
  SdlInputTranslator(const SdlInputTranslator&) = delete;
  SdlInputTranslator& operator=(const SdlInputTranslator&) = delete;

  // Window size (the unit of mouse events) and drawable size (the engine's screen
  // pixels); they differ on high-density displays. Touch positions are fractions of it.
  void setWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

  // Translates one event into Input calls; false when it is not an input event.
  bool handle(const SDL_Event& event);
  // Carries out the game's rumble request on every open controller; one without a
  // motor says no, which is fine.
  void applyRumble();

  static constexpr float StickDeadZone = 0.2f;
  static constexpr float TriggerDeadZone = 0.05f;
  // The stick counts as a menu direction beyond the first value and lets go of it
  // below the second, so a stick resting near the line does not chatter.
  static constexpr float StickPressAt = 0.6f;
  static constexpr float StickReleaseAt = 0.4f;

  // Game controllers open now, by joystick instance id.
  size_t controllerCount() const noexcept { return m_controllers.size(); }

 private:
  struct Finger {
    int64_t id;
    Vec2 position;
  };
  Vec2 mousePixels(float x, float y) const;
  Vec2 fingerPixels(float x, float y) const;
  void publishTouches();
  void keyEvent(const SDL_Event& e);
  void mouseEvent(const SDL_Event& e);
  void fingerDown(const SDL_Event& e);
  void fingerMotion(const SDL_Event& e);
  void fingerUp(const SDL_Event& e);
  void windowResized(int windowWidth, int windowHeight);
  void controllerAxis(int axis, int16_t raw);
  void stickDirection(int axis, float value);
  void controllerButton(int button, bool down);
  void openController(int deviceIndex);
  void closeController(int32_t instanceId);

  Input& m_input;
  Vec2 m_window{1280, 720};
  Vec2 m_drawable{1280, 720};
  std::vector<Finger> m_fingers;
  bool m_hasPrimaryFinger = false;
  int64_t m_primaryFinger = 0;
  std::map<int32_t, _SDL_GameController*> m_controllers;  // by joystick instance id
  int m_stickX = 0, m_stickY = 0;  // the stick's menu direction on each axis: -1, 0 or 1
};

}  // namespace engine
