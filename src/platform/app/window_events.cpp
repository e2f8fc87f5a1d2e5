#include "platform/app/window_events.h"

#include <filesystem>
#include <string>

#include <SDL2/SDL.h>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/input/sdl_input.h"
#include "platform/render/render_system.h"

namespace engine {

namespace {

// The window's own setting, kept beside the game's in the preference store.
constexpr const char* FullscreenKey = "WindowFullscreen";

// Where a controller mapping database may lie, first match wins: the player's own in
// the data directory, then one a system package installed. SDL reads the file that
// SDL_GAMECONTROLLERCONFIG_FILE names by itself, and knows the common pads already.
std::vector<std::filesystem::path> mappingFiles(const std::string& dataDir) {
  std::vector<std::filesystem::path> out;
  if (!dataDir.empty()) out.push_back(std::filesystem::path(dataDir) / "gamecontrollerdb.txt");
  for (const char* dir : {"/usr/local/share", "/usr/share"}) {
    out.push_back(std::filesystem::path(dir) / "sdl2" / "gamecontrollerdb.txt");
    out.push_back(std::filesystem::path(dir) / "gamecontrollerdb" / "gamecontrollerdb.txt");
  }
  return out;
}

// Game controllers for a window run: SDL's controller layer, the mapping database
// when one is present, and the pads plugged in already arriving as added devices.
bool startControllers(Engine& engine) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    engine.log().warning(std::string("input: no game controllers: ") + SDL_GetError());
    return false;
  }
  std::error_code ec;
  for (const auto& file : mappingFiles(engine.app().dataDir)) {
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (added < 0) engine.log().warning("input: controller mappings in " + file.string() + " unreadable: " + SDL_GetError());
    else engine.log().info("input: " + std::to_string(added) + " controller mappings from " + file.string());
    break;
  }
  return true;
}

}  // namespace

WindowEvents::WindowEvents(Engine& engine, SDL_Window* window)
    : m_engine(engine), m_window(window), m_input(std::make_unique<SdlInputTranslator>(engine.input())) {
  if (!m_window) return;
  m_controllers = startControllers(engine);
  if (engine.prefs().getInt(FullscreenKey, 0) == 1) setFullscreen(true);
  Application& app = engine.app();
  app.setUrlHandler([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  app.setSleepHandler([](SleepTimeout s) {
    if (s == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  });
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  app.setScreenSize(w, h);
}

WindowEvents::~WindowEvents() {
  m_input.reset();  // closes its controllers while the subsystem is still up
  if (m_controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (!m_window) return;
  m_engine.app().setUrlHandler(nullptr);
  m_engine.app().setSleepHandler(nullptr);
}

void WindowEvents::onPollInput(Engine&) {
  if (m_window) {
    // Mouse events come in window units, the engine's screen is in drawable pixels.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    m_input->setWindowSize(ww, wh, dw, dh);
  }
  // Nothing is queued before SDL's event queue is up, and asking would only set an error.
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  m_input->applyRumble();
  applyScreenSize();
}

void WindowEvents::handle(const SDL_Event& e) {
  Application& app = m_engine.app();
  if (e.type == SDL_QUIT) app.quit();
  if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_MINIMIZED: app.setPaused(true); break;
      case SDL_WINDOWEVENT_RESTORED: app.setPaused(false); break;
      case SDL_WINDOWEVENT_CLOSE: app.quit(); break;
      default: break;
    }
  }
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) saveScreenshotKey();
  m_input->handle(e);
}

void WindowEvents::toggleFullscreen() {
  if (!m_window) return;
  const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  setFullscreen(!full);
  m_engine.prefs().setInt(FullscreenKey, full ? 0 : 1);
}

void WindowEvents::setFullscreen(bool full) {
  if (SDL_SetWindowFullscreen(m_window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    m_engine.log().warning(std::string("window: cannot change full screen: ") + SDL_GetError());
}

void WindowEvents::saveScreenshotKey() {
  const std::string& dataDir = m_engine.app().dataDir;
  if (dataDir.empty()) {
    m_engine.log().warning("screenshot: no data directory to save it in");
    return;
  }
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(dataDir) / "screenshots";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // UTC time to the millisecond: shots taken in one second do not overwrite each other.
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const fs::path file =
      dir / fmt::format("offroad-{:%Y%m%d-%H%M%S}-{:03}.png", fmt::gmtime(std::chrono::system_clock::to_time_t(now)), ms);
  if (saveScreenshot(m_engine, file.string())) m_engine.log().info("screenshot: saved " + file.string());
  else m_engine.log().warning("screenshot: cannot save " + file.string() + (ec ? " (" + ec.message() + ")" : ""));
}

void WindowEvents::applyScreenSize() {
  if (!m_window) return;
  Application& app = m_engine.app();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  if (w > 0 && h > 0 && (w != app.screenWidth() || h != app.screenHeight())) app.setScreenSize(w, h);
}

}  // namespace engine
