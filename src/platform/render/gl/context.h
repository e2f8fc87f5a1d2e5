#pragma once
// Where the GL renderer draws: an OpenGL 3.3 core context without any display (EGL
// surfaceless, for headless runs and screenshots) or one in an SDL window. The renderer
// always draws into its own framebuffers; a window context also shows the result.

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

// The one switch between the two OpenGL flavours the renderer runs on: desktop OpenGL
// 3.3 core, or OpenGL ES 3.0 (phones). The context request follows it; the shaders'
// version line and the GUI's follow the context that is current (gl/shader_text.h).
enum class GlApi {
  Desktop,  // OpenGL 3.3 core profile
  Es,       // OpenGL ES 3.0
};

// ES on Android; elsewhere desktop, unless the environment says OFFROAD_GL=es (to run the
// phone's flavour on a desktop driver).
GlApi requestedGlApi();

class GlContext {
 public:
  virtual ~GlContext() = default;

  virtual bool isWindow() const noexcept = 0;
  // Drawable size in pixels (a window's can change; headless keeps the one it was given).
  virtual void drawableSize(int& width, int& height) const = 0;
  // Shows the default framebuffer (window) or does nothing (headless).
  virtual void present() {}
  // The window's events are the application's (see platform/app/window_events.h).
  virtual SDL_Window* window() const noexcept { return nullptr; }

  // Null (with the reason in `error`) when no context can be made. `openGlEs` asks for
  // an OpenGL ES 3.0 context instead of desktop 3.3 core.
  static std::unique_ptr<GlContext> createHeadless(int width, int height, std::string& error, bool openGlEs = false);
  static std::unique_ptr<GlContext> createWindow(const std::string& title, int width, int height, std::string& error,
                                                 bool openGlEs = false);
};

}  // namespace engine
