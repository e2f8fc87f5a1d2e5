#include "platform/input/virtual_pad.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

namespace engine {

namespace {

SDL_GameControllerButton buttonNamed(std::string_view name) {
  return SDL_GameControllerGetButtonFromString(std::string(name).c_str());
}

SDL_GameControllerAxis axisNamed(std::string_view name) {
  return SDL_GameControllerGetAxisFromString(std::string(name).c_str());
}

}  // namespace

VirtualPad::~VirtualPad() { detach(); }

bool VirtualPad::knownButton(std::string_view name) { return buttonNamed(name) != SDL_CONTROLLER_BUTTON_INVALID; }
bool VirtualPad::knownAxis(std::string_view name) { return axisNamed(name) != SDL_CONTROLLER_AXIS_INVALID; }

bool VirtualPad::attach(std::string& error) {
  if (attached()) return true;
  // The pad holds a reference on the subsystem for the rest of the process and never
  // gives it back: neither the joystick kept here nor a controller the game opened on
  // it may be freed under its holder while the other goes away.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "offroad virtual pad";
  m_index = SDL_JoystickAttachVirtualEx(&desc);
  if (m_index < 0) {
    error = SDL_GetError();
    return false;
  }
  m_joystick = SDL_JoystickOpen(m_index);
  if (!m_joystick) {
    error = SDL_GetError();
    SDL_JoystickDetachVirtual(m_index);
    m_index = -1;
    return false;
  }
  // Triggers rest at their lowest value, which a virtual axis does not start at.
  SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
  SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
  return true;
}

void VirtualPad::detach() {
  if (m_joystick) {
    // The device index may have moved as other joysticks came and went: find ours.
    const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id && SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
  }
  m_index = -1;
}

bool VirtualPad::setButton(std::string_view name, bool down) {
  const SDL_GameControllerButton b = buttonNamed(name);
  if (!m_joystick || b == SDL_CONTROLLER_BUTTON_INVALID) return false;
  return SDL_JoystickSetVirtualButton(m_joystick, b, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool VirtualPad::setAxis(std::string_view name, float value) {
  const SDL_GameControllerAxis a = axisNamed(name);
  if (!m_joystick || a == SDL_CONTROLLER_AXIS_INVALID || !std::isfinite(value)) return false;
  value = std::clamp(value, -1.0f, 1.0f);
  // A trigger's 0..1 spans the joystick's whole range, as on hardware.
  if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) value = value * 2 - 1;
  const auto raw = static_cast<Sint16>(std::lround(value * (value < 0 ? 32768.0f : 32767.0f)));
  return SDL_JoystickSetVirtualAxis(m_joystick, a, raw) == 0;
}

}  // namespace engine
