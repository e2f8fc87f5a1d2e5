/*
 * Makes the OpenGL context the renderer draws with, by two routes: EGL's surfaceless platform with
 * no window at all, or SDL with a resizable window. Each factory works through its setup in order,
 * and a step that fails puts its reason in `error` and returns null. On success the new context is
 * already current on the calling thread, and the returned object owns it until its destructor
 * tears it down.
 */
#include "platform/render/gl/context.h"

#include <cstdlib>
#include <string_view>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <fmt/format.h>

namespace engine {

namespace {

// No surface is ever bound, so there is no default framebuffer to draw to. The width and height
// are only remembered and reported back.
class EglContext final : public GlContext {
 public:
  EglContext(EGLDisplay display, EGLContext context, int w, int h)
      : m_display(display), m_context(context), m_width(w), m_height(h) {}
  ~EglContext() override {
    // EGL keeps a context alive while it is current, so it is released first for the destroy to
    // take effect.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
    // The display stays initialised: other engines in this process may still use it.
  }
  bool isWindow() const noexcept override { return false; }
  void drawableSize(int& w, int& h) const override {
    w = m_width;
    h = m_height;
  }

 private:
  EGLDisplay m_display;
  EGLContext m_context;
  int m_width, m_height;
};

EGLDisplay surfacelessDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // The entry point belongs to an EGL extension, so it is looked up at run time and its absence is
  // an ordinary failure.
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

class SdlContext final : public GlContext {
 public:
  SdlContext(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context) {}
  // Undoes createWindow in reverse, the context before its window. SDL counts subsystem inits, so
  // the last call only balances the one made there.
  ~SdlContext() override {
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool isWindow() const noexcept override { return true; }
  void drawableSize(int& w, int& h) const override { SDL_GL_GetDrawableSize(m_window, &w, &h); }
  void present() override { SDL_GL_SwapWindow(m_window); }
  SDL_Window* window() const noexcept override { return m_window; }

 private:
  SDL_Window* m_window;
  SDL_GLContext m_context;
};

}  // namespace

std::unique_ptr<GlContext> GlContext::createHeadless(int width, int height, std::string& error, bool openGlEs) {
  EGLDisplay display = surfacelessDisplay();
  if (display == EGL_NO_DISPLAY) {
    error = "no surfaceless EGL display";
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  // Initialising a display that is already initialised is harmless, so several contexts can be
  // made in one process.
  if (!eglInitialize(display, &major, &minor)) {
    error = fmt::format("eglInitialize failed (0x{:x})", eglGetError());
    return nullptr;
  }
  // The bound API decides which kind of context eglCreateContext makes, so this has to come before
  // it.
  if (!eglBindAPI(openGlEs ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
    error = "EGL cannot bind the API";
    return nullptr;
  }
  // The surfaceless platform offers no config unless a pbuffer surface type is asked for.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                  openGlEs ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The call also succeeds when nothing matches, hence the test of `count`.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
    error = "no EGL config for OpenGL";
    return nullptr;
  }
  const EGLint desktopAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, openGlEs ? esAttribs : desktopAttribs);
  // Later contexts of this process bind the desktop API again.
  eglBindAPI(EGL_OPENGL_API);
  if (context == EGL_NO_CONTEXT) {
    error = fmt::format("eglCreateContext failed (0x{:x})", eglGetError());
    return nullptr;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = fmt::format("eglMakeCurrent failed (0x{:x})", eglGetError());
    // No EglContext owns the context yet, so it is destroyed here.
    eglDestroyContext(display, context);
    return nullptr;
  }
  return std::make_unique<EglContext>(display, context, width, height);
}

GlApi requestedGlApi() {
#if defined(__ANDROID__)
  return GlApi::Es;
#else
  const char* v = std::getenv("OFFROAD_GL");
  // The null test comes first because a string_view must not be built from null. The match is
  // exact: "es" gives Es, while "ES" gives Desktop.
  return v && std::string_view(v) == "es" ? GlApi::Es : GlApi::Desktop;
#endif
}

std::unique_ptr<GlContext> GlContext::createWindow(const std::string& title, int width, int height,
                                                   std::string& error, bool openGlEs) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = fmt::format("SDL video: {}", SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they are set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, openGlEs ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, openGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn in the renderer's own framebuffers, so the window asks for no depth buffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    error = fmt::format("SDL window: {}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = fmt::format("SDL GL context: {}", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(1);
  return std::make_unique<SdlContext>(window, context);
}

}  // namespace engine
