#pragma once
// SIGINT and SIGTERM ask a run to stop instead of killing it on the spot: the frame loop
// sees the request and quits at the end of that frame, as the game's own quit does, so
// the stores close and the log flushes; the process then exits with 128 plus the
// signal's number (130, 143), as a shell reports a process the signal ended. A second
// signal while the run winds down ends it at once, as it would have without this.

namespace engine {

class StopSignals {
 public:
  StopSignals();   // installs the handlers; one instance at a time
  ~StopSignals();  // puts the previous handlers back
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The stop signal received since construction, or 0.
  int received() const noexcept;
  // What the process should exit with after a stop signal: 128 + its number.
  int exitStatus() const noexcept { return 128 + received(); }
};

}  // namespace engine
