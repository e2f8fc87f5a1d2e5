/*
 * Turns a model's node tree into scene objects, depth first, so each parent object exists before
 * its children are created under it. Mesh parts become renderers whose materials are looked up by
 * name before one is made. An instance, when passed along, maps node indices to the objects.
 */
#include "platform/render/model_instance.h"

#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace engine {

namespace {

Ref<Material> whiteMaterial(Engine& engine) {
  Graphics& g = graphics(engine);
  if (Material* found = g.findMaterial("ModelWhite")) return found;
  return g.createMaterial("ModelWhite", "Standard");
}

}  // namespace

SceneObject* ModelInstance::find(const Model& model, std::string_view nodeName) const {
  const int i = model.findNode(nodeName);
  // The size check covers an instance that was never filled, whose list is still empty.
  return i >= 0 && static_cast<size_t>(i) < nodes.size() ? nodes[static_cast<size_t>(i)] : nullptr;
}

Ref<Material> modelMaterial(Engine& engine, const ModelMaterial& m) {
  Graphics& g = graphics(engine);
  // The first material under a name wins: a later model material of that name gets it unchanged,
  // whatever its own colours.
  if (Material* found = g.findMaterial(m.name)) return found;
  Ref<Material> made = g.createMaterial(m.name, m.blended ? "Transparent" : "Standard");
  if (Material* mat = made.get()) {
    mat->setMainColor(m.baseColor);
    mat->setColor("_EmissionColor", m.emission);
    // Only half the model's value is set: the default 0.2 becomes 0.1.
    mat->setFloat("_Smoothness", m.smoothness * 0.5f);
  }
  return made;
}

SceneObject* instantiateNode(Engine& engine, const Model& model, int index, SceneObject& parent, bool keepPose,
                             ModelInstance* instance) {
  if (index < 0 || index >= static_cast<int>(model.nodes.size())) return nullptr;
  const ModelNode& node = model.nodes[static_cast<size_t>(index)];
  SceneObject& o = engine.world().createObject(node.name, &parent);
  if (keepPose) {
    o.transform().setLocalPosition(node.position);
    o.transform().setLocalRotation(node.rotation);
    o.transform().setLocalScale(node.scale);
  }
  for (const ModelPrimitive& p : node.primitives) {
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = p.mesh;
    r.material = p.material >= 0 ? modelMaterial(engine, model.materials[static_cast<size_t>(p.material)])
                                 : whiteMaterial(engine);
  }
  if (instance) {
    // A caller may pass an empty instance; it grows to one slot per node, so the index below is in
    // range.
    if (instance->nodes.size() < model.nodes.size()) instance->nodes.resize(model.nodes.size(), nullptr);
    instance->nodes[static_cast<size_t>(index)] = &o;
  }
  // Only the top node can drop its pose; descendants keep theirs.
  for (int c : node.children) instantiateNode(engine, model, c, o, true, instance);
  return &o;
}

ModelInstance instantiateModel(Engine& engine, const Model& model, SceneObject& parent) {
  ModelInstance instance;
  instance.nodes.resize(model.nodes.size(), nullptr);
  for (int r : model.roots) instantiateNode(engine, model, r, parent, true, &instance);
  return instance;
}

}  // namespace engine
