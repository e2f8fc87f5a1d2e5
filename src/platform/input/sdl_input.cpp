/*
 * Translates SDL events into calls on Input and tells which key names can arrive that way.
 * handle() picks a helper by event type; the helper converts positions to drawable pixels, device
 * codes to key names and raw axis values to ranges, then feeds Input, where key, button and
 * pointer changes wait for the next frame. Positions depend on the sizes last given to
 * setWindowSize() or a resize event. The translator also owns the controllers it opens, and
 * applyRumble() carries requests the other way, from Input to those controllers.
 */
#include "platform/input/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <SDL.h>

#include "platform/input/input.h"

namespace engine {

// Looks the name up and asks SDL to spell the result back. SDL's lookup ignores case, so "escape"
// finds the key but comes back as "Escape", which is no match and becomes the suggestion.
bool isSdlKeyName(std::string_view name, std::string* sdlSpelling) {
  const std::string n(name);
  // Both lookups read SDL's built-in tables, so they work before SDL is initialised.
  std::string known;
  // SDL may reuse the buffer behind SDL_GetKeyName on its next call, so the text is copied into a
  // string at once.
  if (const SDL_Keycode key = SDL_GetKeyFromName(n.c_str()); key != SDLK_UNKNOWN) known = SDL_GetKeyName(key);
  if (known == n) return true;
  if (const SDL_Scancode place = SDL_GetScancodeFromName(n.c_str()); place != SDL_SCANCODE_UNKNOWN) {
    const std::string placeName = SDL_GetScancodeName(place);
    if (placeName == n) return true;
    // The key name's spelling is preferred; the place's name is suggested only when no key name
    // was found.
    if (known.empty()) known = placeName;
  }
  // Written only when the answer is false, and empty when SDL knows the name in neither table.
  if (sdlSpelling) *sdlSpelling = known;
  return false;
}

namespace {

constexpr float NoValue = std::numeric_limits<float>::quiet_NaN();  // hands an axis back to the keys

float stick(int16_t raw) {
  // The raw range is -32768 to 32767, so full left would come out just beyond -1 without the
  // clamp.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  const float a = std::abs(v);
  if (a < SdlInputTranslator::StickDeadZone) return 0;
  // Rescales what lies beyond the dead zone to 0..1, so the axis grows from 0 at its edge instead
  // of jumping to 0.2. Half travel gives (0.5 - 0.2) / 0.8 = 0.375, with the sign put back.
  return std::copysign((a - SdlInputTranslator::StickDeadZone) / (1 - SdlInputTranslator::StickDeadZone), v);
}

float trigger(int16_t raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
  if (v < SdlInputTranslator::TriggerDeadZone) return 0;
  // Same rescaling as for the stick, on one side only: 0.525 gives 0.475 / 0.95 = 0.5.
  return (v - SdlInputTranslator::TriggerDeadZone) / (1 - SdlInputTranslator::TriggerDeadZone);
}

// Leaves `out` unset when it returns false, so callers must check the result before using it.
bool pointerButton(uint8_t sdlButton, PointerButton& out) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: out = PointerButton::Primary; return true;
    case SDL_BUTTON_RIGHT: out = PointerButton::Secondary; return true;
    case SDL_BUTTON_MIDDLE: out = PointerButton::Middle; return true;
    default: return false;
  }
}

// The one table of button names, used for events, for releasing keys on unplugging and for
// checking names. The texts must match those in Input::BackKeys and the default bindings. Null
// means the button has no key, and callers test for it.
const char* buttonKey(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Gamepad A";
    case SDL_CONTROLLER_BUTTON_B: return "Gamepad B";
    case SDL_CONTROLLER_BUTTON_X: return "Gamepad X";
    case SDL_CONTROLLER_BUTTON_Y: return "Gamepad Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Gamepad Back";
    case SDL_CONTROLLER_BUTTON_START: return "Gamepad Start";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Gamepad LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Gamepad RB";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Gamepad Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Gamepad Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Gamepad Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Gamepad Right";
    default: return nullptr;
  }
}

}  // namespace

bool isKeyPlaceName(std::string_view name) {
  // SDL's lookup ignores case, but places reach the game under SDL's own spelling only.
  const SDL_Scancode place = SDL_GetScancodeFromName(std::string(name).c_str());
  // The unknown test is needed because SDL names an unknown scancode "", which would otherwise
  // make an empty name match.
  return place != SDL_SCANCODE_UNKNOWN && name == SDL_GetScancodeName(place);
}

bool isControllerKeyName(std::string_view name) {
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (const char* key = buttonKey(b); key && name == key) return true;
  // These texts must stay the same as the ones stickDirection() sends.
  for (std::string_view stick : {"Gamepad Stick Up", "Gamepad Stick Down", "Gamepad Stick Left", "Gamepad Stick Right"})
    if (name == stick) return true;
  return false;
}

// Keeps a reference, so the Input must outlive the translator's use.
SdlInputTranslator::SdlInputTranslator(Input& input) : m_input(input) {}

// Closing calls into SDL, so the translator should be destroyed before SDL shuts down.
SdlInputTranslator::~SdlInputTranslator() {
  for (auto& [id, controller] : m_controllers) SDL_GameControllerClose(controller);
}

void SdlInputTranslator::setWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // Sizes are kept at 1 or more because mousePixels() and windowResized() divide by the window
  // size.
  m_window = Vec2(std::max(windowWidth, 1), std::max(windowHeight, 1));
  m_drawable = Vec2(std::max(drawableWidth, 1), std::max(drawableHeight, 1));
}

// With a 1280x720 window on a 2560x1440 drawable, a mouse at (100, 50) lands on pixel (200, 100),
// and a finger at (0.5, 0.5) on (1280, 720).
Vec2 SdlInputTranslator::mousePixels(float x, float y) const { return Vec2(x, y) * (m_drawable / m_window); }
Vec2 SdlInputTranslator::fingerPixels(float x, float y) const { return Vec2(x, y) * m_drawable; }

// Sends the whole list after each finger change, since setTouches() replaces the previous list
// rather than merging into it.
void SdlInputTranslator::publishTouches() {
  std::vector<Touch> touches;
  touches.reserve(m_fingers.size());
  for (const Finger& f : m_fingers) touches.push_back({f.id, f.position});
  m_input.setTouches(std::move(touches));
}

bool SdlInputTranslator::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: keyEvent(e); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: mouseEvent(e); return true;
    case SDL_FINGERDOWN: fingerDown(e); return true;
    case SDL_FINGERMOTION: fingerMotion(e); return true;
    case SDL_FINGERUP: fingerUp(e); return true;
    // SDL fills `which` differently in these two events: a device index when added, a joystick
    // instance id when removed.
    case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which); return true;
    case SDL_CONTROLLERAXISMOTION: controllerAxis(e.caxis.axis, e.caxis.value); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: controllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); return true;
    case SDL_WINDOWEVENT:
      // The window's own meaning of the event is the application's; here only the size counts.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) windowResized(e.window.data1, e.window.data2);
      return false;
    default: return false;
  }
}

void SdlInputTranslator::keyEvent(const SDL_Event& e) {
  // Auto-repeat is dropped here; a held key needs only its first press.
  if (e.key.repeat) return;
  const char* name = SDL_GetKeyName(e.key.keysym.sym);
  const char* place = SDL_GetScancodeName(e.key.keysym.scancode);
  // A null name becomes "" because a string_view cannot be built from null, and Input skips the
  // empty one.
  m_input.setKey(name ? name : "", place ? place : "", e.type == SDL_KEYDOWN);
}

void SdlInputTranslator::mouseEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as fingers too; SDL's mouse copies of them would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      PointerButton b;
      // The event carries its own position, so the pointer stands at the click even if no motion
      // came before it. Buttons without a PointerButton still move the pointer.
      m_input.movePointer(mousePixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      if (pointerButton(e.button.button, b)) m_input.setPointerButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      m_input.movePointer(mousePixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      // Relative motion is scaled like positions, so pointer axes count drawable pixels too.
      const Vec2 rel = mousePixels(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
      m_input.addPointerMotion({rel.x, -rel.y});  // up is positive
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      float steps = e.wheel.preciseY;
      // A flipped wheel reports the opposite sign; turning it back keeps "away from the user"
      // positive.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      m_input.addScroll(steps);
      return;
    }
    default: return;
  }
}

void SdlInputTranslator::fingerDown(const SDL_Event& e) {
  const Vec2 p = fingerPixels(e.tfinger.x, e.tfinger.y);
  m_fingers.push_back({static_cast<int64_t>(e.tfinger.fingerId), p});
  // If the first finger lifts while a second rests, the resting one stays a plain touch, and the
  // next finger to land becomes primary.
  if (!m_hasPrimaryFinger) {
    m_hasPrimaryFinger = true;
    m_primaryFinger = static_cast<int64_t>(e.tfinger.fingerId);
    m_input.movePointer(p);
    m_input.setPointerButton(PointerButton::Primary, true);
  }
  publishTouches();
}

void SdlInputTranslator::fingerMotion(const SDL_Event& e) {
  const int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
  const Vec2 p = fingerPixels(e.tfinger.x, e.tfinger.y);
  for (Finger& f : m_fingers)
    if (f.id == id) f.position = p;
  // Only the primary finger adds motion, so two fingers dragging together do not count double.
  if (m_hasPrimaryFinger && id == m_primaryFinger) {
    m_input.movePointer(p);
    const Vec2 d = fingerPixels(e.tfinger.dx, e.tfinger.dy);
    m_input.addPointerMotion({d.x, -d.y});
  }
  publishTouches();
}

void SdlInputTranslator::fingerUp(const SDL_Event& e) {
  const int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
  m_fingers.erase(std::remove_if(m_fingers.begin(), m_fingers.end(), [id](const Finger& f) { return f.id == id; }),
                  m_fingers.end());
  // The first finger alone is the primary button; a second one never takes over.
  if (m_hasPrimaryFinger && id == m_primaryFinger) {
    // Moves the pointer to where the finger lifted, so the release is judged at that spot.
    m_input.movePointer(fingerPixels(e.tfinger.x, e.tfinger.y));
    m_input.setPointerButton(PointerButton::Primary, false);
    m_hasPrimaryFinger = false;
  }
  publishTouches();
}

void SdlInputTranslator::windowResized(int windowWidth, int windowHeight) {
  // The drawable keeps its density until the next setWindowSize says otherwise.
  const Vec2 density = m_drawable / m_window;
  // The density is taken before setWindowSize() overwrites both sizes. At density 2, a resize to
  // 1000x500 gives a 2000x1000 drawable.
  setWindowSize(windowWidth, windowHeight, static_cast<int>(std::lround(windowWidth * density.x)),
                static_cast<int>(std::lround(windowHeight * density.y)));
}

void SdlInputTranslator::controllerAxis(int axis, int16_t raw) {
  // A centred stick or released trigger erases the held value instead of holding 0, which would
  // block the bound keys. The test also catches the -0 that negating a centred stick gives.
  auto hold = [this](const char* name, float v) { m_input.setAxis(name, v == 0 ? NoValue : v); };
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      hold("Horizontal", stick(raw));
      // Passes the plain fraction of travel, not the rescaled one, so the press and release limits
      // are measured from the true centre.
      stickDirection(axis, static_cast<float>(raw) / 32767.0f);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      hold("Vertical", -stick(raw));  // SDL's y grows downwards
      stickDirection(axis, static_cast<float>(raw) / 32767.0f);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: hold("Throttle", trigger(raw)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: hold("Brake", trigger(raw)); break;
    default: break;
  }
}

// Turns one stick axis into key presses with a memory. Going 0.65, 0.5, 0.35 presses at the first
// value, keeps the key at the second and releases it at the third.
void SdlInputTranslator::stickDirection(int axis, float value) {
  const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
  int& dir = horizontal ? m_stickX : m_stickY;
  int now = dir;
  if (std::abs(value) >= StickPressAt) now = value > 0 ? 1 : -1;
  else if (std::abs(value) < StickReleaseAt) now = 0;
  if (now == dir) return;
  auto name = [horizontal](int d) {
    if (horizontal) return d > 0 ? "Gamepad Stick Right" : "Gamepad Stick Left";
    // The y value arrives here unflipped, so positive means down, unlike on the "Vertical" axis.
    return d > 0 ? "Gamepad Stick Down" : "Gamepad Stick Up";
  };
  // A flick straight from one side to the other releases the old key before pressing the new one,
  // so both are never left held.
  if (dir != 0) m_input.setKey(name(dir), false);
  if (now != 0) m_input.setKey(name(now), true);
  dir = now;
}

void SdlInputTranslator::controllerButton(int button, bool down) {
  if (const char* key = buttonKey(button)) m_input.setKey(key, down);
}

void SdlInputTranslator::openController(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL counts opens of the same controller, so closing here gives back only the extra one and the
  // stored pointer stays good.
  if (m_controllers.count(id)) {
    SDL_GameControllerClose(c);
    return;
  }
  m_controllers[id] = c;
}

void SdlInputTranslator::closeController(int32_t instanceId) {
  auto it = m_controllers.find(instanceId);
  if (it != m_controllers.end()) {
    SDL_GameControllerClose(it->second);
    m_controllers.erase(it);
  }
  // Nothing stays held by a controller that is gone.
  for (const char* axis : {"Horizontal", "Vertical", "Throttle", "Brake", "Handbrake"}) m_input.setAxis(axis, NoValue);
  // Releases each button without knowing which were held; Input ignores a release for a key that
  // is already up.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (const char* key = buttonKey(b)) m_input.setKey(key, false);
  // Goes through stickDirection() so the remembered direction returns to 0 as well; otherwise the
  // next push the same way would look like no change.
  stickDirection(SDL_CONTROLLER_AXIS_LEFTX, 0);
  stickDirection(SDL_CONTROLLER_AXIS_LEFTY, 0);
}

void SdlInputTranslator::applyRumble() {
  // Taking the request empties it, so one made while no controller is open is dropped, not saved
  // for later.
  const std::optional<Input::Rumble> r = m_input.takeRumble();
  if (!r) return;
  // requestRumble() keeps strength above 0 and at most 1, so the product fits 16 bits: 0.5 gives
  // 32767, 1 gives 65535. Both motors get the same level.
  const auto level = static_cast<Uint16>(r->strength * 0xFFFF);
  for (auto& [id, controller] : m_controllers) SDL_GameControllerRumble(controller, level, level, r->durationMs);
}

}  // namespace engine
