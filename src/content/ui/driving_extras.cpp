/*
 * Adds the optional driving pieces to a level that already has its screens and its vehicle
 * interface. drivingExtras is the entry point: it runs the builders in turn, and they attach
 * components to scene objects and fill in their pointers. The GameController is the state they
 * share, and the button callbacks go through the screens' handler or a component made here.
 * Several pieces are found by type or by object name, so the objects they look for must exist
 * before drivingExtras runs.
 */
#include "content/ui/driving_extras.h"

#include "content/ui/menu_widgets.h"
#include "gameplay/controller/game_controller.h"
#include "content/ui/gameplay_screens.h"
#include "content/ui/ingame_hud.h"
#include "gameplay/hud/game_play_button_handler.h"
#include "gameplay/hud/quick_restart.h"
#include "gameplay/hud/hud_shortcuts.h"
#include "gameplay/hud/speedometer.h"
#include "gameplay/countdown/countdown_cue.h"
#include "content/vehicles/vehicle_template.h"
#include "gameplay/controller/run_records.h"
#include "gameplay/replay/ghost_car.h"
#include "gameplay/replay/replay_watch.h"
#include "gameplay/replay/run_recorder.h"
#include "gameplay/vehicle/back_to_track.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "gameplay/vehicle/driving_options.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controls_canvas.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad::ui {

using engine::SceneObject;

// Lays the pill out from left to right, then hands its labels to a Speedometer component that
// works on them with the controller. In the 264-wide pill the speed takes 12 to 116, the unit 122
// to 186 and the gear badge 200 to 252, so widening one of them means moving its neighbours.
SceneObject& speedometer(SceneObject& layer, GameController& controller) {
  // Low in the middle of the screen, where the eye drops from the road without
  // crossing a control; only as tall as the pedals leave free.
  SceneObject& pill = box(layer, "Speedometer", anchor::Bottom, {0, SafeMargin}, {264, 84});
  // The pill and its badge take no pointer hits, so a touch on them is not swallowed.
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

// The countdown pill's last-seconds alarm, with its knock.
void countdownCue(engine::Engine& e, SceneObject& pill) {
  // The image is the pill's own background, so the pill has to be painted before this runs; the
  // gameplay HUD does that when it builds the countdown.
  auto& cue = pill.addComponent<CountdownCue>();
  cue.pill = pill.getComponent<engine::Image>();
  cue.alarmColor = colors::Failure;
  // The sound source sits on an object of its own, so its active state does not follow the pill's.
  SceneObject& knock = e.world().createObject("CountdownTick");
  auto& source = knock.addComponent<engine::AudioSource>();
  source.setClip(engine::loadAudioClip(e, "countdown_tick"));
  cue.tick = &source;
}

// "Back to the track" after the reset button in the top-left row, with its key.
void backToTrackButton(engine::Engine& e, SceneObject& layer, GameController& controller) {
  // The component is created before the row is looked up, so it exists with its controller even
  // when no button can be placed.
  auto& back = e.world().createObject("BackToTrack").addComponent<BackToTrack>();
  back.controller = &controller;
  SceneObject* row = layer.findChild("ViewButtons");
  // Without the row the B key is not bound either, because the key works by pressing the button.
  if (!row) {
    e.log().error("drivingExtras: no ViewButtons row; Back to the track has no button");
    return;
  }
  // The callback keeps a Ref and tests it on each press, so a press after the component is gone
  // does nothing.
  engine::Ref<BackToTrack> target(&back);
  // One round button plus its gap; the offset of two steps puts this button in the row's third
  // place.
  constexpr float Step = MinTouch + Gap;
  engine::Button& button = ui::button(*row, "BackToTrackButton", "", ButtonStyle::Round, anchor::TopLeft,
                                      {2 * Step, 0}, {MinTouch, MinTouch}, [target] {
                                        if (BackToTrack* b = target.get()) b->putBack();
                                      });
  icon(button.object(), "Icon", Icon::Flag, 40, colors::White, {0, 10});
  label(button.object(), "Caption", "TRACK", type::Small * 0.8f, true, anchor::Center, {0, -29}, {MinTouch, 20});
  // The key presses the same button, so both ways end in putBack. With no HudShortcuts in the
  // world the button still works, only without its key.
  if (auto* shortcuts = e.world().findObjectOfType<HudShortcuts>())
    shortcuts->presses.push_back({{"B"}, {engine::Ref<engine::Selectable>(&button)}});
}

// The see-through copy of vehicle `n` the ghost drives: its still model in one pale,
// translucent material, casting no shadow.
SceneObject* ghostModel(engine::Engine& e, const std::vector<VehicleDef>& vehicles, int32_t n) {
  // The negative test comes before the cast, which would turn -1 into a huge index. With five
  // vehicles, 4 is the last valid number and 5 returns null.
  if (n < 0 || static_cast<size_t>(n) >= vehicles.size()) return nullptr;
  engine::Graphics& g = engine::graphics(e);
  // Looked up by name first so that a second ghost reuses the material instead of creating another
  // "Ghost"; the colour is set again either way.
  engine::Ref<engine::Material> look = g.findMaterial("Ghost");
  if (!look) look = g.createMaterial("Ghost", "Transparent");
  if (engine::Material* m = look.get()) m->setMainColor({0.78f, 0.9f, 1.0f, 0.38f});
  SceneObject& model = vehicleShowModel(e, nullptr, vehicles[static_cast<size_t>(n)]);
  model.setName("GhostCar");
  // Each renderer found loses the vehicle's own material, which leaves this copy fit only for the
  // ghost.
  for (engine::MeshRenderer* r : model.getComponentsInChildren<engine::MeshRenderer>(true)) {
    r->material = look;
    r->castShadows = false;
  }
  // Handed over hidden; whoever asked for the model has to activate it.
  model.setActive(false);
  return &model;
}

// The replay of the best run, when the level grid asked for it: its car (the vehicle's
// own look), a banner while it plays and a card when it is over.
void replayWatch(engine::Engine& e, GameController& controller, const GameplayScreens& screens,
                 const std::vector<VehicleDef>& vehicles) {
  auto& watch = e.world().createObject("ReplayWatch").addComponent<ReplayWatch>();
  watch.controller = &controller;
  // Null when the vehicle camera is not a FollowCamera.
  watch.chaseCamera = dynamic_cast<engine::FollowCamera*>(controller.vehicleCamera.get());
  engine::Engine* engine = &e;
  // The vehicle list is captured by value because the model is made later, when the caller's list
  // may be gone. The engine is captured as a pointer and must outlive the component.
  watch.makeModel = [engine, vehicles](int32_t n) -> SceneObject* {
    if (n < 0 || static_cast<size_t>(n) >= vehicles.size()) return nullptr;
    SceneObject& model = vehicleShowModel(*engine, nullptr, vehicles[static_cast<size_t>(n)]);
    model.setName("ReplayCar");
    return &model;
  };
  if (screens.hud) {
    // The offset clears the countdown above it: that pill is 72 tall from HudTop, so 84 leaves a
    // gap of 12. The hurry notice uses the same place.
    SceneObject& banner = box(*screens.hud, "ReplayBanner", anchor::Top, {0, -(ui::HudTop + 84)}, {360, 52});
    paint(banner, colors::Slate, CardRadius).raycastTarget = false;
    icon(banner, "Icon", Icon::Film, 32, colors::Amber, {-140, 0});
    label(banner, "Label", "BEST RUN REPLAY", type::Body, true, anchor::Center, {20, 0}, {280, 40});
    banner.setActive(false);
    watch.banner = &banner;
  }
  SceneObject& end = canvas(e, "ReplayOverScreen", 60);
  SceneObject& card = dialogCard(end, {640, 360}, "Replay over");
  watch.endText = &label(card, "ReplayTime", "", type::Body, false, anchor::Center, {0, 20}, {560, 40});
  // Play and Home go through the in-level handler, so Play takes the same path as the Restart
  // buttons.
  engine::Ref<GamePlayButtonHandler> buttons(screens.buttons);
  // Centres at 126 either side with a width of 228 leave 24 between the two buttons.
  button(card, "ReplayPlayButton", "Play", ButtonStyle::Primary, anchor::Bottom, {-126, 40}, {228, 104}, [buttons] {
    if (auto* b = buttons.get()) b->RestartBtnClicked();
  });
  button(card, "ReplayHomeButton", "Home", ButtonStyle::Secondary, anchor::Bottom, {126, 40}, {228, 104}, [buttons] {
    if (auto* b = buttons.get()) b->BackToHomeBtnClicked();
  });
  end.setActive(false);
  watch.endScreen = &end;
}

// Puts the recorder and the ghost on one object. The recorder is set up first because the ghost
// takes a pointer to it.
void ghostAndRecorder(engine::Engine& e, GameController& controller, const std::vector<VehicleDef>& vehicles) {
  SceneObject& holder = e.world().createObject("BestRun");
  auto& recorder = holder.addComponent<RunRecorder>();
  recorder.controller = &controller;
  // Null if no RunRecords object exists yet.
  recorder.records = e.world().findObjectOfType<RunRecords>();
  auto& ghost = holder.addComponent<GhostCar>();
  ghost.controller = &controller;
  ghost.recorder = &recorder;
  engine::Engine* engine = &e;
  ghost.makeModel = [engine, vehicles](int32_t n) { return ghostModel(*engine, vehicles, n); };
}

// Must run after the vehicle interface is built: the button row, the shortcuts and the controls
// canvas are looked up here once and not searched for again.
void drivingExtras(engine::Engine& e, GameController& controller, const GameplayScreens& screens,
                   const VehicleHud& vehicle, const std::vector<VehicleDef>& vehicles) {
  ghostAndRecorder(e, controller, vehicles);
  replayWatch(e, controller, screens, vehicles);
  // Without a vehicle layer there is nothing to hold the speedometer or the button, so both are
  // left out.
  if (vehicle.layer) {
    speedometer(*vehicle.layer, controller);
    backToTrackButton(e, *vehicle.layer, controller);
  }
  if (screens.countdown) countdownCue(e, *screens.countdown);

  auto& options = e.world().createObject("DrivingOptions").addComponent<DrivingOptions>();
  options.controller = &controller;
  options.controls = e.world().findObjectOfType<engine::VehicleControlsCanvas>();
  options.chaseCamera = dynamic_cast<engine::FollowCamera*>(controller.vehicleCamera.get());
  if (SceneObject* camera = controller.VehicleCameraObject.get()) {
    auto& bonnet = camera->addComponent<BonnetView>();
    bonnet.controller = &controller;
    // The bonnet view starts switched off beside the chase camera; the options keep a pointer to
    // it so that they can reach it.
    bonnet.setEnabled(false);
    options.bonnet = &bonnet;
  }

  auto& restart = e.world().createObject("QuickRestart").addComponent<QuickRestart>();
  restart.buttons = screens.buttons;
  restart.controller = &controller;
  // The cards that wait for an answer come first; the pause menu and the end screens
  // carry Restart themselves, so the key stands for it there too.
  restart.blockingScreens = {screens.objectiveScreen, vehicle.keyScreen};
}

}  // namespace offroad::ui
