#pragma once
// The 3D picture to the screen with its jagged edges smoothed: a directional blur
// across them that leaves flat areas alone, in one full-screen triangle. The
// anti-aliasing of contexts without multisampled targets, and the cheaper one on a
// software rasteriser.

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

  // Draws `scene`, smoothed, over all of `screen` (bound as the draw target). False when
  // the two differ in size or the program could not be built: the caller then copies the
  // picture as it is.
  bool draw(const Framebuffer& scene, const Framebuffer& screen);

 private:
  Log& m_log;
  GLuint m_program = 0;
  bool m_failed = false;
  GLuint m_vao = 0;
};

}  // namespace gl
}  // namespace engine
