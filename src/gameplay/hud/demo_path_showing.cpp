#include "gameplay/hud/demo_path_showing.h"

#include "platform/core/value_text.h"
#include "platform/scene/engine.h"

namespace offroad {

void DemoPathShowing::onFirstFrame() noexcept {
  LengthofPatharrows = static_cast<int32_t>(PathArrows.size());
  startSequence(ShowPath());
  engine().log().error("PathArrows are" + engine::toText(LengthofPatharrows));
}

engine::Sequence DemoPathShowing::ShowPath() {
  if (i < 0) i = 0;  // a scene value below the first marker starts at the first
  while (i < static_cast<int32_t>(PathArrows.size())) {
    placeArrowOn(PathArrows[static_cast<size_t>(i)]);
    ++i;
    co_await engine::WaitSeconds{RestSec};
  }
  i = 0;
  // With no markers a new sequence would end at once and start another in the same
  // frame, without end; there is nothing to show, so the demonstration stops here.
  if (PathArrows.empty()) co_return;
  startSequence(ShowPath());
}

void DemoPathShowing::placeArrowOn(const engine::Ref<engine::SceneObject>& marker) {
  if (!GlowingArrow) {
    engine().log().error("DemoPathShowing: GlowingArrow is missing");
    return;
  }
  if (!marker) {
    engine().log().error("DemoPathShowing: a path marker is missing");
    return;
  }
  engine::Transform& arrow = GlowingArrow.get()->transform();
  const engine::Transform& at = marker.get()->transform();
  arrow.setPosition(at.position() + engine::Vec3{0.0f, LiftAboveMarker, 0.0f});
  arrow.setRotation(at.rotation());
}

}  // namespace offroad
