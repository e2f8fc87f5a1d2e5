#pragma once
// Coarser meshes far from the camera for the quality levels below the top one: the
// renderers it holds draw their coarse copies (MeshRenderer::lods) at those levels and
// only their full mesh at the top one, whose look keeps every detail. It follows the
// quality level in force, so a change in the settings takes effect at the next frame.

#include <vector>

#include "platform/core/handle.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"

namespace offroad {

class FarDetail : public engine::Component {
  ENGINE_COMPONENT(FarDetail)
 public:
  struct Entry {
    engine::Ref<engine::MeshRenderer> renderer;
    std::vector<engine::MeshRenderer::Lod> lods;  // drawn below the top quality
  };
  std::vector<Entry> renderers;

  // Adds a renderer and puts its copies in or leaves them out for the level in force.
  void add(engine::MeshRenderer& renderer, std::vector<engine::MeshRenderer::Lod> lods);
  // Puts the copies in or takes them out for `qualityLevel` now.
  void apply(int qualityLevel);

 protected:
  void onUpdate() noexcept override;

 private:
  int m_applied = -1;
};

}  // namespace offroad
