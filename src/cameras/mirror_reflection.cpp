#include "cameras/mirror_reflection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/value_text.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

// Sizes a render target can take here.
constexpr int32_t MinTextureSize = 16, MaxTextureSize = 4096;

}  // namespace

// [Section] MirrorReflection

MirrorReflection* MirrorReflection::instance(engine::World& world) {
  if (MirrorReflection* cached = s_instance.get()) return cached;
  s_instance = world.findObjectOfType<MirrorReflection>();
  return s_instance.get();
}

void MirrorReflection::onCreated() noexcept {
  if (oceanMaterial) return;
  if (auto* renderer = object().getComponent<engine::MeshRenderer>()) oceanMaterial = renderer->material;
}

int MirrorReflection::detailLevel(bool reflection, float opacity) {
  int level = reflection ? ReflectiveLevel : OpaqueLevel;
  if (opacity < 1) level += TransparentLevel - OpaqueLevel;
  return level;
}

engine::Camera* MirrorReflection::viewingCamera() {
  // A camera that does not render (switched off with its object) has no view to mirror:
  // the one on screen is the main camera, else whichever camera draws to the screen (the
  // still view that stands in behind the end screens).
  engine::Camera* c = cam.get();
  if (c && c->isActiveAndEnabled()) return c;
  c = engine::mainCamera(world());
  if (!c) {
    const engine::Camera* own = m_ReflectionCamera.get();
    for (engine::Camera* other : engine::enabledCameras(engine()))
      if (other != own && other->isActiveAndEnabled() && !other->targetTexture) {
        c = other;
        break;
      }
  }
  cam = c;
  return c;
}

void MirrorReflection::onLateUpdate() noexcept {
  // 1. The surface's detail level from the two settings.
  if (!(alpha >= 0)) {
    alpha = std::isnan(alpha) ? 1 : 0;
  } else if (alpha > 1) {
    alpha = 1;
  }
  // The reflection draws the world a second time: the lowest quality goes without.
  const bool reflecting = enableMirrorReflection && engine::graphics(engine()).quality().level > 0;
  engine::Material* material = oceanMaterial.get();
  if (material) {
    if (engine::Shader* shader = material->shader()) shader->setMaximumDetailLevel(detailLevel(reflecting, alpha));
    material->setFloat("_Alpha", alpha);
  }
  if (!reflecting) {
    // Its camera would go on drawing into a texture nothing samples.
    if (engine::Camera* c = m_ReflectionCamera.get()) c->setEnabled(false);
    return;
  }

  engine::Camera* viewing = viewingCamera();
  if (!material || !viewing) {
    // A level's cameras take turns (the first frame, before the driving camera is up; the
    // cut to an end screen): only a wait longer than such a change is worth a word.
    const double now = engine().time().realTime();
    if (m_missingSince < 0) m_missingSince = now;
    if (!m_warnedMissing && (!material || now - m_missingSince >= MissingCameraGraceSec)) {
      engine().log().warning(std::string("MirrorReflection: no ") + (material ? "viewing camera" : "surface material") +
                             "; the reflection waits for one");
      m_warnedMissing = true;
    }
    return;
  }
  m_warnedMissing = false;
  m_missingSince = -1;
  if (!surfaceInView(*viewing)) {
    // Checked against the same view the reflection would be drawn for, so the frame the
    // water comes into the view is also the frame its reflection is drawn.
    if (engine::Camera* c = m_ReflectionCamera.get()) c->setEnabled(false);
    material->setFloat("_ReflectionShown", 0);
    return;
  }
  material->setFloat("_ReflectionShown", 1);

  engine::Camera* reflection = nullptr;
  CreateMirrorObjects(*viewing, reflection);
  if (!reflection) return;

  const Vec3 pos = transform().position();
  const Vec3 normal = transform().up();
  UpdateCameraModes(*viewing, reflection);

  // The plane lies the clip offset above the surface, so waves never show a seam.
  const float d = -glm::dot(normal, pos) - m_ClipPlaneOffset;
  Mat4 reflect(1.0f);
  CalculateReflectionMatrix(reflect, Vec4(normal, d));
  const Vec3 eye = viewing->transform().position();
  const Vec3 reflectedPos = Vec3(reflect * Vec4(eye, 1));
  reflection->setWorldToCameraMatrix(viewing->worldToCameraMatrix() * reflect);

  const Vec4 clip = CameraSpacePlane(*reflection, pos, normal, 1.0f);
  Mat4 projection = viewing->projectionMatrix();
  CalculateObliqueMatrix(projection, clip);
  reflection->setProjectionMatrix(projection);
  reflection->cullingMask = m_ReflectLayers & ~(1u << HiddenLayer);

  // Its view comes from the matrices; the transform only keeps it beside the viewer
  // (distance culling, sorting).
  engine::Transform& t = reflection->transform();
  t.setPosition(reflectedPos);
  const Vec3 angles = viewing->transform().eulerAngles();
  t.setEulerAngles({0, angles.y, angles.z});
  t.setPosition(eye);

  material->setTexture("_ReflectionTex", m_ReflectionTexture);
  m_usesTexture = true;

  // World positions to reflection texture coordinates: the plain projection of the
  // viewer, from [-1, 1] to [0, 1].
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  Vec3 scale = transform().lossyScale();
  for (int i = 0; i < 3; ++i)
    if (scale[i] == 0) scale[i] = 1;
  const Mat4 unscale = glm::scale(Mat4(1.0f), Vec3(1.0f) / scale);
  material->setMatrix("_ProjMatrix", bias * viewing->projectionMatrix() * viewing->worldToCameraMatrix() * unscale);
}

bool MirrorReflection::surfaceInView(const engine::Camera& viewer) {
  const engine::Material* material = oceanMaterial.get();
  if (!material) return false;
  engine::Graphics& g = engine::graphics(engine());
  const engine::ViewVolume volume(viewer.projectionMatrix() * viewer.worldToCameraMatrix());
  const Vec3 eye = viewer.transform().position();
  const float detail = g.quality().detailDistanceScale * viewer.detailDistanceScale;
  const uint64_t lastFrame = engine().time().frameCount() - 1;
  for (engine::MeshRenderer* r : g.enabledRenderers()) {
    if (r->material.get() != material || !r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
    if (!(viewer.cullingMask & (1u << r->object().layer()))) continue;
    const engine::Bounds b = r->worldBounds();
    if (!volume.reaches(b)) continue;
    if (r->drawDistance > 0 && glm::length(glm::clamp(eye, b.min, b.max) - eye) > r->drawDistance * detail) continue;
    r->countsPixels = true;
    // Water coming into the view volume has no count of the last frame: it counts as
    // shown. Water coming out from behind a hill does, and shows a frame without the
    // reflection (see _ReflectionShown) rather than an old picture.
    const engine::MeshRenderer::PixelCount& count = r->pixelCount();
    if (count.frame != 0 && count.frame == lastFrame && !count.anyShown) continue;
    return true;
  }
  return false;
}

void MirrorReflection::CreateMirrorObjects(engine::Camera& currentCamera, engine::Camera*& reflectionCamera) {
  auto& g = engine::graphics(engine());
  if (!m_ReflectionTexture) {
    const int32_t size = std::clamp(m_TextureSize, MinTextureSize, MaxTextureSize);
    m_ReflectionTexture = g.createRenderTexture("__MirrorReflection" + engine::toText(id()), size, size, 16);
    if (engine::RenderTexture* t = m_ReflectionTexture.get()) {
      t->powerOfTwo = true;
      t->wrap = engine::TextureWrap::Clamp;
    }
  }
  reflectionCamera = m_ReflectionCamera.get();
  if (!reflectionCamera) {
    engine::SceneObject& o = world().createObject("Mirror Refl Camera id" + engine::toText(id()) + " for " +
                                                  engine::toText(currentCamera.id()));
    reflectionCamera = &o.addComponent<engine::Camera>();
    o.addComponent<engine::CameraSky>();
    reflectionCamera->setEnabled(true);
    m_ReflectionCamera = reflectionCamera;
    o.addComponent<ReflectionCameraControl>();
  }
  reflectionCamera->setEnabled(true);
  // From its first frame on: without a target it would draw over the screen's picture.
  reflectionCamera->targetTexture = m_ReflectionTexture;
  const bool reduced = g.quality().level < 2;
  reflectionCamera->detailDistanceScale = reduced ? ReducedDetailDistanceScale : 1.0f;
  reflectionCamera->drawsParticles = !reduced;
  // Before the viewer in each frame, so the surface samples this frame's picture.
  reflectionCamera->depth = currentCamera.depth - 1;
  reflectionCamera->fieldOfView = currentCamera.fieldOfView;
  reflectionCamera->transform().setPositionAndRotation(transform().position(), transform().rotation());
}

void MirrorReflection::UpdateCameraModes(engine::Camera& src, engine::Camera* dest) {
  if (!dest) return;
  dest->clearMode = src.clearMode;
  dest->backgroundColor = src.backgroundColor;
  if (src.clearMode == engine::ClearMode::Sky) {
    auto* srcSky = src.object().getComponent<engine::CameraSky>();
    auto* destSky = dest->object().getComponent<engine::CameraSky>();
    if (destSky) {
      const bool own = srcSky && srcSky->enabled() && srcSky->material;
      destSky->setEnabled(own);
      if (own) destSky->material = srcSky->material;
    }
  }
  dest->farClip = src.farClip;
  dest->nearClip = src.nearClip;
  dest->orthographic = src.orthographic;
  dest->fieldOfView = src.fieldOfView;
  dest->setAspect(src.aspect());
  dest->orthographicSize = src.orthographicSize;
}

Vec4 MirrorReflection::CameraSpacePlane(const engine::Camera& camera, Vec3 pos, Vec3 normal, float sideSign) const {
  const Vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
  const Mat4 m = camera.worldToCameraMatrix();
  const Vec3 cpos = Vec3(m * Vec4(offsetPos, 1));
  Vec3 cnormal = Vec3(m * Vec4(normal, 0));
  const float length = glm::length(cnormal);
  cnormal = length > 1e-5f ? cnormal / length : Vec3(0);
  cnormal *= sideSign;
  return {cnormal, -glm::dot(cpos, cnormal)};
}

void MirrorReflection::onDisabled() noexcept {
  if (m_usesTexture) {
    m_usesTexture = false;
    // Shared: it goes only with the last mirror that draws into it.
    bool othersUseIt = false;
    for (MirrorReflection* other : world().findObjectsOfType<MirrorReflection>())
      othersUseIt = othersUseIt || (other != this && other->m_usesTexture && other->isActiveAndEnabled());
    if (!othersUseIt) {
      engine::graphics(engine()).destroy(m_ReflectionTexture);
      m_ReflectionTexture.reset();
    }
  }
  if (engine::Camera* reflection = m_ReflectionCamera.get()) world().destroyImmediate(reflection->object());
  m_ReflectionCamera.reset();
}

// [Section] Mirror maths

void MirrorReflection::CalculateReflectionMatrix(Mat4& m, Vec4 plane) {
  const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
  // glm indexes [column][row].
  m[0][0] = 1 - 2 * a * a;
  m[1][0] = -2 * a * b;
  m[2][0] = -2 * a * c;
  m[3][0] = -2 * a * d;
  m[0][1] = -2 * b * a;
  m[1][1] = 1 - 2 * b * b;
  m[2][1] = -2 * b * c;
  m[3][1] = -2 * b * d;
  m[0][2] = -2 * c * a;
  m[1][2] = -2 * c * b;
  m[2][2] = 1 - 2 * c * c;
  m[3][2] = -2 * c * d;
  m[0][3] = 0;
  m[1][3] = 0;
  m[2][3] = 0;
  m[3][3] = 1;
}

void MirrorReflection::CalculateObliqueMatrix(Mat4& projection, Vec4 clipPlane) {
  const Vec4 q = glm::inverse(projection) * Vec4(sgn(clipPlane.x), sgn(clipPlane.y), 1, 1);
  const float along = glm::dot(clipPlane, q);
  // A plane through the eye (or a projection without perspective) has no near plane to bend.
  if (!(std::abs(along) > 1e-12f)) return;
  const Vec4 c = clipPlane * (2.0f / along);
  for (int column = 0; column < 4; ++column) projection[column][2] = c[column] - projection[column][3];
}

float MirrorReflection::sgn(float a) {
  if (a > 0) return 1;
  if (a < 0) return -1;
  return 0;
}

// [Section] ReflectionCameraControl

void ReflectionCameraControl::onBeforeRender(engine::Camera&) noexcept {
  engine::graphics(engine()).setInvertCulling(true);
}

void ReflectionCameraControl::onAfterRender(engine::Camera& camera) noexcept {
  camera.targetTexture = MirrorReflection::m_ReflectionTexture;
  engine::graphics(engine()).setInvertCulling(false);
}

void ReflectionCameraControl::onRemoved() noexcept { engine::graphics(engine()).setInvertCulling(false); }

}  // namespace offroad
