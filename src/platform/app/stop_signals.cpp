#include "platform/app/stop_signals.h"

#include <csignal>

#include <SDL2/SDL.h>

namespace engine {

namespace {

volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previousInt, g_previousTerm;

extern "C" void onStopSignal(int signal) { g_received = signal; }

void install(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes carry on; the handler runs once, then the default
  // action is back for a second signal.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(signal, &action, &previous);
}

}  // namespace

StopSignals::StopSignals() {
  g_received = 0;
  // SDL would turn the signals into quit events, which only a run that pumps SDL's
  // events reads; this handler serves every kind of run the same way.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  install(SIGINT, g_previousInt);
  install(SIGTERM, g_previousTerm);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &g_previousInt, nullptr);
  sigaction(SIGTERM, &g_previousTerm, nullptr);
}

int StopSignals::received() const noexcept { return g_received; }

}  // namespace engine
