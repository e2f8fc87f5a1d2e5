#pragma once
// A demonstration of the way to drive: a glowing arrow that rests one second on each
// marker of a path, in order, and then starts again from the first marker.

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"

namespace offroad {

class DemoPathShowing : public engine::Component {
  ENGINE_COMPONENT(DemoPathShowing)
 public:
  // Height above a marker at which the arrow is placed, so it never sinks into it.
  static constexpr float LiftAboveMarker = 0.001f;
  static constexpr double RestSec = 1.0;  // game time on each marker

  engine::Ref<engine::SceneObject> GlowingArrow;
  std::vector<engine::Ref<engine::SceneObject>> PathArrows;  // markers in path order
  int32_t LengthofPatharrows = 0;  // number of markers, counted at the first frame
  int32_t i = 0;                   // next marker to visit

  // Steps the arrow along the markers; a new one takes over after the last marker.
  engine::Sequence ShowPath();

 protected:
  void onFirstFrame() noexcept override;

 private:
  void placeArrowOn(const engine::Ref<engine::SceneObject>& marker);
};

}  // namespace offroad
