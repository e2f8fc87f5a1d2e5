/*
 * Draws particles as instanced quads, blended over a picture whose depth is already in place. The
 * vertex array built in the constructor describes one record per particle; render fills m_data
 * with one emitter's records at a time, uploads them and draws them before the next emitter reuses
 * the same buffer. The program is built on the first render that has particles to show. The
 * constructor, render and the destructor all need a current GL context.
 */
#include "platform/render/gl/particle_pass.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/render/camera.h"
#include "platform/render/gl/objects.h"
#include "platform/render/gl/shader_text.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace engine::gl {

namespace {

constexpr int FloatsPerParticle = 12;  // position and size, colour, direction and aspect

}  // namespace

ParticlePass::ParticlePass() {
  glGenVertexArrays(1, &m_vao);
  glGenBuffers(1, &m_vbo);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  // The 12 floats are read as three vec4 attributes at byte offsets 0, 16 and 32 with a stride of
  // 48. The divisor of 1 advances them once per instance, so all corners of a particle see the
  // same record.
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, FloatsPerParticle * sizeof(float),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(i * 4 * sizeof(float))));
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
  if (m_program) glDeleteProgram(m_program);
  glDeleteBuffers(1, &m_vbo);
  glDeleteVertexArrays(1, &m_vao);
}

bool ParticlePass::ensureProgram(Engine& engine) {
  if (m_program) return true;
  // A failed build is not tried again, which also keeps the error from being logged every frame.
  if (m_failed) return false;
  std::string log;
  m_program = linkProgram(std::string(versionLine()) + ParticleVertex, std::string(versionLine()) + ParticleFragment, log);
  if (!m_program) {
    m_failed = true;
    engine.log().error("render: particle program failed: " + log);
    return false;
  }
  auto loc = [&](const char* n) { return glGetUniformLocation(m_program, n); };
  m_viewLoc = loc("uView");
  m_viewProjectionLoc = loc("uViewProjection");
  m_cameraLoc = loc("uCameraPosition");
  m_fogColorLoc = loc("uFogColor");
  m_fogDensityLoc = loc("uFogDensity");
  m_ambientLoc = loc("uAmbientSky");
  m_sunLoc = loc("uSunColor");
  m_groundLoc = loc("uGround");
  return true;
}

void ParticlePass::render(Engine& engine, const Camera& camera, const ParticleView& view, RenderStats& stats) {
  const std::vector<ParticleEmitter*>& emitters = particles(engine).emitters();
  bool any = false;
  for (const ParticleEmitter* e : emitters) any = any || !e->particles().empty();
  if (!any || !ensureProgram(engine)) return;

  glUseProgram(m_program);
  glUniformMatrix4fv(m_viewLoc, 1, GL_FALSE, &view.view[0][0]);
  glUniformMatrix4fv(m_viewProjectionLoc, 1, GL_FALSE, &view.viewProjection[0][0]);
  glUniform3f(m_cameraLoc, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  glUniform3f(m_fogColorLoc, view.fogColor.x, view.fogColor.y, view.fogColor.z);
  glUniform1f(m_fogDensityLoc, view.fogDensity);
  glUniform3f(m_ambientLoc, view.ambientSky.x, view.ambientSky.y, view.ambientSky.z);
  glUniform3f(m_sunLoc, view.sunColor.x, view.sunColor.y, view.sunColor.z);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Particles are still tested against the scene's depth but do not write their own, so a near
  // puff cannot cut out a farther one drawn later.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);

  // Strips on the ground under the puffs that rise from them.
  for (ParticleFacing facing : {ParticleFacing::Ground, ParticleFacing::Camera, ParticleFacing::Streak}) {
    const bool ground = facing == ParticleFacing::Ground;
    // The shader is told the facing as a number: 1 for ground strips, 2 for streaks and 0 for
    // puffs facing the camera.
    glUniform1f(m_groundLoc, ground ? 1.0f : (facing == ParticleFacing::Streak ? 2.0f : 0.0f));
    if (ground) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Negative offsets pull the strips towards the viewer in depth, so they win over the ground
      // they lie on instead of flickering against it.
      glPolygonOffset(-1.0f, -4.0f);
    }
    for (const ParticleEmitter* e : emitters) {
      if (e->look.facing != facing || e->particles().empty()) continue;
      // The layer number picks one bit of the mask: layer 3 tests bit value 8.
      if (!(camera.cullingMask & (1u << e->object().layer())) || !e->object().activeInHierarchy()) continue;
      m_data.clear();
      for (const Particle& p : e->particles()) {
        const Color c = e->colorOf(p);
        const float size = e->sizeOf(p);
        const float v[FloatsPerParticle] = {p.position.x, p.position.y, p.position.z, size,
                                            c.r,          c.g,          c.b,          c.a,
                                            p.direction.x, p.direction.y, p.direction.z, e->look.aspect};
        m_data.insert(m_data.end(), v, v + FloatsPerParticle);
      }
      const size_t bytes = m_data.size() * sizeof(float);
      // Capacity is in bytes and at least doubles when exceeded: 250 particles need 12,000 bytes,
      // so a capacity of 9,600 becomes 19,200. It does not shrink.
      if (bytes > m_capacity) m_capacity = std::max(bytes, m_capacity * 2);
      // Orphan the old storage so the driver need not wait for draws still reading it.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_data.data());
      // Additive particles brighten what is behind them; the others cover it in proportion to
      // their alpha.
      if (e->look.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      const GLsizei count = static_cast<GLsizei>(e->particles().size());
      // Six vertices make the two triangles of each particle, which is why the triangle count
      // grows by twice the instances.
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
      ++stats.drawCalls;
      stats.triangles += static_cast<size_t>(count) * 2;
    }
    if (ground) glDisable(GL_POLYGON_OFFSET_FILL);
  }
  // The depth mask also governs glClear, so leaving it off would stop a later depth clear from
  // working.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::gl
