/*
 * Picks the folder for log files and shifts the logs of earlier runs up by one number, so that
 * offroad.log is free before a new run opens it.
 */
#include "platform/log/log_files.h"

#include <system_error>

#include "platform/core/user_dirs.h"

namespace engine {

namespace fs = std::filesystem;

std::optional<fs::path> defaultLogDirectory() {
  const auto base = userBaseDirectory("XDG_STATE_HOME", ".local/state");
  if (!base) return std::nullopt;
  return *base / "offroad" / "logs";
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
  // The oldest goes first, then the rest move from high to low so none overwrites another. With
  // keepRuns 3, offroad.2.log is removed, 1 becomes 2, and offroad.log becomes 1.
  fs::remove(numbered(keepRuns - 1), ec);
  for (int n = keepRuns - 2; n >= 0; --n) {
    // Only a regular file moves along: a folder or a link planted under the name stays put.
    if (fs::is_regular_file(fs::symlink_status(numbered(n), ec))) fs::rename(numbered(n), numbered(n + 1), ec);
  }
  return numbered(0);
}

}  // namespace engine
