#include "platform/core/file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

namespace {

// Closes the descriptor on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string systemError(int err) { return fmt::format("cannot be read ({})", std::strerror(err)); }

}  // namespace

std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::string& error) {
  // Non-blocking, so that opening a pipe or a terminal put where a file should be cannot
  // stall the game before fstat tells us what it is.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) {
    error = errno == EISDIR ? "is a directory" : systemError(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    error = systemError(errno);
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "is a directory";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "is not a regular file";
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = fmt::format("is larger than {} bytes", maxBytes);
    return std::nullopt;
  }
  std::string bytes;
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t filled = 0;
  // The file may grow or shrink while we read: stop at its end, or one byte past the limit.
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > maxBytes) break;
      bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
    }
    const ssize_t n = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = systemError(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  if (filled > maxBytes) {
    error = fmt::format("is larger than {} bytes", maxBytes);
    return std::nullopt;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace engine
