#include "platform/log/log_files.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::optional<fs::path> defaultLogDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is ignored, as for every XDG directory: it would name a different
  // place in each working directory.
  if (state && *state && fs::path(state).is_absolute()) return fs::path(state) / "offroad" / "logs";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "state" / "offroad" / "logs";
  return std::nullopt;
}

std::optional<fs::path> rotateLogFiles(const fs::path& dir, int keepRuns, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    error = "cannot make " + dir.string() + (ec ? " (" + ec.message() + ")" : "");
    return std::nullopt;
  }
  auto numbered = [&dir](int n) { return dir / (n == 0 ? "offroad.log" : "offroad." + std::to_string(n) + ".log"); };
  keepRuns = keepRuns < 1 ? 1 : keepRuns;
  fs::remove(numbered(keepRuns - 1), ec);
  for (int n = keepRuns - 2; n >= 0; --n) {
    // Only a regular file moves along: a folder or a link planted under the name stays put.
    if (fs::is_regular_file(fs::symlink_status(numbered(n), ec))) fs::rename(numbered(n), numbered(n + 1), ec);
  }
  return numbered(0);
}

}  // namespace engine
