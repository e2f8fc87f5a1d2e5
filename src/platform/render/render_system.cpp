#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

// Runs a camera's just-before or just-after calls on the enabled components of its object.
// `targets` is the caller's buffer: the calls may add or remove components.
template <class Fn>
void callCameraHooks(Camera& camera, std::vector<Ref<Component>>& targets, Fn&& fn) {
  targets.clear();
  for (auto& c : camera.object().components()) targets.emplace_back(c.get());
  for (auto& ref : targets)
    if (Component* c = ref.get(); c && c->isActiveAndEnabled() && !c->isMarkedForRemoval()) fn(*c);
  targets.clear();
}

}  // namespace

bool RenderSystem::saveScreenshot(const std::string&) { return false; }

// The null backend draws nothing, so it has nothing to cull either: a headless run
// without pictures spends no time on what it would have drawn.
void RenderSystem::renderCamera(Engine&, Camera&) {}

void RenderSystem::onRender(Engine& engine) {
  m_stats = {};
  beginFrame(engine);
  camerasInRenderOrder(engine, m_cameras);
  m_renderOrder.assign(m_cameras.begin(), m_cameras.end());
  for (auto& ref : m_renderOrder) {
    // An earlier camera's calls may have switched this one off or removed it.
    Camera* camera = ref.get();
    if (!camera || !camera->isActiveAndEnabled()) continue;
    callCameraHooks(*camera, m_hookTargets, [camera](Component& c) { c.onBeforeRender(*camera); });
    if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) {
      ++m_stats.cameras;
      renderCamera(engine, *c);
    }
    if (Camera* c = ref.get()) callCameraHooks(*c, m_hookTargets, [c](Component& comp) { comp.onAfterRender(*c); });
  }
  m_renderOrder.clear();  // holds no camera's liveness token between frames
  renderOverlays(engine);
}

void camerasInRenderOrder(Engine& engine, std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : enabledCameras(engine)) {
    if (!c->isActiveAndEnabled()) continue;
    // Insertion keeps equal depths in creation order; there are only a few cameras.
    auto at = out.end();
    while (at != out.begin() && (*(at - 1))->depth > c->depth) --at;
    out.insert(at, c);
  }
}

ViewVolume::ViewVolume(const Mat4& m) {
  // Rows of the combined matrix give the six clip planes (left, right, bottom, top, near,
  // far).
  const Vec4 rows[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]}, {m[0][1], m[1][1], m[2][1], m[3][1]},
                        {m[0][2], m[1][2], m[2][2], m[3][2]}, {m[0][3], m[1][3], m[2][3], m[3][3]}};
  for (int i = 0; i < 3; ++i) {
    m_planes[2 * i] = rows[3] + rows[i];
    m_planes[2 * i + 1] = rows[3] - rows[i];
  }
}

bool ViewVolume::reaches(const Bounds& b) const {
  // The box is outside when it lies wholly behind one of the planes.
  const Vec3 c = b.center(), e = b.extents();
  for (const Vec4& p : m_planes) {
    const float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
    if (d + std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z < 0) return false;
  }
  return true;
}

void visibleRenderers(Engine& engine, const Camera& camera, std::vector<MeshRenderer*>& out) {
  out.clear();
  Graphics& g = graphics(engine);
  const ViewVolume volume(camera.projectionMatrix() * camera.worldToCameraMatrix());
  const Vec3 eye = camera.transform().position();
  const float detail = g.quality().detailDistanceScale * camera.detailDistanceScale;
  for (MeshRenderer* r : g.enabledRenderers()) {
    if (!r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
    if (!(camera.cullingMask & (1u << r->object().layer()))) continue;
    Material* m = r->material.get();
    if (!m || !m->shader() || !m->shader()->activeVariant()) continue;
    if (m->shader()->activeVariant()->use != ShaderUse::Mesh) continue;
    const Bounds b = r->worldBounds();
    if (!volume.reaches(b)) continue;
    if (r->drawDistance > 0) {
      const float limit = r->drawDistance * detail;
      const Vec3 nearest = glm::clamp(eye, b.min, b.max);
      if (glm::length(nearest - eye) > limit) continue;
    }
    out.push_back(r);
  }
}

bool saveScreenshot(Engine& engine, const std::string& pngPath) {
  RenderSystem* r = engine.subsystem<RenderSystem>();
  return r && r->saveScreenshot(pngPath);
}

}  // namespace engine
