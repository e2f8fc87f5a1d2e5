/*
 * Assembles props from scaled primitive shapes, as trees of child objects under a root that the
 * caller has already made. The builders fetch colours through material() and hang shapes on the
 * root through part(), which does the actual object and renderer setup. Where something moves, an
 * extra object with an Animator sits between the root and the shapes, so the animation never
 * overwrites the root's own placement. Meshes live in one static set and materials are found again
 * by name in the engine's graphics, so repeated props add objects but not resources.
 */
#include "content/prop_models.h"

#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"

namespace offroad::models {

namespace {

using engine::Color;
using engine::MeshPtr;
using engine::SceneObject;
using engine::Vec3;

// Meshes are shared by every model of a run.
struct Meshes {
  // The shapes measure one unit across, so a part's scale reads directly as its size in metres.
  MeshPtr box = engine::makeBoxMesh();
  MeshPtr sphere = engine::makeSphereMesh(0.5f, 14, 10);
  // Fewer segments than the plain sphere, which gives stones their visible facets.
  MeshPtr rockSphere = engine::makeSphereMesh(0.5f, 7, 5);
  MeshPtr cylinder = engine::makeCylinderMesh(0.5f, 1, 12);
  MeshPtr cone = engine::makeConeMesh(0.5f, 1, 10);
  MeshPtr plane = engine::makePlaneMesh({1, 1}, 1);
};
const Meshes& meshes() {
  // Made on the first call and kept until the program ends, so references to it stay valid.
  static const Meshes m;
  return m;
}

const Color Bark{0.42f, 0.29f, 0.18f, 1};
const Color Leaves{0.20f, 0.45f, 0.22f, 1};
const Color Stone{0.52f, 0.50f, 0.47f, 1};
const Color Wood{0.58f, 0.42f, 0.26f, 1};
const Color Roof{0.62f, 0.22f, 0.18f, 1};
const Color Amber{1.0f, 0.69f, 0.13f, 1};
const Color White{0.95f, 0.95f, 0.95f, 1};
const Color Dark{0.12f, 0.12f, 0.14f, 1};
const Color Gold{0.98f, 0.80f, 0.25f, 1};
const Color WaterBlue{0.16f, 0.38f, 0.58f, 1};
const Color Wool{0.92f, 0.90f, 0.86f, 1};

// A looping or back-and-forth motion on `object`.
void animate(SceneObject& object, engine::AnimationClip clip) {
  auto& a = object.addComponent<engine::Animator>();
  a.addState("Idle", std::move(clip));
}

}  // namespace

// The name alone is the key: a later call with the same name but another colour or emission gets
// the first material unchanged. That is why the amber of markers and of checkpoints, equal in
// colour but not in glow, goes by two names.
engine::Ref<engine::Material> material(engine::Engine& e, const std::string& name, engine::Color color,
                                       float emission) {
  auto& g = engine::graphics(e);
  if (engine::Material* found = g.findMaterial(name)) return found;
  engine::Ref<engine::Material> m = g.createMaterial(name, "Standard");
  // If creation gave nothing, the empty reference is returned as it is.
  if (auto* mat = m.get()) {
    mat->setMainColor(color);
    // The glow is the colour scaled by the emission: Amber at 0.6 gives about (0.6, 0.41, 0.08).
    // Without emission black is written, so the material does not glow.
    mat->setColor("_EmissionColor", emission > 0 ? color * emission : Color{0, 0, 0, 1});
  }
  return m;
}

// Position, scale and angles are relative to the parent, so a part follows its parent's movement
// and is stretched by its scale too.
SceneObject& part(engine::Engine& e, SceneObject& parent, const std::string& name, MeshPtr mesh,
                  engine::Ref<engine::Material> mat, Vec3 localPosition, Vec3 localScale, Vec3 localEuler) {
  SceneObject& o = e.world().createObject(name, &parent);
  o.transform().setLocalPosition(localPosition);
  o.transform().setLocalScale(localScale);
  o.transform().setLocalEulerAngles(localEuler);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = std::move(mat);
  return o;
}

void tree(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  part(e, root, "Trunk", m.cylinder, material(e, "Bark", Bark), {0, 1.2f, 0}, {0.5f, 2.4f, 0.5f});
  part(e, root, "Crown", m.cone, material(e, "Leaves", Leaves), {0, 2.0f, 0}, {3.2f, 4.5f, 3.2f});
  part(e, root, "CrownTop", m.cone, material(e, "Leaves", Leaves), {0, 4.2f, 0}, {2.2f, 3.0f, 2.2f});
}

void rock(engine::Engine& e, SceneObject& root) {
  // Centred at 0.5 with a half height of 0.8, the boulder sinks about 0.3 into the ground, which
  // hides its underside on uneven terrain.
  part(e, root, "Boulder", meshes().rockSphere, material(e, "Stone", Stone), {0, 0.5f, 0}, {2.2f, 1.6f, 1.9f},
       {8, 30, 5});
}

void fence(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  auto wood = material(e, "Wood", Wood);
  for (int i = 0; i < 4; ++i)
    part(e, root, "Post" + std::to_string(i), m.box, wood, {-4.5f + 3.0f * static_cast<float>(i), 0.6f, 0},
         {0.2f, 1.2f, 0.2f});
  // The posts stand at -4.5, -1.5, 1.5 and 4.5, so their outer faces are at 4.6; a 9.4 rail
  // reaches 4.7 and passes them by 0.1 at both ends.
  part(e, root, "RailLow", m.box, wood, {0, 0.45f, 0}, {9.4f, 0.15f, 0.1f});
  part(e, root, "RailHigh", m.box, wood, {0, 0.95f, 0}, {9.4f, 0.15f, 0.1f});
}

void hut(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  part(e, root, "Walls", m.box, material(e, "Wood", Wood), {0, 1.5f, 0}, {5, 3, 4});
  part(e, root, "Roof", m.cone, material(e, "Roof", Roof), {0, 3.0f, 0}, {7.5f, 2.5f, 6.5f}, {0, 45, 0});
  // The wall's face is at z = 2 and the door reaches 2.035, just far enough out to be seen.
  part(e, root, "Door", m.box, material(e, "Dark", Dark), {0, 1.0f, 2.01f}, {1, 2, 0.05f});
}

void bridge(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  auto wood = material(e, "Wood", Wood);
  part(e, root, "Deck", m.box, wood, {0, 0.2f, 0}, {6, 0.4f, 12});
  // The deck's top is at 0.4, and the rails run from there up to 1.2.
  part(e, root, "RailLeft", m.box, wood, {-3, 0.8f, 0}, {0.15f, 0.8f, 12});
  part(e, root, "RailRight", m.box, wood, {3, 0.8f, 0}, {0.15f, 0.8f, 12});
}

void key(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  auto gold = material(e, "KeyGold", Gold, 0.35f);
  // Turning and bobbing need an object each, since each has its own Animator; Bob hangs under
  // Spin, so the shapes get both motions.
  SceneObject& spin = e.world().createObject("Spin", &root);
  engine::AnimationClip turn = engine::AnimationClip::rotate({0, 0, 0}, {0, 360, 0}, 3);
  turn.wrap = engine::AnimationWrap::Loop;
  // Eased, the turn would slow down at the end of each round; at a constant speed 360 runs into 0
  // without a visible seam.
  turn.smooth = false;
  animate(spin, turn);
  SceneObject& bob = e.world().createObject("Bob", &spin);
  animate(bob, {1.2f,
                engine::AnimationWrap::PingPong,
                true,
                {{engine::AnimatedProperty::LocalPosition, {0, 0, 0, 0}, {0, 0.4f, 0, 0}}}});
  part(e, bob, "Ring", m.cylinder, gold, {0, 0.5f, 0}, {0.9f, 0.15f, 0.9f}, {90, 0, 0});
  // The shaft's lower end is 0.9 under the root at the bottom of the bob, so the root has to stand
  // at least that high for the whole key to show.
  part(e, bob, "Shaft", m.box, gold, {0, -0.3f, 0}, {0.18f, 1.2f, 0.15f});
  part(e, bob, "Bit", m.box, gold, {0.2f, -0.75f, 0}, {0.4f, 0.18f, 0.15f});
}

void marker(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  auto amber = material(e, "MarkerAmber", Amber, 0.6f);
  part(e, root, "Ring", m.cylinder, amber, {0, 0.03f, 0}, {1.8f, 0.06f, 1.8f});
  // Its top is at 0.08 against the ring's 0.06, so the white disc shows inside the amber one.
  part(e, root, "Centre", m.cylinder, material(e, "MarkerCentre", White, 0.3f), {0, 0.05f, 0}, {1.2f, 0.06f, 1.2f});
  // A point bobbing above the ring, seen from afar over the grass.
  SceneObject& bob = e.world().createObject("Bob", &root);
  // The clip sets the local position itself, so the height above the ring, 1.6 to 2.1, is given
  // here and not on the object.
  animate(bob, {1.0f,
                engine::AnimationWrap::PingPong,
                true,
                {{engine::AnimatedProperty::LocalPosition, {0, 1.6f, 0, 0}, {0, 2.1f, 0, 0}}}});
  part(e, bob, "Point", m.cone, amber, {0, 0, 0}, {0.7f, 0.9f, 0.7f}, {180, 0, 0});
}

void prop(engine::Engine& e, SceneObject& root, PropKind kind) {
  // A value without a case adds nothing to the root; a new kind needs its own line here.
  switch (kind) {
    case PropKind::Tree: tree(e, root); break;
    case PropKind::Rock: rock(e, root); break;
    case PropKind::Fence: fence(e, root); break;
    case PropKind::Hut: hut(e, root); break;
    case PropKind::Bridge: bridge(e, root); break;
    case PropKind::Key: key(e, root); break;
    case PropKind::Marker: marker(e, root); break;
  }
}

void checkpointArch(engine::Engine& e, SceneObject& root, Vec3 size) {
  const Meshes& m = meshes();
  auto amber = material(e, "CheckpointAmber", Amber, 0.25f);
  float half = size.x * 0.5f;
  // The posts are centred on the gate's edges, so each reaches 0.175 into its width.
  part(e, root, "PostLeft", m.cylinder, amber, {-half, size.y * 0.5f, 0}, {0.35f, size.y, 0.35f});
  part(e, root, "PostRight", m.cylinder, amber, {half, size.y * 0.5f, 0}, {0.35f, size.y, 0.35f});
  // The banner's top is level with the posts and its lower edge 0.8 below: a gate 5 high leaves
  // 4.2 free underneath.
  part(e, root, "Banner", m.box, amber, {0, size.y - 0.4f, 0}, {size.x, 0.8f, 0.12f});
}

void finishArch(engine::Engine& e, SceneObject& root, Vec3 size) {
  const Meshes& m = meshes();
  float half = size.x * 0.5f;
  auto white = material(e, "FinishWhite", White);
  auto dark = material(e, "FinishDark", Dark);
  part(e, root, "PostLeft", m.box, white, {-half, size.y * 0.5f, 0}, {0.5f, size.y, 0.5f});
  part(e, root, "PostRight", m.box, white, {half, size.y * 0.5f, 0}, {0.5f, size.y, 0.5f});
  const int squares = 10;
  // The squares share the width evenly, so a gate 12 wide gets squares of 1.2. Adding the row to
  // the column when choosing the colour shifts the second row by one, which makes the chequer; the
  // rows are 0.5 apart and 0.5 high, so they meet without a gap.
  float w = size.x / squares;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < squares; ++i)
      part(e, root, "Check" + std::to_string(row * squares + i), m.box, (i + row) % 2 ? white : dark,
           {-half + w * (static_cast<float>(i) + 0.5f), size.y - 0.3f - 0.5f * static_cast<float>(row), 0},
           {w, 0.5f, 0.15f});
}

void timeBonus(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  SceneObject& spin = e.world().createObject("Spin", &root);
  engine::AnimationClip turn = engine::AnimationClip::rotate({0, 0, 0}, {0, 360, 0}, 2.5f);
  turn.wrap = engine::AnimationWrap::Loop;
  turn.smooth = false;
  animate(spin, turn);
  auto face = material(e, "BonusFace", White, 0.3f);
  auto rim = material(e, "BonusRim", engine::Color{0.23f, 0.70f, 0.45f, 1}, 0.4f);
  part(e, spin, "Rim", m.cylinder, rim, {0, 0.6f, 0}, {1.4f, 0.25f, 1.4f}, {90, 0, 0});
  // Thicker than the rim, 0.3 against 0.25, so the face stands out on both sides, and narrower, so
  // a green ring 0.125 wide stays visible.
  part(e, spin, "Face", m.cylinder, face, {0, 0.6f, 0}, {1.15f, 0.3f, 1.15f}, {90, 0, 0});
  // The hands start at the clock's centre height of 0.6 and float 0.01 in front of the face, which
  // ends at z = 0.15. They are on the +Z side only.
  part(e, spin, "HandLong", m.box, material(e, "Dark", Dark), {0, 0.85f, 0.17f}, {0.08f, 0.5f, 0.02f});
  part(e, spin, "HandShort", m.box, material(e, "Dark", Dark), {0.12f, 0.6f, 0.17f}, {0.3f, 0.08f, 0.02f});
}

void water(engine::Engine& e, SceneObject& root, Vec3 size) {
  // The plane is flat, so the height in size has no effect and the surface lies exactly at the
  // root's height.
  part(e, root, "Surface", meshes().plane, material(e, "Water", WaterBlue), {0, 0, 0}, {size.x, 1, size.z});
}

void ravineFloor(engine::Engine& e, SceneObject& root, Vec3 size) {
  // The box is centred on the root, so the floor's top lies half of size.y above it.
  part(e, root, "Floor", meshes().box, material(e, "RavineStone", Color{0.35f, 0.30f, 0.28f, 1}), {0, 0, 0}, size);
}

void sheep(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  auto wool = material(e, "Wool", Wool);
  auto dark = material(e, "Dark", Dark);
  // The body's underside is at 0.4 and the legs end at 0.6, so they run into the wool without a
  // gap.
  part(e, root, "Body", m.sphere, wool, {0, 0.8f, 0}, {0.9f, 0.8f, 1.4f});
  part(e, root, "Head", m.sphere, dark, {0, 1.0f, 0.8f}, {0.45f, 0.45f, 0.55f});
  for (int i = 0; i < 4; ++i)
    part(e, root, "Leg" + std::to_string(i), m.cylinder, dark,
         {i % 2 ? 0.25f : -0.25f, 0.3f, i < 2 ? 0.45f : -0.45f}, {0.12f, 0.6f, 0.12f});
}

SceneObject& barrier(engine::Engine& e, SceneObject& root, float width) {
  const Meshes& m = meshes();
  auto post = material(e, "BarrierPost", Dark);
  part(e, root, "PostLeft", m.box, post, {-width * 0.5f, 0.6f, 0}, {0.4f, 1.2f, 0.4f});
  SceneObject& pivot = e.world().createObject("Arm", &root);
  // The arm's origin is its hinge at the left post. The stripes run from 0 to the full width along
  // its +X, so turning this object swings the whole arm about that end.
  pivot.transform().setLocalPosition({-width * 0.5f, 1.1f, 0});
  auto red = material(e, "BarrierRed", engine::Color{0.90f, 0.28f, 0.30f, 1});
  auto white = material(e, "FinishWhite", White);
  for (int i = 0; i < 5; ++i)
    part(e, pivot, "Stripe" + std::to_string(i), m.box, i % 2 ? white : red,
         {width * (static_cast<float>(i) + 0.5f) / 5.0f, 0, 0}, {width / 5.0f, 0.18f, 0.12f});
  auto& a = pivot.addComponent<engine::Animator>();
  // Start and end are the same, so this state simply holds the arm level.
  a.addState("Closed", engine::AnimationClip::rotate({0, 0, 0}, {0, 0, 0}, 0.01f));
  // A positive turn about Z lifts the far end, to 80 degrees.
  a.addState("Opened", engine::AnimationClip::rotate({0, 0, 0}, {0, 0, 80}, 0.8f));
  a.addState("Closing", engine::AnimationClip::rotate({0, 0, 80}, {0, 0, 0}, 0.8f));
  a.addTrigger("Open");
  a.addTrigger("Close");
  a.addTriggerTransition("Closed", "Opened", "Open");
  // No transition leads back to Closed, so after the first cycle the arm rests in Closing; without
  // this line it could be opened once only.
  a.addTriggerTransition("Closing", "Opened", "Open");
  a.addTriggerTransition("Opened", "Closing", "Close");
  // The arm carries the Animator, so the caller fires the triggers on this object and not on the
  // root.
  return pivot;
}

}  // namespace offroad::models
