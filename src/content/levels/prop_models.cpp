#include "content/levels/prop_models.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "content/levels/moving_props.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_instance.h"
#include "platform/render/model_library.h"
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
  MeshPtr box = engine::makeBoxMesh();
  MeshPtr cylinder = engine::makeCylinderMesh(0.5f, 1, 12);
  MeshPtr cone = engine::makeConeMesh(0.5f, 1, 10);
  MeshPtr plane = engine::makePlaneMesh({1, 1}, 1);
};
const Meshes& meshes() {
  static const Meshes m;
  return m;
}

const Color Amber{1.0f, 0.69f, 0.13f, 1};
const Color White{0.95f, 0.95f, 0.95f, 1};
const Color Dark{0.12f, 0.12f, 0.14f, 1};
const Color WaterBlue{0.16f, 0.38f, 0.58f, 1};

// A looping or back-and-forth motion on `object`.
void animate(SceneObject& object, engine::AnimationClip clip) {
  auto& a = object.addComponent<engine::Animator>();
  a.addState("Idle", std::move(clip));
}

// How far a prop is drawn, from its size: each is left out where it would cover only a
// few pixels, so a key or a rock goes long before a tree or a house. The quality
// level's detail scale shortens every distance alike, and its fog is thick enough there
// that a prop fades out rather than pops. One metre of radius is drawn to 110 m.
constexpr float DrawMetresPerRadiusMetre = 110;
// Small props still stay in sight long enough to steer for (a key on the track).
constexpr float NearestDrawDistance = 100;
// Beyond this the fog has all but hidden even a house.
constexpr float FarthestDrawDistance = 450;

// Every part of the prop under `root` gets the distance of the whole prop, so its
// parts leave the picture together.
void limitDrawDistance(SceneObject& root) {
  std::vector<engine::MeshRenderer*> parts = root.getComponentsInChildren<engine::MeshRenderer>(true);
  if (parts.empty()) return;
  engine::Bounds all = parts.front()->worldBounds();
  for (engine::MeshRenderer* r : parts) {
    const engine::Bounds b = r->worldBounds();
    all.min = glm::min(all.min, b.min);
    all.max = glm::max(all.max, b.max);
  }
  const float distance = propDrawDistance(glm::length(all.max - all.min) * 0.5f);
  for (engine::MeshRenderer* r : parts) r->drawDistance = distance;
}

}  // namespace

float propDrawDistance(float radius) {
  return std::clamp(radius * DrawMetresPerRadiusMetre, NearestDrawDistance, FarthestDrawDistance);
}

engine::Ref<engine::Material> material(engine::Engine& e, const std::string& name, engine::Color color,
                                       float emission) {
  auto& g = engine::graphics(e);
  if (engine::Material* found = g.findMaterial(name)) return found;
  engine::Ref<engine::Material> m = g.createMaterial(name, "Standard");
  if (auto* mat = m.get()) {
    mat->setMainColor(color);
    mat->setColor("_EmissionColor", emission > 0 ? color * emission : Color{0, 0, 0, 1});
  }
  return m;
}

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

engine::ModelPtr model(engine::Engine& e, std::string_view name) { return engine::models(e).get(name); }

bool place(engine::Engine& e, SceneObject& root, std::string_view name) {
  engine::ModelPtr m = model(e, name);
  if (!m) return false;
  engine::instantiateModel(e, *m, root);
  return true;
}

namespace {

// One node of a model as a child of `root`, posed by the caller.
SceneObject* placeNode(engine::Engine& e, SceneObject& root, const engine::Model& m, std::string_view node, Vec3 at,
                       Vec3 scale) {
  SceneObject* o = engine::instantiateNode(e, m, m.findNode(node), root, false);
  if (!o) {
    e.log().error(fmt::format("render: model {} has no node {}", m.name, node));
    return nullptr;
  }
  o->transform().setLocalPosition(at);
  o->transform().setLocalScale(scale);
  return o;
}

// Stable per place, so a level looks the same every time it is played.
uint32_t placeHash(const SceneObject& o) {
  const Vec3 p = o.transform().position();
  uint32_t h = static_cast<uint32_t>(std::lround(p.x * 7)) * 73856093u ^ static_cast<uint32_t>(std::lround(p.z * 7)) * 19349663u;
  return (h ^ (h >> 13)) * 1274126177u;
}

// The spinning holder of a collectible.
SceneObject& spinner(engine::Engine& e, SceneObject& root, float secondsPerTurn) {
  SceneObject& spin = e.world().createObject("Spin", &root);
  engine::AnimationClip turn = engine::AnimationClip::rotate({0, 0, 0}, {0, 360, 0}, secondsPerTurn);
  turn.wrap = engine::AnimationWrap::Loop;
  turn.smooth = false;
  animate(spin, turn);
  return spin;
}

}  // namespace

void tree(engine::Engine& e, SceneObject& root) {
  // Mostly pines, every third place a broadleaf tree, turned by the place too.
  const uint32_t h = placeHash(root);
  SceneObject& turned = e.world().createObject("Tree", &root);
  turned.transform().setLocalEulerAngles({0, static_cast<float>(h % 360), 0});
  place(e, turned, h % 3 == 0 ? "tree_round" : "tree");
  limitDrawDistance(root);
}

namespace {

// A prop set about the level, drawn only as far as its size is worth.
void placeLimited(engine::Engine& e, SceneObject& root, std::string_view name) {
  if (place(e, root, name)) limitDrawDistance(root);
}

}  // namespace

void rock(engine::Engine& e, SceneObject& root) { placeLimited(e, root, "rock"); }
void cliffRock(engine::Engine& e, SceneObject& root) { place(e, root, "cliff_rock"); }
void fence(engine::Engine& e, SceneObject& root) { placeLimited(e, root, "fence"); }
void hut(engine::Engine& e, SceneObject& root) { placeLimited(e, root, "hut"); }
void house(engine::Engine& e, SceneObject& root) { placeLimited(e, root, "house"); }
void bridge(engine::Engine& e, SceneObject& root) { place(e, root, "bridge"); }

void key(engine::Engine& e, SceneObject& root) {
  SceneObject& spin = spinner(e, root, 3);
  SceneObject& bob = e.world().createObject("Bob", &spin);
  animate(bob, {1.2f,
                engine::AnimationWrap::PingPong,
                true,
                {{engine::AnimatedProperty::LocalPosition, {0, 0, 0, 0}, {0, 0.4f, 0, 0}}}});
  if (place(e, bob, "key")) limitDrawDistance(root);
}

void marker(engine::Engine& e, SceneObject& root) {
  const Meshes& m = meshes();
  auto amber = material(e, "MarkerAmber", Amber, 0.6f);
  part(e, root, "Ring", m.cylinder, amber, {0, 0.03f, 0}, {1.8f, 0.06f, 1.8f});
  part(e, root, "Centre", m.cylinder, material(e, "MarkerCentre", White, 0.3f), {0, 0.05f, 0}, {1.2f, 0.06f, 1.2f});
  // A point bobbing above the ring, seen from afar over the grass.
  SceneObject& bob = e.world().createObject("Bob", &root);
  animate(bob, {1.0f,
                engine::AnimationWrap::PingPong,
                true,
                {{engine::AnimatedProperty::LocalPosition, {0, 1.6f, 0, 0}, {0, 2.1f, 0, 0}}}});
  part(e, bob, "Point", m.cone, amber, {0, 0, 0}, {0.7f, 0.9f, 0.7f}, {180, 0, 0});
}

void prop(engine::Engine& e, SceneObject& root, PropKind kind) {
  switch (kind) {
    case PropKind::Tree: tree(e, root); break;
    case PropKind::Rock: rock(e, root); break;
    case PropKind::Fence: fence(e, root); break;
    case PropKind::Hut: hut(e, root); break;
    case PropKind::House: house(e, root); break;
    case PropKind::Bridge: bridge(e, root); break;
    case PropKind::Key: key(e, root); break;
    case PropKind::Marker: marker(e, root); break;
    case PropKind::Windmill: windmill(e, root); break;
    case PropKind::Raft: raft(e, root); break;
  }
}

namespace {

// Posts at the gate's sides stretched to its height, the banner across the top.
void arch(engine::Engine& e, SceneObject& root, std::string_view name, Vec3 size, float bannerDrop, float postWidth) {
  engine::ModelPtr m = model(e, name);
  if (!m) return;
  const float half = size.x * 0.5f;
  placeNode(e, root, *m, "PostLeft", {-half, 0, 0}, {postWidth, size.y, postWidth});
  placeNode(e, root, *m, "PostRight", {half, 0, 0}, {postWidth, size.y, postWidth});
  placeNode(e, root, *m, "Banner", {0, size.y - bannerDrop, 0}, {size.x, 1, 1});
}

}  // namespace

void checkpointArch(engine::Engine& e, SceneObject& root, Vec3 size) { arch(e, root, "checkpoint_arch", size, 0.4f, 1.4f); }

void finishArch(engine::Engine& e, SceneObject& root, Vec3 size) { arch(e, root, "finish_arch", size, 0.55f, 1); }

void timeBonus(engine::Engine& e, SceneObject& root) {
  SceneObject& spin = spinner(e, root, 2.5f);
  place(e, spin, "time_bonus");
}

void guideArrow(engine::Engine& e, SceneObject& pointer) {
  // Nose down, so the chase camera behind and above sees the arrow's whole outline
  // instead of its edge.
  SceneObject& tilt = e.world().createObject("Tilt", &pointer);
  tilt.transform().setLocalEulerAngles({-25, 0, 0});
  place(e, tilt, "guide_arrow");
}

engine::Ref<engine::Material> waterMaterial(engine::Engine& e) {
  auto& g = engine::graphics(e);
  if (engine::Material* found = g.findMaterial("Water")) return found;
  engine::Ref<engine::Material> m = g.createMaterial("Water", "Water");
  if (engine::Material* mat = m.get()) {
    mat->setMainColor(WaterBlue);
    mat->setFloat("_Alpha", 0.78f);
    mat->setFloat("_ReflectionIntensity", 0.45f);
    mat->setFloat("_ShoreLineIntensity", 1);
    // Blended without the mirror until a reflection camera fills "_ReflectionTex" and
    // "_ProjMatrix" and raises the shader's detail limit to 250.
    if (engine::Shader* s = mat->shader(); s && s->maximumDetailLevel() == engine::Shader::NoDetailLimit)
      s->setMaximumDetailLevel(150);
  }
  return m;
}

engine::MeshPtr waterMesh(const SceneObject& root, Vec3 size, const std::function<float(float, float)>& groundHeight) {
  // A grid fine enough for the shore: each vertex's alpha is the water's depth there,
  // so the surface fades out where it meets rising ground instead of cutting it.
  const int cellsX = std::clamp(static_cast<int>(size.x / 2.5f), 1, 48);
  const int cellsZ = std::clamp(static_cast<int>(size.z / 2.5f), 1, 48);
  auto mesh = std::make_shared<engine::Mesh>(*engine::makePlaneMesh({size.x, size.z}, cellsX, cellsZ));
  const engine::Mat4 toWorld = root.transform().localToWorld();
  mesh->colors.resize(mesh->positions.size());
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    const Vec3 w = Vec3(toWorld * engine::Vec4(mesh->positions[i], 1));
    const float depth = groundHeight ? w.y - groundHeight(w.x, w.z) : 2.0f;
    mesh->colors[i] = {1, 1, 1, std::clamp(depth / 1.2f, 0.0f, 1.0f)};
  }
  return mesh;
}

void water(engine::Engine& e, SceneObject& root, Vec3 size, const std::function<float(float, float)>& groundHeight) {
  SceneObject& o = e.world().createObject("Surface", &root);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = waterMesh(o, size, groundHeight);
  r.material = waterMaterial(e);
  r.castShadows = false;
}

void cliffRocks(engine::Engine& e, SceneObject& root, Vec3 size) {
  engine::ModelPtr m = model(e, "cliff_rock");
  if (!m) return;
  // A row of cliff rocks along the box's long side, each fitted to its width and height
  // and turned a little, so the wall does not repeat one shape.
  const engine::Bounds b = m->bounds();
  const Vec3 ext = b.max - b.min;
  const bool alongZ = size.z >= size.x;
  const float length = alongZ ? size.z : size.x;
  const float width = alongZ ? size.x : size.z;
  const float pieceLength = std::max(ext.x * 0.75f, 0.5f);
  const int count = std::max(1, static_cast<int>(std::ceil(length / pieceLength)));
  const float step = length / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    SceneObject& piece = e.world().createObject("CliffRock" + std::to_string(i), &root);
    const float along = -length * 0.5f + step * (static_cast<float>(i) + 0.5f);
    piece.transform().setLocalPosition(alongZ ? Vec3{0, -size.y * 0.5f, along} : Vec3{along, -size.y * 0.5f, 0});
    const float turn = (alongZ ? 90.0f : 0.0f) + (i % 2 ? 9.0f : -7.0f) + (i % 3 == 0 ? 180.0f : 0.0f);
    piece.transform().setLocalEulerAngles({0, turn, 0});
    const float s = std::max(step / pieceLength, 1.0f) * 1.1f;
    piece.transform().setLocalScale({s, (size.y * 1.25f) / std::max(ext.y, 0.1f), width * 1.2f / std::max(ext.z, 0.1f)});
    engine::instantiateModel(e, *m, piece);
  }
}

void ravineFloor(engine::Engine& e, SceneObject& root, Vec3 size) {
  part(e, root, "Floor", meshes().box, material(e, "RavineStone", Color{0.35f, 0.30f, 0.28f, 1}), {0, 0, 0}, size);
}

void sheep(engine::Engine& e, SceneObject& root) { placeLimited(e, root, "sheep"); }

SceneObject& barrier(engine::Engine& e, SceneObject& root, float width) {
  const Meshes& m = meshes();
  auto post = material(e, "BarrierPost", Dark);
  part(e, root, "PostLeft", m.box, post, {-width * 0.5f, 0.6f, 0}, {0.4f, 1.2f, 0.4f});
  SceneObject& pivot = e.world().createObject("Arm", &root);
  pivot.transform().setLocalPosition({-width * 0.5f, 1.1f, 0});
  auto red = material(e, "BarrierRed", engine::Color{0.90f, 0.28f, 0.30f, 1});
  auto white = material(e, "BarrierWhite", White);
  for (int i = 0; i < 5; ++i)
    part(e, pivot, "Stripe" + std::to_string(i), m.box, i % 2 ? white : red,
         {width * (static_cast<float>(i) + 0.5f) / 5.0f, 0, 0}, {width / 5.0f, 0.18f, 0.12f});
  auto& a = pivot.addComponent<engine::Animator>();
  a.addState("Closed", engine::AnimationClip::rotate({0, 0, 0}, {0, 0, 0}, 0.01f));
  a.addState("Opened", engine::AnimationClip::rotate({0, 0, 0}, {0, 0, 80}, 0.8f));
  a.addState("Closing", engine::AnimationClip::rotate({0, 0, 80}, {0, 0, 0}, 0.8f));
  a.addTrigger("Open");
  a.addTrigger("Close");
  a.addTriggerTransition("Closed", "Opened", "Open");
  a.addTriggerTransition("Closing", "Opened", "Open");
  a.addTriggerTransition("Opened", "Closing", "Close");
  return pivot;
}

}  // namespace offroad::models
