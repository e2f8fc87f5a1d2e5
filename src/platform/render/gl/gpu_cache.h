#pragma once
// The GPU copies of the engine's meshes, textures and shader programs, made on first
// use and freed once their source is gone; and the stream of per-instance model
// matrices every instanced draw reads.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/objects.h"
#include "platform/render/mesh.h"
#include "platform/render/render_system.h"

namespace engine {

class Log;
class Shader;
class ImageTexture;
class Texture;
struct ShaderVariant;

namespace gl {

// A uniform a material sets: its name starts with '_'.
struct MaterialUniform {
  std::string name;
  GLenum type = 0;
  GLint location = -1;
  int unit = 0;  // texture unit, for samplers
};

// One linked variant of a shader, with the locations of the uniforms the engine sets.
struct Program {
  GLuint id = 0;
  bool failed = false;
  GLint view = -1, projection = -1, viewProjection = -1, inverseViewProjection = -1, cameraPosition = -1, time = -1;
  GLint sunDirection = -1, sunColor = -1, ambientSky = -1, ambientGround = -1, fogColor = -1, fogDensity = -1;
  GLint shadowMatrix = -1, shadowStrength = -1, receiveShadows = -1, shadowTexel = -1, shadowNormalOffset = -1;
  std::vector<MaterialUniform> material;
  uint64_t cameraStamp = 0;  // camera pass whose uniforms were last set
};

struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  float sortDistance = 0;    // nearest use in the current camera pass
  uint64_t sortStamp = 0;    // camera pass sortDistance belongs to
  GLuint vao = 0, ibo = 0;
  GLuint vbo[4] = {0, 0, 0, 0};
  GLsizei indexCount = 0;
  bool hasColors = false, hasUvs = false;
};

struct GpuTexture {
  Ref<Texture> source;
  GLuint texture = 0;   // image textures
  uint64_t version = 0;
  GLint minFilter = 0;  // mipmapped image textures: the filter set on them now, else 0
  Framebuffer target;   // render textures
};

class GpuCache {
 public:
  explicit GpuCache(Log& log);
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // Uploads on first use; an address reused by a new mesh gets a fresh copy.
  GpuMesh* mesh(const MeshPtr& mesh);
  // Image textures upload again when their pixels change; render textures get a target
  // of their current size.
  GpuTexture* texture(Texture& texture);
  // The GL texture to sample: the image, or a render texture's colour.
  GLuint textureName(Texture& texture);
  // Binds `texture` to the active unit for drawing at a quality level: below the top
  // level, mipmapped images are read from their nearest mipmap level alone, half the
  // filtering work of blending two levels. Returns the name bound (0 for none).
  GLuint bindForQuality(Texture& texture, int quality);
  // Links on first use, one program per quality level (0..2) and shadowing (see
  // variantSources); null when the variant does not compile (logged once).
  Program* program(const Shader& shader, int variantIndex, int quality, bool shadowed = true);
  // Stands in for every unset or destroyed texture.
  GLuint white() const noexcept { return m_white; }

  // Frees the copies whose source is gone.
  void collectGarbage();

 private:
  struct GpuShader {
    Ref<Shader> source;
    std::vector<Program> variants;  // ProgramsPerVariant per variant
  };
  static constexpr int QualityLevels = 3;
  static constexpr int ProgramsPerVariant = QualityLevels * 2;  // shadowed, then unshadowed
  Program buildProgram(const Shader& shader, const ShaderVariant& variant, int quality, bool shadowed);
  // Every level below the bound image's first, down to 1 x 1, averaged on the CPU.
  void uploadMipLevels(const ImageTexture& image);

  Log& m_log;
  GLuint m_white = 0;
  std::unordered_map<const Shader*, GpuShader> m_shaders;
  std::unordered_map<const Mesh*, GpuMesh> m_meshes;
  std::unordered_map<const Texture*, GpuTexture> m_textures;
  std::vector<std::string> m_reported;  // shader failures already logged
  std::vector<uint8_t> m_mipScratch[2];  // the level being made and the one above it
};

// The model matrices of one pass, read by instanced draws at attribute locations 4-7.
class InstanceBuffer {
 public:
  InstanceBuffer();
  ~InstanceBuffer();
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  void upload(const std::vector<Mat4>& matrices);
  // Draws `count` instances of the mesh with the matrices from `first` on.
  void draw(GpuMesh& mesh, size_t first, size_t count, RenderStats& stats);

 private:
  void bind(GpuMesh& mesh, size_t first);

  GLuint m_vbo = 0;
  size_t m_capacity = 0;
};

}  // namespace gl
}  // namespace engine
