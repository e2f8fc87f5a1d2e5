#include "platform/render/gl/post_pass.h"

#include "platform/log/log.h"
#include "platform/render/gl/objects.h"
#include "platform/render/gl/shader_text.h"

namespace engine::gl {

PostPass::PostPass(Log& log) : m_log(log) { glGenVertexArrays(1, &m_vao); }

PostPass::~PostPass() {
  if (m_smooth.id) glDeleteProgram(m_smooth.id);
  if (m_upscale.id) glDeleteProgram(m_upscale.id);
  glDeleteVertexArrays(1, &m_vao);
}

bool PostPass::smooth(const Framebuffer& scene, const Framebuffer& screen) {
  if (scene.width != screen.width || scene.height != screen.height) return false;
  return draw(m_smooth, "edge smoothing", PostSmoothFragment, scene, screen);
}

bool PostPass::upscale(const Framebuffer& scene, const Framebuffer& screen) {
  return draw(m_upscale, "upscale", PostUpscaleFragment, scene, screen);
}

bool PostPass::draw(Pass& pass, const char* what, const char* fragment, const Framebuffer& scene,
                    const Framebuffer& screen) {
  if (!pass.id && !pass.failed) {
    std::string log;
    pass.id = linkProgram(std::string(versionLine()) + PostVertex, std::string(versionLine()) + fragment, log);
    if (!pass.id) {
      pass.failed = true;
      m_log.error(std::string("render: ") + what + " program failed: " + log);
    } else {
      glUseProgram(pass.id);
      glUniform1i(glGetUniformLocation(pass.id, "uScene"), 0);
      pass.scale = glGetUniformLocation(pass.id, "uScale");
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
  if (pass.scale >= 0)
    glUniform2f(pass.scale, static_cast<float>(scene.width) / static_cast<float>(screen.width),
                static_cast<float>(scene.height) / static_cast<float>(screen.height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene.color);
  glBindVertexArray(m_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  return true;
}

}  // namespace engine::gl
