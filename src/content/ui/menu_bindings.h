#pragma once
// Small components that keep the menu screens' widgets showing the game's state:
// the coin balance, one-of-many toggle rows, and the volume controls.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class World;
class Text;
class Toggle;
class Slider;
class Image;
class Selectable;
class UiRect;
}  // namespace engine

namespace offroad {

// Shows "TotalCoins" in a text widget, refreshed every frame (coins change on
// several screens and from ad rewards).
class CoinCounter : public engine::Component {
  ENGINE_COMPONENT(CoinCounter)
 public:
  engine::Ref<engine::Text> amount;

 protected:
  void onUpdate() noexcept override;
};

// Keeps exactly one toggle of a row on: switching one on switches the others off,
// and pressing the one that is on leaves it on. Each toggle's own handlers still run.
class ToggleRow : public engine::Component {
  ENGINE_COMPONENT(ToggleRow)
 public:
  // Adds a toggle to the row; the row listens to its changes.
  void add(engine::Toggle& toggle);
  const std::vector<engine::Ref<engine::Toggle>>& toggles() const noexcept { return m_toggles; }

 private:
  void changed(engine::Toggle& toggle, bool on);
  std::vector<engine::Ref<engine::Toggle>> m_toggles;
  bool m_updating = false;
};

// Shows `marker` while `toggle` is on (or while it is off, with showWhenOn false):
// the border and tick of a chosen option, the knob of a switch.
class ToggleMarker : public engine::Component {
  ENGINE_COMPONENT(ToggleMarker)
 public:
  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::SceneObject> marker;
  bool showWhenOn = true;

 protected:
  void onFirstFrame() noexcept override { refresh(); }
  void onLateUpdate() noexcept override { refresh(); }

 private:
  void refresh() noexcept;
};

// Hides its own object `seconds` of game time after each time it is shown: passing
// messages ("Ad Not Available!") that nothing else closes. Showing it again restarts the wait.
class HideAfter : public engine::Component {
  ENGINE_COMPONENT(HideAfter)
 public:
  float seconds = 2.5f;

  void Hide();

 protected:
  void onEnabled() noexcept override;
};

// Shows `follower` exactly while its own object is active: a piece that must draw in
// another canvas (under another screen's widgets) yet come and go with this screen.
class ShownWith : public engine::Component {
  ENGINE_COMPONENT(ShownWith)
 public:
  engine::Ref<engine::SceneObject> follower;

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
};

// A short message near the bottom of the screen ("Ads have been removed", a link that
// would not open), shown for `seconds` of real time: a dialog slows game time to a
// crawl, and the message must not outstay it. A new message replaces the one shown.
class Toast : public engine::Component {
  ENGINE_COMPONENT(Toast)
 public:
  engine::Ref<engine::SceneObject> bubble;  // shown while a message is up
  engine::Ref<engine::Text> message;
  float seconds = 2.5f;

  void show(std::string_view text);

 protected:
  void onUpdate() noexcept override;

 private:
  float m_left = 0;
};

// Shows `text` on the scene's toast, if it has one.
void showToast(engine::World& world, std::string_view text);

// Shakes its object sideways for a moment of real time each time shake() is called
// (a press on a locked tile: "not yet").
class Shake : public engine::Component {
  ENGINE_COMPONENT(Shake)
 public:
  float amplitude = 10;   // canvas units
  float seconds = 0.4f;
  float frequencyHz = 9;

  void shake() noexcept { m_time = 0; m_running = true; }
  bool shaking() const noexcept { return m_running; }

 protected:
  void onUpdate() noexcept override;
  void onDisabled() noexcept override;

 private:
  float m_time = 0;
  bool m_running = false;
};

// Answers a press on a control that cannot interact, which the control itself ignores
// (a locked level tile): `onRefused` runs when a pointer press lands on `control` while
// it is not interactable.
class RefusedPress : public engine::Component {
  ENGINE_COMPONENT(RefusedPress)
 public:
  engine::Ref<engine::Selectable> control;
  std::function<void()> onRefused;

 protected:
  void onUpdate() noexcept override;
};

// Moves a caption aside while a badge beside it is shown (a price next to its padlock),
// and back to the middle while the badge is hidden.
class CaptionBesideBadge : public engine::Component {
  ENGINE_COMPONENT(CaptionBesideBadge)
 public:
  engine::Ref<engine::SceneObject> badge;
  engine::Ref<engine::UiRect> caption;
  float shift = 0;  // canvas units to the right while the badge shows

 protected:
  void onLateUpdate() noexcept override;
};

// Shows the master volume on the volume slider, its gauge and the on/off toggle,
// whichever control changed it.
class VolumeDisplay : public engine::Component {
  ENGINE_COMPONENT(VolumeDisplay)
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> gauge;
  engine::Ref<engine::Toggle> soundToggle;

 protected:
  void onFirstFrame() noexcept override { refresh(); }
  void onLateUpdate() noexcept override { refresh(); }

 private:
  void refresh() noexcept;
};

}  // namespace offroad
