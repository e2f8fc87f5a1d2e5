#pragma once
// A planar mirror for a flat surface (a lake): every frame a hidden camera looks at the
// viewing camera's view reflected about the surface, its near plane bent onto the
// surface so nothing below it leaks into the picture, and renders into one square
// texture that the surface material samples through a projection matrix. The surface
// shader's detail level follows two settings: reflection on or off, opaque or partly
// transparent. ReflectionCameraControl, on the hidden camera, swaps the triangle
// winding while it renders (the reflection turns every face inside out).
//
// Index:
// [Section] MirrorReflection
// [Section] Mirror maths        the reflection, camera-space plane and oblique projection
// [Section] ReflectionCameraControl

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"

namespace engine {
class Camera;
}

namespace offroad {

// [Section] MirrorReflection

class MirrorReflection : public engine::Component {
  ENGINE_COMPONENT(MirrorReflection)
 public:
  static constexpr int HiddenLayer = 4;  // never drawn into a reflection (the surfaces themselves)
  static constexpr int OpaqueLevel = 100, TransparentLevel = 150, ReflectiveLevel = 200, ReflectiveTransparentLevel = 250;

  int32_t m_TextureSize = 512;     // edge of the square texture, pixels
  float m_ClipPlaneOffset = 0.1f;  // along the surface normal, for the plane and the clip plane
  uint32_t m_ReflectLayers = 0xffffffffu;  // bit n: layer n shows in the reflection
  engine::Ref<engine::Camera> m_ReflectionCamera;  // created on demand
  engine::Ref<engine::Material> oceanMaterial;     // else the renderer's at creation
  engine::Ref<engine::Camera> cam;                 // the viewing camera; else the main camera
  bool enableMirrorReflection = true;
  float alpha = 1.0f;  // opacity, kept within 0..1

  // Shared by every mirror: the one reflection texture.
  inline static engine::Ref<engine::RenderTexture> m_ReflectionTexture;
  // Any mirror of the loaded objects (cached).
  static MirrorReflection* instance(engine::World& world);

  // Creates what is missing and aligns the reflection camera; hands it back.
  void CreateMirrorObjects(engine::Camera& currentCamera, engine::Camera*& reflectionCamera);
  void UpdateCameraModes(engine::Camera& src, engine::Camera* dest);
  // The mirror plane moved by the clip offset, in `camera`'s space.
  engine::Vec4 CameraSpacePlane(const engine::Camera& camera, engine::Vec3 pos, engine::Vec3 normal, float sideSign) const;

  // [Section] Mirror maths
  // The reflection about plane (a, b, c, d) with unit normal (a, b, c).
  static void CalculateReflectionMatrix(engine::Mat4& reflectionMat, engine::Vec4 plane);
  // Bends the near plane of a perspective projection onto a camera-space plane.
  static void CalculateObliqueMatrix(engine::Mat4& projection, engine::Vec4 clipPlane);
  static float sgn(float a);
  // The shader detail level of the two settings (alpha already within 0..1).
  static int detailLevel(bool reflection, float alpha);
  // Whether `viewer` may show any surface with this mirror's material this frame: one
  // in its view volume that did not lie wholly hidden (behind a hill) when last drawn,
  // the frame before. When none does, nothing shows the reflection and it is not drawn.
  bool surfaceInView(const engine::Camera& viewer);

 protected:
  void onCreated() noexcept override;
  void onLateUpdate() noexcept override;
  void onDisabled() noexcept override;

 private:
  // The viewing camera, if it renders; else the scene's main camera, else any camera
  // drawing to the screen.
  engine::Camera* viewingCamera();
  // Below the highest quality the reflection, small and rippled, draws props to this
  // share of the screen's distance and leaves the particles out.
  static constexpr float ReducedDetailDistanceScale = 0.5f;
  // A camera missing for less than this is a change of cameras, not a fault.
  static constexpr double MissingCameraGraceSec = 1.0;
  bool m_usesTexture = false;   // this mirror has drawn into or sampled the shared texture
  bool m_warnedMissing = false;  // a missing material or camera was reported
  double m_missingSince = -1;    // real time the wait for a camera began; -1 none
  inline static engine::Ref<MirrorReflection> s_instance;
};

// [Section] ReflectionCameraControl

class ReflectionCameraControl : public engine::Component {
  ENGINE_COMPONENT(ReflectionCameraControl)
 public:
  void onBeforeRender(engine::Camera& camera) noexcept override;
  void onAfterRender(engine::Camera& camera) noexcept override;

 protected:
  void onRemoved() noexcept override;
};

}  // namespace offroad
