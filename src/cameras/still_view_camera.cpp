/*
 * Each late update looks for a live screen camera and copies its pose and lens to a disabled
 * camera of its own. When the search finds none, that camera is enabled with the values last
 * copied.
 */
#include "cameras/still_view_camera.h"

#include "platform/render/camera.h"
#include "platform/scene/engine.h"

namespace offroad {

void StillViewCamera::onCreated() noexcept {
  auto* cam = object().getComponent<engine::Camera>();
  if (!cam) cam = &object().addComponent<engine::Camera>();
  cam->setEnabled(false);
  m_own = cam;
}

void StillViewCamera::onLateUpdate() noexcept {
  engine::Camera* own = m_own.get();
  if (!own) return;
  engine::Camera* live = nullptr;
  for (engine::Camera* c : engine::enabledCameras(engine())) {
    // A camera with a target texture, such as a mirror's, does not draw to the screen.
    if (c == own || !c->isActiveAndEnabled() || c->targetTexture) continue;
    // The first match stands unless a later one is the main camera.
    if (!live || (c->isMainCamera && !live->isMainCamera)) live = c;
  }
  if (live) {
    // Follow it, so the frozen view is the last one the player saw.
    transform().setPositionAndRotation(live->transform().position(), live->transform().rotation());
    own->fieldOfView = live->fieldOfView;
    own->nearClip = live->nearClip;
    own->farClip = live->farClip;
    own->cullingMask = live->cullingMask;
    own->setEnabled(false);
    m_standingIn = false;
  } else {
    own->setEnabled(true);
    m_standingIn = true;
  }
}

}  // namespace offroad
