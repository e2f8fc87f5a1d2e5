// The vehicle's part of the in-level interface, laid out for touch on the 1280x720
// design around the screens of gameplay_screens.cpp. Top-left: rear view and reset in
// a row after the pause button, the rear-view mirror under them. Right edge: beside the
// coins, the column of horn, siren and drive type, ending high enough to leave the
// pedals room. The driving controls keep the bottom of the screen; the key screen is a
// centred card.
//
// Index: [Section] HUD, [Section] Modal screens, [Section] Rear views, [Section] Shortcuts,
// [Section] Entry points.
#include "content/ui/ingame_hud.h"

#include <string>

#include <fmt/format.h>

#include "content/ui/menu_bindings.h"
#include "content/ui/menu_look.h"
#include "content/ui/menu_widgets.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/hud/game_play_button_handler.h"
#include "gameplay/hud/gameplay_key_disabler.h"
#include "gameplay/hud/hold_button.h"
#include "gameplay/hud/hud_shortcuts.h"
#include "gameplay/hud/objective_screen_disabler.h"
#include "gameplay/vehicle/horn_handler.h"
#include "gameplay/vehicle/rear_view_mount.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/interface_keys.h"

namespace offroad {

namespace {

using engine::SceneObject;
using engine::Vec2;
using ui::anchor::Center;
using ui::anchor::Top;
using ui::anchor::TopLeft;
using ui::anchor::TopRight;

constexpr float Touch = ui::MinTouch;
constexpr float Step = ui::MinTouch + ui::Gap;  // one button and the gap to the next
constexpr Vec2 WideButton{400, 96};
constexpr Vec2 HalfButton{188, 96};
constexpr Vec2 RearViewSize{400, 150};  // the mirror, 8:3
constexpr int RearViewWidthPx = 512;
constexpr int RearViewHeightPx = 192;

// Sort orders: the HUD over the world, the driving controls' canvas (sort 0) under
// it, and the modal screens over both.
constexpr int HudOrder = 10;
constexpr int DialogOrder = 30;

// A controller operation bound to a button; does nothing once the controller is gone.
std::function<void()> onController(GameController& controller, void (GameController::*operation)()) {
  engine::Ref<GameController> target(&controller);
  return [target, operation] {
    if (GameController* c = target.get()) (c->*operation)();
  };
}

// A sound that keeps going while it is on (the horn while held, the siren until
// switched off).
engine::AudioSource& loopingSource(engine::Engine& e, SceneObject& object, const char* clip) {
  auto& source = object.addComponent<engine::AudioSource>();
  source.setClip(engine::loadAudioClip(e, clip));
  source.setLoop(true);
  return source;
}

// A round vehicle button with its icon over a small caption.
engine::Button& vehicleButton(SceneObject& group, const std::string& name, Vec2 at, Vec2 position,
                              const char* caption, std::function<void()> onClick) {
  engine::Button& b = ui::button(group, name, "", ui::ButtonStyle::Round, at, position, {Touch, Touch},
                                 std::move(onClick));
  ui::label(b.object(), "Caption", caption, ui::type::Small * 0.8f, true, Center, {0, -29}, {Touch, 20});
  return b;
}

// [Section] HUD

// Where the top-left row starts: a gap after the scene's pause button when it sits in
// the top-left corner (its size is the scene's choice), else one touch step in.
float rowStartX(engine::World& world) {
  SceneObject* pause = world.find("PauseButton");
  const engine::UiRect* rect = pause ? pause->getComponent<engine::UiRect>() : nullptr;
  if (rect && rect->anchorMin == TopLeft && rect->anchorMax == TopLeft && rect->pivot == TopLeft)
    return rect->anchoredPosition.x + rect->sizeDelta.x + ui::Gap;
  return ui::SafeMargin + Step;
}

struct VehicleButtons {
  engine::Button* horn = nullptr;
  engine::Button* siren = nullptr;
  engine::Button* driveType = nullptr;
  engine::Button* rearView = nullptr;
  engine::Button* reset = nullptr;
  engine::Button* gotIt = nullptr;
};

// The vehicle buttons. Horn, siren and drive type stand in a column on the right edge,
// high enough to leave the pedals room below; rear view and reset sit in the top-left
// row after the pause button, the rear view next to its mirror.
VehicleButtons buildVehicleButtons(SceneObject& layer, GameController& controller, VehicleHud& out) {
  VehicleButtons buttons;
  SceneObject& column = ui::box(layer, "VehicleButtons", TopRight, {-ui::SafeMargin, -ui::HudTop},
                                {Touch, Touch + Step * 2});
  buttons.horn = &vehicleButton(column, "HornButton", TopRight, {0, 0}, "HORN", nullptr);
  ui::icon(buttons.horn->object(), "Icon", ui::Icon::Speaker, 46, ui::colors::White, {0, 10});
  buttons.siren = &vehicleButton(column, "SirenButton", TopRight, {0, -Step}, "SIREN",
                                 onController(controller, &GameController::sirenLightbuttonPressed));
  ui::icon(buttons.siren->object(), "Icon", ui::Icon::Siren, 46, ui::colors::White, {0, 10});
  buttons.driveType = &vehicleButton(column, "DriveTypeButton", TopRight, {0, -2 * Step}, "DRIVE",
                                     onController(controller, &GameController::WheelDriveWrapper));
  ui::icon(buttons.driveType->object(), "Icon", ui::Icon::Wheel, 40, ui::colors::White, {-12, 12});
  // One badge per drive type, in the controller's order front, rear, all-wheel; the
  // vehicle starts in front-wheel drive.
  const char* letters[] = {"F", "R", "A"};
  const char* names[] = {"FrontIndicator", "RearIndicator", "AllWheelIndicator"};
  for (int k = 0; k < 3; ++k) {
    SceneObject& badge = ui::box(buttons.driveType->object(), names[k], Center, {24, 18}, {36, 36});
    ui::paint(badge, ui::colors::Amber, 18).raycastTarget = false;
    ui::label(badge, "Letter", letters[k], ui::type::Body, true, Center, {0, 0}, {36, 36}, engine::TextAlign::Center,
              ui::colors::SlateDeep);
    badge.setActive(k == 0);
    out.driveIndicators.push_back(&badge);
  }

  SceneObject& row = ui::box(layer, "ViewButtons", TopLeft, {rowStartX(layer.world()), -ui::HudTop},
                             {Touch + Step, Touch});
  buttons.rearView = &vehicleButton(row, "RearViewButton", TopLeft, {0, 0}, "MIRROR",
                                    onController(controller, &GameController::ToggleRearCamera));
  ui::icon(buttons.rearView->object(), "Icon", ui::Icon::Mirror, 46, ui::colors::White, {0, 10});
  buttons.reset = &vehicleButton(row, "ResetButton", TopLeft, {Step, 0}, "RESET",
                                 onController(controller, &GameController::resetCar));
  ui::icon(buttons.reset->object(), "Icon", ui::Icon::Reset, 46, ui::colors::White, {0, 10});

  // The horn sounds while its button is held.
  SceneObject& hornObject = buttons.horn->object();
  loopingSource(layer.world().engine(), hornObject, "horn");
  auto& horn = hornObject.addComponent<HornHandler>();
  auto& hold = hornObject.addComponent<HoldButton>();
  engine::Ref<HornHandler> hornRef(&horn);
  hold.onPress = [hornRef] {
    if (HornHandler* h = hornRef.get()) h->PlayHornSound();
  };
  hold.onRelease = [hornRef] {
    if (HornHandler* h = hornRef.get()) h->StopHornSound();
  };
  return buttons;
}

// [Section] Modal screens

// A modal screen: its own canvas with a dimmed world and a centred card.
SceneObject& modal(engine::Engine& e, const std::string& name, int order, Vec2 cardSize, const char* title,
                   SceneObject*& card) {
  SceneObject& root = ui::canvas(e, name, order);
  card = &ui::dialogCard(root, cardSize, title);
  root.setActive(false);
  return root;
}

struct Promo {
  const char* name;
  const char* caption;
  void (GameController::*open)();
};
const Promo Promos[] = {{"CrossPromoButton1", "Hill Trucks", &GameController::Crossadpromotionlinkgp},
                        {"CrossPromoButton2", "Snow Rescue", &GameController::CrosspromotionSecondLink}};

// One cross-promotion tile: the sibling game's name beside a "more games" mark.
void promoTile(SceneObject& parent, GameController& controller, const Promo& p, Vec2 at, Vec2 position) {
  engine::Button& tile = ui::button(parent, p.name, "", ui::ButtonStyle::Secondary, at, position, HalfButton,
                                    onController(controller, p.open));
  ui::icon(tile.object(), "Icon", ui::Icon::Grid, 32, ui::colors::Amber, {-64, 0});
  ui::label(tile.object(), "Caption", p.caption, ui::type::Small, true, Center, {18, 0}, {140, 96});
}

// The cross-promotion tiles beside the card of a pause menu that has none of its own.
void addPromoPanel(SceneObject& pauseMenu, GameController& controller) {
  for (const Promo& p : Promos)
    for (engine::Selectable* c : pauseMenu.getComponentsInChildren<engine::Selectable>(true))
      if (c->object().name() == p.name) return;
  constexpr float Pad = 16;
  const Vec2 size{HalfButton.x + 2 * Pad, Pad + 30 + 12 + 2 * HalfButton.y + ui::Gap + Pad};
  // The card and the panel stand side by side in the middle of the screen, clear of the
  // vehicle buttons' column at the right edge.
  SceneObject* card = pauseMenu.findChild("Card");
  engine::UiRect* cardRect = card ? card->getComponent<engine::UiRect>() : nullptr;
  Vec2 at{ui::anchor::Right};
  Vec2 position{-ui::SafeMargin, 0};
  if (cardRect) {
    const float group = cardRect->sizeDelta.x + ui::Gap + size.x;
    cardRect->anchoredPosition.x = -group * 0.5f + cardRect->sizeDelta.x * 0.5f;
    at = Center;
    position = {group * 0.5f - size.x * 0.5f, cardRect->anchoredPosition.y};
  }
  SceneObject& panel = ui::box(pauseMenu, "MoreGamesPanel", at, position, size);
  ui::paint(panel, ui::colors::Slate, ui::CardRadius).raycastTarget = true;
  ui::label(panel, "MoreGames", "More games", ui::type::Small, true, Top, {0, -Pad}, {HalfButton.x, 30},
            engine::TextAlign::Center, ui::colors::Muted);
  promoTile(panel, controller, Promos[0], Top, {0, -(Pad + 42)});
  promoTile(panel, controller, Promos[1], Top, {0, -(Pad + 42 + HalfButton.y + ui::Gap)});
}

// A dimmed strip of the key screen, `anchorMin`..`anchorMax` of the screen grown by
// `size` (canvas units), placed by its `pivot`.
void scrimPiece(SceneObject& scrim, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                Vec2 size) {
  SceneObject& piece = scrim.world().createObject(name, &scrim);
  auto& rect = piece.addComponent<engine::UiRect>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.pivot = pivot;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  ui::paint(piece, ui::colors::Scrim).raycastTarget = false;
}

// The key screen comes up as the countdown starts: it dims the world around the
// scene's countdown pill, not over it, so the player sees the clock run from its first
// second. The scrim still takes every press, the pill's place included. The hole left
// for the pill is square while the pill is rounded (and hidden while the player is on
// foot), so a dimmed piece fills the hole from a canvas drawn just under the pill's:
// the pill draws over it, and its corners show the world dimmed like the rest. Without
// a pill (or with one placed other than at the top centre) the whole screen is dimmed.
void scrimAroundCountdown(SceneObject& keyScreen, const SceneObject* pill) {
  SceneObject* scrim = keyScreen.findChild("Scrim");
  const engine::UiRect* at = pill ? pill->getComponent<engine::UiRect>() : nullptr;
  engine::Image* dim = scrim ? scrim->getComponent<engine::Image>() : nullptr;
  if (!dim || !at || at->anchorMin != Top || at->anchorMax != Top || at->pivot != Top) return;
  const engine::Canvas* pillCanvas = nullptr;
  for (const SceneObject* p = pill; p; p = p->parent())
    if (const auto* c = p->getComponent<engine::Canvas>()) pillCanvas = c;
  if (!pillCanvas) return;
  const float top = -at->anchoredPosition.y;  // from the screen's top edge down to the pill
  const Vec2 size = at->sizeDelta;
  dim->color = ui::colors::Clear;
  scrimPiece(*scrim, "Above", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, top});
  scrimPiece(*scrim, "Left", {0, 1}, {0.5f, 1}, {0, 1}, {0, -top}, {-size.x * 0.5f, size.y});
  scrimPiece(*scrim, "Right", {0.5f, 1}, {1, 1}, {1, 1}, {0, -top}, {-size.x * 0.5f, size.y});
  scrimPiece(*scrim, "Below", {0, 0}, {1, 1}, {0.5f, 0}, {0, 0}, {0, -(top + size.y)});

  SceneObject& under = ui::canvas(keyScreen.world(), "KeyScreenUnderCountdown", pillCanvas->sortOrder - 1);
  scrimPiece(under, "Hole", Top, Top, Top, at->anchoredPosition, size);
  under.setActive(keyScreen.activeSelf());
  keyScreen.addComponent<ShownWith>().follower = &under;
}

// The controls card: the walking controls on a level that starts on foot (the vehicle's
// come with getting in), else the driving ones; "Don't show again" is stored at once, so
// however the player leaves the level the choice holds.
engine::Button& buildKeyScreen(engine::Engine& e, const SceneObject* countdown, bool onFoot, VehicleHud& out) {
  SceneObject* card = nullptr;
  out.keyScreen = &modal(e, "KeyScreen", DialogOrder, {820, 470}, "Controls", card);
  scrimAroundCountdown(*out.keyScreen, countdown);
  // Below the pill and the top row of buttons, not against them.
  card->getComponent<engine::UiRect>()->anchoredPosition = {0, -44};
  auto& disabler = e.world().createObject("GameplayKeyDisabler").addComponent<GameplayKeyDisabler>();
  disabler.KeyScreen = out.keyScreen;
  const char* driving[] = {"Steer with the on-screen wheel or arrows, or A / D",
                           "Throttle and brake: the pedals, or W / S",
                           "H horn    L siren    T drive type",
                           "V rear view    R reset    Esc pause"};
  const char* walking[] = {"Walk with the joystick at the bottom left, or W / S",
                           "Turn with the joystick, or A / D",
                           "Walk up to the vehicle and press Get in",
                           "Esc pause"};
  const char* const* lines = onFoot ? walking : driving;
  for (int k = 0; k < 4; ++k)
    ui::label(*card, fmt::format("Line{}", k + 1), lines[k], ui::type::Body, false, Top, {0, -110.0f - 46.0f * k},
              {740, 40});
  SceneObject& hideObject = ui::box(*card, "DontShowAgain", ui::anchor::BottomLeft, {40, 40}, {136, Touch});
  engine::Toggle& hide = switchToggle(hideObject);
  hide.setIsOnWithoutNotify(keys::ControlsCardHidden.read(e.prefs()) == 1);
  hide.addOnValueChanged([&e](bool on) { keys::ControlsCardHidden.write(e.prefs(), on ? 1 : 0); });
  ui::label(*card, "DontShowAgainLabel", "Don't show again", ui::type::Body, false, ui::anchor::BottomLeft,
            {196, 68}, {260, 40}, engine::TextAlign::Left);
  engine::Ref<GameplayKeyDisabler> target(&disabler);
  engine::Button& gotIt =
      ui::button(*card, "GotItButton", "Got it", ui::ButtonStyle::Primary, ui::anchor::BottomRight, {-40, 40},
                 {300, Touch}, [target] {
        if (GameplayKeyDisabler* d = target.get()) d->DisbletheKeyScreen();
      });
  ui::primaryControl(*out.keyScreen, gotIt);
  return gotIt;
}

// [Section] Rear views

// The render texture of rear view `n`, made once per run: textures are run-wide, so a
// reloaded scene reuses the one the last load made.
engine::RenderTexture& rearViewTexture(engine::Engine& e, int n) {
  engine::Graphics& graphics = engine::graphics(e);
  const std::string name = fmt::format("RearView{}", n);
  if (auto* existing = dynamic_cast<engine::RenderTexture*>(graphics.findTexture(name))) return *existing;
  return *graphics.createRenderTexture(name, RearViewWidthPx, RearViewHeightPx).get();
}

// Each mirror hangs under the top-left row of buttons.
void buildRearViews(engine::Engine& e, SceneObject& layer, const std::vector<RearViewPlacement>& placements,
                    VehicleHud& out) {
  for (size_t n = 0; n < placements.size(); ++n) {
    engine::RenderTexture& texture = rearViewTexture(e, static_cast<int>(n));

    SceneObject& cameraObject = e.world().createObject(fmt::format("RearCamera{}", n));
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.fieldOfView = 50;
    camera.nearClip = 0.2f;
    camera.farClip = 300;
    camera.depth = -1;  // before the chase camera, so the mirror shows this frame's view
    camera.targetTexture = &texture;
    auto& mount = cameraObject.addComponent<RearViewMount>();
    mount.offset = {0, placements[n].heightUnits, -placements[n].backUnits};
    cameraObject.setActive(false);
    out.rearCameras.push_back(&cameraObject);

    SceneObject& surface = ui::box(layer, fmt::format("RearViewSurface{}", n), TopLeft,
                                   {ui::SafeMargin, -(ui::HudTop + Step)}, RearViewSize);
    engine::Image& frame = ui::paint(surface, ui::colors::SlateDeep, ui::CardRadius);
    frame.raycastTarget = false;
    engine::Image& picture = ui::shape(surface, "Picture", Center, {0, 0}, RearViewSize - Vec2{12, 12},
                                       ui::colors::White, ui::CardRadius - 6);
    picture.texture = &texture;
    surface.setActive(false);
    out.rearViewSurfaces.push_back(&surface);
  }
}

// [Section] Shortcuts

engine::Selectable* controlNamed(engine::Engine& e, SceneObject* under, const char* name) {
  if (!under) {
    SceneObject* o = e.world().find(name);
    return o ? o->getComponent<engine::Selectable>() : nullptr;
  }
  for (engine::Selectable* c : under->getComponentsInChildren<engine::Selectable>(true))
    if (c->object().name() == name) return c;
  return nullptr;
}

void buildShortcuts(engine::Engine& e, GameController& controller, GamePlayButtonHandler& handler,
                    const VehicleButtons& vehicle, const VehicleHud& out) {
  auto& shortcuts = e.world().createObject("HudShortcuts").addComponent<HudShortcuts>();
  using Controls = std::vector<engine::Ref<engine::Selectable>>;
  // The back key closes whichever card is open, else pauses.
  shortcuts.presses.push_back({{engine::Input::BackKeys.begin(), engine::Input::BackKeys.end()},
                               Controls{controlNamed(e, handler.pauseScreen.get(), "ResumeButton"), vehicle.gotIt,
                                        controlNamed(e, controller.objectiveScreen.get(), "StartButton"),
                                        controlNamed(e, nullptr, "PauseButton")}});
  // Enter and a controller's A confirm the card on screen: the key screen's "Got it",
  // the objective's "Start". Neither is reachable while no card is up, so A stays the
  // handbrake while driving.
  // When the confirm key has already pressed the control that has focus, it is not
  // pressed again here.
  shortcuts.presses.push_back({{"Return", "Keypad Enter", "Gamepad A"},
                               Controls{vehicle.gotIt, controlNamed(e, controller.objectiveScreen.get(), "StartButton")},
                               true});
  shortcuts.presses.push_back({{"L"}, Controls{vehicle.siren}});
  shortcuts.presses.push_back({{"T"}, Controls{vehicle.driveType}});
  shortcuts.presses.push_back({{"V"}, Controls{vehicle.rearView}});
  shortcuts.presses.push_back({{"R"}, Controls{vehicle.reset}});
  engine::Ref<HornHandler> horn(vehicle.horn->object().getComponent<HornHandler>());
  shortcuts.holds.push_back({{"H"},
                             vehicle.horn,
                             [horn] {
                               if (HornHandler* h = horn.get()) h->PlayHornSound();
                             },
                             [horn] {
                               if (HornHandler* h = horn.get()) h->StopHornSound();
                             }});
  shortcuts.modalScreens = {handler.pauseScreen, controller.gameCompleteScreen, controller.gameFailedScreen,
                            out.keyScreen, controller.objectiveScreen};
  // The settings the pause menu opens, and the dialogs they open in turn, are modal too:
  // the back key closes them through their own back controls, not the pause menu.
  if (SceneObject* settings = e.world().find("PauseSettings"))
    for (size_t i = 0; i < settings->childCount(); ++i) shortcuts.modalScreens.emplace_back(settings->child(i));
}

}  // namespace

// [Section] Entry points

VehicleHud buildVehicleHud(engine::Engine& e, GameController& controller, GamePlayButtonHandler& handler,
                           const std::vector<RearViewPlacement>& rearViews, const engine::SceneObject* countdown,
                           bool startsOnFoot) {
  VehicleHud out;
  SceneObject& layer = ui::canvas(e, "VehicleHud", HudOrder);
  layer.getComponent<engine::Canvas>()->navigable = false;  // reached by their shortcuts
  out.layer = &layer;
  VehicleButtons buttons = buildVehicleButtons(layer, controller, out);
  buildRearViews(e, layer, rearViews, out);
  buttons.gotIt = &buildKeyScreen(e, countdown, startsOnFoot, out);
  if (SceneObject* pauseMenu = handler.pauseScreen.get()) addPromoPanel(*pauseMenu, controller);
  buildShortcuts(e, controller, handler, buttons, out);

  SceneObject& siren = e.world().createObject("SirenSound");
  engine::AudioSource& sirenSound = loopingSource(e, siren, "siren");

  controller.WheelTypeToggles.assign(out.driveIndicators.begin(), out.driveIndicators.end());
  controller.RearCameras.assign(out.rearCameras.begin(), out.rearCameras.end());
  controller.RearCameraPlanners.assign(out.rearViewSurfaces.begin(), out.rearViewSurfaces.end());
  controller.sirenAudio = &sirenSound;
  controller.vehicleInterface.push_back(&layer);
  return out;
}


}  // namespace offroad
