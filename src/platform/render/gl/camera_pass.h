#pragma once
// One camera's picture: its target and viewport, the clear or sky, then what it sees in
// instanced batches: opaque surfaces sorted for fewest state changes and nearest first,
// then blended ones back to front, with the sky drawn between the two where a depth
// buffer lets it fill only what the opaque surfaces left uncovered, and the particles
// last.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gpu_cache.h"
#include "platform/render/gl/objects.h"
#include "platform/render/gl/particle_pass.h"
#include "platform/render/gl/pixel_counter.h"
#include "platform/render/shader.h"

namespace engine {

class Camera;
class Engine;
class Material;
class MeshRenderer;
class ViewVolume;

namespace gl {

class ShadowPass;
struct ShadowState;

// The frame's light, the same for every camera.
struct FrameLighting {
  float time = 0;  // game time, for animated shaders
  Vec3 sunDirection{0, -1, 0};
  Vec3 sunColor{0};
  Vec3 ambientSky{0}, ambientGround{0};
};

class CameraPass {
 public:
  CameraPass(GpuCache& cache, InstanceBuffer& instances, const ShadowPass& shadows);
  ~CameraPass();
  CameraPass(const CameraPass&) = delete;
  CameraPass& operator=(const CameraPass&) = delete;

  // Draws into the camera's target texture, else into `screenPicture`.
  void render(Engine& engine, Camera& camera, Framebuffer& screenPicture, const FrameLighting& lighting,
              RenderStats& stats);
  // Hands the pixel counts of the frames drawn so far to their renderers.
  void resolvePixelCounts() { m_pixels.resolve(); }

 private:
  // Per-camera values every program reads.
  struct CameraUniforms {
    Mat4 view{1}, projection{1}, viewProjection{1}, inverseViewProjection{1};
    Vec3 position{0};
    Vec3 fogColor{0};
    float fogDensity = 0;
  };
  struct DrawItem {
    MeshRenderer* renderer;
    GpuMesh* mesh;
    size_t triangles;
    Material* material;
    const Shader* shader;
    const ShaderVariant* variant;
    Program* program;
    float distance;
  };

  Framebuffer& bindTarget(Camera& camera, Framebuffer& screenPicture);
  // Sets the camera's matrices and fog; returns the sky it clears with, if any.
  Material* setCameraValues(Engine& engine, Camera& camera);
  // Returns whether the sky waits until the opaque surfaces are drawn.
  bool clear(Camera& camera, Material* sky, bool hasDepth, RenderStats& stats);
  void collectDrawItems(Engine& engine, Camera& camera, RenderStats& stats);
  // Whether any of a world box can lie in the sun's shadow map (`shadowMap`, the volume
  // it covers; `worldTexel`, the size of one of its texels): where none can, a program
  // without the shadow lookups draws the same picture.
  static bool inShadowMap(const ViewVolume& shadowMap, float worldTexel, const Bounds& box);
  void sortDrawItems();
  // Draws runs of items that share program, material, mesh and shadow receiving as one
  // instanced call each; `base` is the index of the first item's matrix.
  void drawItems(const std::vector<DrawItem>& items, size_t base, RenderStats& stats);
  // The sky's program, built on first use; null when it cannot be built.
  Program* skyProgram(Material& sky);
  // Depth-tested: only where the depth buffer is still at the far plane.
  void drawSky(Material& sky, bool depthTested, RenderStats& stats);
  void drawParticles(Engine& engine, Camera& camera, RenderStats& stats);
  Material* skyFor(Engine& engine, Camera& camera);
  Vec3 horizonColor(Material& sky) const;
  void setCameraUniforms(Program& p);
  void setMaterialUniforms(Program& p, const Material& m, const Shader& s);
  void applyCull(CullFace cull);
  void applyBlend(const ShaderVariant& v);

  GpuCache& m_cache;
  InstanceBuffer& m_instances;
  const ShadowPass& m_shadows;
  GLuint m_emptyVao = 0;  // the sky's triangle is made in its vertex stage
  FrameLighting m_lighting;
  CameraUniforms m_camera;
  uint64_t m_cameraStamp = 0;
  uint64_t m_frame = 0;  // the engine frame being drawn, for the pixel counts
  int m_quality = 2;  // the quality level programs are compiled for this pass
  GLuint m_currentTargetTexture = 0;  // colour texture being drawn into, never sampled meanwhile
  ParticlePass m_particles;           // after the blended surfaces, so splashes show over water
  PixelCounter m_pixels;

  // Reused every frame so steady frames do not allocate.
  std::vector<DrawItem> m_opaque, m_blended;
  std::vector<MeshRenderer*> m_visible;
  std::vector<Mat4> m_matrices;
};

}  // namespace gl
}  // namespace engine
