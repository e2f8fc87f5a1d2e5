// The renderer factory: picks a backend and falls back to the null one when the
// requested kind cannot start.
#include "platform/render/render_system.h"

#include "platform/render/gl_renderer.h"

namespace engine {

std::unique_ptr<RenderSystem> createRenderSystem(Engine& engine, RenderBackend kind) {
  if (kind == RenderBackend::Null) return std::make_unique<RenderSystem>(RenderBackend::Null);
  std::string error;
  if (auto gl = createGlRenderSystem(engine, kind, error)) return gl;
  engine.log().warning("render: no OpenGL context (" + error + "), using the null renderer");
  return std::make_unique<RenderSystem>(RenderBackend::Null);
}

}  // namespace engine
