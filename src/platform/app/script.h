#pragma once
// The script language of --script: one command a line, '#' starts a comment.
//
//   wait SECONDS               real time
//   wait-frames N
//   click NAME-OR-PATH         presses a button or toggle as a player would
//   key NAME down|up|tap       SDL key names: Escape, Up, W, Space...
//   axis NAME VALUE            held until set again
//   pointer X Y down|up|move   screen pixels from the top-left corner
//   pause | resume             the application's paused flag
//   prefs-set KEY int|float|string VALUE
//   expect-pref KEY int|float|string VALUE
//   expect-no-pref KEY
//   expect-log TEXT            some log line so far contains TEXT
//   expect-no-log TEXT
//   expect-scene NAME          the active scene is NAME or reached by it as an alias
//   expect-active PATH | expect-inactive PATH
//   expect-text PATH TEXT      the object's Text widget shows exactly TEXT
//   expect-time-scale VALUE
//   expect-sound CLIP playing|silent   some audio source of that clip plays (or none)
//   expect-color MATERIAL PROPERTY R G B A   a material's colour property
//   screenshot FILE.png
//   quit
//   pad BUTTON down|up|tap     a virtual game controller, plugged in at its first use:
//   pad-axis AXIS VALUE        SDL's controller names (a, b, start, dpup; leftx,
//   pad-unplug                 lefttrigger), values -1..1; pad-unplug pulls it out

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace engine {

class VirtualPad;

struct ScriptCommand {
  int line = 0;
  std::string text;  // the line as written, for messages
  std::string verb;
  std::vector<std::string> args;
};

struct ScriptParseError {
  int line = 0;
  std::string message;
};

// Parses a whole script; the first malformed line is reported.
std::optional<ScriptParseError> parseScript(const std::string& source, std::vector<ScriptCommand>& out);

class ScriptRunner : public Subsystem {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, std::shared_ptr<MemorySink> logLines);
  ~ScriptRunner() override;

  // Saves a screenshot; returns false when no renderer can.
  void setScreenshotHandler(std::function<bool(const std::string&)> handler) { m_screenshot = std::move(handler); }

  bool finished() const noexcept { return m_next >= m_commands.size() && !m_failed; }
  bool failed() const noexcept { return m_failed; }
  const std::string& failure() const noexcept { return m_failure; }

  void onPollInput(Engine& e) override;

 private:
  // Runs one command; false when it must wait (it is retried next frame).
  bool execute(Engine& e, const ScriptCommand& c);
  void fail(const ScriptCommand& c, const std::string& found);
  bool padCommand(const ScriptCommand& c);

  std::vector<ScriptCommand> m_commands;
  std::shared_ptr<MemorySink> m_log;
  std::function<bool(const std::string&)> m_screenshot;
  size_t m_next = 0;
  bool m_waiting = false;
  double m_waitUntil = 0;
  uint64_t m_waitFrame = 0;
  std::vector<std::string> m_releaseNextFrame;  // keys tapped in the previous frame
  std::unique_ptr<VirtualPad> m_pad;            // made by the first pad command
  std::vector<std::string> m_padReleaseNextFrame;
  bool m_failed = false;
  std::string m_failure;
};

}  // namespace engine
