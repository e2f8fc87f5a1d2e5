#pragma once
// Draws a mesh with a material at its object's pose. Renderers that share a mesh and a
// material are drawn together in one instanced call, so hundreds of identical props
// cost about as much as one.

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace engine {

class MeshRenderer : public Component {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  MeshPtr mesh;
  // Shared: changes to it show on every renderer that uses it. Null or destroyed draws nothing.
  Ref<Material> material;
  bool castShadows = true;
  bool receiveShadows = true;
  // Metres from the camera beyond which the renderer is skipped, scaled by the quality
  // level's detail distance; 0 means always drawn. Small props set it.
  float drawDistance = 0;

  // Coarser meshes for far away: each is drawn from its distance on (metres from the
  // camera to the bounds, scaled like drawDistance), in increasing distance.
  struct Lod {
    MeshPtr mesh;
    float distance = 0;
  };
  std::vector<Lod> lods;

  // Set by code that can spare work for a surface nobody sees (a mirror whose water lies
  // behind a hill): the renderer's backend then counts, each frame the renderer is drawn,
  // whether any of its pixels passed the depth test as it was drawn (what is drawn later
  // may still cover them: blended surfaces, drawn last, are counted best).
  bool countsPixels = false;
  struct PixelCount {
    uint64_t frame = 0;     // the frame of the latest count; 0 none yet
    bool anyShown = false;  // whether any pixel showed in any camera's picture then
  };
  // The latest count. It comes in a frame later; a frame the renderer was not drawn in
  // has no count.
  const PixelCount& pixelCount() const noexcept { return m_pixelCount; }
  // From the backend: one camera's count for `frame`; the cameras' counts add up.
  void reportPixelCount(uint64_t frame, bool anyShown) noexcept;
  // The mesh to draw at `distance` metres with the quality's detail scale.
  const MeshPtr& meshAt(float distance, float detailScale = 1) const;

  // World-space box around the mesh at the object's current pose. Kept until the pose
  // or the mesh's box changes: every camera asks for it every frame.
  Bounds worldBounds() const;

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
  void onRemoved() noexcept override;

 private:
  mutable uint64_t m_boundsStamp = 0;  // world stamp of the pose the box was made at
  mutable Bounds m_boundsFrom;         // the mesh's own box it was made from
  mutable Bounds m_worldBounds;
  PixelCount m_pixelCount;
};

}  // namespace engine
