#pragma once
// Small GL object helpers shared by the renderer's parts: programs linked from source
// text, and off-screen render targets.

#include <string>

#include "platform/render/gl/gl_api.h"

namespace engine::gl {

// Compiles both stages and links them; 0 with the compiler's or linker's log in `log`.
GLuint linkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& log);

// Colour texture plus optional depth renderbuffer, as one render target.
struct Framebuffer {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  int depthBits = 0;

  // (Re)makes the target when its size or depth changes; false when GL calls it incomplete.
  bool ensure(int w, int h, int bits, GLenum filter);
  void release();
};

}  // namespace engine::gl
