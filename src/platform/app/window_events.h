#pragma once
// The window system's side of a run, whatever renderer draws. Once a frame, before the
// frame's input is read, it takes every event SDL has queued: a quit request or closing
// the window ends the run, minimising pauses it and restoring resumes it, F11 toggles
// full screen (remembered for the next run), F12 saves a screenshot into the data
// directory's screenshots folder, a new drawable size becomes the application's screen size, and input
// events go on to Input through the SDL input translator. A window run starts SDL's
// game controllers (plugged in before or during the run). A run without a window
// (headless, or the null renderer) still gets the events SDL queues, once SDL's event
// queue is up. A window also opens links and holds off the screen saver for the game.

#include <memory>

#include "platform/scene/engine.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlInputTranslator;

class WindowEvents final : public Subsystem {
 public:
  // `window` may be null (no window). The window must outlive every frame this runs.
  WindowEvents(Engine& engine, SDL_Window* window);
  ~WindowEvents() override;

  void onPollInput(Engine& engine) override;

  // One event as the pump hands it over.
  void handle(const SDL_Event& event);

 private:
  void toggleFullscreen();
  void setFullscreen(bool full);
  void saveScreenshotKey();
  // The drawable size becomes the screen size when it changed.
  void applyScreenSize();

  Engine& m_engine;
  SDL_Window* m_window;
  std::unique_ptr<SdlInputTranslator> m_input;  // keeps fingers and game controllers between events
  bool m_controllers = false;                   // this started SDL's game-controller subsystem
};

}  // namespace engine
