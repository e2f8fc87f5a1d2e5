/*
 * Switches the coarse copies of its renderers in or out when the quality level differs from the
 * one last applied.
 */
#include "content/levels/far_detail.h"

#include <utility>

#include "platform/render/graphics.h"
#include "platform/scene/engine.h"

namespace offroad {

namespace {
constexpr int TopQuality = 2;
}  // namespace

void FarDetail::add(engine::MeshRenderer& renderer, std::vector<engine::MeshRenderer::Lod> lods) {
  // Negative until a level has been applied.
  if (m_applied < 0) m_applied = engine::graphics(engine()).quality().level;
  // Copies `lods`, since the entry below takes them over.
  renderer.lods = m_applied >= TopQuality ? std::vector<engine::MeshRenderer::Lod>{} : lods;
  renderers.push_back({&renderer, std::move(lods)});
}

void FarDetail::apply(int qualityLevel) {
  m_applied = qualityLevel;
  // Entries whose renderer yields null are skipped.
  for (Entry& e : renderers)
    if (engine::MeshRenderer* r = e.renderer.get()) {
      if (qualityLevel >= TopQuality) r->lods.clear();
      else r->lods = e.lods;
    }
}

void FarDetail::onUpdate() noexcept {
  const int level = engine::graphics(engine()).quality().level;
  if (level != m_applied) apply(level);
}

}  // namespace offroad
