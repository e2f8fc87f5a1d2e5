// The renderer factory: picks a backend and falls back to the null one when the
// requested kind cannot start.
#include "platform/render/render_system.h"

namespace engine {

std::unique_ptr<RenderSystem> createRenderSystem(Engine& engine, RenderBackend kind) {
  if (kind != RenderBackend::Null)
    engine.log().warning("render: OpenGL backends are not available in this build, using the null renderer");
  return std::make_unique<RenderSystem>(RenderBackend::Null);
}

}  // namespace engine
