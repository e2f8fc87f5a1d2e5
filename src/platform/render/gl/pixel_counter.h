#pragma once
// Whether any pixel of a renderer that asks (MeshRenderer::countsPixels) passed the
// depth test: an occlusion query around each draw that holds one, read back at the
// start of the next frame without waiting. A count not ready by then is reported as
// shown, the safe answer for anyone who skips work on a hidden surface.

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/render/gl/gl_api.h"

namespace engine {

class MeshRenderer;

namespace gl {

class PixelCounter {
 public:
  PixelCounter() = default;
  ~PixelCounter();
  PixelCounter(const PixelCounter&) = delete;
  PixelCounter& operator=(const PixelCounter&) = delete;

  // Around one draw: begin(), add() for each of its renderers that counts, end() after it.
  void begin(uint64_t frame);
  void add(MeshRenderer& renderer);
  void end();
  // Hands every count so far to its renderers (at a frame's start: the last frame's).
  void resolve();

 private:
  struct Pending {
    GLuint query;
    uint64_t frame;
    size_t first, count;  // its renderers in m_renderers
  };
  std::vector<Pending> m_pending;
  std::vector<Ref<MeshRenderer>> m_renderers;
  std::vector<GLuint> m_free;  // query objects ready for reuse
};

}  // namespace gl
}  // namespace engine
