#pragma once
// Low-poly models of the gameplay world, built from primitive meshes: trees, rocks,
// fences, huts, bridges, keys, checkpoint and finish arches, time-bonus clocks, water,
// sheep and the barrier. Each builder makes the visible parts only, as children of the
// object it is given; colliders and mission components are the level builder's.
//
// Materials are run-wide resources: each colour is made once per run and shared by
// every model that uses it (see material()).

#include <string>

#include "content/level_def.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/mesh.h"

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

void tree(engine::Engine& e, engine::SceneObject& root);
void rock(engine::Engine& e, engine::SceneObject& root);
void fence(engine::Engine& e, engine::SceneObject& root);
void hut(engine::Engine& e, engine::SceneObject& root);
void bridge(engine::Engine& e, engine::SceneObject& root);
void key(engine::Engine& e, engine::SceneObject& root);  // spins and bobs
void marker(engine::Engine& e, engine::SceneObject& root);  // a waypoint ring, its point bobbing above
void prop(engine::Engine& e, engine::SceneObject& root, PropKind kind);

// Two posts and a banner across a gate of `size` (width, height, depth), amber; the
// finish arch is chequered.
void checkpointArch(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size);
void finishArch(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size);
void timeBonus(engine::Engine& e, engine::SceneObject& root);
void water(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size);
void ravineFloor(engine::Engine& e, engine::SceneObject& root, engine::Vec3 size);
void sheep(engine::Engine& e, engine::SceneObject& root);
// Posts and an arm that swings up on "Open" and down on "Close"; returns the arm.
engine::SceneObject& barrier(engine::Engine& e, engine::SceneObject& root, float width);

}  // namespace offroad::models
