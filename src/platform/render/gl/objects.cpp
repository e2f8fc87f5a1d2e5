/*
 * Builds GL programs from source text and manages off-screen render targets. linkProgram compiles
 * each stage through compileStage and stops at the first failure, freeing what it made and leaving
 * the GL log in the caller's string. Framebuffer has no destructor, so its owner must call release
 * while the GL context is current.
 */
#include "platform/render/gl/objects.h"

#include <algorithm>

namespace engine::gl {

namespace {

GLuint compileStage(GLenum stage, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    // The count excludes the terminator; a log too long for the buffer is cut. On success the
    // string is left untouched.
    log.assign(buf, static_cast<size_t>(n));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint linkProgram(const std::string& vs, const std::string& fs, std::string& log) {
  GLuint v = compileStage(GL_VERTEX_SHADER, vs, log);
  if (!v) return 0;
  GLuint f = compileStage(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion, so both go away with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei n = 0;
    glGetProgramInfoLog(p, sizeof buf, &n, buf);
    log.assign(buf, static_cast<size_t>(n));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

bool Framebuffer::ensure(int w, int h, int bits, GLenum filter) {
  // A zero-sized attachment would make the target incomplete, so a minimised window still gets 1 x
  // 1.
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (fbo && w == width && h == height && bits == depthBits) return true;
  // Must come before the sizes are stored, because release zeroes them.
  release();
  width = w;
  height = h;
  depthBits = bits;
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo);
  // The new target stays bound on return.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (bits > 0) {
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // A request for 32 bits also gets 24, but depthBits keeps the requested number, so the next
    // comparison matches.
    glRenderbufferStorage(GL_RENDERBUFFER, bits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void Framebuffer::release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteTextures(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  fbo = color = depth = 0;
  width = height = 0;
}

}  // namespace engine::gl
