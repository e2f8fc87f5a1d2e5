#pragma once
// The script language of --script: one command a line, '#' at the start of a word
// starts a comment. Every command is one row of the verb table in script.cpp (its
// arguments, what it does, how its arguments are checked and how it runs), and
// `offroad --script-help` prints that table (scriptHelpText()).
//
// A script is checked whole before anything runs: an unknown command, a wrong number
// of arguments or a bad value (a key name SDL does not know, a number that is not one)
// is a parse error naming its line. A command that fails while running (an expectation
// that does not hold, a click a pointer could not make, a screenshot that cannot be
// saved) fails the run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace engine {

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

// One line per command, in the table's order: its usage, then what it does.
std::string scriptHelpText();

// One command's usage and meaning, for documents that list them.
struct ScriptVerbHelp {
  std::string usage;    // "key NAME down|up|tap"
  std::string meaning;  // plain text
};
std::vector<ScriptVerbHelp> scriptVerbs();

class ScriptRunner : public Subsystem {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, std::shared_ptr<MemorySink> logLines);
  ~ScriptRunner() override;

  // Saves a screenshot; returns false when it could not be saved.
  void setScreenshotHandler(std::function<bool(const std::string&)> handler);

  bool finished() const noexcept { return m_next >= m_commands.size() && !m_failed; }
  bool failed() const noexcept { return m_failed; }
  const std::string& failure() const noexcept { return m_failure; }

  void onPollInput(Engine& e) override;

  // What the verbs' run functions keep between frames (script.cpp).
  struct State;

 private:
  void fail(const ScriptCommand& c, const std::string& found);

  std::vector<ScriptCommand> m_commands;
  std::unique_ptr<State> m_state;
  size_t m_next = 0;
  bool m_failed = false;
  std::string m_failure;
};

}  // namespace engine
