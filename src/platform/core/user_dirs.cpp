/*
 * Picks a per-user base directory: the XDG value as it stands, else underHome joined to the home
 * directory, which comes from the password database when home is null or empty.
 */
#include "platform/core/user_dirs.h"

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

std::optional<fs::path> userBaseDirectory(const char* xdgValue, const char* home, std::string_view underHome) {
  // A relative value is ignored, as it would shift with the working directory.
  if (xdgValue && *xdgValue && fs::path(xdgValue).is_absolute()) return fs::path(xdgValue);
  std::string dir = home ? home : "";
  if (dir.empty()) {
    const passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir) dir = pw->pw_dir;
  }
  if (dir.empty()) return std::nullopt;
  return fs::path(dir) / underHome;
}

std::optional<fs::path> userBaseDirectory(const char* xdgVariable, std::string_view underHome) {
  return userBaseDirectory(std::getenv(xdgVariable), std::getenv("HOME"), underHome);
}

}  // namespace engine
