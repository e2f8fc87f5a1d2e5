#include "platform/app/window_events.h"

#include <string>

#include <SDL2/SDL.h>

#include "platform/input/sdl_input.h"

namespace engine {

WindowEvents::WindowEvents(Engine& engine, SDL_Window* window)
    : m_engine(engine), m_window(window), m_input(std::make_unique<SdlInputTranslator>(engine.input())) {
  if (!m_window) return;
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
  m_input->handle(e);
}

void WindowEvents::toggleFullscreen() {
  if (!m_window) return;
  const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowEvents::applyScreenSize() {
  if (!m_window) return;
  Application& app = m_engine.app();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  if (w > 0 && h > 0 && (w != app.screenWidth() || h != app.screenHeight())) app.setScreenSize(w, h);
}

}  // namespace engine
