/*
 * Keeps a shader's variants sorted by detail level and picks the one to draw with; the choice
 * relies on the constructor's sort.
 */
#include "platform/render/shader.h"

#include <algorithm>

namespace engine {

Shader::Shader(std::string name, std::vector<ShaderVariant> variants)
    : m_name(std::move(name)), m_variants(std::move(variants)) {
  // Stable, so among variants of equal level the one given last is chosen.
  std::stable_sort(m_variants.begin(), m_variants.end(),
                   [](const ShaderVariant& a, const ShaderVariant& b) { return a.detailLevel < b.detailLevel; });
}

int Shader::activeVariantIndex() const noexcept {
  int best = -1;
  // The last match wins: levels 100, 150, 200, 250 under a limit of 200 give index 2.
  for (size_t i = 0; i < m_variants.size(); ++i)
    if (m_variants[i].detailLevel <= m_maxDetail) best = static_cast<int>(i);
  return best;
}

const ShaderVariant* Shader::activeVariant() const noexcept {
  const int i = activeVariantIndex();
  return i < 0 ? nullptr : &m_variants[i];
}

Color Shader::defaultColor(std::string_view name) const {
  auto it = m_defaultColors.find(name);
  return it == m_defaultColors.end() ? Color{0, 0, 0, 1} : it->second;
}

float Shader::defaultFloat(std::string_view name) const {
  auto it = m_defaultFloats.find(name);
  return it == m_defaultFloats.end() ? 0.0f : it->second;
}

}  // namespace engine
