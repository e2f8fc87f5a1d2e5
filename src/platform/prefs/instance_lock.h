#pragma once
// One running game per data directory: an exclusive flock on a lock file. The kernel
// drops the lock when the holder exits in any way (kill -9 included), so a stale
// lock file never blocks the next start.

#include <string>

namespace engine {

class InstanceLock {
 public:
  enum class Status {
    Held,           // this object holds the lock
    HeldElsewhere,  // another process (or another open of the same file) holds it
    Unavailable,    // the lock file could not be opened or locked (read-only dir, ...)
  };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  struct Attempt;
  // Tries once, without waiting.
  static Attempt tryAcquire(const std::string& path);

  bool held() const noexcept { return m_fd >= 0; }
  void release() noexcept;

 private:
  int m_fd = -1;
};

struct InstanceLock::Attempt {
  Status status = Status::Unavailable;
  InstanceLock lock;    // holds the lock when status is Held
  std::string detail;   // the holder's process id when HeldElsewhere, the error when Unavailable
};

}  // namespace engine
