#pragma once
// The particles a camera sees, after its blended surfaces: every enabled emitter on an
// active object in the camera's culling mask, one instanced draw each, the strips lying
// on the ground first, then the puffs. Corners are made in the vertex stage, so only
// one small record per particle goes to the GPU.

#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/gl/gl_api.h"

namespace engine {

class Camera;
class Engine;
struct RenderStats;

namespace gl {

// What the camera pass hands over: its matrices, eye, fog and the frame's light.
struct ParticleView {
  Mat4 view{1}, viewProjection{1};
  Vec3 cameraPosition{0};
  Vec3 fogColor{0};
  float fogDensity = 0;
  Vec3 ambientSky{0};
  Vec3 sunColor{0};
};

class ParticlePass {
 public:
  ParticlePass();
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  void render(Engine& engine, const Camera& camera, const ParticleView& view, RenderStats& stats);

 private:
  bool ensureProgram(Engine& engine);

  GLuint m_program = 0;
  bool m_failed = false;
  GLint m_viewLoc = -1, m_viewProjectionLoc = -1, m_cameraLoc = -1, m_fogColorLoc = -1, m_fogDensityLoc = -1;
  GLint m_ambientLoc = -1, m_sunLoc = -1, m_groundLoc = -1;
  GLuint m_vao = 0, m_vbo = 0;
  size_t m_capacity = 0;
  std::vector<float> m_data;  // reused: steady frames do not allocate
};

}  // namespace gl
}  // namespace engine
