/*
 * Draws a full-screen triangle that reads the scene's colour texture into the framebuffer bound by
 * the caller. Both public calls choose a program and pass it to draw(), which links it on first
 * use and sets the GL state. When they return false, nothing has been drawn.
 */
#include "platform/render/gl/post_pass.h"

#include "platform/log/log.h"
#include "platform/render/gl/objects.h"
#include "platform/render/gl/shader_text.h"

namespace engine::gl {

PostPass::PostPass(Log& log) : m_log(log) {
  // Holds no attributes, but a core profile context refuses to draw without a vertex array bound.
  glGenVertexArrays(1, &m_vao);
  glGenSamplers(1, &m_nearest);
  glSamplerParameteri(m_nearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(m_nearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(m_nearest, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(m_nearest, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

PostPass::~PostPass() {
  if (m_smooth.id) glDeleteProgram(m_smooth.id);
  if (m_smoothFast.id) glDeleteProgram(m_smoothFast.id);
  if (m_upscale.id) glDeleteProgram(m_upscale.id);
  glDeleteSamplers(1, &m_nearest);
  glDeleteVertexArrays(1, &m_vao);
}

bool PostPass::smooth(const Framebuffer& scene, const Framebuffer& screen, bool fast) {
  // The smoothing shaders blend neighbouring texels, so one texel must match one screen pixel.
  if (scene.width != screen.width || scene.height != screen.height) return false;
  if (fast) return draw(m_smoothFast, "fast edge smoothing", PostSmoothFastFragment, scene, screen);
  return draw(m_smooth, "edge smoothing", PostSmoothFragment, scene, screen);
}

bool PostPass::upscale(const Framebuffer& scene, const Framebuffer& screen) {
  return draw(m_upscale, "upscale", PostUpscaleFragment, scene, screen);
}

bool PostPass::draw(Pass& pass, const char* what, const char* fragment, const Framebuffer& scene,
                    const Framebuffer& screen) {
  // A failed link is remembered, so the error is logged once and not on every frame.
  if (!pass.id && !pass.failed) {
    std::string log;
    pass.id = linkProgram(std::string(versionLine()) + PostVertex, std::string(versionLine()) + fragment, log);
    if (!pass.id) {
      pass.failed = true;
      m_log.error(std::string("render: ") + what + " program failed: " + log);
    } else {
      glUseProgram(pass.id);
      glUniform1i(glGetUniformLocation(pass.id, "uScene"), 0);
    }
  }
  if (!pass.id) return false;
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(pass.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene.color);
  glBindSampler(0, m_nearest);
  glBindVertexArray(m_vao);
  // Vertices 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3) in PostVertex, which covers the whole
  // screen without a diagonal seam.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindSampler(0, 0);  // the GUI's textures keep their own filtering
  // Clearing depth obeys this mask, so leaving it off would make later depth clears do nothing.
  glDepthMask(GL_TRUE);
  return true;
}

}  // namespace engine::gl
