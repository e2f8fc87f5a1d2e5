#pragma once
// Cameras as components. A camera looks along its object's forward (+Z); its
// world-to-camera matrix maps into a camera space that looks along -Z, and its
// projection maps the view volume into [-1, 1]^3. Matrices set by code are used as set
// until reset, whatever later happens to the transform, field of view or clip distances.

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"

namespace engine {

class World;
class Material;

// How a camera starts its picture.
enum class ClearMode : int {
  Sky = 1,         // the sky material (the camera's own override, else the global one)
  SolidColor = 2,  // backgroundColor, and depth
  DepthOnly = 3,   // keeps the colour of what is below, clears depth
  Nothing = 4,     // draws over colour and depth as they are
};

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
};

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float fieldOfView = 60;   // vertical, degrees
  float nearClip = 0.3f;    // metres
  float farClip = 1000;     // metres
  float depth = 0;          // cameras render in increasing depth (equal: creation order)
  ClearMode clearMode = ClearMode::Sky;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  uint32_t cullingMask = 0xffffffffu;  // bit n set: objects on layer n are drawn
  // Null, or destroyed, renders to the screen.
  Ref<RenderTexture> targetTexture;
  // Part of the target used: x, y, width, height as fractions, y from the bottom.
  Vec4 viewport{0, 0, 1, 1};
  bool isMainCamera = false;  // see mainCamera()
  // Scales how far renderers with a draw distance are drawn: a small picture or one seen
  // through waves can leave the small props out sooner than the screen's view does.
  float detailDistanceScale = 1;
  bool drawsParticles = true;

  // Width over height: set by code, else that of the target (texture or screen) and viewport.
  float aspect() const;
  void setAspect(float aspect) noexcept { m_aspect = aspect; }
  void resetAspect() noexcept { m_aspect = 0; }
  bool hasAspectOverride() const noexcept { return m_aspect > 0; }

  // The matrix in use: the one code set, else computed from the transform.
  Mat4 worldToCameraMatrix() const;
  void setWorldToCameraMatrix(const Mat4& m) noexcept;
  void resetWorldToCameraMatrix() noexcept { m_hasView = false; }
  Mat4 projectionMatrix() const;
  void setProjectionMatrix(const Mat4& m) noexcept;
  void resetProjectionMatrix() noexcept { m_hasProjection = false; }
  bool hasWorldToCameraOverride() const noexcept { return m_hasView; }
  bool hasProjectionOverride() const noexcept { return m_hasProjection; }

  // Size in pixels of what this camera draws into (target texture or screen, times viewport).
  Vec2 pixelSize() const;
  // A world point in this camera's pixels: x from the left, y down from the top of its
  // target, z the distance in front of the camera (negative behind it).
  Vec3 worldToScreenPoint(const Vec3& world) const;
  // The ray from the camera through a pixel (same pixel convention).
  Ray screenPointToRay(Vec2 pixel) const;

 private:
  float m_aspect = 0;  // 0: derived from the target
  bool m_hasView = false;
  bool m_hasProjection = false;
  Mat4 m_view{1.0f};
  Mat4 m_projection{1.0f};

 protected:
  // Keep the engine's set of enabled cameras (render order, main camera) up to date.
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
  void onRemoved() noexcept override;
};

// The earliest-created enabled camera flagged as main on an object active in the tree, or null.
Camera* mainCamera(World& world);
// Enabled cameras on objects active in the tree, in creation order.
const std::vector<Camera*>& enabledCameras(Engine& engine);

// A camera's own sky: while this component is enabled on the camera's object, its
// material replaces the global sky material for that camera.
class CameraSky : public Component {
  ENGINE_COMPONENT(CameraSky)
 public:
  Ref<Material> material;
};

}  // namespace engine
