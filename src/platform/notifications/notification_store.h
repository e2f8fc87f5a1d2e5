#pragma once
// Local notifications kept in SQLite, "notifications.db" in the data directory: one row
// per scheduled notification, committed before send returns, so they outlive the run.
// A store that cannot be opened leaves the notifications in memory for this run (one
// error line); a file that is not a readable store is moved aside first, never lost.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/notifications/local_notifications.h"

struct sqlite3;

namespace engine {
class Log;
}

namespace engine::notifications {

inline constexpr const char* NotificationsFileName = "notifications.db";

class NotificationStore : public LocalNotifications {
 public:
  using Clock = std::function<int64_t()>;  // seconds since 1970, UTC
  using Ids = std::function<std::string()>;

  // `path` empty: memory only. `log` may be null (the command-line listing).
  NotificationStore(const std::string& path, Log* log, Clock clock = {}, Ids ids = {});
  ~NotificationStore() override;
  NotificationStore(const NotificationStore&) = delete;
  NotificationStore& operator=(const NotificationStore&) = delete;

  std::string sendWithAppIcon(const NotificationRequest& request) override;
  void cancelAll() override;
  std::vector<ScheduledNotification> pending() const override;

  bool persistent() const noexcept { return m_db != nullptr; }

 private:
  bool open(const std::string& path);
  void report(const std::string& line) const;

  Log* m_log;
  Clock m_clock;
  Ids m_ids;
  sqlite3* m_db = nullptr;
  std::vector<ScheduledNotification> m_memory;  // when there is no file
};

// Writes every stored notification of `dataDir`, one line each: due time (UTC), title
// and text, separated by tabs; "no notifications" when there are none. Returns the exit
// status: 0, or 2 when the store cannot be read (the reason goes to `err`).
int listNotifications(const std::string& dataDir, std::ostream& out, std::ostream& err);

// "2026-12-25 21:15:03 UTC".
std::string formatUtc(int64_t unixSec);

}  // namespace engine::notifications
