#pragma once
// The offroad command line: options, the run loop and exit codes.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

enum class RendererChoice { Auto, Gl, Null };

struct CliOptions {
  bool help = false;
  bool version = false;
  bool scriptHelp = false;
  bool headless = false;
  bool checkLevels = false;
  bool listNotifications = false;
  bool verbose = false;  // every log line on stderr, not only warnings and errors
  int fps = 60;
  std::optional<double> seconds;  // stop after this much real time
  std::string script;
  std::string dataDir;
  std::string logFile;
  std::string scene;  // start scene; empty: build index 0
  uint32_t seed = 12345;
  RendererChoice renderer = RendererChoice::Auto;
  std::string assetsDir;
};

// Parses argv; on failure returns a one-line reason.
std::optional<std::string> parseCommandLine(const std::vector<std::string>& args, CliOptions& out);
std::string usageText();

// What the game gives the runner; the engine layer never includes game code.
struct GameHooks {
  std::function<void(Engine&)> registerScenes;
  // Validates the game's data files; returns the process exit status.
  std::function<int(const std::string& assetsDir, std::ostream& err)> checkData;
  // A built-in script for headless runs given neither --script nor --seconds.
  std::string demoScript;
};

// Exit codes: 0 success, 1 cannot start (data directory in use, or a window run without
// an OpenGL window), 2 bad command line or malformed script, 3 failed script expectation,
// click or screenshot, 130 / 143 stopped by SIGINT / SIGTERM (after closing the stores).
int runMain(int argc, char** argv, const GameHooks& hooks);

}  // namespace engine
