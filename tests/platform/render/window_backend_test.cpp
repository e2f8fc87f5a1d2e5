#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>

#include <SDL2/SDL.h>

#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace {

// The window backend on SDL's off-screen video driver when there is no display, so
// the event handling runs without one.
// The X11/GL driver stack keeps a few allocations for the life of the process and
// unloads its modules at exit, so the leak checker would report them against no module.
// Allocations made while a window fixture lives are not checked for leaks; every other
// sanitizer check stays on.
struct IgnoreDriverLeaks {
#if defined(__SANITIZE_ADDRESS__)
  IgnoreDriverLeaks() { __lsan_disable(); }
  ~IgnoreDriverLeaks() { __lsan_enable(); }
#endif
};

struct WindowFixture : ::testing::Test {
  IgnoreDriverLeaks ignoreDriverLeaks;  // first: outlives the engine and its window
  engine::Engine e;
  engine::RenderSystem* renderer = nullptr;

  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    renderer = &e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Window));
    if (renderer->backend() != engine::RenderBackend::Window) GTEST_SKIP() << "no window system here";
  }
  void push(Uint8 windowEvent) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = windowEvent;
    SDL_PushEvent(&ev);
  }
  void pushKey(SDL_Keycode key, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = key;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&ev);
  }
};

TEST_F(WindowFixture, MinimisingPausesRestoringResumesAndClosingQuits) {
  e.runFrame();
  EXPECT_EQ(e.app().screenWidth(), 1280);
  push(SDL_WINDOWEVENT_MINIMIZED);
  e.runFrame();
  EXPECT_TRUE(e.app().paused());
  push(SDL_WINDOWEVENT_RESTORED);
  e.runFrame();
  EXPECT_FALSE(e.app().paused());
  EXPECT_FALSE(e.app().quitRequested());
  push(SDL_WINDOWEVENT_CLOSE);
  e.runFrame();
  EXPECT_TRUE(e.app().quitRequested());
}

TEST_F(WindowFixture, KeysReachInputByTheirNames) {
  pushKey(SDLK_w, true);
  pushKey(SDLK_ESCAPE, true);
  e.runFrame();
  EXPECT_TRUE(e.input().key("W"));
  EXPECT_TRUE(e.input().backKeyDown());
  EXPECT_FLOAT_EQ(e.input().axis("Vertical"), 1);
  pushKey(SDLK_w, false);
  e.runFrame();
  EXPECT_FALSE(e.input().key("W"));
}

TEST_F(WindowFixture, FramesCanBeSavedLikeHeadlessOnes) {
  e.runFrame();
  const std::string path = ::testing::TempDir() + "window_frame.png";
  EXPECT_TRUE(engine::saveScreenshot(e, path));
  std::remove(path.c_str());
}

}  // namespace
