#pragma once
// A game controller without hardware: SDL's virtual joystick laid out as a standard
// controller, so its presses travel the same road as a real pad's (SDL's events, the
// game-controller layer, the input translator). Scripts and tests drive it.

#include <string>
#include <string_view>

struct _SDL_Joystick;

namespace engine {

class VirtualPad {
 public:
  // Attaches the pad (it arrives as a controller being plugged in); false with the reason
  // when SDL cannot make one.
  bool attach(std::string& error);
  // Unplugs it; nothing stays held.
  void detach();
  bool attached() const noexcept { return m_index >= 0; }

  // Buttons and axes by SDL's controller names: "a", "b", "start", "dpup", ...;
  // "leftx", "lefty", "lefttrigger", "righttrigger", ... Values run -1..1 (triggers
  // 0..1); y grows downwards, as on the stick.
  static bool knownButton(std::string_view name);
  static bool knownAxis(std::string_view name);
  bool setButton(std::string_view name, bool down);
  bool setAxis(std::string_view name, float value);

  VirtualPad() = default;
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

 private:
  int m_index = -1;           // SDL's device index of the virtual joystick
  _SDL_Joystick* m_joystick = nullptr;  // kept open so its state can be set
};

}  // namespace engine
