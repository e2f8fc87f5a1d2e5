#pragma once
// Input state as the game reads it: named axes, keys by name, pointer buttons and
// touches, the back key. Feeders (window events, game controllers, scripts, tests)
// queue changes at any time; beginFrame() makes them the frame's state, so
// went-down and went-up hold for exactly the frame in which a change is seen.
//
// A keyboard key is seen twice: by the name the layout gives it ("Z" on a French
// keyboard where a US one has "W"), which menus and mnemonic shortcuts read, and by its
// place on the keyboard, named as on a US layout, which the driving axes read so that
// they sit under the same fingers on every layout. A game controller's buttons are keys
// named "Gamepad <button>" in both views.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace engine {

enum class PointerButton : int {
  Primary = 0,    // left mouse button, or the first touch
  Secondary = 1,  // right mouse button
  Middle = 2,     // middle mouse button
};

// One active touch, in screen pixels from the top-left corner.
struct Touch {
  int64_t id = 0;
  Vec2 position{0, 0};
};

class Input {
 public:
  // --- Reading (game code) ---------------------------------------------------
  // Named axis value: a scripted or fed value if any, else what the bindings make of keys.
  float axis(std::string_view name) const;
  bool key(std::string_view name) const;      // held
  bool keyDown(std::string_view name) const;  // went down this frame
  bool keyUp(std::string_view name) const;    // went up this frame
  // The same for a key by its place on the keyboard (US names: "W" is the key right
  // of Tab's row start, whatever the layout prints on it).
  bool physicalKey(std::string_view name) const;
  bool physicalKeyDown(std::string_view name) const;
  // A key, by its place, that went down this frame, or "" (the first in name order when
  // several did): what a player pressed when asked for a key.
  std::string firstPhysicalKeyDown() const;
  // Whatever goes back: the device's back button, Escape on desktop, a controller's
  // B or Start.
  static constexpr std::array<std::string_view, 4> BackKeys{"Escape", "AC Back", "Gamepad B", "Gamepad Start"};
  // One of the back keys went down this frame, and no screen has taken the press yet.
  bool backKeyDown() const;
  // A screen went back one step on this frame's back press: backKeyDown() reads false
  // for the rest of the frame, so a second reader (the main menu's exit dialog) does not
  // act on the same press.
  void takeBackPress() noexcept { m_backTaken = true; }
  // --- An overlay that holds the keys (a full-screen ad) ------------------------
  // While held, keys and controller buttons belong to the overlay: the reads above see
  // nothing held, down or up, and key-bound axes read 0; the overlay reads them with
  // overlayKeyDown. Taking hold applies at once; letting go applies at the next frame,
  // so the press that closed the overlay never reaches the game as well. The pointer is
  // left alone: hit testing gives its presses to whatever is on top.
  void setKeysHeldByOverlay(bool held);
  bool keysHeldByOverlay() const noexcept { return m_overlayHolds; }
  bool overlayKeyDown(std::string_view name) const { return wentDown(m_keys, name); }

  bool pointer(PointerButton b) const { return m_buttons[idx(b)].held; }
  bool pointerDown(PointerButton b) const { return m_buttons[idx(b)].down; }
  bool pointerUp(PointerButton b) const { return m_buttons[idx(b)].up; }
  // Primary pointer position in screen pixels, y downwards from the top.
  Vec2 pointerPosition() const { return m_pointer; }
  const std::vector<Touch>& touches() const { return m_touches; }

  // --- Feeding (backends, scripts, tests) -----------------------------------
  // A key by its name, standing where a US layout has it (scripts, tests, controller
  // buttons): both views see it.
  void setKey(std::string_view name, bool held);
  // A keyboard event: the layout's name and the place's name (either may be empty).
  void setKey(std::string_view name, std::string_view physical, bool held);
  void setPointerButton(PointerButton b, bool held);
  void movePointer(Vec2 screenPixels);
  void addPointerMotion(Vec2 pixels);  // right and up are positive
  void addScroll(float steps);         // away from the user is positive
  // Holds an axis at a value until set again; NaN releases it back to the bindings.
  void setAxis(std::string_view name, float value);
  void setTouches(std::vector<Touch> touches);
  // Pointer axes: motion in pixels times this factor.
  void setPointerSensitivity(float s) { m_sensitivity = s; }

  // Key-to-axis bindings by physical key; defaults cover Horizontal and Vertical with
  // the arrows, WASD and a controller's D-pad, and Handbrake with Space and the
  // controller's A.
  struct AxisBinding {
    std::string negative;
    std::string positive;
  };
  void bindAxis(std::string_view axis, std::vector<AxisBinding> bindings);

  // Applies queued changes; called once at the start of each frame's input phase.
  void beginFrame();

  // --- Feedback (game code asks, the platform layer carries out) ---------------
  // A rumble of the game controllers that have motors: `strength` 0..1 for
  // `durationMs`. Asked again before it is taken, the stronger request stays.
  struct Rumble {
    float strength = 0;
    uint32_t durationMs = 0;
  };
  void requestRumble(float strength, uint32_t durationMs);
  // The request not yet carried out, once.
  std::optional<Rumble> takeRumble();

  Input();

 private:
  struct ButtonState {
    bool held = false, down = false, up = false;
  };
  static int idx(PointerButton b) { return static_cast<int>(b); }

  // Every key seen so far by name, and what this frame holds: a frame asks after many
  // keys that are not down (shortcuts, menus) and a few that are held, so those answers
  // come from the short lists rather than a search through every name.
  struct KeyStates {
    std::map<std::string, ButtonState, std::less<>> states;
    std::vector<std::string_view> held;  // names in `states`, which never drops one
    bool anyDown = false, anyUp = false;
    void refresh();
  };
  struct PendingKey {
    std::string name;
    bool physical = false;  // for m_physical, else m_keys
    bool held = false;
  };
  static bool held(const KeyStates& keys, std::string_view name);
  static bool wentDown(const KeyStates& keys, std::string_view name);

  KeyStates m_keys;
  KeyStates m_physical;
  std::vector<PendingKey> m_pendingKeys;
  ButtonState m_buttons[3];
  std::vector<std::pair<int, bool>> m_pendingButtons;
  Vec2 m_pointer{0, 0};
  Vec2 m_pendingPointer{0, 0};
  bool m_pointerMoved = false;
  Vec2 m_motionAccum{0, 0};
  Vec2 m_motion{0, 0};
  float m_scrollAccum = 0, m_scroll = 0;
  float m_sensitivity = 0.1f;
  std::map<std::string, float, std::less<>> m_axes;  // held axis values
  std::map<std::string, std::vector<AxisBinding>, std::less<>> m_bindings;
  std::vector<Touch> m_touches, m_pendingTouches;
  bool m_touchesChanged = false;
  bool m_overlayHolds = false;     // the game's key reads see nothing
  bool m_overlayLetGo = false;     // the hold ends at the next beginFrame
  std::optional<Rumble> m_rumble;
  bool m_backTaken = false;        // this frame's back press has been used
};

}  // namespace engine
