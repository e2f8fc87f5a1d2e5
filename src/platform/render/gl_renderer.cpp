#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include <EGL/egl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include "platform/render/camera.h"
#include "platform/render/gl/camera_pass.h"
#include "platform/render/gl/context.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gpu_cache.h"
#include "platform/render/gl/imgui_backend.h"
#include "platform/render/gl/objects.h"
#include "platform/render/gl/post_pass.h"
#include "platform/render/gl/shader_text.h"
#include "platform/render/gl/shadow_pass.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/scene/world.h"
#include "platform/ui/gui.h"

// The renderer's frame, in the order it runs; each part has its own file in gl/:
//   beginFrame      the frame's light and the sun's shadow map   gl/shadow_pass
//   renderCamera    each camera's picture                       gl/camera_pass
//   renderOverlays  the canvases                                gl/imgui_backend
//   onGuiBegin/End  the immediate-mode GUI; the 3D picture to   gl/post_pass
//                   the screen, the 2D layer over it, present   gl/imgui_backend
// GPU copies of meshes, textures and programs live in gl/gpu_cache, the GLSL put
// around every shader in gl/shader_text, and the contexts it draws into in gl/context.
//
// [Section] Renderer
// [Section] Frame
// [Section] Screenshots
// [Section] Factory

namespace engine {

namespace {

// [Section] Renderer ----------------------------------------------------------------

class GlRenderer final : public RenderSystem {
 public:
  GlRenderer(Engine& engine, RenderBackend kind, std::unique_ptr<GlContext> context);
  ~GlRenderer() override;

  bool saveScreenshot(const std::string& pngPath) override;
  void waitForGpu() override { glFinish(); }
  void onGuiBegin(Engine& engine) override;
  void onGuiEnd(Engine& engine) override;
  // The last frame is drawn by now: its pixel counts are read before the updates that
  // ask for them.
  void onFrameStart(Engine&) override { m_cameras.resolvePixelCounts(); }

  SDL_Window* window() const noexcept { return m_context->window(); }
  RenderPassTimes& passTimes() noexcept { return m_passTimes; }

 protected:
  void beginFrame(Engine& engine) override;
  void renderCamera(Engine& engine, Camera& camera) override;
  void renderOverlays(Engine& engine) override;

 private:
  Engine& m_engine;
  std::unique_ptr<GlContext> m_context;  // first: every GL object below goes before it
  gl::GpuCache m_cache;
  gl::InstanceBuffer m_instances;
  gl::ShadowPass m_shadows;
  gl::CameraPass m_cameras;
  gl::ImGuiBackend m_gui;
  gl::PostPass m_post;
  gl::Framebuffer m_scene;   // 3D picture of the screen cameras, at the render scale
  gl::Framebuffer m_screen;  // the finished frame at screen size (read by screenshots)
  gl::FrameLighting m_lighting;
  bool m_sceneCleared = false;  // this frame's 3D picture has been (or is being) cleared
  bool m_picturePending = false;  // the 3D picture is still to go to the screen this frame
  uint64_t m_frames = 0;
  RenderPassTimes m_passTimes;
  std::chrono::steady_clock::time_point m_passStart;

  // Ends the pass that began at m_passStart, adding its time to `into`.
  void endPass(double& into);
  // Clears the whole 3D picture once a frame, unless the first camera drawing into it
  // clears all of it anyway: a clear costs a software rasteriser a full pass of memory.
  void clearScene(const Camera* first);
  // The frame's 3D picture to the screen, smoothed or enlarged, when it is pending.
  void drawPicture(Engine& engine);
};

void GlRenderer::clearScene(const Camera* first) {
  if (m_sceneCleared) return;
  m_sceneCleared = true;
  if (first) {
    const Vec4 vp = first->viewport;
    const bool whole = vp.x <= 0 && vp.y <= 0 && vp.x + vp.z >= 1 && vp.y + vp.w >= 1;
    if (whole && (first->clearMode == ClearMode::Sky || first->clearMode == ClearMode::SolidColor)) return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
  glViewport(0, 0, m_scene.width, m_scene.height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::endPass(double& into) {
  if (!m_passTimes.enabled) return;
  glFinish();
  const auto now = std::chrono::steady_clock::now();
  into += std::chrono::duration<double, std::milli>(now - m_passStart).count();
  m_passStart = now;
}

GlRenderer::GlRenderer(Engine& engine, RenderBackend kind, std::unique_ptr<GlContext> context)
    : RenderSystem(kind),
      m_engine(engine),
      m_context(std::move(context)),
      m_cache(engine.log()),
      m_shadows(engine.log()),
      m_cameras(m_cache, m_instances, m_shadows),
      m_gui(engine.log(), engine.assets()),
      m_post(engine.log()) {
  gui(engine).setBackend(&m_gui);
  // Which driver draws is the first thing a report of a wrong picture needs.
  auto text = [](GLenum what) {
    const auto* s = reinterpret_cast<const char*>(glGetString(what));
    return std::string(s ? s : "unknown");
  };
  engine.log().info("render: OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER) + " (" + text(GL_VENDOR) + ")");
}

GlRenderer::~GlRenderer() {
  if (gui(m_engine).backend() == &m_gui) gui(m_engine).setBackend(nullptr);
  m_scene.release();
  m_screen.release();
}

// [Section] Frame -------------------------------------------------------------------

void GlRenderer::beginFrame(Engine& engine) {
  ++m_frames;
  if (m_passTimes.enabled) {
    glFinish();
    m_passStart = std::chrono::steady_clock::now();
    ++m_passTimes.frames;
  }
  if (m_frames % 60 == 0) m_cache.collectGarbage();
  m_lighting.time = static_cast<float>(engine.time().gameTime());
  const QualitySettings q = graphics(engine).quality();
  const int w = engine.app().screenWidth(), h = engine.app().screenHeight();
  m_screen.ensure(w, h, 0, GL_NEAREST);
  m_scene.ensure(static_cast<int>(std::lround(w * q.renderScale)), static_cast<int>(std::lround(h * q.renderScale)),
                 24, GL_LINEAR);
  m_sceneCleared = false;

  const RenderEnvironment& env = graphics(engine).environment();
  m_lighting.ambientSky = Vec3(env.ambient.sky) * env.ambient.intensity;
  m_lighting.ambientGround = Vec3(env.ambient.ground) * env.ambient.intensity;
  Light* sun = sunLight(engine.world());
  m_lighting.sunDirection = sun ? glm::normalize(sun->direction()) : Vec3(0, -1, 0);
  m_lighting.sunColor = sun ? Vec3(sun->color) * sun->intensity : Vec3(0);
  m_shadows.beginFrame();
  if (sun && sun->shadows && q.shadows)
    m_shadows.render(engine, m_lighting.sunDirection, std::clamp(sun->shadowStrength, 0.0f, 1.0f), m_cache,
                     m_instances, m_stats);
  endPass(m_passTimes.shadowMs);
}

void GlRenderer::renderCamera(Engine& engine, Camera& camera) {
  if (!camera.targetTexture) clearScene(&camera);
  m_cameras.render(engine, camera, m_scene, m_lighting, m_stats);
  endPass(m_passTimes.cameraMs);
}

void GlRenderer::renderOverlays(Engine& engine) {
  glDisable(GL_SCISSOR_TEST);
  // The 3D picture is complete: the flush hands it to the rasteriser's threads now
  // (otherwise they would start on it only at the next draw), and the first read of it,
  // which waits until it is finished, comes as late as it can: in onGuiEnd, once the
  // canvases and the immediate-mode GUI have been built meanwhile.
  if (m_sceneCleared) glFlush();
  glBindFramebuffer(GL_FRAMEBUFFER, m_screen.fbo);
  m_picturePending = m_sceneCleared;
  const std::optional<Color> backdrop = m_gui.beginFrame(engine, m_screen, m_cache, !m_sceneCleared);
  if (!m_sceneCleared) {
    // A screen without a 3D view (the menus over painted backdrops) starts from black,
    // or from the colour of a flat backdrop covering it, which the 2D layer then leaves out.
    const Color c = backdrop.value_or(Color(0, 0, 0, 1));
    glViewport(0, 0, m_screen.width, m_screen.height);
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

void GlRenderer::drawPicture(Engine& engine) {
  if (!m_picturePending) return;
  m_picturePending = false;
  glBindFramebuffer(GL_FRAMEBUFFER, m_screen.fbo);
  glDisable(GL_SCISSOR_TEST);
  // Quality 1 and 2 smooth the edges on the way to the screen, quality 1 with the
  // cheaper filter. Otherwise a picture as large as the screen is copied (nearly free:
  // rows of memory), and a smaller one is enlarged by a pass that fetches the nearest
  // texel, half the cost of a filtered copy on a software rasteriser.
  const QualitySettings q = graphics(engine).quality();
  const bool sameSize = m_scene.width == m_screen.width && m_scene.height == m_screen.height;
  if (q.antiAlias && m_post.smooth(m_scene, m_screen, q.level < 2)) return;
  if (!sameSize && m_post.upscale(m_scene, m_screen)) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scene.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_screen.fbo);
  glBlitFramebuffer(0, 0, m_scene.width, m_scene.height, 0, 0, m_screen.width, m_screen.height, GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, m_screen.fbo);
}

void GlRenderer::onGuiBegin(Engine&) { m_gui.beginGui(); }

void GlRenderer::onGuiEnd(Engine& engine) {
  const bool drawn = m_gui.endFrame();
  drawPicture(engine);
  endPass(m_passTimes.overlayMs);
  if (drawn) m_gui.draw(m_screen);
  endPass(m_passTimes.guiMs);
  if (!drawn || !m_context->isWindow()) return;
  int w = 0, h = 0;
  m_context->drawableSize(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, m_screen.width, m_screen.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  m_context->present();
}

// [Section] Screenshots ---------------------------------------------------------------

bool GlRenderer::saveScreenshot(const std::string& pngPath) {
  if (!m_screen.fbo) return false;
  const int w = m_screen.width, h = m_screen.height;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first; PNG wants the top row first. The frame is opaque.
  std::vector<uint8_t> flipped(pixels.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::memcpy(&flipped[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(h - 1 - y) * row], row);
    for (size_t i = 3; i < row; i += 4) flipped[static_cast<size_t>(y) * row + i] = 255;
  }
  const bool ok = stbi_write_png(pngPath.c_str(), w, h, 4, flipped.data(), static_cast<int>(row)) != 0;
  if (!ok) m_engine.log().warning("render: cannot write screenshot " + pngPath);
  return ok;
}

}  // namespace

// [Section] Factory ------------------------------------------------------------------------

EsShaderCheck checkShadersForOpenGlEs(Graphics& graphics) {
  EsShaderCheck result;
  EGLDisplay display = eglGetCurrentDisplay();
  EGLContext previous = eglGetCurrentContext();
  EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
  std::string error;
  {
    auto context = GlContext::createHeadless(4, 4, error, true);
    if (!context) {
      result.error = error;
      return result;
    }
    result.available = true;
    result.ok = true;
    const std::vector<Shader*> shaders = graphics.shaders();
    auto tryLink = [&](const std::string& what, const std::string& vs, const std::string& fs) {
      std::string log;
      const GLuint p = gl::linkProgram(vs, fs, log);
      if (!p) {
        if (result.ok) result.error = what + ": " + log;
        result.ok = false;
        return;
      }
      ++result.programs;
      glDeleteProgram(p);
    };
    for (const Shader* s : shaders)
      for (const ShaderVariant& v : s->variants())
        for (int quality = 0; quality < 3; ++quality)
          for (bool shadowed : {true, false}) {
            if (quality == 0 && !shadowed) continue;  // the same texts
            const auto [vs, fs] = gl::variantSources(v, gl::EsVersionLine, quality, shadowed);
            tryLink(fmt::format("{} level {} quality {}{}", s->name(), v.detailLevel, quality,
                                shadowed ? "" : " unshadowed"),
                    vs, fs);
          }
    tryLink("shadow", std::string(gl::EsVersionLine) + gl::ShadowVertex,
            std::string(gl::EsVersionLine) + gl::ShadowFragment);
    tryLink("particles", std::string(gl::EsVersionLine) + gl::ParticleVertex,
            std::string(gl::EsVersionLine) + gl::ParticleFragment);
    tryLink("edge smoothing", std::string(gl::EsVersionLine) + gl::PostVertex,
            std::string(gl::EsVersionLine) + gl::PostSmoothFragment);
    tryLink("fast edge smoothing", std::string(gl::EsVersionLine) + gl::PostVertex,
            std::string(gl::EsVersionLine) + gl::PostSmoothFastFragment);
    tryLink("upscale", std::string(gl::EsVersionLine) + gl::PostVertex,
            std::string(gl::EsVersionLine) + gl::PostUpscaleFragment);
    tryLink("2D", std::string(gl::EsVersionLine) + gl::GuiVertex, std::string(gl::EsVersionLine) + gl::GuiFragment);
  }
  if (previous != EGL_NO_CONTEXT) eglMakeCurrent(display, draw, read, previous);
  return result;
}

std::unique_ptr<RenderSystem> createGlRenderSystem(Engine& engine, RenderBackend kind, std::string& error) {
  return createGlRenderSystem(engine, kind, error, requestedGlApi() == GlApi::Es);
}

std::unique_ptr<RenderSystem> createGlRenderSystem(Engine& engine, RenderBackend kind, std::string& error,
                                                   bool openGlEs) {
  std::unique_ptr<GlContext> context;
  if (kind == RenderBackend::Window)
    context = GlContext::createWindow(engine.app().productName, engine.app().screenWidth(),
                                      engine.app().screenHeight(), error, openGlEs);
  else if (kind == RenderBackend::Headless)
    context = GlContext::createHeadless(engine.app().screenWidth(), engine.app().screenHeight(), error, openGlEs);
  if (!context) return nullptr;
  return std::make_unique<GlRenderer>(engine, kind, std::move(context));
}

RenderPassTimes* renderPassTimes(RenderSystem& renderer) {
  auto* gl = dynamic_cast<GlRenderer*>(&renderer);
  return gl ? &gl->passTimes() : nullptr;
}

SDL_Window* rendererWindow(RenderSystem& renderer) {
  auto* gl = dynamic_cast<GlRenderer*>(&renderer);
  return gl ? gl->window() : nullptr;
}

}  // namespace engine
