#pragma once
// The main menu's back key: every press makes a new exit dialog on top of the
// menu (and of any exit dialog already open) and slows the game clock; not while the
// loading bar covers the menu.

#include "platform/scene/component.h"
#include "platform/scene/world.h"

namespace offroad {

class MainMenuBackHandler : public engine::Component {
  ENGINE_COMPONENT(MainMenuBackHandler)
 public:
  engine::Template exitDialogTemplate;        // builds one exit dialog
  engine::Ref<engine::SceneObject> exitDialog;  // the last dialog made

  void showBackDialog() noexcept;

 protected:
  void onUpdate() noexcept override;
};

}  // namespace offroad
