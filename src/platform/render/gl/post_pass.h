#pragma once
// The 3D picture to the screen: one full-screen triangle that samples the scene (scaled
// when the quality level renders it smaller) and, when asked, smooths its jagged edges
// with a directional blur across them that leaves flat areas alone: the anti-aliasing of
// contexts without multisampled targets, and the cheaper one on a software rasteriser.

#include <string>

#include "platform/render/gl/gl_api.h"

namespace engine {

class Log;

namespace gl {

struct Framebuffer;

class PostPass {
 public:
  explicit PostPass(Log& log);
  ~PostPass();
  PostPass(const PostPass&) = delete;
  PostPass& operator=(const PostPass&) = delete;

  // Draws `scene` over all of `screen` (bound as the draw target). False when the program
  // could not be built: the caller then copies the picture as it is.
  bool draw(const Framebuffer& scene, const Framebuffer& screen, bool antiAlias);

 private:
  Log& m_log;
  GLuint m_program = 0;
  bool m_failed = false;
  GLint m_sceneLoc = -1, m_texelLoc = -1, m_antiAliasLoc = -1;
  GLuint m_vao = 0;
};

}  // namespace gl
}  // namespace engine
