#pragma once
// The sun's shadow map: before the cameras draw, the opaque casters near the view the
// player looks through are drawn depth-only from the sun into a square depth texture
// that the lit shaders then sample.

#include <vector>

#include "platform/math/math.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gpu_cache.h"

namespace engine {

class Camera;
class Engine;
class Log;
struct QualitySettings;

namespace gl {

// What the camera pass reads. The values outlive the frame that set them; `on` says
// whether this frame has a map.
struct ShadowState {
  bool on = false;
  Mat4 matrix{1};        // world to shadow-map texture coordinates and depth
  Mat4 viewProjection{1};  // the sun's: the map covers its view volume
  float texel = 0;       // one map texel in texture coordinates
  float worldTexel = 0;  // one map texel in metres
  float strength = 0;    // 0 no darkening .. 1 full
};

class ShadowPass {
 public:
  explicit ShadowPass(Log& log);
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  // No map this frame until render() draws one.
  void beginFrame() noexcept { m_state.on = false; }
  // Draws the map for a sun shining along `sunDirection` (unit length).
  void render(Engine& engine, Vec3 sunDirection, float strength, GpuCache& cache, InstanceBuffer& instances,
              RenderStats& stats);

  const ShadowState& state() const noexcept { return m_state; }
  // The depth texture the lit shaders sample: this frame's map, else a texel at the far
  // plane, which reads as lit everywhere.
  GLuint sampledTexture() const noexcept { return m_state.on ? m_map : m_unshadowed; }

 private:
  struct Caster {
    GpuMesh* mesh;
    Mat4 model;
  };
  void ensureMap(int size);
  // Fits the map to the near part of the view; returns the sun's view-projection.
  Mat4 fitToView(const Mat4& cameraToWorld, float reach, Vec3 sunDirection);
  void collectCasters(Engine& engine, const Camera& view, const Mat4& lightViewProjection, Vec3 eye,
                      const QualitySettings& quality, GpuCache& cache);
  void drawCasters(const Mat4& lightViewProjection, InstanceBuffer& instances, RenderStats& stats);

  GLuint m_fbo = 0, m_map = 0, m_unshadowed = 0;
  int m_size = 0;
  GLuint m_program = 0;
  GLint m_viewProjection = -1;
  ShadowState m_state;
  // Reused every frame so steady frames do not allocate.
  std::vector<Caster> m_casters;
  std::vector<Mat4> m_matrices;
};

}  // namespace gl
}  // namespace engine
