#pragma once
// The exit dialog's two buttons. Sits on the root of the dialog template.

#include "platform/scene/component.h"

namespace offroad {

class ExitDialogButtonHandler : public engine::Component {
  ENGINE_COMPONENT(ExitDialogButtonHandler)
 public:
  // Back to the menu: the clock runs again and this dialog goes away.
  void ExitNoPressed() noexcept;
  // Leaves the game at the end of the frame.
  void ExitYesPressed() noexcept;
};

}  // namespace offroad
