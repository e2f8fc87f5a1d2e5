#pragma once
// Models read from glTF binary files (.glb): a tree of named nodes, each with a local
// pose and the mesh parts it draws, and the materials those parts use. Loading turns
// glTF's right-handed frame into ours (left-handed, +Z forward, +X right) by mirroring
// x, so a model faces +Z in the game as it faced +Z in the file.
//
// A loaded model is immutable and shared (ModelPtr); its meshes are shared by every
// object made from it, so the renderer batches them across copies.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"

namespace engine {

class AssetReader;

struct ModelMaterial {
  std::string name;
  // Colours are sRGB-encoded like every colour the game writes; the file's linear
  // factors are converted on loading.
  Color baseColor{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  float smoothness = 0.2f;  // 1 - the file's roughness
  bool blended = false;     // the file asks for alpha blending
};

// One mesh of a node, drawn with one material.
struct ModelPrimitive {
  MeshPtr mesh;
  int material = -1;  // index into Model::materials; -1 draws with a plain white material
};

struct ModelNode {
  std::string name;
  int parent = -1;  // index into Model::nodes; -1 for a root
  std::vector<int> children;
  Vec3 position{0, 0, 0};  // local pose relative to the parent
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  std::vector<ModelPrimitive> primitives;  // empty for a marker node
};

class Model {
 public:
  std::string name;  // the file's stem, e.g. "pickup"
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // nodes of the file's scene, in order
  std::vector<ModelMaterial> materials;

  // First node of that name, or -1.
  int findNode(std::string_view nodeName) const;
  const ModelNode* node(std::string_view nodeName) const;
  // A node's pose in the model's frame (its parents' poses applied).
  Mat4 nodeToModel(int index) const;
  size_t triangleCount() const;
  // Box around every mesh in the model's frame.
  Bounds bounds() const;
};

using ModelPtr = std::shared_ptr<const Model>;

// A model, or why there is none.
struct ModelLoad {
  ModelPtr model;
  std::string error;  // empty on success
};

// Reads a .glb file. Triangle lists only; positions are required, normals are
// recomputed when missing.
ModelLoad loadModel(const std::string& path);
// A game asset ("models/jeep.glb") read through `assets`.
ModelLoad loadModel(const AssetReader& assets, std::string_view assetPath);
ModelLoad loadModelFromMemory(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace engine
