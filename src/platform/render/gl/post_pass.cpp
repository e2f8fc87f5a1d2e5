#include "platform/render/gl/post_pass.h"

#include "platform/log/log.h"
#include "platform/render/gl/objects.h"
#include "platform/render/gl/shader_text.h"

namespace engine::gl {

PostPass::PostPass(Log& log) : m_log(log) { glGenVertexArrays(1, &m_vao); }

PostPass::~PostPass() {
  if (m_program) glDeleteProgram(m_program);
  glDeleteVertexArrays(1, &m_vao);
}

bool PostPass::draw(const Framebuffer& scene, const Framebuffer& screen) {
  if (scene.width != screen.width || scene.height != screen.height) return false;
  if (!m_program && !m_failed) {
    std::string log;
    m_program = linkProgram(std::string(versionLine()) + PostVertex, std::string(versionLine()) + PostFragment, log);
    if (!m_program) {
      m_failed = true;
      m_log.error("render: post-process program failed: " + log);
    } else {
      glUseProgram(m_program);
      glUniform1i(glGetUniformLocation(m_program, "uScene"), 0);
    }
  }
  if (!m_program) return false;
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(m_program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene.color);
  glBindVertexArray(m_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  return true;
}

}  // namespace engine::gl
