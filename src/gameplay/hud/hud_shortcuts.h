#pragma once
// Keyboard and game controller shortcuts of the in-level buttons. A shortcut key going
// down presses its button as a tap would; a hold shortcut (the horn) runs one action
// when its key goes down and another when it comes up. While a modal screen (the pause
// menu, an end screen) is shown, only the buttons on that screen answer.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace offroad {

class HudShortcuts : public engine::Component {
  ENGINE_COMPONENT(HudShortcuts)
 public:
  struct Press {
    std::vector<std::string> keys;  // any of them
    // Candidates in order: the first one that can be pressed now is pressed.
    std::vector<engine::Ref<engine::Selectable>> controls;
    // The keys also confirm the UI's focus: skipped in a frame in which they pressed the
    // focused control, so one press never counts twice.
    bool yieldsToFocus = false;
  };
  struct Hold {
    std::vector<std::string> keys;
    // The control whose press and release the key stands for; the key does nothing
    // while it cannot be pressed (hidden, or under a modal screen).
    engine::Ref<engine::Selectable> control;
    std::function<void()> down;
    std::function<void()> up;
  };

  std::vector<Press> presses;
  std::vector<Hold> holds;
  std::vector<engine::Ref<engine::SceneObject>> modalScreens;

  // Whether `control` can be pressed now: interactable, shown, and not under a modal
  // screen that is open.
  bool reachable(const engine::Selectable& control) const;

 protected:
  void onUpdate() noexcept override;

 private:
  bool anyDown(const std::vector<std::string>& keys) const;
  bool anyUp(const std::vector<std::string>& keys) const;

  std::vector<bool> m_holding;  // per hold: its down action ran and its up has not
};

}  // namespace offroad
