/*
 * Turns a binary glTF file into a Model in the engine's left-handed space. Both loadModel
 * overloads read the bytes and pass them through fromBytes to loadModelFromMemory, which parses
 * them and calls convert. There materials, meshes and nodes are converted, then the node links are
 * checked and the roots chosen. A failure at any stage comes back as a null model with a message,
 * so callers never see a half-built one. The Model methods rely on those checks, above all on the
 * parent links having no cycle.
 */
#include "platform/render/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fmt/format.h>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include "platform/core/asset_reader.h"
#include "platform/core/file_read.h"

namespace engine {

namespace {

// [Section] Conversions

// glTF is right-handed with +Z forward and -X right; we are left-handed with +X right.
// Mirroring x maps one onto the other.
Vec3 mirrored(const Vec3& v) { return {-v.x, v.y, v.z}; }
// Under a mirror in x a rotation keeps the x part of its axis and flips y and z: a turn of 90
// degrees about Y becomes -90, while one about X stays.
Quat mirrored(const Quat& q) { return Quat(q.w, q.x, -q.y, -q.z); }

float linearToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Only the colour channels are converted to sRGB; alpha stays linear. Fewer than three values give
// white, and a fourth value overrides the alpha argument.
Color srgbColor(const std::vector<double>& f, float alpha = 1) {
  if (f.size() < 3) return {1, 1, 1, alpha};
  const float a = f.size() >= 4 ? static_cast<float>(f[3]) : alpha;
  return {linearToSrgb(static_cast<float>(f[0])), linearToSrgb(static_cast<float>(f[1])),
          linearToSrgb(static_cast<float>(f[2])), a};
}

// [Section] Accessors

// Reads an accessor as floats, `components` per element; normalised integers map to 0..1.
bool readFloats(const tinygltf::Model& m, int accessorIndex, int components, std::vector<float>& out,
                std::string& error) {
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) {
    error = "accessor out of range";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
  if (a.sparse.isSparse) {
    error = "sparse accessors are not supported";
    return false;
  }
  const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  // An element may have more components than asked for, in which case the leading ones are read;
  // fewer is an error.
  if (have < components || a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    error = "accessor has the wrong shape";
    return false;
  }
  const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
  const tinygltf::Buffer& buffer = m.buffers[static_cast<size_t>(view.buffer)];
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (size <= 0) {
    error = "accessor has an unknown component type";
    return false;
  }
  // A stride of 0 means tightly packed elements, whose width follows from all the components
  // present, not just those read.
  const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(size * have);
  const size_t start = view.byteOffset + a.byteOffset;
  // The last element needs only its own bytes, not a full stride, because interleaved data may end
  // right after it. Three packed float triples need 12 * 2 + 12 = 36 bytes.
  if (a.count > 0 && start + stride * (a.count - 1) + static_cast<size_t>(size * have) > buffer.data.size()) {
    error = "accessor runs past its buffer";
    return false;
  }
  out.resize(a.count * static_cast<size_t>(components));
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = buffer.data.data() + start + stride * i;
    for (int c = 0; c < components; ++c) {
      const unsigned char* q = p + c * size;
      float v = 0;
      switch (a.componentType) {
        // memcpy, because the data need not be aligned for a float.
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *q / 255.0f; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          v = s / 65535.0f;
          break;
        }
        default: error = "accessor component type is not supported here"; return false;
      }
      out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
    }
  }
  return true;
}

bool readIndices(const tinygltf::Model& m, int accessorIndex, size_t vertexCount, std::vector<uint32_t>& out,
                 std::string& error) {
  if (accessorIndex < 0) {
    // Without an index accessor the vertices are taken in order, three to a triangle.
    out.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) out[i] = static_cast<uint32_t>(i);
    return true;
  }
  if (accessorIndex >= static_cast<int>(m.accessors.size())) {
    error = "index accessor out of range";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    error = "index accessor has no data";
    return false;
  }
  const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
  const tinygltf::Buffer& buffer = m.buffers[static_cast<size_t>(view.buffer)];
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(size);
  const size_t start = view.byteOffset + a.byteOffset;
  if (size <= 0 || (a.count > 0 && start + stride * (a.count - 1) + static_cast<size_t>(size) > buffer.data.size())) {
    error = "index accessor runs past its buffer";
    return false;
  }
  out.resize(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = buffer.data.data() + start + stride * i;
    uint32_t v = 0;
    switch (size) {
      case 1: v = *p; break;
      case 2: {
        uint16_t s;
        std::memcpy(&s, p, 2);
        v = s;
        break;
      }
      default: std::memcpy(&v, p, 4); break;
    }
    // Checked here so that recalculateNormals can index the positions without checks of its own.
    if (v >= vertexCount) {
      error = "an index points past the vertices";
      return false;
    }
    out[i] = v;
  }
  return true;
}

// [Section] Meshes, materials, nodes

bool convertPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const std::string& name, Mesh& mesh,
                      std::string& error) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
    error = "only triangle lists are supported";
    return false;
  }
  auto attribute = [&](const char* key) {
    auto it = p.attributes.find(key);
    return it == p.attributes.end() ? -1 : it->second;
  };
  std::vector<float> f;
  if (attribute("POSITION") < 0) {
    error = "a primitive has no positions";
    return false;
  }
  if (!readFloats(m, attribute("POSITION"), 3, f, error)) return false;
  // The positions set the vertex count; normals or UVs with another count reject the primitive.
  const size_t n = f.size() / 3;
  mesh.name = name;
  mesh.positions.resize(n);
  for (size_t i = 0; i < n; ++i) mesh.positions[i] = mirrored(Vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
  bool haveNormals = false;
  if (attribute("NORMAL") >= 0) {
    if (!readFloats(m, attribute("NORMAL"), 3, f, error) || f.size() != n * 3) return false;
    mesh.normals.resize(n);
    for (size_t i = 0; i < n; ++i) mesh.normals[i] = mirrored(Vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
    haveNormals = true;
  }
  if (attribute("TEXCOORD_0") >= 0) {
    if (!readFloats(m, attribute("TEXCOORD_0"), 2, f, error) || f.size() != n * 2) return false;
    mesh.uvs.resize(n);
    // glTF's v runs down the image; ours runs up from the bottom row.
    for (size_t i = 0; i < n; ++i) mesh.uvs[i] = Vec2(f[i * 2], 1.0f - f[i * 2 + 1]);
  }
  if (int c = attribute("COLOR_0"); c >= 0) {
    const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(m.accessors[static_cast<size_t>(c)].type));
    if (!readFloats(m, c, comps >= 4 ? 4 : 3, f, error)) return false;
    const size_t k = comps >= 4 ? 4 : 3;
    mesh.colors.resize(n);
    for (size_t i = 0; i < n; ++i)
      mesh.colors[i] = Color(linearToSrgb(f[i * k]), linearToSrgb(f[i * k + 1]), linearToSrgb(f[i * k + 2]),
                             k == 4 ? f[i * k + 3] : 1.0f);
  }
  if (!readIndices(m, p.indices, n, mesh.indices, error)) return false;
  if (mesh.indices.size() % 3 != 0) {
    error = "a triangle list has a count that is not a multiple of three";
    return false;
  }
  // The mirror turns the winding over; swap two corners to keep front faces in front.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
  // Must come after the corner swap: the computed normals follow the winding and would otherwise
  // point inward.
  if (!haveNormals) mesh.recalculateNormals();
  mesh.recalculateBounds();
  return true;
}

ModelMaterial convertMaterial(const tinygltf::Material& src, size_t index) {
  ModelMaterial out;
  out.name = src.name.empty() ? fmt::format("Material{}", index) : src.name;
  out.baseColor = srgbColor(src.pbrMetallicRoughness.baseColorFactor);
  out.emission = srgbColor(src.emissiveFactor);
  out.emission.a = 1;
  // glTF stores roughness, the opposite scale: 0.3 becomes smoothness 0.7.
  out.smoothness = 1.0f - std::clamp(static_cast<float>(src.pbrMetallicRoughness.roughnessFactor), 0.0f, 1.0f);
  out.blended = src.alphaMode == "BLEND";
  return out;
}

// A node gives its pose either as a matrix, which wins, or as separate parts; a part that is
// absent leaves the node's initial value. Scale needs no mirroring, since flipping x twice cancels
// along the diagonal.
void convertPose(const tinygltf::Node& src, ModelNode& node) {
  if (src.matrix.size() == 16) {
    Mat4 m;
    // Both sides are column-major, so element c * 4 + r is column c, row r.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(src.matrix[static_cast<size_t>(c * 4 + r)]);
    // Mirror the whole transform: S * m * S with S = diag(-1, 1, 1).
    const Mat4 s = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    // On a pure translation of (2, 0, 0) this gives (-2, 0, 0), the same as mirrored() does in the
    // other branch.
    m = s * m * s;
    Vec3 skew;
    Vec4 perspective;
    glm::decompose(m, node.scale, node.rotation, node.position, skew, perspective);
    return;
  }
  if (src.translation.size() == 3)
    node.position = mirrored(Vec3(static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                                  static_cast<float>(src.translation[2])));
  // glTF orders a quaternion x, y, z, w while Quat takes w first, hence index 3 in front.
  if (src.rotation.size() == 4)
    node.rotation = glm::normalize(mirrored(Quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                                                 static_cast<float>(src.rotation[1]),
                                                 static_cast<float>(src.rotation[2]))));
  if (src.scale.size() == 3)
    node.scale = Vec3(static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2]));
}

// The order of steps matters: materials exist before primitives refer to them, and child indices
// are range-checked before the parent links, the cycle check and the roots use them unchecked.
ModelLoad convert(const tinygltf::Model& src, const std::string& name) {
  auto model = std::make_shared<Model>();
  model->name = name;
  for (size_t i = 0; i < src.materials.size(); ++i) model->materials.push_back(convertMaterial(src.materials[i], i));

  // Meshes are converted once, however many nodes use them.
  std::vector<std::vector<ModelPrimitive>> meshes(src.meshes.size());
  for (size_t i = 0; i < src.meshes.size(); ++i) {
    const tinygltf::Mesh& sm = src.meshes[i];
    for (size_t k = 0; k < sm.primitives.size(); ++k) {
      auto mesh = std::make_shared<Mesh>();
      std::string error;
      const std::string meshName = fmt::format("{}/{}#{}", name, sm.name, k);
      if (!convertPrimitive(src, sm.primitives[k], meshName, *mesh, error))
        return {nullptr, fmt::format("mesh \"{}\": {}", sm.name, error)};
      const int mat = sm.primitives[k].material;
      // A missing or out-of-range material becomes -1 instead of failing the load.
      meshes[i].push_back({std::move(mesh), mat >= 0 && mat < static_cast<int>(model->materials.size()) ? mat : -1});
    }
  }

  // Sized at once, so nodes keep the file's indices and the references taken below stay valid.
  model->nodes.resize(src.nodes.size());
  for (size_t i = 0; i < src.nodes.size(); ++i) {
    const tinygltf::Node& sn = src.nodes[i];
    ModelNode& node = model->nodes[i];
    node.name = sn.name.empty() ? fmt::format("Node{}", i) : sn.name;
    convertPose(sn, node);
    if (sn.mesh >= 0 && sn.mesh < static_cast<int>(meshes.size())) node.primitives = meshes[static_cast<size_t>(sn.mesh)];
    for (int c : sn.children) {
      if (c < 0 || c >= static_cast<int>(src.nodes.size()) || c == static_cast<int>(i))
        return {nullptr, fmt::format("node \"{}\" has a bad child", node.name)};
      node.children.push_back(c);
    }
  }
  // A second pass, because a child may stand before or after its parent in the list.
  for (size_t i = 0; i < model->nodes.size(); ++i)
    for (int c : model->nodes[i].children) {
      ModelNode& child = model->nodes[static_cast<size_t>(c)];
      // One parent per node keeps the graph a forest once cycles are excluded. A child listed
      // twice by the same node is refused here too.
      if (child.parent >= 0) return {nullptr, fmt::format("node \"{}\" has two parents", child.name)};
      child.parent = static_cast<int>(i);
    }
  // A parent chain longer than the node count is a cycle.
  for (size_t i = 0; i < model->nodes.size(); ++i) {
    int p = static_cast<int>(i);
    size_t steps = 0;
    // Among 3 nodes a sound chain goes below 0 within 3 steps; if p is still a node after 4, it is
    // going round. Letting that through would make nodeToModel climb forever.
    while (p >= 0 && steps <= model->nodes.size()) {
      p = model->nodes[static_cast<size_t>(p)].parent;
      ++steps;
    }
    if (p >= 0) return {nullptr, "the nodes form a cycle"};
  }

  // Without a default scene the first is used. If there is no scene at that index, every node
  // without a parent becomes a root.
  const int sceneIndex = src.defaultScene >= 0 ? src.defaultScene : 0;
  if (sceneIndex < static_cast<int>(src.scenes.size())) {
    // A listed node that has a parent is skipped, as it is already reached through that parent.
    for (int r : src.scenes[static_cast<size_t>(sceneIndex)].nodes)
      if (r >= 0 && r < static_cast<int>(model->nodes.size()) && model->nodes[static_cast<size_t>(r)].parent < 0)
        model->roots.push_back(r);
  } else {
    for (size_t i = 0; i < model->nodes.size(); ++i)
      if (model->nodes[i].parent < 0) model->roots.push_back(static_cast<int>(i));
  }
  if (model->roots.empty()) return {nullptr, "the file has no nodes to show"};
  return {std::move(model), {}};
}

}  // namespace

// [Section] Model

int Model::findNode(std::string_view nodeName) const {
  // Names need not be unique; the first match wins.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == nodeName) return static_cast<int>(i);
  return -1;
}

const ModelNode* Model::node(std::string_view nodeName) const {
  const int i = findNode(nodeName);
  return i < 0 ? nullptr : &nodes[static_cast<size_t>(i)];
}

// Climbs from the node to its root, putting each parent's transform on the left. A child at x = 1
// under a parent at x = 10 with scale 2 lands at 10 + 2 * 1 = 12. An index out of range gives the
// identity.
Mat4 Model::nodeToModel(int index) const {
  Mat4 m(1);
  for (int i = index; i >= 0 && i < static_cast<int>(nodes.size()); i = nodes[static_cast<size_t>(i)].parent) {
    const ModelNode& n = nodes[static_cast<size_t>(i)];
    m = trs(n.position, n.rotation, n.scale) * m;
  }
  return m;
}

// Counted per node, so a mesh used by three nodes counts three times.
size_t Model::triangleCount() const {
  size_t n = 0;
  for (const ModelNode& node : nodes)
    for (const ModelPrimitive& p : node.primitives) n += p.mesh->triangleCount();
  return n;
}

// Transforms every vertex rather than each mesh's box, which stays tight under rotation but costs
// a full pass on each call. The infinities let the first vertex set both ends; with no vertices
// the result is a zero box.
Bounds Model::bounds() const {
  const float inf = std::numeric_limits<float>::infinity();
  Bounds b{{inf, inf, inf}, {-inf, -inf, -inf}};
  bool any = false;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].primitives.empty()) continue;
    const Mat4 m = nodeToModel(static_cast<int>(i));
    for (const ModelPrimitive& p : nodes[i].primitives)
      for (const Vec3& v : p.mesh->positions) {
        const Vec3 w = Vec3(m * Vec4(v, 1));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
        any = true;
      }
  }
  return any ? b : Bounds{};
}

// [Section] Loading

ModelLoad loadModelFromMemory(const std::vector<uint8_t>& bytes, const std::string& name) {
  if (bytes.size() < 12) return {nullptr, "too short to be a glTF binary file"};
  tinygltf::TinyGLTF reader;
  tinygltf::Model src;
  std::string error, warning;
  const bool ok = reader.LoadBinaryFromMemory(&src, &error, &warning, bytes.data(), static_cast<unsigned>(bytes.size()));
  if (!ok) return {nullptr, error.empty() ? "not a glTF binary file" : error};
  return convert(src, name);
}

namespace {

// A model is a few megabytes at most; the limit keeps a wrong file out of memory.
constexpr size_t MaxModelFileBytes = 64u << 20;

ModelLoad fromBytes(const std::optional<std::string>& text, const std::string& error, const std::string& path) {
  if (!text) return {nullptr, error};
  // The model is named after the file without folder and extension: "props/van.glb" gives "van".
  const std::vector<uint8_t> bytes(text->begin(), text->end());
  return loadModelFromMemory(bytes, std::filesystem::path(path).stem().string());
}

}  // namespace

ModelLoad loadModel(const std::string& path) {
  std::error_code ec;
  // With an error code, a failing lookup counts as a missing file instead of throwing.
  if (!std::filesystem::exists(path, ec)) return {nullptr, "no such file"};
  std::string error;
  const auto text = readRegularFile(path, MaxModelFileBytes, error);
  return fromBytes(text, error, path);
}

ModelLoad loadModel(const AssetReader& assets, std::string_view assetPath) {
  if (!assets.exists(assetPath)) return {nullptr, "no such file"};
  std::string error;
  const auto text = assets.read(assetPath, MaxModelFileBytes, error);
  return fromBytes(text, error, std::string(assetPath));
}

}  // namespace engine
