/*
 * Works out a camera's view and projection matrices from its object's pose and its lens settings,
 * unless code has set a matrix, which then wins. Both conversions between world points and pixels
 * go through these two matrices and pixelSize(), so an override changes picking and drawing alike.
 * Cameras enter and leave the engine's enabled set through the component callbacks, and
 * mainCamera() searches that set.
 */
#include "platform/render/camera.h"

#include "platform/scene/enabled_set.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace engine {

Vec2 Camera::pixelSize() const {
  Vec2 size;
  if (RenderTexture* t = targetTexture.get())
    size = {static_cast<float>(t->width()), static_cast<float>(t->height())};
  else
    size = {static_cast<float>(engine().app().screenWidth()), static_cast<float>(engine().app().screenHeight())};
  // The floor of one pixel keeps aspect() and screenPointToRay() from dividing by zero when the
  // target or viewport has no size.
  return {std::max(size.x * viewport.z, 1.0f), std::max(size.y * viewport.w, 1.0f)};
}

float Camera::aspect() const {
  if (m_aspect > 0) return m_aspect;
  const Vec2 s = pixelSize();
  return s.x / s.y;
}

Mat4 Camera::worldToCameraMatrix() const {
  if (m_hasView) return m_view;
  const Transform& t = transform();
  // Camera space looks along -Z, the object along +Z: flip Z after the inverse pose.
  const Mat4 pose = trs(t.position(), t.rotation(), Vec3(1));
  // The pose is built with scale 1, so scaling the object doesn't stretch the view.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

void Camera::setWorldToCameraMatrix(const Mat4& m) noexcept {
  m_view = m;
  m_hasView = true;
}

Mat4 Camera::projectionMatrix() const {
  if (m_hasProjection) return m_projection;
  const float a = aspect();
  // Near stays above zero and far beyond near, since equal planes would make the projection divide
  // by zero.
  const float n = std::max(nearClip, 1e-4f), f = std::max(farClip, n + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, n, f);
  }
  return glm::perspective(std::clamp(fieldOfView, 0.01f, 179.0f) * Deg2Rad, a, n, f);
}

void Camera::setProjectionMatrix(const Mat4& m) noexcept {
  m_projection = m;
  m_hasProjection = true;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
  const Vec4 clip = projectionMatrix() * view;
  const Vec2 size = pixelSize();
  // A point in the camera's own plane has no finite projection, so only its depth is meaningful.
  if (std::abs(clip.w) < 1e-12f) return {0, 0, -view.z};
  const Vec3 ndc = Vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y, -view.z};
}

Ray Camera::screenPointToRay(Vec2 pixel) const {
  const Vec2 size = pixelSize();
  const Vec2 ndc{pixel.x / size.x * 2 - 1, 1 - pixel.y / size.y * 2};
  const Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  // Unprojects the pixel on the near (-1) and far (1) planes; the ray therefore starts on the near
  // plane, which also suits an orthographic camera.
  Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
  const Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

void Camera::onEnabled() noexcept { enabledSet<Camera>(engine()).add(*this); }
void Camera::onDisabled() noexcept { enabledSet<Camera>(engine()).remove(*this); }
void Camera::onRemoved() noexcept { enabledSet<Camera>(engine()).remove(*this); }

const std::vector<Camera*>& enabledCameras(Engine& engine) { return enabledSet<Camera>(engine).items(); }

Camera* mainCamera(World& world) {
  for (Camera* c : enabledCameras(world.engine()))
    if (c->isMainCamera && c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace engine
