#pragma once
// Run-wide shader resources. A shader is a named set of variants, each tagged with a
// detail level; it draws with the highest variant whose level does not exceed its
// maximum detail level. Variants are GLSL bodies written against the declarations the
// renderer provides (see shader_library.h), using only what GLSL ES 3.00 also offers.

#include <climits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace engine {

using Color = Vec4;

enum class BlendMode {
  Opaque,    // no blending, drawn before blended surfaces
  Alpha,     // source alpha over what is behind, drawn back to front after opaque ones
  Additive,  // adds light (glows), drawn with the blended ones
};

enum class CullFace {
  Back,   // usual: only faces turned to the camera are drawn
  Front,  // only faces turned away
  None,   // both sides
};

enum class ShaderUse {
  Mesh,  // draws mesh renderers
  Sky,   // fills the background of a camera that clears to the sky
};

struct ShaderVariant {
  int detailLevel = 100;
  ShaderUse use = ShaderUse::Mesh;
  std::string fragmentSource;  // GLSL with main(); required
  std::string vertexSource;    // GLSL with main(); empty takes the standard vertex stage
  BlendMode blend = BlendMode::Opaque;
  CullFace cull = CullFace::Back;
  bool depthWrite = true;
  bool castsShadows = true;  // drawn into the sun's shadow map (opaque variants only)
  // Opaque surfaces draw in increasing order of this; a later order suits a surface that
  // covers much of the picture behind others (the ground), so the depth test skips the
  // pixels of it they hide.
  int drawOrder = 0;
};

class Shader : public Lifetime {
 public:
  static constexpr int NoDetailLimit = INT_MAX;

  Shader(std::string name, std::vector<ShaderVariant> variants);

  const std::string& name() const noexcept { return m_name; }
  // Sorted by increasing detail level.
  const std::vector<ShaderVariant>& variants() const noexcept { return m_variants; }

  int maximumDetailLevel() const noexcept { return m_maxDetail; }
  void setMaximumDetailLevel(int level) noexcept { m_maxDetail = level; }
  // Index into variants() of the one in use, or -1 when every variant is above the limit
  // (then the shader draws nothing).
  int activeVariantIndex() const noexcept;
  const ShaderVariant* activeVariant() const noexcept;

  // Values the shader draws with for properties a material never set (reading the
  // material still gives black or 0). Unlisted colours draw black, floats 0.
  void setDefaultColor(std::string name, Color c) { m_defaultColors[std::move(name)] = c; }
  void setDefaultFloat(std::string name, float v) { m_defaultFloats[std::move(name)] = v; }
  Color defaultColor(std::string_view name) const;
  float defaultFloat(std::string_view name) const;

 private:
  std::string m_name;
  std::vector<ShaderVariant> m_variants;
  int m_maxDetail = NoDetailLimit;
  std::map<std::string, Color, std::less<>> m_defaultColors;
  std::map<std::string, float, std::less<>> m_defaultFloats;
};

}  // namespace engine
