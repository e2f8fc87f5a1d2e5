#pragma once
// Scene objects made from models: one object per node, posed as in the model, with a
// mesh renderer per mesh part. Materials are run-wide resources made once per name from
// the model's material and then shared, so code that changes one (a siren lamp) changes
// it on every copy.

#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/render/model.h"

namespace engine {

class Engine;
class Material;
class SceneObject;

struct ModelInstance {
  std::vector<SceneObject*> nodes;  // by node index; null for nodes not made
  // The object made for the first node of that name, or null.
  SceneObject* find(const Model& model, std::string_view nodeName) const;
};

// Every root node of `model` and its subtree, as children of `parent`.
ModelInstance instantiateModel(Engine& engine, const Model& model, SceneObject& parent);

// One node and its subtree as a child of `parent`. With keepPose false the node sits at
// the parent's origin with no rotation or scale of its own (a wheel under the object the
// vehicle turns); `instance`, when given, records the objects made.
SceneObject* instantiateNode(Engine& engine, const Model& model, int node, SceneObject& parent, bool keepPose,
                             ModelInstance* instance = nullptr);

// The run-wide material for a model material: found by name, else made with the
// "Standard" shader ("Transparent" when blended) and the material's colours.
Ref<Material> modelMaterial(Engine& engine, const ModelMaterial& material);

}  // namespace engine
