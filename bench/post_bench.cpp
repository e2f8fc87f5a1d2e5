// Cost of the full-screen passes after the 3D picture at 1280x720, each alone and waited
// for: the lowest quality's enlargement of its half-size picture (our nearest-texel
// pass against a scaled framebuffer blit), the two edge-smoothing filters, a clear of
// the whole screen, and a clear of a few pixels: what handing any pass to a software
// rasteriser's threads and waiting for them costs before a single pixel. The CPU time is
// that of every thread of the process, the rasteriser's included: the work of a pass,
// which moves far less than the wall time when other processes load the machine. The
// picture is a pattern with hard edges, so the smoothing's branches are all taken.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/gl/context.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/objects.h"
#include "platform/render/gl/post_pass.h"

namespace {

constexpr int ScreenW = 1280, ScreenH = 720;

struct PostRig {
  std::unique_ptr<engine::GlContext> context;
  engine::Log log;
  std::unique_ptr<engine::gl::PostPass> post;
  engine::gl::Framebuffer half, full, screen;

  bool start() {
    std::string error;
    context = engine::GlContext::createHeadless(ScreenW, ScreenH, error);
    if (!context) return false;
    post = std::make_unique<engine::gl::PostPass>(log);
    fill(half, ScreenW / 2, ScreenH / 2);
    fill(full, ScreenW, ScreenH);
    screen.ensure(ScreenW, ScreenH, 0, GL_NEAREST);
    glFinish();
    return true;
  }
  ~PostRig() {
    half.release();
    full.release();
    screen.release();
    post.reset();
  }

  static void fill(engine::gl::Framebuffer& target, int w, int h) {
    target.ensure(w, h, 24, GL_LINEAR);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[static_cast<size_t>(y) * w + x] = ((x / 7 + y / 5) % 3 == 0) ? 0xff2040e0u : 0xff80c0a0u;
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
  }
};

template <class Pass>
void runPass(benchmark::State& state, Pass pass) {
  PostRig rig;
  if (!rig.start()) {
    state.SkipWithError("no OpenGL through EGL here");
    return;
  }
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, rig.screen.fbo);
    if (!pass(rig)) {
      state.SkipWithError("the pass could not be drawn");
      return;
    }
    glFinish();
  }
}

void BM_PostClearScreen(benchmark::State& state) {
  runPass(state, [](PostRig& rig) {
    glViewport(0, 0, rig.screen.width, rig.screen.height);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
  });
}
BENCHMARK(BM_PostClearScreen)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PostHandOverOnly(benchmark::State& state) {
  runPass(state, [](PostRig& rig) {
    glViewport(0, 0, rig.screen.width, rig.screen.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 4);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return true;
  });
}
BENCHMARK(BM_PostHandOverOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PostUpscale(benchmark::State& state) {
  runPass(state, [](PostRig& rig) { return rig.post->upscale(rig.half, rig.screen); });
}
BENCHMARK(BM_PostUpscale)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PostUpscaleByBlit(benchmark::State& state) {
  runPass(state, [](PostRig& rig) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, rig.half.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, rig.screen.fbo);
    glBlitFramebuffer(0, 0, rig.half.width, rig.half.height, 0, 0, rig.screen.width, rig.screen.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
  });
}
BENCHMARK(BM_PostUpscaleByBlit)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PostSmoothFast(benchmark::State& state) {
  runPass(state, [](PostRig& rig) { return rig.post->smooth(rig.full, rig.screen, true); });
}
BENCHMARK(BM_PostSmoothFast)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PostSmooth(benchmark::State& state) {
  runPass(state, [](PostRig& rig) { return rig.post->smooth(rig.full, rig.screen, false); });
}
BENCHMARK(BM_PostSmooth)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
