#pragma once
// The OpenGL renderer behind RenderBackend::Window and ::Headless (see render_system.h).
// It uses only what OpenGL ES 3.0 also offers, so a phone build changes the context and
// the shaders' version line, nothing else.

#include <memory>
#include <string>

#include "platform/render/render_system.h"

namespace engine {

// Null (with the reason in `error`) when no context can be made for that kind.
std::unique_ptr<RenderSystem> createGlRenderSystem(Engine& engine, RenderBackend kind, std::string& error);

}  // namespace engine
