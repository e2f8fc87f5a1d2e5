#pragma once
// The OpenGL renderer behind RenderBackend::Window and ::Headless (see render_system.h).
// It uses only what OpenGL ES 3.0 also offers, so a phone build changes the context and
// the shaders' version line, nothing else.

#include <memory>
#include <string>

#include "platform/render/render_system.h"

struct SDL_Window;

namespace engine {

// Null (with the reason in `error`) when no context can be made for that kind. `openGlEs`
// asks for an OpenGL ES 3.0 context; by default the platform's flavour (gl::GlApi).
std::unique_ptr<RenderSystem> createGlRenderSystem(Engine& engine, RenderBackend kind, std::string& error);
std::unique_ptr<RenderSystem> createGlRenderSystem(Engine& engine, RenderBackend kind, std::string& error,
                                                   bool openGlEs);

// The SDL window a window renderer draws into; null for any other renderer. The window's
// events belong to the application, which pumps them whatever renderer runs.
SDL_Window* rendererWindow(RenderSystem& renderer);

// Wall time of each part of the GL renderer's frame, for benchmarks: while on, the
// renderer waits for the GPU at every part's end (a software rasteriser does its work
// then), so the parts add up to the frame. Off by default: the waits cost a little.
struct RenderPassTimes {
  bool enabled = false;
  double shadowMs = 0;   // the sun's shadow map
  double cameraMs = 0;   // every camera's picture: sky, surfaces, particles
  double overlayMs = 0;  // the 3D picture to the screen and the canvases
  double guiMs = 0;      // the immediate-mode GUI and presenting
  int frames = 0;        // frames summed since the last reset
  void reset() { shadowMs = cameraMs = overlayMs = guiMs = 0, frames = 0; }
};
// The GL renderer's pass clock; null for any other renderer.
RenderPassTimes* renderPassTimes(RenderSystem& renderer);

class Graphics;

// Compiles and links every variant of every shader in `graphics` (and the renderer's own
// shadow program) as GLSL ES 3.00 in a
// throw-away OpenGL ES 3.0 context: the check that a phone build needs nothing but the
// version line. `available` is false when no ES context can be made here.
struct EsShaderCheck {
  bool available = false;
  bool ok = false;
  std::string error;  // the first failure: shader, level and compiler log
  int programs = 0;   // programs linked
};
EsShaderCheck checkShadersForOpenGlEs(Graphics& graphics);

}  // namespace engine
