#include "content/ui/driving_extras.h"

#include "content/ui/menu_widgets.h"
#include "gameplay/controller/game_controller.h"
#include "content/ui/gameplay_screens.h"
#include "content/ui/ingame_hud.h"
#include "gameplay/hud/game_play_button_handler.h"
#include "gameplay/hud/quick_restart.h"
#include "gameplay/hud/speedometer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad::ui {

using engine::SceneObject;

SceneObject& speedometer(SceneObject& layer, GameController& controller) {
  // Low in the middle of the screen, where the eye drops from the road without
  // crossing a control; only as tall as the pedals leave free.
  SceneObject& pill = box(layer, "Speedometer", anchor::Bottom, {0, SafeMargin}, {264, 84});
  paint(pill, colors::Slate, CardRadius).raycastTarget = false;
  engine::Text& speed =
      label(pill, "Speed", "0", type::Title * 0.8f, true, anchor::Left, {12, 4}, {104, 64}, engine::TextAlign::Right);
  engine::Text& unit =
      label(pill, "Unit", "km/h", type::Small, true, anchor::Left, {122, -10}, {64, 30}, engine::TextAlign::Left,
            colors::Muted);
  SceneObject& gearBadge = box(pill, "GearBadge", anchor::Right, {-12, 0}, {52, 60});
  paint(gearBadge, colors::SlateDeep, 12).raycastTarget = false;
  engine::Text& gear =
      label(gearBadge, "Gear", "1", type::Body, true, anchor::Center, {0, 0}, {52, 60}, engine::TextAlign::Center,
            colors::Amber);
  auto& meter = pill.addComponent<Speedometer>();
  meter.speedText = &speed;
  meter.unitLabel = &unit;
  meter.gearLabel = &gear;
  meter.controller = &controller;
  return pill;
}

void drivingExtras(engine::Engine& e, GameController& controller, const GameplayScreens& screens,
                   const VehicleHud& vehicle) {
  if (vehicle.layer) speedometer(*vehicle.layer, controller);

  auto& restart = e.world().createObject("QuickRestart").addComponent<QuickRestart>();
  restart.buttons = screens.buttons;
  restart.controller = &controller;
  // The cards that wait for an answer come first; the pause menu and the end screens
  // carry Restart themselves, so the key stands for it there too.
  restart.blockingScreens = {screens.objectiveScreen, vehicle.keyScreen};
}

}  // namespace offroad::ui
