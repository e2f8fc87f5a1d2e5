/*
 * Builds the hidden story objects of a level and hands them to the GameController: the tour
 * camera, two skip buttons and an end-scene stage with one stand-by model per vehicle.
 * buildLevelStory creates them and stores their pointers in the controller's fields, so the
 * controller decides what is shown and when. withEndSceneRig works apart from that: it wraps a
 * vehicle template so that every vehicle built from it carries its own hidden camera. Both end
 * scenes share orbit() and storyCamera(), one circling the stage, the other the vehicle.
 */
#include "content/scenes/level_story.h"

#include <string>

#include "content/ui/menu_widgets.h"
#include "content/levels/prop_models.h"
#include "content/vehicles/vehicle_template.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "gameplay/world/tyre_spin.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {

using engine::SceneObject;
using engine::Vec3;

// Above the driving camera, and flagged main so the water's mirror follows whichever
// story camera is on screen.
constexpr float StoryCameraDepth = 5;
// A full circle takes 360 / 24 = 15 seconds.
constexpr float EndSceneOrbitDegPerSec = 24;
constexpr int SkipCanvasOrder = 110;  // over the blackout

// A camera on `parent` at `offset`, looking at `target` (both local to the parent).
SceneObject& storyCamera(engine::Engine& e, SceneObject& parent, const char* name, Vec3 offset, Vec3 target) {
  SceneObject& o = e.world().createObject(name, &parent);
  o.transform().setLocalPosition(offset);
  // lookAt takes a world point, so the target is first taken out of the parent's space. The
  // position has to be set before this, because the viewing direction depends on where the camera
  // stands.
  o.transform().lookAt(parent.transform().transformPoint(target));
  auto& camera = o.addComponent<engine::Camera>();
  camera.depth = StoryCameraDepth;
  camera.isMainCamera = true;
  camera.farClip = 600;
  return o;
}

// A pivot that turns the camera under it around the parent's origin.
SceneObject& orbit(engine::Engine& e, SceneObject& parent, const char* name) {
  SceneObject& pivot = e.world().createObject(name, &parent);
  auto& spin = pivot.addComponent<TyreSpin>();
  // Turning about y alone keeps the camera at a constant height while it circles.
  spin.y = 1;
  spin.speed = EndSceneOrbitDegPerSec;
  return pivot;
}

void skipButtons(engine::Engine& e, GameController& c) {
  SceneObject& canvas = ui::canvas(e, "StorySkipCanvas", SkipCanvasOrder);
  // The buttons outlive this call, so they keep a Ref and check it on each press; once the
  // controller is gone a press does nothing.
  engine::Ref<GameController> controller = &c;
  engine::Button& tour = ui::button(canvas, "SkipTourButton", "Skip", ui::ButtonStyle::Secondary, ui::anchor::BottomRight,
                                    {-ui::SafeMargin, ui::SafeMargin}, {200, 104}, [controller] {
                                      if (auto* gc = controller.get()) gc->SkipCameraAnimations();
                                    });
  // The button's own object is hidden and not the canvas, so that either skip button can be shown
  // without the other.
  tour.object().setActive(false);
  c.TourSkipButton = &tour.object();
  engine::Button& end = ui::button(canvas, "SkipEndSceneButton", "Skip", ui::ButtonStyle::Secondary,
                                   ui::anchor::BottomRight, {-ui::SafeMargin, ui::SafeMargin}, {200, 104}, [controller] {
                                     if (auto* gc = controller.get()) gc->SkipEndScene();
                                   });
  end.object().setActive(false);
  c.EndSceneSkipButton = &end.object();
}

// A round stage with two amber flags behind it; the stand-by vehicle stands on it.
void endSceneSet(engine::Engine& e, GameController& c, const std::vector<VehicleDef>& vehicles) {
  SceneObject& set = e.world().createObject("LevelEndScene");
  auto stone = models::material(e, "EndStage", {0.55f, 0.53f, 0.5f, 1});
  auto amber = models::material(e, "EndFlag", {1.0f, 0.69f, 0.13f, 1}, 0.4f);
  auto pole = models::material(e, "EndPole", {0.9f, 0.9f, 0.92f, 1});
  // Deep enough to meet the ground on a slope.
  SceneObject& stage = models::part(e, set, "Stage", engine::makeCylinderMesh(0.5f, 1, 24), stone, {0, -0.9f, 0},
                                    {9, 2, 9});
  stage.setTag("EndStage");
  for (float side : {-1.0f, 1.0f}) {
    const std::string name = side < 0 ? "FlagLeft" : "FlagRight";
    SceneObject& flag = e.world().createObject(name, &set);
    flag.transform().setLocalPosition({side * 3.6f, 0, -3.4f});
    models::part(e, flag, "Pole", engine::makeCylinderMesh(0.5f, 1, 8), pole, {0, 2.5f, 0}, {0.14f, 5, 0.14f});
    // The banner hangs inwards from its pole: on the right, the pole stands at 3.6 and the 1.6
    // wide banner is centred at 3.6 - 0.8 = 2.8, so it covers 2.0 to 3.6.
    models::part(e, flag, "Banner", engine::makeBoxMesh(), amber, {-side * 0.8f, 4.3f, 0}, {1.6f, 1.0f, 0.05f});
  }
  for (const VehicleDef& v : vehicles) {
    SceneObject& car = vehicleShowModel(e, &set, v);
    // The stage is 2 high and centred at -0.9, which puts its top at -0.9 + 1 = 0.1, the height
    // the vehicle stands at.
    car.transform().setLocalPosition({0, 0.1f, 0});
    car.transform().setLocalEulerAngles({0, 150, 0});
    car.setActive(false);
    // The models are added in the order of `vehicles`, each one hidden, so showing the set alone
    // shows an empty stage.
    c.EndingSceneDummyCars.push_back(&car);
  }
  storyCamera(e, orbit(e, set, "Orbit"), "EndSceneCamera", {0, 2.6f, 9.5f}, {0, 1, 0});
  set.setActive(false);
  c.LevelEndScene = &set;
}

}  // namespace

void buildLevelStory(engine::Engine& e, GameController& c, const std::vector<VehicleDef>& vehicles) {
  // Set up like storyCamera but without a parent or a view: where it stands and looks is left to
  // whoever plays the tour.
  SceneObject& tour = e.world().createObject("TourCamera");
  auto& camera = tour.addComponent<engine::Camera>();
  camera.depth = StoryCameraDepth;
  camera.isMainCamera = true;
  camera.farClip = 600;
  tour.setActive(false);
  c.AnimationCamera = &tour;
  skipButtons(e, c);
  endSceneSet(e, c, vehicles);
}

engine::Template withEndSceneRig(engine::Template base) {
  std::string name = base.name;
  // The lambda keeps its own copy of `base`, so the new template does not depend on the caller's
  // one staying alive.
  return engine::Template{std::move(name), [base](engine::Engine& e, SceneObject* parent) -> SceneObject& {
                            SceneObject& vehicle = base.build(e, parent);
                            SceneObject& rig = orbit(e, vehicle, "EndSceneRig");
                            rig.setTag(std::string(tags::LevelEndCinematics));
                            storyCamera(e, rig, "EndSceneCamera", {0, 2.4f, 8}, {0, 0.8f, 0});
                            // The rig is hidden as a whole, which stops its camera from taking
                            // over the screen from the driving camera as soon as a vehicle is
                            // built.
                            rig.setActive(false);
                            return vehicle;
                          }};
}

}  // namespace offroad
