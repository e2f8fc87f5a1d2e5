#pragma once
// The rate-us dialog's two buttons. Sits on the root of the dialog template.

#include "platform/scene/component.h"

namespace offroad {

class RateUsButtonsHandler : public engine::Component {
  ENGINE_COMPONENT(RateUsButtonsHandler)
 public:
  // Not now: the clock runs again and this dialog goes away.
  void RateUsNoPressed() noexcept;
  // Marks the player as having rated and opens the game's store page. The dialog
  // stays open (the player comes back to it from the store).
  void RateUsYesPressed() noexcept;
};

}  // namespace offroad
