/*
 * Draws one camera's picture with OpenGL: render() binds the target, fixes the camera's values,
 * clears, then draws opaque meshes, the sky, blended meshes and particles. Visible renderers
 * become draw items, which are sorted so that equal neighbours can be drawn as one instanced run.
 * Their matrices go into one shared buffer in that sorted order, so an item's index is also its
 * instance index. A stamp raised for each render marks which program uniforms and mesh distances
 * belong to the current camera.
 */
#include "platform/render/gl/camera_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/gl/shadow_pass.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

// Index:
// [Section] Pass              one camera's picture, start to end
// [Section] Target and clear  framebuffer, viewport, camera values, the clear or sky
// [Section] Batches           what the camera sees, sorted and drawn as instanced runs
// [Section] Sky               the sky's material, horizon colour and full-screen triangle
// [Section] State             uniforms, culling and blending

namespace engine::gl {

// [Section] Pass -------------------------------------------------------------------

CameraPass::CameraPass(GpuCache& cache, InstanceBuffer& instances, const ShadowPass& shadows)
    : m_cache(cache), m_instances(instances), m_shadows(shadows) {
  // The sky triangle reads no vertex buffers, but a core profile still needs a vertex array bound
  // to draw.
  glGenVertexArrays(1, &m_emptyVao);
}

CameraPass::~CameraPass() { glDeleteVertexArrays(1, &m_emptyVao); }

void CameraPass::render(Engine& engine, Camera& camera, Framebuffer& screenPicture, const FrameLighting& lighting,
                        RenderStats& stats) {
  // Raising the stamp makes the camera uniforms and mesh sort distances kept from the previous
  // render stale at once, with no need to visit and reset them.
  ++m_cameraStamp;
  m_frame = engine.time().frameCount();
  m_lighting = lighting;
  // A picture drawn into a texture (a reflection, a rear view) is small and seen
  // through waves or a frame: it draws with the cheapest programs whatever the quality.
  m_quality = camera.targetTexture ? 0 : graphics(engine).quality().level;
  const Framebuffer& target = bindTarget(camera, screenPicture);
  // Must come before clear() and collectDrawItems(): an early sky draw uploads these values, and
  // item distances are measured from the eye position set here.
  Material* sky = setCameraValues(engine, camera);
  const bool hasDepth = !camera.targetTexture || target.depth != 0;
  const bool skyAfterOpaque = clear(camera, sky, hasDepth, stats);

  collectDrawItems(engine, camera, stats);
  sortDrawItems();
  // Filled only after sorting, opaque items first and blended ones behind them. With 5 opaque and
  // 2 blended items the blended matrices sit at 5 and 6, which is why drawItems() gets
  // m_opaque.size() as its base.
  m_matrices.clear();
  for (const DrawItem& d : m_opaque) m_matrices.push_back(d.renderer->transform().localToWorld());
  for (const DrawItem& d : m_blended) m_matrices.push_back(d.renderer->transform().localToWorld());
  if (m_matrices.empty()) {
    // clear() left the colour untouched when it postponed the sky, so the sky has to be drawn even
    // if no mesh is.
    if (skyAfterOpaque) drawSky(*sky, true, stats);
    return;
  }
  m_instances.upload(m_matrices);

  // Front faces wind clockwise on screen; a mirror's render swaps that.
  glFrontFace(graphics(engine).invertCulling() ? GL_CCW : GL_CW);
  if (hasDepth) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_shadows.sampledTexture());

  drawItems(m_opaque, 0, stats);
  // The sky turns off culling, blending and depth writes. drawItems() starts each call with no
  // last program, so its first run sets all three again for the blended surfaces.
  if (skyAfterOpaque) {
    drawSky(*sky, true, stats);
    glEnable(GL_DEPTH_TEST);
  }
  drawItems(m_blended, m_opaque.size(), stats);
  if (camera.drawsParticles) drawParticles(engine, camera, stats);
  // Blended surfaces and the sky can leave depth writes off, and glClear obeys that mask too.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  m_currentTargetTexture = 0;
}

// [Section] Target and clear -------------------------------------------------------

Framebuffer& CameraPass::bindTarget(Camera& camera, Framebuffer& screenPicture) {
  // Where to draw: the camera's target texture, else the screen's 3D picture.
  Framebuffer* target = &screenPicture;
  m_currentTargetTexture = 0;
  if (RenderTexture* rt = camera.targetTexture.get()) {
    target = &m_cache.texture(*rt)->target;
    m_currentTargetTexture = target->color;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
  const Vec4 vp = camera.viewport;
  // Fractions become whole pixels: a viewport of (0.5, 0, 0.5, 1) on a 1280 by 720 target gives x
  // 640, y 0, width 640 and height 720. Width and height never drop below one pixel.
  const GLint x = static_cast<GLint>(std::lround(vp.x * target->width));
  const GLint y = static_cast<GLint>(std::lround(vp.y * target->height));
  const GLsizei w = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(vp.z * target->width)));
  const GLsizei h = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(vp.w * target->height)));
  glViewport(x, y, w, h);
  // glClear ignores the viewport but obeys the scissor box, so this keeps a camera with a partial
  // viewport from wiping the rest of the target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  return *target;
}

Material* CameraPass::setCameraValues(Engine& engine, Camera& camera) {
  Graphics& g = graphics(engine);
  m_camera.view = camera.worldToCameraMatrix();
  m_camera.projection = camera.projectionMatrix();
  m_camera.viewProjection = m_camera.projection * m_camera.view;
  m_camera.inverseViewProjection = glm::inverse(m_camera.viewProjection);
  // The eye is taken from the inverse view matrix, not from the transform, so it stays right when
  // code has set the view, as for a mirrored camera.
  m_camera.position = Vec3(glm::inverse(m_camera.view)[3]);
  Material* sky = camera.clearMode == ClearMode::Sky ? skyFor(engine, camera) : nullptr;
  const FogSettings& fog = g.environment().fog;
  m_camera.fogDensity = fog.enabled ? fog.density * g.quality().fogDensityScale : 0;
  m_camera.fogColor = Vec3(fog.color);
  if (fog.enabled && fog.matchSky) {
    // A camera that doesn't clear to the sky still takes its fog colour from the global sky
    // material; the background colour serves only when there is none.
    Material* horizon = sky ? sky : g.skyMaterial();
    m_camera.fogColor = horizon ? horizonColor(*horizon) : Vec3(camera.backgroundColor);
  }
  return sky;
}

// Returns true when the sky is still to be drawn, after the opaque surfaces; on false the
// background is finished.
bool CameraPass::clear(Camera& camera, Material* sky, bool hasDepth, RenderStats& stats) {
  glDepthMask(GL_TRUE);
  const Color& bg = camera.backgroundColor;
  switch (camera.clearMode) {
    case ClearMode::Sky:
      // With a depth buffer the sky fills every pixel the opaque surfaces leave
      // uncovered, so only the depth needs clearing.
      if (sky && hasDepth && skyProgram(*sky)) {
        glClear(GL_DEPTH_BUFFER_BIT);
        return true;
      }
      // Without a depth buffer a later sky would cover the surfaces, so it is drawn right after
      // the clear. If the sky has no program, drawSky() does nothing and the black stays.
      if (sky) glClearColor(0, 0, 0, 1);
      else glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (sky) drawSky(*sky, false, stats);
      return false;
    case ClearMode::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      return false;
    case ClearMode::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); return false;
    case ClearMode::Nothing: return false;
  }
  return false;
}

// [Section] Batches ----------------------------------------------------------------

void CameraPass::collectDrawItems(Engine& engine, Camera& camera, RenderStats& stats) {
  // Sort what the camera sees into opaque batches and blended surfaces.
  m_opaque.clear();
  m_blended.clear();
  visibleRenderers(engine, camera, m_visible);
  const std::vector<MeshRenderer*>& visible = m_visible;
  stats.renderers += static_cast<int>(visible.size());
  const Vec3 eye = m_camera.position;
  const float detail = graphics(engine).quality().detailDistanceScale * camera.detailDistanceScale;
  const ShadowState& shadow = m_shadows.state();
  // Quality 0 draws without shadows, and that includes every camera with a target texture.
  const bool shadows = m_quality > 0 && shadow.on && shadow.strength > 0;
  const ViewVolume shadowMap(shadow.viewProjection);
  for (MeshRenderer* r : visible) {
    Material* mat = r->material.get();
    const Shader* sh = mat->shader();
    const int vi = sh->activeVariantIndex();
    const Bounds b = r->worldBounds();
    // The program is chosen per object: one that takes no shadows, or lies outside the shadow map,
    // asks for the program without them. This can split otherwise equal objects into separate
    // runs.
    Program* p = m_cache.program(*sh, vi, m_quality, shadows && r->receiveShadows && inShadowMap(shadowMap, shadow.worldTexel, b));
    if (!p) continue;
    // Distance from the eye to the nearest point of the box, zero inside it. For an eye at the
    // origin and a box from (3,-1,4) to (5,1,6) the nearest point is (3,0,4), so the distance is
    // 5. A large object is thus judged by its closest part when its mesh is picked.
    const float nearest = glm::length(glm::clamp(eye, b.min, b.max) - eye);
    const MeshPtr& mesh = r->meshAt(nearest, detail);
    GpuMesh* gm = m_cache.mesh(mesh);
    // Keeps the smallest distance among this camera's items sharing the mesh: 30, 12 and 20 leave
    // 12. A stale stamp means the stored distance is from an earlier render, so the first item
    // overwrites it.
    if (gm->sortStamp != m_cameraStamp || nearest < gm->sortDistance) {
      gm->sortStamp = m_cameraStamp;
      gm->sortDistance = nearest;
    }
    DrawItem d{r, gm, mesh->triangleCount(), mat, sh, &sh->variants()[static_cast<size_t>(vi)], p,
               glm::length(b.center() - eye)};
    (d.variant->blend == BlendMode::Opaque ? m_opaque : m_blended).push_back(d);
  }
}

bool CameraPass::inShadowMap(const ViewVolume& shadowMap, float worldTexel, const Bounds& b) {
  // The lookups are offset along the normal by a texel or two: a box just outside the
  // map's volume may still read it.
  const Vec3 margin(worldTexel * 2);
  return shadowMap.reaches({b.min - margin, b.max + margin});
}

void CameraPass::sortDrawItems() {
  // Opaque: by draw order, program and material (fewest state changes), then nearest
  // mesh first so the depth test rejects hidden pixels early, keeping each mesh's
  // instances together.
  std::sort(m_opaque.begin(), m_opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.variant->drawOrder != b.variant->drawOrder) return a.variant->drawOrder < b.variant->drawOrder;
    if (a.program != b.program) return a.program < b.program;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) {
      // The distance is shared by all items of a mesh, so sorting by it can't scatter them. The
      // pointer breaks ties, or two meshes at equal distance could interleave and break up their
      // runs.
      if (a.mesh->sortDistance != b.mesh->sortDistance) return a.mesh->sortDistance < b.mesh->sortDistance;
      return a.mesh < b.mesh;
    }
    return a.renderer->receiveShadows < b.renderer->receiveShadows;
  });
  // Blending depends on what is already drawn, so these go farthest first, by the centre of their
  // bounds. Runs form here only where equal items happen to be neighbours.
  std::sort(m_blended.begin(), m_blended.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

void CameraPass::drawItems(const std::vector<DrawItem>& items, size_t base, RenderStats& stats) {
  const Program* lastProgram = nullptr;
  const Material* lastMaterial = nullptr;
  for (size_t i = 0; i < items.size();) {
    const DrawItem& d = items[i];
    size_t j = i + 1;
    // Extends the run over neighbours that need identical state. Anything that differs between
    // items but is not compared here would be drawn with the first item's value.
    while (j < items.size() && items[j].program == d.program && items[j].material == d.material &&
           items[j].mesh == d.mesh && items[j].renderer->receiveShadows == d.renderer->receiveShadows)
      ++j;
    if (d.program != lastProgram) {
      glUseProgram(d.program->id);
      setCameraUniforms(*d.program);
      applyCull(d.variant->cull);
      applyBlend(*d.variant);
      lastProgram = d.program;
      // Uniform values belong to a program, so a new program needs the material's values again
      // even if the material is the same.
      lastMaterial = nullptr;
    }
    if (d.material != lastMaterial) {
      setMaterialUniforms(*d.program, *d.material, *d.shader);
      // Setting the material binds textures, so the shadow map is put back on unit 0 before
      // drawing.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, m_shadows.sampledTexture());
      lastMaterial = d.material;
    }
    if (d.program->receiveShadows >= 0) glUniform1f(d.program->receiveShadows, d.renderer->receiveShadows ? 1.0f : 0.0f);
    bool counted = false;
    for (size_t k = i; k < j; ++k) {
      if (!items[k].renderer->countsPixels) continue;
      // One pixel count spans the whole instanced draw. It starts at the first renderer that wants
      // counting, and the others in the run that want it are added to the same count.
      if (!counted) m_pixels.begin(m_frame);
      counted = true;
      m_pixels.add(*items[k].renderer);
    }
    // The base turns a list position into a buffer position: with base 5, a run covering items 1
    // to 3 draws instances 6 to 8.
    m_instances.draw(*d.mesh, base + i, j - i, stats);
    if (counted) m_pixels.end();
    i = j;
  }
}

void CameraPass::drawParticles(Engine& engine, Camera& camera, RenderStats& stats) {
  ParticleView view;
  view.view = m_camera.view;
  view.viewProjection = m_camera.viewProjection;
  view.cameraPosition = m_camera.position;
  view.fogColor = m_camera.fogColor;
  view.fogDensity = m_camera.fogDensity;
  view.ambientSky = m_lighting.ambientSky;
  view.sunColor = m_lighting.sunColor;
  m_particles.render(engine, camera, view, stats);
}

// [Section] Sky --------------------------------------------------------------------

Material* CameraPass::skyFor(Engine& engine, Camera& camera) {
  // The first enabled override that has a material wins; otherwise the global sky is used, which
  // may be null.
  for (CameraSky* s : camera.object().getComponents<CameraSky>())
    if (s->enabled() && s->material) return s->material.get();
  return graphics(engine).skyMaterial();
}

Vec3 CameraPass::horizonColor(Material& sky) const {
  const Shader* s = sky.shader();
  auto colorOf = [&](const char* name) {
    return sky.hasColor(name) ? sky.color(name) : (s ? s->defaultColor(name) : Color(0, 0, 0, 1));
  };
  const float exposure = sky.hasFloat("_Exposure") ? sky.getFloat("_Exposure") : (s ? s->defaultFloat("_Exposure") : 1);
  // The three colours multiply, so a single black one makes the horizon black. With horizon 0.5,
  // tint 0.5, colour 1 and exposure 1 a channel becomes 0.5 * 0.5 * 1 * 4 = 1.
  return Vec3(colorOf("_HorizonColor")) * Vec3(colorOf("_Tint")) * Vec3(colorOf("_Color")) * 4.0f * exposure;
}

// Null when the material has no shader or the shader no active variant; clear() tests this before
// it postpones the sky.
Program* CameraPass::skyProgram(Material& sky) {
  const Shader* s = sky.shader();
  const int vi = s ? s->activeVariantIndex() : -1;
  return vi < 0 ? nullptr : m_cache.program(*s, vi, m_quality);
}

void CameraPass::drawSky(Material& sky, bool depthTested, RenderStats& stats) {
  Program* p = skyProgram(sky);
  if (!p) return;
  const Shader* s = sky.shader();
  glUseProgram(p->id);
  setCameraUniforms(*p);
  setMaterialUniforms(*p, sky, *s);
  if (depthTested) {
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a sky drawn exactly at the far plane pass against a depth buffer cleared
    // to 1, where a strict less would reject it.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(m_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

// [Section] State ------------------------------------------------------------------

void CameraPass::setCameraUniforms(Program& p) {
  // A program keeps its uniforms while others are in use, so one upload per render is enough. This
  // holds only while the camera, lighting and shadow values stay unchanged within a render.
  if (p.cameraStamp == m_cameraStamp) return;
  p.cameraStamp = m_cameraStamp;
  auto mat = [](GLint l, const Mat4& m) {
    if (l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, &m[0][0]);
  };
  auto vec3 = [](GLint l, const Vec3& v) {
    if (l >= 0) glUniform3f(l, v.x, v.y, v.z);
  };
  auto f1 = [](GLint l, float v) {
    if (l >= 0) glUniform1f(l, v);
  };
  const ShadowState& shadow = m_shadows.state();
  mat(p.view, m_camera.view);
  mat(p.projection, m_camera.projection);
  mat(p.viewProjection, m_camera.viewProjection);
  mat(p.inverseViewProjection, m_camera.inverseViewProjection);
  vec3(p.cameraPosition, m_camera.position);
  f1(p.time, m_lighting.time);
  vec3(p.sunDirection, m_lighting.sunDirection);
  vec3(p.sunColor, m_lighting.sunColor);
  vec3(p.ambientSky, m_lighting.ambientSky);
  vec3(p.ambientGround, m_lighting.ambientGround);
  vec3(p.fogColor, m_camera.fogColor);
  f1(p.fogDensity, m_camera.fogDensity);
  mat(p.shadowMatrix, shadow.matrix);
  // With shadows off the strength is sent as zero rather than skipped, since the program would
  // otherwise keep the value of an earlier render.
  f1(p.shadowStrength, shadow.on ? shadow.strength : 0.0f);
  if (p.shadowTexel >= 0) glUniform2f(p.shadowTexel, shadow.texel, shadow.texel);
  f1(p.shadowNormalOffset, shadow.on ? shadow.worldTexel * 1.5f : 0.0f);
}

void CameraPass::setMaterialUniforms(Program& p, const Material& m, const Shader& s) {
  // Each listed uniform of a handled type is set, from the shader's default if the material has no
  // value, so nothing lingers from the previous material using this program.
  for (const MaterialUniform& u : p.material) {
    switch (u.type) {
      case GL_FLOAT_VEC4: {
        const Color c = m.hasColor(u.name) ? m.color(u.name) : s.defaultColor(u.name);
        glUniform4f(u.location, c.r, c.g, c.b, c.a);
        break;
      }
      case GL_FLOAT:
        glUniform1f(u.location, m.hasFloat(u.name) ? m.getFloat(u.name) : s.defaultFloat(u.name));
        break;
      case GL_FLOAT_MAT4: {
        const Mat4 mat = m.matrix(u.name);
        glUniformMatrix4fv(u.location, 1, GL_FALSE, &mat[0][0]);
        break;
      }
      case GL_SAMPLER_2D: {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        Texture* t = m.texture(u.name);
        // The unit must already be active here, because the texture is bound to it. White replaces
        // it when there is no texture.
        const GLuint tex = t ? m_cache.bindForQuality(*t, m_quality) : 0;
        // A target is never sampled while it is being drawn into.
        if (!tex || tex == m_currentTargetTexture) glBindTexture(GL_TEXTURE_2D, m_cache.white());
        break;
      }
      default: break;
    }
  }
  // Leaves unit 0 active whatever units the loop visited, so later binds don't land on a
  // material's texture.
  glActiveTexture(GL_TEXTURE0);
}

void CameraPass::applyCull(CullFace cull) {
  if (cull == CullFace::None) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(cull == CullFace::Back ? GL_BACK : GL_FRONT);
}

void CameraPass::applyBlend(const ShaderVariant& v) {
  if (v.blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so the target's alpha gathers coverage: 0.5 drawn
    // over 0 gives 0.5, where the colour factor would give 0.25. Other blended modes add their
    // colour, weighted by alpha, to what is there.
    if (v.blend == BlendMode::Alpha)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  // Set for opaque variants too, because an earlier blended draw or the sky may have turned depth
  // writes off.
  glDepthMask(v.depthWrite ? GL_TRUE : GL_FALSE);
}

}  // namespace engine::gl
