#include "platform/prefs/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

void InstanceLock::release() noexcept {
  if (m_fd < 0) return;
  ::close(m_fd);  // closing the only descriptor drops the flock
  m_fd = -1;
}

namespace {

std::string readHolder(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof(buf) - 1, 0);
  std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace

InstanceLock::Attempt InstanceLock::tryAcquire(const std::string& path) {
  Attempt attempt;
  // Close-on-exec: a child we start (a browser for a link) must not inherit the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A read-only data directory still shows its progress, and two games reading it must
  // still exclude each other: flock works on a descriptor opened for reading.
  const int writeError = errno;
  if (fd < 0 && (writeError == EACCES || writeError == EROFS || writeError == ENOSPC))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    attempt.detail = std::strerror(writeError);
    return attempt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      attempt.status = Status::HeldElsewhere;
      attempt.detail = readHolder(fd);
    } else {
      attempt.detail = std::strerror(err);
    }
    ::close(fd);
    return attempt;
  }
  // The process id is only a hint for people looking at the file.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  attempt.status = Status::Held;
  attempt.lock.m_fd = fd;
  return attempt;
}

}  // namespace engine
