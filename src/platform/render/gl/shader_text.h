#pragma once
// The GLSL the renderer puts around every shader variant: the version line, the
// uniforms every program reads, the standard mesh and sky vertex stages, and the
// lighting, shadow and fog functions fragment stages call. A shader's own text holds
// only its fragment `main` (and, optionally, a vertex `main`).

#include <string>
#include <utility>

namespace engine {

struct ShaderVariant;

namespace gl {

// Desktop GL 3.3 core; GLES 3.0 adds default precisions.
extern const char* const DesktopVersionLine;
extern const char* const EsVersionLine;
// The version line for the context that is current: every program is compiled for the
// flavour the context was made as.
const char* versionLine();
// Whether the current context is OpenGL ES.
bool currentContextIsEs();

// The depth-only program of the shadow pass.
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;

// The post pass's programs (see post_pass.h).
extern const char* const PostVertex;
extern const char* const PostSmoothFragment;
extern const char* const PostSmoothFastFragment;
extern const char* const PostUpscaleFragment;

// The 2D layer's program (see imgui_backend.h).
extern const char* const GuiVertex;
extern const char* const GuiFragment;

// The particle pass's program (see particle_pass.h).
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;

// The full vertex and fragment texts of a variant, after `version`, compiled for a
// quality level (0..2): ENGINE_QUALITY lets a text do less work at the lower ones.
// Unshadowed, the texts leave the shadow map out (ENGINE_SHADOWED 0): for what lies
// where no shadow can fall, the same picture for less work.
std::pair<std::string, std::string> variantSources(const ShaderVariant& variant, const char* version, int quality,
                                                   bool shadowed = true);

}  // namespace gl
}  // namespace engine
