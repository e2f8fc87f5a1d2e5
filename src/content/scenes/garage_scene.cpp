// The garage scene. Index: [Section] Cards, [Section] Showroom, [Section] Camera,
// [Section] Screen, [Section] Dialogs, [Section] Scene.

#include "content/scenes/garage_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "cameras/camera_movement.h"
#include "cameras/camera_rotate.h"
#include "content/levels/prop_models.h"
#include "content/scenes/splash_scene.h"
#include "content/ui/menu_bindings.h"
#include "content/ui/menu_look.h"
#include "content/ui/menu_widgets.h"
#include "content/vehicles/vehicle_loader.h"
#include "content/vehicles/vehicle_template.h"
#include "flow/loadingmanager.h"
#include "flow/scene_names.h"
#include "garage/carselection.h"
#include "garage/turntable.h"
#include "garage/vehicle_lock_controller.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/shader_library.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace offroad {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ui::ButtonStyle;
using ui::Icon;
namespace anchor = ui::anchor;
namespace colors = ui::colors;
namespace type = ui::type;

// [Section] Cards

std::vector<VehicleCard> vehicleCards(const std::vector<VehicleDef>& vehicles) {
  // Two passes: the first finds the best value of each stat over the whole set, the second divides
  // by it, so adding one strong vehicle shortens the bars of the others. An empty list gives no
  // cards.
  float bestSpeed = 0, bestAcceleration = 0, bestGrip = 0;
  // Newtons per kilogram: 9000 N on 1500 kg gives 6. It expects a mass above zero, as the result
  // feeds both the maximum and the shares.
  auto acceleration = [](const VehicleDef& v) { return v.tuning.engineForceN / v.tuning.massKg; };
  for (const VehicleDef& v : vehicles) {
    bestSpeed = std::max(bestSpeed, v.tuning.topSpeedKmh);
    bestAcceleration = std::max(bestAcceleration, acceleration(v));
    bestGrip = std::max(bestGrip, v.tuning.grip);
  }
  // A best of 60 turns 45 into 0.75, and the best vehicle gets exactly 1. The bests start at 0, so
  // a stat that is zero for the whole set takes the other branch and yields empty bars instead of
  // a division by zero.
  auto share = [](float value, float best) { return best > 0 ? value / best : 0.0f; };
  // Cards keep the order of `vehicles`. The locks and camera stations are built in that order too,
  // so one index means the same vehicle in all three lists.
  std::vector<VehicleCard> cards;
  for (const VehicleDef& v : vehicles) {
    VehicleCard c;
    c.name = v.name;
    c.price = v.price;
    c.topSpeedKmh = v.tuning.topSpeedKmh;
    c.speedShare = share(v.tuning.topSpeedKmh, bestSpeed);
    c.accelerationShare = share(acceleration(v), bestAcceleration);
    c.gripShare = share(v.tuning.grip, bestGrip);
    c.drive = driveTypeName(v.tuning.driveType);
    cards.push_back(std::move(c));
  }
  return cards;
}

namespace {

// [Section] Showroom

constexpr float TurntableTop = 0.3f;     // height of the platform's surface
// Doubled wherever it is used, because the cylinder mesh is scaled by diameter.
constexpr float TurntableRadius = 3.6f;
constexpr float WallRadius = 17;         // the camera's farthest orbit stays inside
constexpr float WallHeight = 7;
// Keep this even: every second panel carries a light, and with an odd count the last panel and
// panel 0 would be lit side by side.
constexpr int WallPanels = 24;

// A see-through glowing material (the spotlight's beam and its pool on the floor).
engine::Ref<engine::Material> glow(engine::Engine& e, const std::string& name, Color color, float emission) {
  // Materials are looked up by name first, so building the scene again reuses them. A name that
  // already exists keeps its old colour and emission whatever is passed in, hence one name per
  // look.
  auto& g = engine::graphics(e);
  if (engine::Material* found = g.findMaterial(name)) return found;
  engine::Ref<engine::Material> m = g.createMaterial(name, "Transparent");
  if (auto* mat = m.get()) {
    // The transparency comes from this colour's alpha alone. The emission below takes only the
    // red, green and blue, with alpha put back to 1, so a faint beam can still glow.
    mat->setMainColor(color);
    mat->setColor("_EmissionColor", Color{color.r, color.g, color.b, 1} * emission);
  }
  return m;
}

// Sets the sky, the fog and the key light. The sky material is filled in only when first created,
// while the fog settings and the scene's sky are assigned on each build.
void showroomLook(engine::Engine& e) {
  auto& g = engine::graphics(e);
  engine::Ref<engine::Material> sky = g.findMaterial("GarageSky");
  if (!sky) {
    sky = g.createMaterial("GarageSky", "Sky");
    if (auto* m = sky.get()) {
      // The defaults go in first so that the dark indoor colours set after them are the ones that
      // stay.
      engine::applyDefaultSky(*m);
      m->setColor("_SkyColor", {0.03f, 0.04f, 0.05f, 1});
      m->setColor("_HorizonColor", {0.08f, 0.09f, 0.11f, 1});
      m->setColor("_GroundColor", {0.03f, 0.03f, 0.04f, 1});
      m->setFloat("_SunSize", 0);
    }
  }
  g.setSkyMaterial(sky);
  g.environment().fog.enabled = true;
  g.environment().fog.matchSky = true;
  g.environment().fog.density = 0.03f;

  // The spotlight over the turntable: the key light, nearly straight down so the
  // vehicle's shadow falls on the platform.
  SceneObject& key = e.world().createObject("Spotlight");
  // Pitch 72 out of 90 gives the steep angle; the yaw of 25 turns the remaining slant so the
  // shadow does not fall square to the room's axes.
  key.transform().setEulerAngles({72, 25, 0});
  auto& light = key.addComponent<engine::Light>();
  light.color = {1.0f, 0.93f, 0.82f, 1};
  light.intensity = 1.25f;
  light.shadowStrength = 0.8f;
}

// Builds everything around the platform under `room`. Layers lying on the floor differ by a few
// millimetres in height so that they don't flicker against each other.
void floorAndWalls(engine::Engine& e, SceneObject& room) {
  const auto box = engine::makeBoxMesh();
  const auto floor = models::material(e, "GarageFloor", {0.16f, 0.17f, 0.19f, 1});
  const auto seam = models::material(e, "GarageFloorSeam", {0.1f, 0.11f, 0.12f, 1});
  const auto wall = models::material(e, "GarageWall", {0.2f, 0.23f, 0.27f, 1});
  const auto strip = models::material(e, "GarageStrip", {1.0f, 0.62f, 0.1f, 1}, 0.9f);
  const auto panelLight = models::material(e, "GaragePanelLight", {0.75f, 0.82f, 0.9f, 1}, 0.9f);
  // Centred 0.05 below zero and 0.1 thick, so the floor's surface is at height 0. At 2.2 radii
  // (37.4) across it reaches 18.7 from the middle, past the outside of the walls.
  models::part(e, room, "Floor", box, floor, {0, -0.05f, 0}, {WallRadius * 2.2f, 0.1f, WallRadius * 2.2f});
  // Floor tiles: seams every 2.5 m.
  for (int i = -6; i <= 6; ++i) {
    // Runs from -15 to 15, thirteen seams each way, which stays within the wall radius of 17.
    const float at = static_cast<float>(i) * 2.5f;
    // The seam's upper face is at 0.003 + 0.005 = 0.008, just proud of the floor.
    models::part(e, room, "SeamX", box, seam, {at, 0.003f, 0}, {0.04f, 0.01f, WallRadius * 2.2f});
    models::part(e, room, "SeamZ", box, seam, {0, 0.003f, at}, {WallRadius * 2.2f, 0.01f, 0.04f});
  }
  // 360 / 24 = 15 degrees per panel.
  const float step = 360.0f / WallPanels;
  // The side of a 24-sided polygon around a circle of radius 17: 2 * 17 * tan(7.5 degrees) is
  // about 4.48. The extra 0.05 makes neighbours overlap, enough to close the corners at the outer
  // face of the 0.3 thick wall as well.
  const float width = 2 * WallRadius * std::tan(engine::Pi / WallPanels) + 0.05f;
  for (int i = 0; i < WallPanels; ++i) {
    // The panel object stays at the room's centre and is only turned. Its parts are pushed out
    // along its own forward axis, so a single rotation places the wall, strip and light together.
    SceneObject& panel = e.world().createObject(fmt::format("WallPanel{:02}", i), &room);
    panel.transform().setEulerAngles({0, step * static_cast<float>(i), 0});
    // Each panel's inner face looks at the turntable.
    models::part(e, panel, "Wall", box, wall, {0, WallHeight * 0.5f, WallRadius}, {width, WallHeight, 0.3f});
    // The wall's inner face is at 17 - 0.15 = 16.85. A strip centred at 16.83 and 0.04 deep has
    // its back exactly on that face; the lights use the same depth.
    models::part(e, panel, "FloorStrip", box, strip, {0, 0.35f, WallRadius - 0.17f}, {width, 0.08f, 0.04f});
    if (i % 2 == 0)
      models::part(e, panel, "Light", box, panelLight, {0, 3.6f, WallRadius - 0.17f}, {0.18f, 4.2f, 0.04f});
  }
}

// The platform, its glowing rim, the lamp above it and the pool of light around it.
// Returns the part that turns (the vehicles stand on it).
SceneObject& turntable(engine::Engine& e, SceneObject& room) {
  // Diameter 1 and height 1, so each part's scale reads directly as width, height and width in
  // scene units.
  const auto cylinder = engine::makeCylinderMesh(0.5f, 1, 48);
  const auto base = models::material(e, "TurntableBase", {0.1f, 0.11f, 0.12f, 1});
  const auto top = models::material(e, "TurntableTop", {0.36f, 0.38f, 0.41f, 1});
  const auto rim = models::material(e, "TurntableRim", {1.0f, 0.62f, 0.1f, 1}, 0.9f);
  // 7.2 across. The pools, base, rim and beam are sized from it, so they follow a change of
  // radius.
  const float d = TurntableRadius * 2;
  // The pools lie above the floor seams, whose tops are at 0.008: the outer one ends at 0.011 and
  // the inner one at 0.013. Where they overlap their glow adds up towards the platform.
  models::part(e, room, "PoolOuter", cylinder, glow(e, "GaragePoolOuter", {1.0f, 0.9f, 0.72f, 0.07f}, 0.4f),
               {0, 0.006f, 0}, {d + 4.5f, 0.01f, d + 4.5f});
  models::part(e, room, "PoolInner", cylinder, glow(e, "GaragePoolInner", {1.0f, 0.9f, 0.72f, 0.1f}, 0.5f),
               {0, 0.008f, 0}, {d + 2.0f, 0.01f, d + 2.0f});
  models::part(e, room, "TurntableBase", cylinder, base, {0, TurntableTop * 0.5f, 0}, {d + 0.3f, TurntableTop, d + 0.3f});
  // Wider than the base by 0.12 in diameter, so it stands out 0.06 all round as a band.
  models::part(e, room, "TurntableRim", cylinder, rim, {0, TurntableTop * 0.35f, 0}, {d + 0.42f, 0.07f, d + 0.42f});

  // Only children of this object turn; the base, rim and pools belong to the room and stay still.
  // Its origin is at platform height, so a vehicle placed at local zero stands on top.
  SceneObject& spinning = e.world().createObject("Turntable", &room);
  spinning.transform().setPosition({0, TurntableTop, 0});
  models::part(e, spinning, "Top", cylinder, top, {0, 0.005f, 0}, {d, 0.02f, d});
  // Spokes show the platform turning.
  const auto box = engine::makeBoxMesh();
  // Each bar crosses the full disc, so three of them at 0, 60 and 120 degrees make six spokes.
  // Their tops are 0.002 above the disc.
  for (int i = 0; i < 3; ++i)
    models::part(e, spinning, "Groove", box, base, {0, 0.012f, 0}, {d * 0.96f, 0.01f, 0.05f},
                 {0, 60.0f * static_cast<float>(i), 0});
  // One full turn takes 72 seconds.
  spinning.addComponent<Turntable>().degreesPerSec = 5;

  SceneObject& lamp = e.world().createObject("Lamp", &room);
  lamp.transform().setPosition({0, 9.5f, 0});
  models::part(e, lamp, "Housing", cylinder, base, {0, 0.4f, 0}, {1.6f, 0.8f, 1.6f});
  models::part(e, lamp, "Lens", cylinder, models::material(e, "LampLens", {1.0f, 0.95f, 0.85f, 1}, 2.0f),
               {0, -0.02f, 0}, {1.3f, 0.05f, 1.3f});
  // Lowered by the lamp's own height, the cone's origin is at floor level, and its 9.5 scale makes
  // it as tall as the lamp is high. Move the lamp and both numbers have to follow.
  models::part(e, lamp, "Beam", engine::makeConeMesh(0.5f, 1, 40),
               glow(e, "GarageBeam", {1.0f, 0.93f, 0.8f, 0.05f}, 0.35f), {0, -9.5f, 0}, {d + 1.0f, 9.5f, d + 1.0f});
  return spinning;
}

// The vehicles on the turntable, one shown at a time, each with its lock.
std::vector<engine::Ref<SceneObject>> vehiclesOnShow(engine::Engine& e, SceneObject& spinning,
                                                     const std::vector<VehicleDef>& defs) {
  // The result keeps the order of `defs`, as the garage, the cards and the camera stations share
  // its index.
  std::vector<engine::Ref<SceneObject>> out;
  for (const VehicleDef& def : defs) {
    // Parented to the turning part, so the vehicle rotates with the platform without any code of
    // its own.
    SceneObject& model = vehicleShowModel(e, &spinning, def);
    auto& lock = model.addComponent<VehicleLockController>();
    lock.price = def.price;
    lock.islocked = def.islocked;
    lock.jeepNumer = def.jeepNumer;
    lock.prefix = def.prefix;
    lock.id = def.id;
    out.emplace_back(model);
  }
  return out;
}

// [Section] Camera

// Where the orbit camera looks for each vehicle: the middle of its body above the platform.
float pivotHeight(const VehicleDef& def) {
  // With a chassis centre at 1.0 this gives 0.3 + 0.8 = 1.1, slightly under the true centre.
  return TurntableTop + def.tuning.chassisCenter.y * 0.8f;
}

// Needs at least one vehicle, since the pivot starts from the first. `glide` is handed back
// because its vehicle controller does not exist yet; the caller has to set it once the garage is
// created.
engine::SceneObject& orbitCamera(engine::Engine& e, const std::vector<VehicleDef>& defs, CameraMovement*& glide) {
  SceneObject& stations = e.world().createObject("CameraStations");
  std::vector<engine::Ref<SceneObject>> points;
  // One station per vehicle, differing only in height.
  for (size_t i = 0; i < defs.size(); ++i) {
    SceneObject& s = e.world().createObject(fmt::format("CameraStation{}", i), &stations);
    s.transform().setPosition({0, pivotHeight(defs[i]), 0});
    points.emplace_back(s);
  }
  SceneObject& pivot = e.world().createObject("CameraPivot");
  // Starts at the first vehicle's station, so the scene opens without a glide when that vehicle is
  // on show.
  pivot.transform().setPosition({0, pivotHeight(defs.front()), 0});

  SceneObject& cameraObject = e.world().createObject("GarageCamera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = 40;
  camera.isMainCamera = true;
  camera.farClip = 120;
  // A front three-quarter view, a little from above. The orbit takes its starting yaw
  // and pitch unsigned, so both are positive here.
  constexpr float StartDistance = 12.5f;
  const engine::Quat start = engine::fromEuler({13, 145, 0});
  const Vec3 offset{0, 1.1f, 0};
  // Steps back 12.5 from a point 1.1 below the pivot. With the pivot at 1.1 that point is at
  // height 0 and the camera ends at 12.5 * sin(13 degrees), about 2.8. The orbit gets the same
  // distance and offset, so that it continues from this view without a jump.
  cameraObject.transform().setPositionAndRotation(
      pivot.transform().position() - (start * engine::WorldForward * StartDistance + offset), start);
  auto& orbit = cameraObject.addComponent<CameraRotate>();
  orbit.targetObject = &pivot;
  // Looks below the vehicle's middle so it sits above the card at the bottom.
  orbit.targetOffset = offset;
  orbit.averageDistance = StartDistance;
  orbit.minDistance = 7;
  // 14 at most, leaving nearly 3 units to the wall's inner face.
  orbit.maxDistance = WallRadius - 3;
  orbit.yMinLimit = 2;   // never under the floor
  orbit.yMaxLimit = 45;
  orbit.xSpeed = 160;
  orbit.ySpeed = 120;
  orbit.rotateOnOff = 2;

  // Glides the orbit's pivot to the station of the vehicle on show (taller vehicles
  // are looked at higher up).
  auto& move = stations.addComponent<CameraMovement>();
  move.camPositions = std::move(points);
  // The pivot is moved here, not the camera, so changing vehicle keeps the angle and distance the
  // player has chosen.
  move.MainCam = &pivot;
  move.speed = 3;
  glide = &move;
  return cameraObject;
}

// [Section] Screen

constexpr Vec2 ArrowSize{110, 110};
constexpr Vec2 CardSize{520, 236};
constexpr Vec2 SelectSize{340, 110};
constexpr Vec2 VideoSize{280, 110};

// A stat row: name, a bar filled by share, an optional value text on the right.
engine::Image& statRow(SceneObject& card, const std::string& name, const char* caption, float y,
                       engine::Text** value) {
  // `y` counts down from the card's top edge and is negative. The row is 472 wide, leaving 24 on
  // both sides.
  SceneObject& row = ui::box(card, name, anchor::TopLeft, {24, y}, {CardSize.x - 48, 30});
  ui::label(row, "Caption", caption, type::Small, true, anchor::Left, {0, 0}, {170, 30}, engine::TextAlign::Left,
            colors::Muted);
  ui::shape(row, "Track", anchor::Left, {170, 0}, {200, 14}, colors::SlateDeep, 7);
  // Same place and size as the track and created after it, so the unfilled part of the bar shows
  // the track beneath.
  engine::Image& bar = ui::shape(row, "Bar", anchor::Left, {170, 0}, {200, 14}, colors::Amber, 7);
  bar.filled = true;
  bar.fillMethod = engine::FillMethod::Horizontal;
  // Callers without a number to show pass null and get no text object.
  if (value) *value = &ui::label(row, "Value", "", type::Small, true, anchor::Right, {0, 0}, {110, 30},
                                 engine::TextAlign::Right);
  return bar;
}

// Creates the widgets with empty texts and hands their pointers on: the texts and bars to `info`,
// the lock badge to `garage`. Neither may be used for display before this has run.
void vehicleCard(SceneObject& screen, Carselection& garage, VehicleInfoDisplay& info) {
  SceneObject& card = ui::box(screen, "VehicleCard", anchor::BottomLeft, {ui::SafeMargin, ui::SafeMargin}, CardSize);
  // The background does not catch the pointer, so the card does not block input meant for what
  // lies behind it.
  ui::paint(card, colors::Slate, ui::CardRadius).raycastTarget = false;
  info.nameText = &ui::label(card, "Name", "", type::Title * 0.62f, true, anchor::TopLeft, {24, -14}, {330, 52},
                             engine::TextAlign::Left);
  info.countText = &ui::label(card, "Count", "", type::Small, false, anchor::TopLeft, {24, -62}, {200, 24},
                              engine::TextAlign::Left, colors::Muted);
  // The lock badge of a vehicle still to be bought: a padlock and a word, not colour alone.
  SceneObject& locked = ui::box(card, "LockedTag", anchor::TopRight, {-20, -20}, {150, 48});
  ui::paint(locked, colors::SlateDeep, 24).raycastTarget = false;
  ui::icon(locked, "Padlock", Icon::Padlock, 30, colors::Muted, {-46, 0});
  ui::label(locked, "Text", "LOCKED", type::Small, true, anchor::Right, {-16, 0}, {90, 30}, engine::TextAlign::Right,
            colors::Muted);
  garage.VehicleLockIcon = &locked;

  engine::Text* speed = nullptr;
  // Rows are 34 apart, from -96 down to the drive row at -198, which ends 8 above the card's lower
  // edge.
  info.speedBar = &statRow(card, "TopSpeed", "TOP SPEED", -96, &speed);
  info.topSpeedText = speed;
  info.accelerationBar = &statRow(card, "Acceleration", "ACCELERATION", -130, nullptr);
  info.gripBar = &statRow(card, "Grip", "GRIP", -164, nullptr);
  SceneObject& drive = ui::box(card, "Drive", anchor::TopLeft, {24, -198}, {CardSize.x - 48, 30});
  ui::label(drive, "Caption", "DRIVE", type::Small, true, anchor::Left, {0, 0}, {170, 30}, engine::TextAlign::Left,
            colors::Muted);
  // The icon is placed from the row's centre: -236 + 186 = -50, which is 186 from the left edge,
  // between the caption ending at 170 and the value starting at 208.
  ui::icon(drive, "Icon", Icon::Wheel, 26, colors::White, {-(CardSize.x - 48) * 0.5f + 186, 0});
  info.driveText = &ui::label(drive, "Value", "", type::Small, true, anchor::Left, {208, 0}, {260, 30},
                              engine::TextAlign::Left);
}

// The select/buy button: child 0 the badge of a locked vehicle (padlock and coin),
// child 1 the caption with the price or "Select".
void selectButton(SceneObject& screen, Carselection& garage) {
  auto& button = ui::button(screen, "SelectButton", "", ButtonStyle::Primary, anchor::BottomRight,
                            {-ui::SafeMargin, ui::SafeMargin}, SelectSize,
                            bind(garage, [](Carselection& g) { g.SelectBtnClick(); }));
  // Created before the caption to keep the child order given above.
  SceneObject& badge = ui::box(button.object(), "Badge", anchor::Left, {16, 0}, {128, 78});
  ui::paint(badge, colors::SlateDeep, 39).raycastTarget = false;
  ui::icon(badge, "Padlock", Icon::Padlock, 42, colors::White, {-26, 2});
  ui::icon(badge, "Coin", Icon::Coin, 40, colors::Amber, {26, 0});
  auto& caption = ui::label(button.object(), "Caption", "Select", type::Button, true, anchor::Center, {0, 0},
                            SelectSize, engine::TextAlign::Center, colors::SlateDeep);
  // The caption is centred over the full 340 width, while the badge occupies 16 to 144 from the
  // left; this component gets both so the text can make room.
  auto& layout = button.object().addComponent<CaptionBesideBadge>();
  layout.badge = &badge;
  layout.caption = caption.object().getComponent<engine::UiRect>();
  layout.shift = 66;
  garage.SelectBtn = &button.object();
}

// The rewarded-video button: a film, a coin and "+500".
void videoButton(SceneObject& parent, std::string name, Carselection& garage, ButtonStyle style, Vec2 at,
                 Vec2 position) {
  auto& button = ui::button(parent, std::move(name), "", style, at, position, VideoSize,
                            bind(garage, [](Carselection& g) { g.ShowRewardedVideoAd(); }));
  // Dark ink on the amber primary style, white on the other.
  const Color ink = style == ButtonStyle::Primary ? colors::SlateDeep : colors::White;
  ui::icon(button.object(), "Film", Icon::Film, 60, ink, {-88, 0});
  // On amber the coin sits on a dark disc, as on the price tag.
  if (style == ButtonStyle::Primary) ui::circle(button.object(), "CoinDisc", {-24, 0}, 46, colors::SlateDeep);
  ui::icon(button.object(), "Coin", Icon::Coin, 34, colors::Amber, {-24, 0});
  ui::label(button.object(), "Caption", "+500", type::Button, true, anchor::Right, {-16, 0}, {120, 60},
            engine::TextAlign::Center, ink);
}

// The coin balance top-right; the garage writes it every frame.
void coins(SceneObject& screen, Carselection& garage) {
  SceneObject& pill = ui::box(screen, "CoinCounter", anchor::TopRight, {-ui::SafeMargin, -ui::SafeMargin}, {240, 80});
  ui::paint(pill, colors::Slate, 40).raycastTarget = false;
  ui::icon(pill, "Coin", Icon::Coin, 56, colors::Amber, {-78, 0});
  garage.TotalCoins = &ui::label(pill, "Amount", "0", type::Button, true, anchor::Right, {-28, 0}, {150, 60},
                                 engine::TextAlign::Right);
}

// Holds no logic of its own: each press is forwarded to a method of `garage`.
void screenControls(SceneObject& screen, Carselection& garage) {
  backButton(screen, bind(garage, [](Carselection& g) { g.BacktoMainClicked(); }));
  // Below the top banner's strip.
  ui::label(screen, "Title", "GARAGE", type::Title * 0.8f, true, anchor::Top, {0, -92}, {600, 64});
  auto& prev = ui::button(screen, "PrevButton", "", ButtonStyle::Round, anchor::Left, {ui::SafeMargin, 40}, ArrowSize,
                          bind(garage, [](Carselection& g) { g.PrevVehicle(); }));
  ui::icon(prev.object(), "Icon", Icon::Back, 60);
  auto& next = ui::button(screen, "NextButton", "", ButtonStyle::Round, anchor::Right, {-ui::SafeMargin, 40},
                          ArrowSize, bind(garage, [](Carselection& g) { g.NextVehicle(); }));
  ui::icon(next.object(), "Icon", Icon::Next, 60);
  selectButton(screen, garage);
  // Centres the button in the gap between the vehicle card and the select button on a 1280 wide
  // canvas. The margins cancel out: (520 + 1280 - 340) / 2 - 640 = 90 right of the middle.
  videoButton(screen, "VideoButton", garage, ButtonStyle::Secondary, anchor::Bottom,
              {(ui::SafeMargin + CardSize.x + 1280 - ui::SafeMargin - SelectSize.x) * 0.5f - 640, ui::SafeMargin});
  coins(screen, garage);
}

// [Section] Dialogs

SceneObject& dialog(engine::Engine& e, const char* name, const char* title, Vec2 size, SceneObject*& card) {
  // Returns the root, which is what gets shown and hidden, and passes the card back for the
  // content. Layer 10 puts dialogs over the garage screen at 0; they start hidden.
  SceneObject& root = ui::canvas(e, name, 10);
  card = &ui::dialogCard(root, size, title);
  root.setActive(false);
  return root;
}

// `card` is reused, so everything for the first dialog must be added before the second `dialog`
// call overwrites it.
void purchaseDialogs(engine::Engine& e, Carselection& garage, VehicleInfoDisplay& info) {
  SceneObject* card = nullptr;
  SceneObject& sure = dialog(e, "AreYouSureDialog", "Buy this vehicle?", {720, 400}, card);
  ui::icon(*card, "Coin", Icon::Coin, 72, colors::Amber, {0, 50});
  info.confirmText = &ui::label(*card, "Text", "", type::Body, false, anchor::Center, {0, -24}, {640, 40});
  // Focus on NO: a second Enter does not spend the coins.
  auto& no = ui::button(*card, "NoButton", "NO", ButtonStyle::Secondary, anchor::Bottom, {-150, 36}, {260, 104},
                        bind(garage, [](Carselection& g) { g.NoClick(); }));
  ui::primaryControl(sure, no);
  // The back control answers NO too, so leaving the dialog never buys.
  ui::backControl(sure, no);
  ui::button(*card, "YesButton", "BUY", ButtonStyle::Primary, anchor::Bottom, {150, 36}, {260, 104},
             bind(garage, [](Carselection& g) { g.YesClick(); }));
  garage.AreYouSureDialog = &sure;

  SceneObject& shortOf = dialog(e, "NotEnoughCoinsDialog", "Not enough coins", {760, 420}, card);
  ui::icon(*card, "Warning", Icon::Warning, 64, colors::Amber, {0, 64});
  info.shortText = &ui::label(*card, "Text", "", type::Body, false, anchor::Center, {0, 4}, {680, 40});
  ui::label(*card, "Hint", "Watch a video for 500 coins, or win them in a level.", type::Small, false, anchor::Center,
            {0, -36}, {680, 30}, engine::TextAlign::Center, colors::Muted);
  // Takes the video button's height so the pair lines up; the two span -290 to -50 and 10 to 290.
  auto& ok = ui::button(*card, "OkButton", "OK", ButtonStyle::Secondary, anchor::Bottom, {-170, 36},
                        {240, VideoSize.y}, bind(garage, [](Carselection& g) { g.OkClick(); }));
  ui::primaryControl(shortOf, ok);
  ui::backControl(shortOf, ok);
  videoButton(*card, "WatchVideoButton", garage, ButtonStyle::Primary, anchor::Bottom, {150, 36});
  garage.NotEnoughCoinsDialog = &shortOf;

  // Layer 20, above the dialogs, because a video can also be requested from the dialog about
  // missing coins and the message must be visible there.
  SceneObject& toastCanvas = ui::canvas(e, "AdNotAvailableCanvas", 20);
  // Above the buttons, clear of the vehicle card.
  SceneObject& toast = ui::box(toastCanvas, "AdNotAvailable", anchor::Bottom, {270, 186}, {460, 84});
  ui::paint(toast, colors::Slate, 42).raycastTarget = false;
  ui::icon(toast, "Warning", Icon::Warning, 48, colors::Amber, {-172, 2});
  ui::label(toast, "Text", "Ad Not Available!", type::Body, true, anchor::Center, {30, 0}, {360, 40});
  // Works on the message box, which is also what the garage receives; its canvas stays active
  // throughout.
  toast.addComponent<HideAfter>().seconds = 2.5f;
  toast.setActive(false);
  garage.AdNotAvailable = &toast;

  // The topmost layer, covering dialogs and message alike. Here the whole canvas is switched on
  // and off.
  SceneObject& blackoutCanvas = ui::canvas(e, "GarageBlackout", 30);
  ui::paint(ui::stretch(blackoutCanvas, "BlackOut"), {0, 0, 0, 1});
  blackoutCanvas.setActive(false);
  garage.BlackOut = &blackoutCanvas;
}

}  // namespace

// [Section] Scene

void buildGarageScene(engine::Engine& e) {
  // Started directly (tests, development) there are no services from the splash yet.
  if (!loadingmanager::Instance) buildPersistentServices(e);
  // Loaded before any object is created, so a failure leaves no half-built showroom behind when
  // the scene changes.
  const VehicleSetLoad vehicles = loadVehicles(e.assets());
  if (vehicles.error) {
    e.log().error("Garage: " + vehicles.error->message());
    e.log().error("Garage: the vehicle data file cannot be used; back to the main menu");
    e.scenes().loadScene(scenes::MainMenu);
    return;
  }
  // Refers into the local load result, so it is valid only while this function runs.
  const std::vector<VehicleDef>& defs = vehicles.vehicles;

  // The world first: the vehicles' locks exist before the garage refreshes its button.
  showroomLook(e);
  SceneObject& room = e.world().createObject("Showroom");
  room.setStatic(true);
  floorAndWalls(e, room);
  SceneObject& spinning = turntable(e, room);
  std::vector<engine::Ref<SceneObject>> shown = vehiclesOnShow(e, spinning, defs);
  // Filled in by `orbitCamera` and used below, once the garage exists to be linked.
  CameraMovement* glide = nullptr;
  orbitCamera(e, defs, glide);

  SceneObject& canvas = ui::canvas(e, "GarageCanvas", 0);
  menuVignette(canvas);
  auto& info = canvas.addComponent<VehicleInfoDisplay>();
  // Must come from the same `defs` as the vehicles on show, or names and prices would belong to a
  // different model.
  info.cards = vehicleCards(defs);
  auto& garage = canvas.addComponent<Carselection>();
  // `shown` is empty after this; the garage holds the list from here on.
  garage.Vehicles = std::move(shown);
  garage.GameSounds = &canvas;
  // The display, the garage and the camera glide are tied together by hand. Both followers need
  // the garage to know which vehicle is on show.
  info.garage = &garage;
  glide->vehicleController = &garage;
  SceneObject& screen = ui::stretch(canvas, "GarageScreen");
  // These three calls fill the widget pointers the garage and display work with, so they all
  // belong in this build step.
  vehicleCard(screen, garage, info);
  screenControls(screen, garage);
  purchaseDialogs(e, garage, info);
}

}  // namespace offroad
