#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "support/driver_leaks.h"

namespace {

// The window backend on SDL's off-screen video driver when there is no display.
struct WindowRendererFixture : ::testing::Test {
  IgnoreDriverLeaks ignoreDriverLeaks;  // first: outlives the engine and its window
  engine::Engine e;
  engine::RenderSystem* renderer = nullptr;

  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    renderer = &e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Window));
    if (renderer->backend() != engine::RenderBackend::Window) GTEST_SKIP() << "no window system here";
  }
};

TEST_F(WindowRendererFixture, FramesCanBeSavedLikeHeadlessOnes) {
  e.runFrame();
  const std::string path = ::testing::TempDir() + "window_frame.png";
  EXPECT_TRUE(engine::saveScreenshot(e, path));
  std::remove(path.c_str());
}

}  // namespace
