#pragma once
// The renderer as an engine subsystem, and the factory the command line uses.
//
// Every backend runs the same camera pass: after the late per-frame calls, each enabled
// camera on an active object renders once, in increasing depth (equal depths in
// creation order), with the just-before and just-after calls of the enabled components
// on its own object around its own render. Canvases then draw over the 3D picture and
// the immediate-mode GUI over every canvas. The null backend runs the pass and the
// calls but draws nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/engine.h"

namespace engine {

struct Bounds;
class Camera;
class MeshRenderer;
class World;

enum class RenderBackend {
  Window,    // OpenGL in an SDL window: vsync, resizable, F11 for full screen
  Headless,  // OpenGL through EGL without a display, into an off-screen picture
  Null,      // no drawing (tests); screenshots fail
};

// What the last frame drew.
struct RenderStats {
  int cameras = 0;     // camera renders
  int renderers = 0;   // mesh renderers drawn (after culling), over all cameras; none on the null backend
  int drawCalls = 0;   // GPU draw calls (instanced batches count once)
  size_t triangles = 0;
};

class RenderSystem : public Subsystem {
 public:
  explicit RenderSystem(RenderBackend backend) : m_backend(backend) {}
  ~RenderSystem() override = default;

  RenderBackend backend() const noexcept { return m_backend; }
  const RenderStats& lastFrameStats() const noexcept { return m_stats; }

  // Writes the last finished frame as a PNG; false when nothing can be read back.
  virtual bool saveScreenshot(const std::string& pngPath);
  // Blocks until the GPU has finished every frame handed to it (benchmarks).
  virtual void waitForGpu() {}

  void onRender(Engine& engine) override;

 protected:
  virtual void beginFrame(Engine&) {}
  // Draws one camera's picture; the camera is enabled and on an active object.
  virtual void renderCamera(Engine& engine, Camera& camera);
  // Canvases, after every camera.
  virtual void renderOverlays(Engine&) {}

  RenderStats m_stats;

 private:
  RenderBackend m_backend;
  // Kept from frame to frame so a steady frame does not allocate.
  std::vector<Camera*> m_cameras;
  std::vector<Ref<Camera>> m_renderOrder;
  std::vector<Ref<Component>> m_hookTargets;
};

// Makes the renderer of the given kind. A headless renderer falls back to the null one
// (with a warning) when no OpenGL context can be made; so does a window without a display.
std::unique_ptr<RenderSystem> createRenderSystem(Engine& engine, RenderBackend kind);

// Saves the engine's last rendered frame as a PNG; false on the null backend, without a
// renderer, or when writing fails.
bool saveScreenshot(Engine& engine, const std::string& pngPath);

// Fills `out` with the enabled cameras on active objects in render order: increasing
// depth, equal depths in creation order. Reuse `out` across frames: it then does not
// allocate, and the cost does not grow with unrelated components.
void camerasInRenderOrder(Engine& engine, std::vector<Camera*>& out);

// Fills `out` with the mesh renderers a camera draws: enabled, on active objects in its
// culling mask, with a mesh and a material whose shader has a variant in use, inside
// the view volume and within their draw distance.
void visibleRenderers(Engine& engine, const Camera& camera, std::vector<MeshRenderer*>& out);

// The view volume of a view-projection matrix as its six clip planes, taken from the
// matrix once for the many boxes a pass tests against it.
class ViewVolume {
 public:
  explicit ViewVolume(const Mat4& viewProjection);
  // Whether a world box reaches into the volume (conservative: a box just outside a
  // corner of the volume may still count as inside).
  bool reaches(const Bounds& box) const;

 private:
  Vec4 m_planes[6];
};

}  // namespace engine
