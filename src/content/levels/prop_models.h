#pragma once
// The visible models of the gameplay world: trees, rocks, fences, huts, houses,
// bridges, keys, checkpoint and finish arches, time-bonus clocks, the guide arrow and
// sheep come from the shipped model files (assets/models); water, the ravine floor and
// the barrier are built from primitive meshes. Each builder makes the visible parts
// only, as children of the object it is given; colliders and mission components are
// the level builder's. A missing model file is logged once and draws nothing.
//
// Materials are run-wide resources: each colour is made once per run and shared by
// every model that uses it (see material()).

#include <functional>
#include <string>
#include <string_view>

#include "content/levels/level_def.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/mesh.h"
#include "platform/render/model.h"

namespace engine {
class Engine;
class Material;
class SceneObject;
}  // namespace engine

namespace offroad::models {

// The lit material of that name and colour, made on first use and then shared.
engine::Ref<engine::Material> material(engine::Engine& e, const std::string& name, engine::Color color,
                                       float emission = 0);

// A child of `parent` drawing `mesh` with `mat`, at a local position and scale.
engine::SceneObject& part(engine::Engine& e, engine::SceneObject& parent, const std::string& name,
                          engine::MeshPtr mesh, engine::Ref<engine::Material> mat, engine::Vec3 localPosition,
                          engine::Vec3 localScale = {1, 1, 1}, engine::Vec3 localEuler = {0, 0, 0});

// The shipped model of that name ("pickup" for assets/models/pickup.glb), or null.
engine::ModelPtr model(engine::Engine& e, std::string_view name);
// Every node of the named model under `root`; false when the model is missing.
bool place(engine::Engine& e, engine::SceneObject& root, std::string_view name);

// Metres out to which a prop of `radius` metres is drawn at the top quality (the
// quality's detail scale shortens it). Trees, rocks, fences, huts, houses, keys and
// sheep are limited so; the track, its arches, walls and bridges are always drawn.
float propDrawDistance(float radius);

// A pine or, at one place in three, a broadleaf tree, turned by where it stands.
void tree(engine::Engine& e, engine::SceneObject& root);
void rock(engine::Engine& e, engine::SceneObject& root);
void cliffRock(engine::Engine& e, engine::SceneObject& root);
void fence(engine::Engine& e, engine::SceneObject& root);
void hut(engine::Engine& e, engine::SceneObject& root);
void house(engine::Engine& e, engine::SceneObject& root);
void bridge(engine::Engine& e, engine::SceneObject& root);
void key(engine::Engine& e, engine::SceneObject& root);  // spins and bobs
void marker(engine::Engine& e, engine::SceneObject& root);  // a waypoint ring, its point bobbing above
void prop(engine::Engine& e, engine::SceneObject& root, PropKind kind);

// Two posts and a banner across a gate of `size` (width, height, depth), amber; the
// finish arch is chequered.
void checkpointArch(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size);
void finishArch(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size);
void timeBonus(engine::Engine& e, engine::SceneObject& root);
// The arrow shape, pointing along the object's +Z.
void guideArrow(engine::Engine& e, engine::SceneObject& pointer);
// A see-through surface of `size` (width, -, depth) whose edge fades where the ground
// rises to it; `groundHeight` gives the ground at a world point (x, z).
void water(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size,
           const std::function<float(float, float)>& groundHeight);
// The "Water" material: the Water shader, blended; the mirror's hook is its
// "_ReflectionTex" and "_ProjMatrix" with the shader's detail limit at 250.
engine::Ref<engine::Material> waterMaterial(engine::Engine& e);
// A wall of cliff rocks filling a box of `size` centred on the object.
void cliffRocks(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size);
void ravineFloor(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size);
void sheep(engine::Engine& e, engine::SceneObject& root);
// Posts and an arm that swings up on "Open" and down on "Close"; returns the arm.
engine::SceneObject& barrier(engine::Engine& e, engine::SceneObject& root, float width);

}  // namespace offroad::models
