#include "content/scenes/gameplay_scene.h"

#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "cameras/still_view_camera.h"
#include "content/levels/far_detail.h"
#include "content/levels/level_loader.h"
#include "content/levels/moving_props.h"
#include "content/levels/prop_models.h"
#include "content/levels/road_mesh.h"
#include "content/levels/terrain_chunks.h"
#include "content/levels/terrain_look.h"
#include "content/levels/terrain_shape.h"
#include "content/levels/world_bounds.h"
#include "content/scenes/level_story.h"
#include "content/scenes/main_menu_scene.h"
#include "content/scenes/splash_scene.h"
#include "content/scenes/world_dressing.h"
#include "content/ui/driving_extras.h"
#include "content/ui/gameplay_screens.h"
#include "content/ui/ingame_hud.h"
#include "content/ui/menu_widgets.h"
#include "content/ui/record_widgets.h"
#include "content/vehicles/vehicle_loader.h"
#include "content/vehicles/vehicle_template.h"
#include "flow/fade_inand_fade_out.h"
#include "flow/gp_sound_settings.h"
#include "flow/loadingmanager.h"
#include "flow/scene_names.h"
#include "flow/sound_and_music_controller.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/run_records.h"
#include "gameplay/controller/tags.h"
#include "gameplay/countdown/increase_timer.h"
#include "gameplay/countdown/timer.h"
#include "gameplay/hud/controls_card.h"
#include "gameplay/hud/demo_path_showing.h"
#include "gameplay/hud/gameplay_key_disabler.h"
#include "gameplay/triggers/barrier_controller.h"
#include "gameplay/triggers/check_point.h"
#include "gameplay/triggers/check_point_script.h"
#include "gameplay/triggers/collectible.h"
#include "gameplay/triggers/detect_the_carand_btn.h"
#include "gameplay/triggers/level_completeon_trigger.h"
#include "gameplay/triggers/objects_disabler_afer_player_collision.h"
#include "gameplay/triggers/sheep_script.h"
#include "gameplay/triggers/stones_script.h"
#include "gameplay/vehicle/route_driver.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/character/walking_character.h"
#include "platform/character/walking_controls_canvas.h"
#include "platform/character/walking_follow_camera.h"
#include "platform/path/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader_library.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/ground_surface.h"
#include "platform/vehicle/vehicle_chase_camera.h"
#include "platform/vehicle/vehicle_controls_canvas.h"
#include "platform/vehicle/vehicle_effects.h"
#include "state/extra_keys.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {

using engine::SceneObject;
using engine::Vec3;

// [Section] Choices read at build time

// The level the controller will set up: the store's choice when the set has it, else 0,
// exactly as the controller checks it, so the terrain built is the one it drives on.
int chosenLevel(engine::Engine& e, int environment, int levelCount) {
  auto set = environmentKeys(environment);
  if (!set) return 0;
  int stored = set->selectedLevel.read(e.prefs());
  return stored >= 0 && stored < levelCount ? stored : 0;
}

// [Section] World

void worldDressing(engine::Engine& e) {
  auto& g = engine::graphics(e);
  engine::Ref<engine::Material> sky = g.findMaterial("GameplaySky");
  if (!sky) {
    sky = g.createMaterial("GameplaySky", "Sky");
    if (auto* m = sky.get()) engine::applyDefaultSky(*m);
  }
  g.setSkyMaterial(sky);
  g.environment().fog.enabled = true;
  g.environment().fog.matchSky = true;
  g.environment().fog.density = 0.004f;

  SceneObject& sun = e.world().createObject("Sun");
  sun.transform().setEulerAngles({48, 35, 0});
  sun.addComponent<engine::Light>();
}

engine::BoxCollider& triggerBox(SceneObject& o, Vec3 size, Vec3 center = {0, 0, 0});

// Metres of road per drawn piece: short enough that the chase camera leaves out what
// is behind it, long enough to keep the draw calls few.
constexpr float RoadPieceM = 30;
// Below the top quality a piece this far from the camera (at a detail scale of 1) draws
// its copy with fewer quads.
constexpr float FarRoadM = 80;

engine::HeightFieldCollider& terrain(engine::Engine& e, const TerrainDef& def) {
  SceneObject& ground = e.world().createObject("Terrain");
  float half = terrainHalfSize(def);
  ground.transform().setPosition({-half, 0, -half});
  ground.setStatic(true);
  int n = std::max(2, def.resolution);
  float cell = def.size / static_cast<float>(n - 1);
  std::vector<float> heights = terrainHeights(def);

  engine::HeightField field;
  field.columns = n;
  field.rows = n;
  field.cellSize = cell;
  field.heights = heights;
  addTerrainChunks(e, ground, def, field, groundMaterial(e, GroundSeason::Green));

  // The road is drawn on its own, over the ground, in pieces the cameras can leave out;
  // the ground's collider carries the vehicle on it.
  if (std::vector<RoadPiece> pieces = roadPieces(def, field, RoadPieceM); !pieces.empty()) {
    SceneObject& road = e.world().createObject("Road");
    road.setStatic(true);
    auto& detail = road.addComponent<FarDetail>();
    int n = 0;
    for (RoadPiece& piece : pieces) {
      SceneObject& part = e.world().createObject(fmt::format("Piece{:02}", n++), &road);
      part.setStatic(true);
      auto& r = part.addComponent<engine::MeshRenderer>();
      r.mesh = std::move(piece.mesh);
      r.material = roadMaterial(e, GroundSeason::Green);
      r.castShadows = false;
      detail.add(r, {{std::move(piece.far), FarRoadM}});
    }
  }

  auto& collider = ground.addComponent<engine::HeightFieldCollider>();
  collider.setHeights(n, n, cell, std::move(heights));
  ground.addComponent<engine::GroundSurface>(engine::Surface::Dirt);
  return collider;
}

// The water of each river: a surface along each straight of its course with splashes,
// and, when `deepWaterFails`, volumes tagged "GroundCollider" over the deep water on
// either side of the ford where the river crosses the road.
void rivers(engine::Engine& e, SceneObject& parent, const TerrainDef& t, bool deepWaterFails) {
  if (t.rivers.empty()) return;
  const TerrainShape shape(t);
  auto ground = [&shape](float x, float z) { return shape.height(x, z); };
  for (size_t i = 0; i < t.rivers.size(); ++i) {
    const RiverDef& river = t.rivers[i];
    const float surface = shape.riverSurface(i);
    const std::optional<engine::Vec2> ford = shape.riverCrossing(i);
    const float reach = river.width + RiverBankRun * 1.6f;  // across the surface
    for (size_t s = 0; s + 1 < river.path.size(); ++s) {
      const engine::Vec2 a = river.path[s], b = river.path[s + 1];
      const float length = glm::length(b - a);
      if (length < 0.01f) continue;
      const engine::Vec2 dir = (b - a) / length;
      const float yaw = std::atan2(dir.x, dir.y) * engine::Rad2Deg;
      auto piece = [&](const std::string& name, float from, float to) -> SceneObject& {
        const engine::Vec2 c = a + dir * ((from + to) * 0.5f);
        SceneObject& o = e.world().createObject(name, &parent);
        o.transform().setPosition({c.x, surface, c.y});
        o.transform().setEulerAngles({0, yaw, 0});
        return o;
      };
      SceneObject& water = piece(fmt::format("River{}_{}", i, s), -river.width * 0.5f, length + river.width * 0.5f);
      models::water(e, water, {reach, 1, length + river.width}, ground);
      water.addComponent<engine::WaterVolume>(Vec3{reach, river.depth * 2, length + river.width});
      if (!deepWaterFails) continue;

      // The ford: the stretch of river the road's band crosses, kept clear of the volumes.
      float gapFrom = length + 1, gapTo = length + 1;
      if (ford) {
        const float at = glm::dot(*ford - a, dir);
        if (at >= -1 && at <= length + 1) {
          const engine::Vec2 road = shape.track().directionAt(shape.track().nearest(*ford).along);
          const float sine = std::max(std::abs(dir.x * road.y - dir.y * road.x), 0.3f);
          const float half = t.trackWidth * 0.5f / sine + 0.5f;
          gapFrom = at - half;
          gapTo = at + half;
        }
      }
      const float deep = river.depth + 1.5f;
      int n = 0;
      for (auto [from, to] : {std::pair{-river.width * 0.5f, gapFrom}, std::pair{gapTo, length + river.width * 0.5f}}) {
        from = std::max(from, -river.width * 0.5f);
        to = std::min(to, length + river.width * 0.5f);
        if (to - from < 0.5f) continue;
        SceneObject& o = piece(fmt::format("DeepWater{}_{}_{}", i, s, n++), from, to);
        o.setTag(std::string(tags::GroundCollider));
        triggerBox(o, {river.width + RiverBankRun, deep, to - from}, {0, 0.3f - deep * 0.5f, 0});
      }
    }
  }
}

engine::BoxCollider& triggerBox(SceneObject& o, Vec3 size, Vec3 center) {
  auto& box = o.addComponent<engine::BoxCollider>(size);
  box.setCenter(center);
  box.setTrigger(true);
  return box;
}

// The vehicle package's chase camera and on-screen controls, wired into the controller.
void drivingRig(engine::Engine& e, GameController& c) {
  SceneObject& cameraObject = e.world().createObject("VehicleCamera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.isMainCamera = true;
  camera.farClip = 600;
  c.vehicleCamera = &cameraObject.addComponent<engine::VehicleChaseCamera>();
  c.VehicleCameraObject = &cameraObject;
  // The end screens hide the driving camera; the level's last view stays behind them.
  e.world().createObject("StillViewCamera").addComponent<StillViewCamera>();

  engine::VehicleControlsCanvas& controls = engine::VehicleControlsCanvas::create(e.world());
  SceneObject& canvas = controls.object();
  c.VehicleCanvas = &canvas;
  c.SteeringBtn = canvas.findChild("SteeringWheel");
  c.ArrowBtn = canvas.findChild("Arrows");
  controls.steeringWheelSet = c.SteeringBtn;
  controls.arrowSet = c.ArrowBtn;
}

// The player on foot, for levels that start with a walk to the parked vehicle: the
// character (tagged "Player", with a "PlayerCollider" child for the get-in spot and
// finish volumes), its controls, its camera and the get-in button, all hidden until the
// controller's set-up shows them.
void onFootRig(engine::Engine& e, GameController& c, SceneObject& hud) {
  SceneObject& person = e.world().createObject("PlayerCharacter");
  person.setTag(std::string(tags::Player));
  engine::WalkingCharacter::create(person);
  models::part(e, person, "Body", engine::makeCylinderMesh(0.5f, 1, 12),
               models::material(e, "Jacket", {0.85f, 0.45f, 0.12f, 1}), {0, 1.0f, 0}, {0.6f, 1.1f, 0.45f});
  models::part(e, person, "Head", engine::makeSphereMesh(0.5f, 12, 8),
               models::material(e, "Skin", {0.93f, 0.76f, 0.62f, 1}), {0, 1.7f, 0}, {0.36f, 0.36f, 0.36f});
  // Solid and inside the capsule, so it takes part in the body's contacts without
  // changing how the person collides.
  SceneObject& collider = e.world().createObject("PlayerCollider", &person);
  collider.setTag(std::string(tags::PlayerCollider));
  collider.addComponent<engine::BoxCollider>(Vec3{0.4f, 1.2f, 0.4f}).setCenter({0, 0.9f, 0});
  person.setActive(false);
  c.PlayerCharacter = &person;

  engine::WalkingControlsCanvas& walking = engine::WalkingControlsCanvas::create(e.world());
  walking.object().setActive(false);
  c.PlayerControllerCanvas = &walking.object();

  SceneObject& cameraObject = e.world().createObject("PlayerCamera");
  cameraObject.addComponent<engine::Camera>().isMainCamera = true;
  cameraObject.addComponent<engine::WalkingFollowCamera>();
  cameraObject.setActive(false);
  c.PlayerCamera = &cameraObject;

  engine::Ref<GameController> controller = &c;
  engine::Button& getIn = ui::button(hud, "GetInButton", "Get in", ui::ButtonStyle::Primary, ui::anchor::Bottom,
                                     {0, ui::SafeMargin}, {260, 104}, [controller] {
                                       if (auto* gc = controller.get()) gc->SitInCarButtonPressed();
                                     });
  getIn.object().setActive(false);
  c.GoinsideTheCarBtn = &getIn.object();
  for (DetectTheCarandBtn* spot : e.world().findAllObjectsOfType<DetectTheCarandBtn>()) spot->GoInsidertheCarBtn = c.GoinsideTheCarBtn;
}

// [Section] Level content

SceneObject& placed(engine::Engine& e, SceneObject& parent, const std::string& name, const TerrainDef& t,
                    const PoseDef& p) {
  SceneObject& o = e.world().createObject(name, &parent);
  o.transform().setPosition(groundedPosition(t, p.position));
  o.transform().setEulerAngles(p.rotation);
  return o;
}


void addProps(engine::Engine& e, SceneObject& parent, const TerrainDef& t, const std::vector<PropDef>& props) {
  int n = 0;
  for (const PropDef& p : props) {
    std::string name = p.name.empty() ? fmt::format("Prop{:02}", n) : p.name;
    ++n;
    SceneObject& o = placed(e, parent, name, t, p.pose);
    o.transform().setLocalScale({p.scale, p.scale, p.scale});
    models::prop(e, o, p.kind);
    switch (p.kind) {
      case PropKind::Tree: o.addComponent<engine::BoxCollider>(Vec3{0.6f, 3, 0.6f}).setCenter({0, 1.5f, 0}); break;
      case PropKind::Rock: o.addComponent<engine::BoxCollider>(Vec3{2, 1.5f, 1.7f}).setCenter({0, 0.5f, 0}); break;
      case PropKind::Fence: o.addComponent<engine::BoxCollider>(Vec3{9.4f, 1.2f, 0.3f}).setCenter({0, 0.6f, 0}); break;
      case PropKind::Hut: o.addComponent<engine::BoxCollider>(Vec3{5, 3, 4}).setCenter({0, 1.5f, 0}); break;
      case PropKind::House:
        if (engine::ModelPtr m = models::model(e, "house")) {
          const engine::Bounds b = m->bounds();
          o.addComponent<engine::BoxCollider>(b.max - b.min).setCenter(b.center());
        }
        break;
      case PropKind::Bridge: o.addComponent<engine::BoxCollider>(Vec3{6, 0.4f, 12}).setCenter({0, 0.2f, 0}); break;
      case PropKind::Windmill: o.addComponent<engine::BoxCollider>(Vec3{1.2f, 8, 1.2f}).setCenter({0, 4, 0}); break;
      case PropKind::Raft:
      case PropKind::Key:
      case PropKind::Marker: break;
    }
    addPropMotion(e, o, p);
    if (p.hidden) o.setActive(false);
  }
}

void addChain(engine::Engine& e, SceneObject& root, const TerrainDef& t, const CheckpointChainDef& chain) {
  std::map<std::string, SceneObject*> byName;
  for (const CheckpointDef& p : chain.points) {
    SceneObject& o = placed(e, root, p.name, t, p.pose);
    o.setTag(std::string(tags::CheckPoint));
    models::checkpointArch(e, o, p.size);
    triggerBox(o, p.size, {0, p.size.y * 0.5f, 0});
    o.setActive(p.name == chain.first);
    byName[p.name] = &o;
  }
  for (const CheckpointDef& p : chain.points) {
    SceneObject& o = *byName[p.name];
    SceneObject* next = p.next.empty() ? nullptr : byName[p.next];
    switch (chain.kind) {
      case ChainKind::CheckPoint: {
        auto& gate = o.addComponent<checkPoint>();
        gate.nextCheckPoint = next;
        if (!next && chain.completesLevel) gate.passed = [](checkPoint& last) { last.GameComplete(); };
        break;
      }
      case ChainKind::CheckPointScript: o.addComponent<CheckPointScript>().nextChk = next; break;
      case ChainKind::StonesScript: {
        auto& s = o.addComponent<StonesScript>();
        s.nextCP = next;
        for (const std::string& stone : p.stones) s.stones.push_back(root.findChild(stone));
        break;
      }
    }
  }
}

// A hazard of the level: a water or rock volume, a ravine floor or a walking animal.
void addHazard(engine::Engine& e, SceneObject& root, const TerrainDef& t, const HazardDef& h, const std::string& name) {
  SceneObject& o = placed(e, root, name, t, h.pose);
  switch (h.kind) {
    case HazardKind::GroundVolume:
      o.setTag(std::string(tags::GroundCollider));
      models::water(e, o, h.size, [&t](float x, float z) { return terrainHeight(t, x, z); });
      triggerBox(o, h.size);
      o.addComponent<engine::WaterVolume>(h.size);
      break;
    case HazardKind::GroundBody:
      o.setTag(std::string(tags::Ground));
      models::cliffRocks(e, o, h.size);
      o.addComponent<engine::BoxCollider>(h.size);
      break;
    case HazardKind::Ravine:
      // Solid: the vehicle's own GroundCollider fails the level when it lands here.
      o.setTag(std::string(tags::GroundCollider));
      o.setStatic(true);
      models::ravineFloor(e, o, h.size);
      o.addComponent<engine::BoxCollider>(h.size);
      break;
    case HazardKind::Animal: {
      // The model sits on a child, so the fall (about the body's long axis) leaves
      // the walking object's pose to the path follower.
      SceneObject& model = e.world().createObject("Model", &o);
      models::sheep(e, model);
      auto& fall = model.addComponent<engine::Animator>();
      fall.addState("Walk", engine::AnimationClip::idle());
      fall.addState("Dead", engine::AnimationClip::rotate({0, 0, 0}, {0, 0, 90}, 0.6f));
      fall.addBool(std::string(sheepScript::DeadFlag));
      fall.addBoolTransition("Walk", "Dead", std::string(sheepScript::DeadFlag), true);
      auto& body = o.addComponent<engine::RigidBody>();
      body.setKinematic(true);
      o.addComponent<engine::BoxCollider>(Vec3{1, 1.2f, 1.6f}).setCenter({0, 0.7f, 0});
      auto& path = o.addComponent<engine::PathFollower>();
      for (const Vec3& w : h.path) path.waypoints.push_back(groundedPosition(t, w));
      path.speed = h.speed;
      path.loop = engine::PathLoop::Loop;
      o.addComponent<sheepScript>();
      break;
    }
  }
}

}  // namespace

void buildLevelContent(engine::Engine& e, SceneObject& root, const LevelDef& level) {
  const TerrainDef& t = level.terrain;
  rivers(e, root, t, true);
  addProps(e, root, t, level.props);
  // Walked checkpoints belong to the walk, outside the content the get-in shows.
  for (const CheckpointChainDef& chain : level.chains)
    if (chain.kind != ChainKind::CheckPointScript) addChain(e, root, t, chain);

  int n = 0;
  for (const CollectibleDef& item : level.collectibles.items) {
    SceneObject& o = placed(e, root, fmt::format("Key{:02}", ++n), t, item.pose);
    models::key(e, o);
    // Generous, so a key on the track is taken by driving over it, not only dead centre.
    triggerBox(o, {4, 3, 4});
    o.addComponent<Collectible>().total = level.collectibles.total;
    o.addComponent<ObjectsDisablerAferPlayerCollision>();
  }
  n = 0;
  for (const TimeBonusDef& bonus : level.timeBonuses) {
    SceneObject& o = placed(e, root, fmt::format("TimeBonus{:02}", ++n), t, bonus.pose);
    models::timeBonus(e, o);
    triggerBox(o, {2.5f, 2.5f, 2.5f}, {0, 0.6f, 0});
    o.addComponent<IncreaseTimer>().TimetoIncrease = bonus.seconds;
  }
  n = 0;
  for (const FinishDef& finish : level.finishes) {
    SceneObject& o = placed(e, root, fmt::format("Finish{:02}", ++n), t, finish.pose);
    o.setTag(std::string(tags::Finish));
    models::finishArch(e, o, finish.size);
    triggerBox(o, finish.size, {0, finish.size.y * 0.5f, 0});
    o.addComponent<LevelCompleteonTrigger>();
  }
  n = 0;
  for (const HazardDef& h : level.hazards) {
    addHazard(e, root, t, h, h.name.empty() ? fmt::format("Hazard{:02}", n) : h.name);
    ++n;
  }
  if (!level.demoPath.empty()) {
    SceneObject& demo = e.world().createObject("DemoPath", &root);
    SceneObject& arrow = e.world().createObject("GlowingArrow", &demo);
    models::guideArrow(e, arrow);
    auto& show = demo.addComponent<DemoPathShowing>();
    show.GlowingArrow = &arrow;
    n = 0;
    for (const PoseDef& p : level.demoPath)
      show.PathArrows.push_back(&placed(e, demo, fmt::format("PathArrow{:02}", ++n), t, p));
  }
  if (level.hasBarrier) {
    SceneObject& o = placed(e, root, "Barrier", t, level.barrier.pose);
    SceneObject& arm = models::barrier(e, o, level.barrier.width);
    triggerBox(o, {level.barrier.width, 4, 8}, {0, 2, 0});
    o.addComponent<BarrierController>().anim = arm.getComponent<engine::Animator>();
  }
}

namespace {

// The spot beside the parked vehicle and the props of the walk live outside the level's
// content root: the root stays hidden while the player walks, until getting in sets the
// level up.
SceneObject& onFootStart(engine::Engine& e, const LevelDef& level) {
  SceneObject& holder = e.world().createObject("OnFootStart");
  SceneObject& spot = placed(e, holder, "GetInSpot", level.terrain, level.getInSpot);
  triggerBox(spot, {2.5f, 2.5f, 2.5f});
  spot.addComponent<DetectTheCarandBtn>();
  addProps(e, holder, level.terrain, level.walkProps);
  for (const CheckpointChainDef& chain : level.chains)
    if (chain.kind == ChainKind::CheckPointScript) addChain(e, holder, level.terrain, chain);
  return holder;
}

// Where the player walks on an on-foot start: through the walked checkpoints in chain
// order, then to the spot beside the vehicle.
std::vector<Vec3> walkRoute(const LevelDef& level) {
  std::vector<Vec3> out;
  for (const CheckpointChainDef& chain : level.chains) {
    if (chain.kind != ChainKind::CheckPointScript) continue;
    for (std::string at = chain.first; !at.empty();) {
      auto it = std::find_if(chain.points.begin(), chain.points.end(), [&](const CheckpointDef& p) { return p.name == at; });
      if (it == chain.points.end()) break;
      out.push_back(groundedPosition(level.terrain, it->pose.position));
      at = it->next;
    }
  }
  out.push_back(groundedPosition(level.terrain, level.getInSpot.position));
  return out;
}

}  // namespace


int levelSetFor(const engine::AssetReader& assets, int environment) {
  return (environment == 1 || environment == 2) && hasEnvironmentFolder(assets, environment) ? environment : 0;
}

namespace {

// What a gameplay scene is built from: the level set of the chosen environment and the
// vehicles.
struct GameplayData {
  int environment = 0;
  LevelSetLoad set;
  VehicleSetLoad vehicles;
};

// Reads the level and vehicle files; on a fault logs it, goes back to the main menu and
// returns nothing.
std::optional<GameplayData> loadGameplayData(engine::Engine& e) {
  GameplayData data;
  data.environment = keys::EnvironmentType.read(e.prefs());
  const int setEnvironment = levelSetFor(e.assets(), data.environment);
  if (data.environment == 2 && setEnvironment != 2)
    e.log().warning("Gameplay: environment 2 has no level files yet; playing environment 0's levels");
  data.set = loadLevelSet(e.assets(), setEnvironment);
  if (data.set.error) {
    e.log().error("Gameplay: " + data.set.error->message());
    e.log().error("Gameplay: the level files cannot be used; back to the main menu");
    e.scenes().loadScene(scenes::MainMenu);
    return std::nullopt;
  }
  data.vehicles = loadVehicles(e.assets());
  if (data.vehicles.error) {
    e.log().error("Gameplay: " + data.vehicles.error->message());
    e.log().error("Gameplay: the vehicle data file cannot be used; back to the main menu");
    e.scenes().loadScene(scenes::MainMenu);
    return std::nullopt;
  }
  return data;
}

// The blackout that hides the cut from walking to driving.
void buildBlackout(engine::Engine& e) {
  SceneObject& fadeCanvas = ui::canvas(e, "FadeCanvas", 100);
  SceneObject& blackout = ui::stretch(fadeCanvas, "BlackoutImage");
  ui::paint(blackout, {0, 0, 0, 1}).raycastTarget = false;
  blackout.setActive(false);
  fadeCanvas.addComponent<FadeInandFadeOut>().BlackoutImage = &blackout;
}

// Markers of the levels' poses on their terrain, under one root.
struct Markers {
  engine::Engine& e;
  SceneObject& root;
  engine::Ref<SceneObject> operator()(const std::string& name, const TerrainDef& t, const PoseDef& p) const {
    return engine::Ref<SceneObject>(&placed(e, root, name, t, p));
  }
};

LevelInfo levelInfo(const LevelDef& def, const std::string& id, SceneObject& root, SceneObject* walk,
                    const Markers& marker) {
  LevelInfo info;
  info.vehiclePosition = marker("Start" + id, def.terrain, def.vehicleStart);
  info.CharacterPositon = marker("CharacterStart" + id, def.terrain, def.characterStart);
  info.ObjectiveText = def.objective;
  info.levelTime = def.timeLimitSec;
  info.parentLevelObject = &root;
  info.IsCharStartheGame = def.startsOnFoot;
  for (size_t i = 0; i < def.cameraTour.size(); ++i)
    info.CameraPositions.push_back(marker(fmt::format("Tour{}_{}", id, i), def.terrain, def.cameraTour[i]));
  info.LevelEndCinematicPosition = marker("EndScene" + id, def.terrain, def.endScene);
  info.endScene = def.endSceneKind == EndSceneKind::Vehicle ? LevelEnding::Vehicle
                  : def.endSceneKind == EndSceneKind::Set   ? LevelEnding::Set
                                                            : LevelEnding::None;
  for (const std::string& name : def.hideOnGettingIn) {
    SceneObject* o = root.findChild(name);
    if (!o && walk) o = walk->findChild(name);
    if (o) info.objectsToDisable.push_back(o);
  }
  return info;
}

// A root per level, with its markers in the controller. One level runs per scene load:
// only its content is built; the other roots stay empty. Returns the walk the chosen
// level starts on, if it starts on foot.
SceneObject* addLevels(engine::Engine& e, GameController& c, const std::vector<LevelDef>& levels, int environment,
                       int chosen, bool freeMode, const Markers& marker) {
  SceneObject* walkStart = nullptr;
  for (const LevelDef& def : levels) {
    std::string id = fmt::format("{:02}", def.level);
    SceneObject& root = e.world().createObject("Level" + id);
    root.setActive(false);
    if (def.level == chosen && !freeMode) {
      LevelDef afloat = def;
      floatRafts(afloat);
      buildLevelContent(e, root, afloat);
    }
    SceneObject* walk = def.level == chosen && def.startsOnFoot ? &onFootStart(e, def) : nullptr;
    if (walk) walkStart = walk;
    c.levelInfo.push_back(levelInfo(def, id, root, walk, marker));
    // The terrain environment's levels go where the controller looks for them; the
    // other environments share the first pair of arrays.
    if (environment == 2) {
      c.TerrainLevelsTransform.push_back(c.levelInfo.back().vehiclePosition);
      c.TerrainLevelsParent.push_back(&root);
    } else {
      c.NewLevelsTransform.push_back(c.levelInfo.back().vehiclePosition);
      c.NewLevelsParent.push_back(&root);
    }
  }
  return walkStart;
}

void levelSounds(engine::Engine& e, GameController& c) {
  SceneObject& sounds = e.world().createObject("LevelSounds");
  SceneObject& checkpointSound = e.world().createObject("CheckpointSound", &sounds);
  checkpointSound.addComponent<engine::AudioSource>().setClip(engine::loadAudioClip(e, "checkpoint"));
  SceneObject& timeSound = e.world().createObject("TimeBonusSound", &sounds);
  timeSound.addComponent<engine::AudioSource>().setClip(engine::loadAudioClip(e, "time_bonus"));
  c.CheckpointSoud = &checkpointSound;
  c.TimeAudiosound = &timeSound;
}

// The vehicle's buttons, rear views and driving extras. The controls card follows the
// opening tour: it is the screen the tour ends on after the objective, so it must not
// come up over the tour at the scene's first frame.
// `cardLevel` names the level for the controls card's memory of first starts.
void vehicleInterface(engine::Engine& e, GameController& c, GameplayScreens& screens,
                      const std::vector<VehicleDef>& vehicles, const LevelDef& playing, bool freeMode,
                      const std::string& cardLevel) {
  // Each vehicle's rear-view camera rides just behind its roof.
  std::vector<RearViewPlacement> rearViews;
  for (const VehicleDef& v : vehicles)
    rearViews.push_back({v.tuning.chassisCenter.y + v.tuning.chassisSize.y * 0.5f + 1.0f, v.tuning.chassisSize.z * 0.5f + 0.3f});
  VehicleHud vehicleHud = buildVehicleHud(e, c, *screens.buttons, rearViews, freeMode ? nullptr : screens.countdown,
                                          !freeMode && playing.startsOnFoot);
  auto& cardGate = e.world().createObject("ControlsCardGate").addComponent<ControlsCardGate>();
  cardGate.card = vehicleHud.keyScreen;
  cardGate.level = cardLevel;
  cardGate.remember = WatchReplayKey.read(e.prefs()) != 1;
  cardGate.waitFor = {screens.objectiveScreen, screens.pauseScreen};
  cardGate.closeFor = {screens.completeScreen, screens.failedScreen};
  ui::drivingExtras(e, c, screens, vehicleHud, vehicles);
  c.CharacterController = vehicleHud.keyScreen;
  if (!freeMode && !playing.cameraTour.empty())
    if (auto* cardOpener = e.world().findObjectOfType<GameplayKeyDisabler>()) cardOpener->setEnabled(false);
}

}  // namespace

void buildGameplayScene(engine::Engine& e) {
  // Started directly (tests, development) there are no services from the splash yet.
  if (!loadingmanager::Instance) buildPersistentServices(e);
  std::optional<GameplayData> data = loadGameplayData(e);
  if (!data) return;
  const LevelSetLoad& set = data->set;
  const std::vector<VehicleDef>& vehicles = data->vehicles.vehicles;
  const bool freeMode = keys::FreeMode.read(e.prefs()) == 1;
  const int chosen = chosenLevel(e, data->environment, static_cast<int>(set.levels.size()));
  const LevelDef& playing = set.levels[static_cast<size_t>(chosen)];

  worldDressing(e);
  const TerrainDef& world = freeMode ? set.environment.freeTerrain : playing.terrain;
  engine::HeightFieldCollider& ground = terrain(e, world);
  SceneObject& bounds = buildWorldBounds(e, world, ground);
  SceneObject* scenery = nullptr;
  if (freeMode) {
    scenery = &e.world().createObject("FreeDriveScenery");
    rivers(e, *scenery, set.environment.freeTerrain, false);
    addProps(e, *scenery, set.environment.freeTerrain, set.environment.freeProps);
  }

  GameplayScreens screens = buildGameplayScreens(e, playing, freeMode);
  // The pause menu opens the main menu's settings dialog, on a canvas above it.
  SceneObject& settingsCanvas = ui::canvas(e, "PauseSettings", 55);
  addSettingsToPause(screens, settingsDialog(settingsCanvas, settingsCanvas.addComponent<GPSoundSettings>()));
  buildBlackout(e);

  SceneObject& controllerObject = e.world().createObject("GameController");
  GameController& c = controllerObject.addComponent<GameController>();
  const Markers marker{e, e.world().createObject("LevelMarkers")};
  SceneObject* walkStart = addLevels(e, c, set.levels, data->environment, chosen, freeMode, marker);
  for (const VehicleDef& v : vehicles) c.vehicleArray.push_back(withEndSceneRig(vehicleTemplate(v)));
  drivingRig(e, c);
  onFootRig(e, c, *screens.hud);

  // Each environment's free-driving world is its own, and so is its start pose: only
  // the pose of the world built here exists in this scene.
  engine::Ref<SceneObject> freeStart = marker("FreeDriveStart", set.environment.freeTerrain, set.environment.freeStart);
  if (data->environment == 2) c.thirdNewFreeModePos = freeStart;
  else if (data->environment == 1) c.NewFreeModePos = freeStart;
  else c.freeModePos = freeStart;

  // The steady driver that scripts and tests hand the wheel to: the route of the world
  // being driven and, on foot, the walk through the trail's checkpoints to the vehicle.
  RouteDriver& driver = e.world().createObject("RouteDriver").addComponent<RouteDriver>();
  driver.route = TrackCurve(world.track).points();
  if (!freeMode && playing.startsOnFoot) driver.walk = walkRoute(playing);

  connectScreens(c, screens);
  buildLevelStory(e, c, vehicles);
  RunRecords& records = controllerObject.addComponent<RunRecords>();
  for (const LevelDef& def : set.levels) records.starTimes.push_back(def.starTimesLeftSec);
  if (screens.completeCard) ui::runResultPanel(*screens.completeCard, screens.completeResultTop, records);

  levelSounds(e, c);
  Timer& timer = screens.countdown->addComponent<Timer>();
  timer.TimerText = screens.countdownText;
  timer.HurryText = screens.hurryNotice;
  timer.MaxTime = playing.timeLimitSec;
  vehicleInterface(e, c, screens, vehicles, playing, freeMode, controlsCardLevel(freeMode, data->environment, chosen));

  WorldDressing dressing;
  dressing.terrain = &world;
  dressing.ground = &ground.object();
  dressing.road = e.world().find("Road");
  dressing.environment = data->environment;
  dressing.level = freeMode ? nullptr : &playing;
  if (SceneObject* stage = c.LevelEndScene.get()) dressing.endStage = stage->findChild("Stage");
  const auto& levelRoots = data->environment == 2 ? c.TerrainLevelsParent : c.NewLevelsParent;
  dressing.roots = {&bounds, levelRoots[static_cast<size_t>(chosen)].get(), walkStart, scenery};
  dressWorld(e, dressing);
}

}  // namespace offroad
