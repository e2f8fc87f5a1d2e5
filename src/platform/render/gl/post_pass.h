#pragma once
// The 3D picture to the screen in one full-screen triangle: with its jagged edges
// smoothed (a directional blur across them that leaves flat areas alone, the
// anti-aliasing of contexts without multisampled targets and the cheaper one on a
// software rasteriser; five reads a pixel, or three for the cheaper variant), or
// enlarged from the smaller picture of the lowest quality, each screen pixel taking its
// nearest picture texel: on a software rasteriser half the cost of a filtered copy.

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
  // picture as it is. `fast` takes the three-read variant.
  bool smooth(const Framebuffer& scene, const Framebuffer& screen, bool fast);
  // Draws `scene` stretched over all of `screen`; false when the program could not be built.
  bool upscale(const Framebuffer& scene, const Framebuffer& screen);

 private:
  struct Pass {
    GLuint id = 0;
    bool failed = false;
  };
  bool draw(Pass& pass, const char* what, const char* fragment, const Framebuffer& scene, const Framebuffer& screen);

  Log& m_log;
  Pass m_smooth, m_smoothFast, m_upscale;
  GLuint m_vao = 0;
  GLuint m_nearest = 0;  // sampler: nearest texel, clamped to the edge
};

}  // namespace gl
}  // namespace engine
