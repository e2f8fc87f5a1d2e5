/*
 * Checks that events placed on SDL's queue reach an engine's application state, input and
 * preferences. The push helpers fill in synthetic events and queue them; their effect is read from
 * e.app(), e.input() and e.prefs() after e.runFrame(). One fixture needs a renderer with a real
 * window and skips without it, while the other runs with the null renderer and a null window. In
 * both, the render system is added first because WindowEvents is built from its window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/app/window_events.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "support/driver_leaks.h"

namespace {

// windowID stays 0 from the value-initialisation, so the event names no particular window.
void pushWindowEvent(Uint8 windowEvent) {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = windowEvent;
  SDL_PushEvent(&ev);
}

void pushKey(SDL_Keycode key, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.keysym.sym = key;
  // The scancode is derived through the key's name, for example SDLK_w to "W" to SDL_SCANCODE_W,
  // so both key fields agree.
  ev.key.keysym.scancode = SDL_GetScancodeFromName(SDL_GetKeyName(key));
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&ev);
}

void pushQuit() {
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
}

// A window on SDL's off-screen video driver when there is no display.
struct WindowEventsFixture : ::testing::Test {
  IgnoreDriverLeaks ignoreDriverLeaks;  // first: outlives the engine and its window
  engine::Engine e;

  void SetUp() override {
    // The final 0 keeps a driver the caller already chose. This has to precede the render system,
    // because SDL reads the variable when video starts.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto& renderer = e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Window));
    // Asking for a window may yield another backend. The skip returns from SetUp, so WindowEvents
    // is not added and the test body does not run.
    if (renderer.backend() != engine::RenderBackend::Window) GTEST_SKIP() << "no window system here";
    e.addSubsystem(std::make_unique<engine::WindowEvents>(e, engine::rendererWindow(renderer)));
  }
};

TEST_F(WindowEventsFixture, MinimisingPausesRestoringResumesAndClosingQuits) {
  e.runFrame();
  EXPECT_EQ(e.app().screenWidth(), 1280);
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  e.runFrame();
  EXPECT_TRUE(e.app().paused());
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  e.runFrame();
  EXPECT_FALSE(e.app().paused());
  EXPECT_FALSE(e.app().quitRequested());
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  e.runFrame();
  EXPECT_TRUE(e.app().quitRequested());
}

TEST_F(WindowEventsFixture, KeysReachInputByTheirNames) {
  // Both presses are queued before one frame, so that frame has to drain more than a single event.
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

TEST_F(WindowEventsFixture, F12SavesAScreenshotIntoTheDataDirectoryAndF11IsRemembered) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("offroad_shots_" + std::to_string(::getpid()));
  fs::remove_all(data);
  e.app().dataDir = data.string();
  auto lines = std::make_shared<engine::MemorySink>();
  e.log().addSink(lines);
  e.runFrame();
  pushKey(SDLK_F12, true);
  e.runFrame();
  std::vector<fs::path> shots;
  // directory_iterator throws on a missing directory; with this guard a missing screenshot shows
  // up as a count of 0 instead.
  if (fs::is_directory(data / "screenshots"))
    for (const auto& f : fs::directory_iterator(data / "screenshots")) shots.push_back(f.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].extension(), ".png");
  EXPECT_GT(fs::file_size(shots[0]), 100u);
  EXPECT_TRUE(lines->contains("screenshot: saved " + shots[0].string()));

  // The fallback -1 differs from both stored values, 0 and 1, so it proves that nothing has been
  // written yet.
  EXPECT_EQ(e.prefs().getInt("WindowFullscreen", -1), -1);
  pushKey(SDLK_F11, true);
  e.runFrame();
  EXPECT_EQ(e.prefs().getInt("WindowFullscreen", -1), 1);
  // Release and second press arrive in the same frame, and the preference flips from 1 back to 0.
  pushKey(SDLK_F11, false);
  pushKey(SDLK_F11, true);
  e.runFrame();
  EXPECT_EQ(e.prefs().getInt("WindowFullscreen", -1), 0);
  fs::remove_all(data);
}

// No window: the null renderer draws nothing, yet what SDL queues (a quit from the
// desktop session, a minimise) still reaches the application, and keys reach Input.
struct WindowEventsWithoutWindow : ::testing::Test {
  engine::Engine e;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // SDL's queue is shared by the whole process, so events left by an earlier test would
    // otherwise reach this engine.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    auto& renderer = e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Null));
    ASSERT_EQ(engine::rendererWindow(renderer), nullptr);
    e.addSubsystem(std::make_unique<engine::WindowEvents>(e, nullptr));
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

TEST_F(WindowEventsWithoutWindow, QuitAndMinimiseReachTheApplication) {
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(e.runFrame());
  EXPECT_TRUE(e.app().paused());
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  pushKey(SDLK_w, true);
  EXPECT_TRUE(e.runFrame());
  EXPECT_FALSE(e.app().paused());
  EXPECT_TRUE(e.input().key("W"));
  pushQuit();
  // The frame that handles the quit already returns false, whereas the paused frame above returned
  // true.
  EXPECT_FALSE(e.runFrame());
  EXPECT_TRUE(e.app().quitRequested());
}

}  // namespace
