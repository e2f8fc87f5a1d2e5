/*
 * Schedules, lists and cancels notifications, in an SQLite table when the store opens and in a
 * vector otherwise. The constructor makes that choice once: a null m_db afterwards sends each
 * operation to m_memory. Opening and pending() share readAll with the command-line listing, which
 * uses its own read-only connection and needs no engine. NotificationService creates the store on
 * first use, unless a backend was set before.
 */
#include "platform/notifications/notification_store.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <random>

#include <sqlite3.h>

#include "platform/log/log.h"
#include "platform/sqlite/sqlite_errors.h"

namespace engine::notifications {

namespace {

using sqlite::errorText;
using sqlite::isUnreadableFile;

constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS notifications("
    "id TEXT PRIMARY KEY NOT NULL, due INTEGER NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, "
    "icon INTEGER NOT NULL, red REAL NOT NULL, green REAL NOT NULL, blue REAL NOT NULL, alpha REAL NOT NULL, "
    "large_icon TEXT NOT NULL);";
constexpr const char* InsertSql =
    "INSERT INTO notifications(id, due, title, message, icon, red, green, blue, alpha, large_icon) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10);";
// The rowid breaks ties, so notifications due in the same second come out in the order they were
// inserted. The column order must match the indexes used in readAll.
constexpr const char* SelectSql =
    "SELECT id, due, title, message, icon, red, green, blue, alpha, large_icon FROM notifications "
    "ORDER BY due, rowid;";
constexpr const char* DeleteAllSql = "DELETE FROM notifications;";

int64_t systemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Spells 64 random bits as 16 hex digits, lowest four bits first: bits ending in 0x1f give an id
// that begins "f1". The generator is per thread, so it needs no lock.
std::string randomId() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char Hex[] = "0123456789abcdef";
  std::string id(16, '0');
  uint64_t bits = random();
  for (char& c : id) {
    c = Hex[bits & 0xf];
    bits >>= 4;
  }
  return id;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Every row, soonest first; false with the reason when the table cannot be read.
bool readAll(sqlite3* db, std::vector<ScheduledNotification>& out, std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, SelectSql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    reason = errorText(db, rc);
    return false;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ScheduledNotification n;
    n.id = columnText(stmt, 0);
    n.dueUnixSec = sqlite3_column_int64(stmt, 1);
    n.title = columnText(stmt, 2);
    n.message = columnText(stmt, 3);
    const int icon = sqlite3_column_int(stmt, 4);
    // The number comes from a file, so one outside the enum's 0 to 5 is shown as Bell instead of
    // being cast to a value with no name.
    n.smallIcon = icon >= 0 && icon <= 5 ? static_cast<NotificationIcon>(icon) : NotificationIcon::Bell;
    n.smallIconColor = {static_cast<float>(sqlite3_column_double(stmt, 5)),
                        static_cast<float>(sqlite3_column_double(stmt, 6)),
                        static_cast<float>(sqlite3_column_double(stmt, 7)),
                        static_cast<float>(sqlite3_column_double(stmt, 8))};
    n.largeIcon = columnText(stmt, 9);
    out.push_back(std::move(n));
  }
  // The statement is released whether the loop ended or failed; rc still holds the result of the
  // last step.
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    reason = errorText(db, rc);
    return false;
  }
  return true;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

}  // namespace

std::string formatUtc(int64_t unixSec) {
  const std::time_t t = static_cast<std::time_t>(unixSec);
  std::tm tm{};
  // gmtime_r returns null when the year does not fit its field; the plain number is printed then.
  if (!gmtime_r(&t, &tm)) return std::to_string(unixSec);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

// [Section] The store

NotificationStore::NotificationStore(const std::string& path, Log* log, Clock clock, Ids ids)
    : m_log(log), m_clock(clock ? std::move(clock) : Clock(systemNow)), m_ids(ids ? std::move(ids) : Ids(randomId)) {
  if (!path.empty() && !open(path)) report("notifications: kept in memory for this run");
}

NotificationStore::~NotificationStore() {
  if (m_db) sqlite3_close(m_db);
}

void NotificationStore::report(const std::string& line) const {
  if (m_log) m_log->error(line);
}

bool NotificationStore::open(const std::string& path) {
  // The second attempt only follows a successful move of an unreadable file, and then creates a
  // new database under the original path. A failure on that attempt is final.
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      // Waits up to 2000 ms for a lock held by another connection, such as a listing run in
      // another process, before giving up as busy.
      sqlite3_busy_timeout(db, 2000);
      rc = sqlite3_exec(db, SchemaSql, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
      // CREATE TABLE IF NOT EXISTS accepts an existing table whatever its columns are, so reading
      // every row is what shows that this file can be used.
      std::vector<ScheduledNotification> probe;
      std::string reason;
      if (readAll(db, probe, reason)) {
        m_db = db;
        return true;
      }
      rc = SQLITE_CORRUPT;
    }
    // The text is copied before the handle closes, as it may come from the connection. The handle
    // is closed after a failed open too, because SQLite usually provides one even then.
    const std::string reason = errorText(db, rc);
    sqlite3_close(db);
    if (attempt > 0 || !isUnreadableFile(rc)) {
      report("notifications: cannot open " + path + ": " + reason);
      return false;
    }
    // Not a store we can read: keep it aside for a look, start a fresh one.
    const std::string aside = path + ".corrupt-" + utcStamp();
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      report("notifications: " + path + " is unreadable and cannot be moved aside: " + ec.message());
      return false;
    }
    report("notifications: " + path + " was unreadable (" + reason + "); moved aside as " + aside);
  }
  return false;
}

std::string NotificationStore::sendWithAppIcon(const NotificationRequest& request) {
  ScheduledNotification n;
  n.id = m_ids();
  // At clock 1000, a delay of 60 is due at 1060 and a delay of -5 at 1000.
  n.dueUnixSec = m_clock() + std::max<int64_t>(request.delaySec, 0);
  n.title = request.title;
  n.message = request.message;
  n.smallIcon = request.smallIcon;
  n.smallIconColor = request.smallIconColor;
  n.largeIcon = request.largeIcon;
  if (!m_db) {
    m_memory.push_back(n);
    // A stable sort keeps equal due times in sending order, as the rowid does in the table.
    std::stable_sort(m_memory.begin(), m_memory.end(),
                     [](const auto& a, const auto& b) { return a.dueUnixSec < b.dueUnixSec; });
    return n.id;
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(m_db, InsertSql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    // Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT makes SQLite
    // take its own copy of each text.
    sqlite3_bind_text(stmt, 1, n.id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, n.dueUnixSec);
    sqlite3_bind_text(stmt, 3, n.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, n.message.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 5, static_cast<int>(n.smallIcon));
    sqlite3_bind_double(stmt, 6, n.smallIconColor.x);
    sqlite3_bind_double(stmt, 7, n.smallIconColor.y);
    sqlite3_bind_double(stmt, 8, n.smallIconColor.z);
    sqlite3_bind_double(stmt, 9, n.smallIconColor.w);
    sqlite3_bind_text(stmt, 10, n.largeIcon.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(stmt);
    // An insert returns no rows, so success is SQLITE_DONE; mapping it to SQLITE_OK lets one check
    // below cover both prepare and step.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) report("notifications: cannot store \"" + n.title + "\": " + errorText(m_db, rc));
  sqlite3_finalize(stmt);
  return n.id;
}

void NotificationStore::cancelAll() {
  m_memory.clear();
  if (!m_db) return;
  const int rc = sqlite3_exec(m_db, DeleteAllSql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) report("notifications: cannot cancel: " + errorText(m_db, rc));
}

std::vector<ScheduledNotification> NotificationStore::pending() const {
  if (!m_db) return m_memory;
  std::vector<ScheduledNotification> all;
  std::string reason;
  // After a failed read, the rows fetched before the error are still returned.
  if (!readAll(m_db, all, reason)) report("notifications: cannot read: " + reason);
  return all;
}

// [Section] Listing from the command line

int listNotifications(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  if (dataDir.empty()) {
    err << "offroad: no data directory (no --data-dir, XDG_DATA_HOME or HOME)\n";
    return 2;
  }
  const std::string path = (std::filesystem::path(dataDir) / NotificationsFileName).string();
  std::error_code ec;
  // A missing file means nothing was ever stored, so it counts as an empty list and not as an
  // error.
  if (!std::filesystem::exists(path, ec)) {
    out << "no notifications\n";
    return 0;
  }
  sqlite3* db = nullptr;
  // Opened read-only, so listing neither creates a store nor moves one aside.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<ScheduledNotification> all;
  std::string reason;
  // The comma expressions do their first part for its effect and yield the second: readAll's
  // result after a good open, false after a failed one.
  const bool ok = rc == SQLITE_OK ? (sqlite3_busy_timeout(db, 2000), readAll(db, all, reason))
                                  : (reason = errorText(db, rc), false);
  sqlite3_close(db);
  if (!ok) {
    err << "offroad: cannot read " << path << ": " << reason << "\n";
    return 2;
  }
  if (all.empty()) out << "no notifications\n";
  for (const auto& n : all) out << formatUtc(n.dueUnixSec) << '\t' << n.title << '\t' << n.message << '\n';
  return 0;
}

// [Section] Service

NotificationService& NotificationService::of(Engine& engine) {
  // The engine holds the one instance; later calls find it there.
  if (auto* existing = engine.subsystem<NotificationService>()) return *existing;
  return engine.addSubsystem(std::make_unique<NotificationService>(engine));
}

NotificationService::~NotificationService() = default;

LocalNotifications& NotificationService::notifications() {
  // An empty data directory leaves the path empty, which makes the store memory only. The returned
  // reference lasts until set() replaces the backend.
  if (!m_backend) {
    const std::string& dir = m_engine.app().dataDir;
    std::string path;
    if (!dir.empty()) path = (std::filesystem::path(dir) / NotificationsFileName).string();
    m_backend = std::make_unique<NotificationStore>(path, &m_engine.log());
  }
  return *m_backend;
}

}  // namespace engine::notifications
