/*
 * Draws the depth of the shadow casters as the sun sees them and publishes the matrices and texel
 * sizes in m_state. The steps of render() depend on their order: ensureMap() sets the m_size that
 * fitToView() divides by, collectCasters() culls with the matrix that returns, and drawCasters()
 * draws the lists collected. m_state.on is set only once the new map has been cleared. If render()
 * returns before that, sampledTexture() still gives the one-texel texture, provided beginFrame()
 * has run.
 */
#include "platform/render/gl/shadow_pass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl/objects.h"
#include "platform/render/gl/shader_text.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/shader.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace engine::gl {

namespace {

// The camera the player looks through: the main camera, else the last screen camera.
Camera* viewCamera(World& world) {
  if (Camera* main = mainCamera(world)) return main;
  // The screen camera rendered last: the deepest, the later-created of equal depths.
  Camera* view = nullptr;
  // Cameras with a target texture are passed over. With depths 0, 2 and 2, the >= picks the third.
  for (Camera* c : enabledCameras(world.engine()))
    if (c->isActiveAndEnabled() && !c->targetTexture && (!view || c->depth >= view->depth)) view = c;
  return view;
}

}  // namespace

ShadowPass::ShadowPass(Log& log) {
  // A depth texel at the far plane: "lit" wherever there is no shadow map.
  glGenTextures(1, &m_unshadowed);
  glBindTexture(GL_TEXTURE_2D, m_unshadowed);
  const float far = 1;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &far);
  // The shaders read this through a sampler2DShadow, which needs comparison mode on. A reference
  // depth of at most 1 passes against the stored 1, so the result is lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  std::string error;
  // On failure m_program stays 0 and render() returns early, so the scene is drawn without
  // shadows.
  m_program = linkProgram(std::string(versionLine()) + ShadowVertex, std::string(versionLine()) + ShadowFragment, error);
  if (m_program) m_viewProjection = glGetUniformLocation(m_program, "uViewProjection");
  else log.error("render: shadow program failed: " + error);
}

ShadowPass::~ShadowPass() {
  if (m_program) glDeleteProgram(m_program);
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  if (m_map) glDeleteTextures(1, &m_map);
  glDeleteTextures(1, &m_unshadowed);
}

void ShadowPass::render(Engine& engine, Vec3 sunDirection, float strength, GpuCache& cache,
                        InstanceBuffer& instances, RenderStats& stats) {
  m_state.strength = strength;
  const QualitySettings q = graphics(engine).quality();
  Camera* view = viewCamera(engine.world());
  if (!view || !m_program) return;
  ensureMap(q.shadowMapSize);
  const Mat4 cameraToWorld = glm::inverse(view->worldToCameraMatrix());
  // The map reaches no further than the camera's far plane, so no texels are spent on what it
  // cannot show.
  const Mat4 lightViewProjection = fitToView(cameraToWorld, std::min(q.shadowDistance, view->farClip), sunDirection);
  collectCasters(engine, *view, lightViewProjection, Vec3(cameraToWorld[3]), q, cache);

  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glViewport(0, 0, m_size, m_size);
  // Both the scissor test and the depth mask affect glClear, so they are set before it. Otherwise
  // depth from the last frame could survive in the map.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  m_state.on = true;
  drawCasters(lightViewProjection, instances, stats);
}

void ShadowPass::ensureMap(int size) {
  // The map is rebuilt only when the size changes, so steady frames stop here.
  if (m_size == size) return;
  if (m_map) glDeleteTextures(1, &m_map);
  if (!m_fbo) glGenFramebuffers(1, &m_fbo);
  glGenTextures(1, &m_map);
  glBindTexture(GL_TEXTURE_2D, m_map);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // With comparison mode on, linear filtering blends the results of neighbouring comparisons, not
  // their depths, which softens the shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  // The framebuffer is kept across sizes, but the texture is new and has to be attached again.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_map, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, and desktop GL 3.3 calls the framebuffer incomplete if a draw
  // or read buffer still names one.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  m_size = size;
}

Mat4 ShadowPass::fitToView(const Mat4& cameraToWorld, float reach, Vec3 sunDirection) {
  // A sphere around the near part of the view, seen from the sun.
  const Vec3 eye = Vec3(cameraToWorld[3]);
  // A camera looks down its own negative Z axis, and column 2 of its matrix is the positive one.
  const Vec3 forward = -glm::normalize(Vec3(cameraToWorld[2]));
  // Half the reach plus 15 percent to spare: a reach of 40 puts the centre 20 ahead with a radius
  // of 23, so the sphere runs from 3 behind the eye to 43 ahead.
  const float radius = reach * 0.5f * 1.15f;
  Vec3 center = eye + forward * (reach * 0.5f);
  // lookAt() needs an up vector that is not parallel to the view direction, so a nearly vertical
  // sun takes the X axis.
  const Vec3 up = std::abs(sunDirection.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  Mat4 lightView = glm::lookAt(center - sunDirection * radius * 3.0f, center, up);
  // Move the centre in whole texels so the shadow edges do not crawl as the camera moves.
  const float texel = 2 * radius / static_cast<float>(m_size);
  Vec4 c = lightView * Vec4(center, 1);
  const Vec2 snapped{std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel};
  lightView = glm::translate(Mat4(1), Vec3(snapped.x - c.x, snapped.y - c.y, 0)) * lightView;
  // The sun's eye stands three radii from the centre, so this depth range extends almost three
  // radii either way and keeps casters between the sun and the sphere.
  const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
  const Mat4 lightVP = lightProj * lightView;
  // Maps clip coordinates from -1..1 to the 0..1 of texture coordinates and depth: -1 becomes 0,
  // and 0 becomes 0.5.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  m_state.matrix = bias * lightVP;
  m_state.viewProjection = lightVP;
  m_state.texel = 1.0f / static_cast<float>(m_size);
  m_state.worldTexel = texel;
  return lightVP;
}

void ShadowPass::collectCasters(Engine& engine, const Camera& view, const Mat4& lightViewProjection, Vec3 eye,
                                const QualitySettings& q, GpuCache& cache) {
  // Casters: what the view camera could show, culled against the sun's box.
  m_casters.clear();
  // Testing against the sun's box and not the camera's view keeps casters that are off screen but
  // whose shadows may fall into the picture.
  const ViewVolume sunVolume(lightViewProjection);
  for (MeshRenderer* r : graphics(engine).enabledRenderers()) {
    if (!r->castShadows || !r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
    if (!(view.cullingMask & (1u << r->object().layer()))) continue;
    Material* mat = r->material.get();
    const Shader* sh = mat ? mat->shader() : nullptr;
    const ShaderVariant* v = sh ? sh->activeVariant() : nullptr;
    if (!v || v->use != ShaderUse::Mesh || !v->castsShadows || v->blend != BlendMode::Opaque) continue;
    const Bounds b = r->worldBounds();
    if (!sunVolume.reaches(b)) continue;
    // Clamping the eye to the box gives the box's nearest point, so the distance is 0 when the eye
    // is inside. For an eye at x = 0 level with a box from x = 10 to 14, it is 10.
    const float nearest = glm::length(glm::clamp(eye, b.min, b.max) - eye);
    // A prop the camera leaves out casts no shadow either, or its shadow would stand alone.
    if (r->drawDistance > 0 && nearest > r->drawDistance * q.detailDistanceScale) continue;
    m_casters.push_back({cache.mesh(r->meshAt(nearest, q.detailDistanceScale)), r->transform().localToWorld()});
  }
  // The order itself means nothing; sorting only brings equal meshes together so that each run
  // becomes one instanced draw.
  std::sort(m_casters.begin(), m_casters.end(), [](const Caster& a, const Caster& b) { return a.mesh < b.mesh; });
  // Filled after the sort, so that index i means the same caster in both lists.
  m_matrices.clear();
  for (const Caster& k : m_casters) m_matrices.push_back(k.model);
}

void ShadowPass::drawCasters(const Mat4& lightViewProjection, InstanceBuffer& instances, RenderStats& stats) {
  // The map is already cleared to the far plane, so without casters it reads as lit.
  if (m_casters.empty()) return;
  instances.upload(m_matrices);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Both sides of a face write depth, so open or flat meshes cast a shadow whichever way they face
  // the sun.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the sun, more on steep slopes, so that lit surfaces do not
  // shadow themselves in stripes.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(m_program);
  glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
  // Each pass draws one run of equal meshes: for A, A, B it draws A from instance 0 with count 2,
  // then B from instance 2 with count 1.
  for (size_t i = 0; i < m_casters.size();) {
    size_t j = i;
    while (j < m_casters.size() && m_casters[j].mesh == m_casters[i].mesh) ++j;
    instances.draw(*m_casters[i].mesh, i, j - i, stats);
    i = j;
  }
  // The offset is context state and would shift the depth of filled polygons drawn later.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace engine::gl
