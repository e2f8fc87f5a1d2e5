#include "platform/prefs/sqlite_prefs_backend.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/sqlite/sqlite_errors.h"

namespace engine {

namespace {

using sqlite::errorText;
using sqlite::isUnreadableFile;

// Type tags in the `type` column, readable by anyone who opens the file.
constexpr std::string_view IntTag = "int";
constexpr std::string_view FloatTag = "float";
constexpr std::string_view StringTag = "string";

constexpr const char* CreateSchemaSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;";
constexpr const char* UpsertSql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3);";
constexpr const char* SelectAllSql = "SELECT key, type, value FROM prefs;";

// Runs a statement that returns at most one row of one column; `out` receives its text.
int querySingle(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (out) {
      const auto* text = sqlite3_column_text(stmt, 0);
      *out = text ? reinterpret_cast<const char*>(text) : "";
    }
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string columnString(sqlite3_stmt* stmt, int col) {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
  const int size = sqlite3_column_bytes(stmt, col);
  return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// One stored row as a value; nullopt when the row does not hold what its tag says.
std::optional<PrefValue> decodeRow(sqlite3_stmt* stmt) {
  const std::string tag = columnString(stmt, 1);
  const int storage = sqlite3_column_type(stmt, 2);
  if (tag == IntTag) {
    if (storage != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return PrefValue(static_cast<int32_t>(v));
  }
  if (tag == FloatTag) {
    // SQLite keeps no NaN: it stores NULL instead, so NULL reads back as NaN.
    if (storage == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
    if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
    return PrefValue(static_cast<float>(sqlite3_column_double(stmt, 2)));
  }
  if (tag == StringTag) {
    if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return std::nullopt;
    return PrefValue(columnString(stmt, 2));
  }
  return std::nullopt;
}

struct SchemaCheck {
  enum class Kind { Current, Empty, Foreign, Error } kind = Kind::Error;
  int code = SQLITE_OK;
  std::string reason;
};

SchemaCheck checkSchema(sqlite3* db) {
  SchemaCheck check;
  std::string version, objects;
  int rc = querySingle(db, "PRAGMA user_version;", &version);
  if (rc == SQLITE_OK) rc = querySingle(db, "SELECT count(*) FROM sqlite_master;", &objects);
  if (rc != SQLITE_OK) {
    check.code = rc;
    check.reason = errorText(db, rc);
    return check;
  }
  if (version == "0" && objects == "0") {
    check.kind = SchemaCheck::Kind::Empty;
    return check;
  }
  if (version != std::to_string(SqlitePrefsBackend::SchemaVersion)) {
    check.kind = SchemaCheck::Kind::Foreign;
    check.reason = "schema version " + version + ", expected " + std::to_string(SqlitePrefsBackend::SchemaVersion);
    return check;
  }
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, SelectAllSql, -1, &stmt, nullptr);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) {
    check.kind = SchemaCheck::Kind::Foreign;
    check.reason = "no preference table (" + errorText(db, rc) + ")";
    return check;
  }
  check.kind = SchemaCheck::Kind::Current;
  return check;
}

// A path as an SQLite URI, so that options can follow it.
std::string fileUri(const std::string& path, std::string_view options) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      uri.push_back(c);
    }
  }
  uri += "?";
  uri += options;
  return uri;
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

constexpr off_t WalHeaderBytes = 32;
constexpr off_t WalFrameHeaderBytes = 24;
// Pages the journal takes before it is folded back into the file and reused from its start.
constexpr int JournalPages = 64;

// No journal, one without a single frame (a failed open leaves it empty), or one that
// never got its header (the room made for it at open is zeros): the main file then
// holds the whole store.
bool journalHoldsNothing(const std::string& walPath) {
  struct stat st {};
  if (::lstat(walPath.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) return false;
  if (st.st_size <= WalHeaderBytes) return true;
  const int fd = ::open(walPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char magic[4] = {};
  const bool read = ::pread(fd, magic, sizeof(magic), 0) == static_cast<ssize_t>(sizeof(magic));
  ::close(fd);
  // The journal's magic number, in either of its two forms (they name the checksums' byte order).
  return read && !(magic[0] == 0x37 && magic[1] == 0x7f && magic[2] == 0x06 && (magic[3] & 0xfe) == 0x82);
}

// A journal that grows makes each commit's sync also write the blocks and the size it
// adds: the first writes of every run (the journal goes when the store closes) then cost
// twice what later ones do. Written out once here, at its full size, every commit
// overwrites blocks the journal already has. Only the room past what SQLite wrote is
// touched, between commits: zeros there read as the end of the journal, as the stale
// frames past the end of a reused journal do. Best effort: a journal left as it was only
// costs time.
void makeRoomForJournal(sqlite3* db, const std::string& walPath) {
  std::string pageSize;
  if (querySingle(db, "PRAGMA page_size;", &pageSize) != SQLITE_OK) return;
  const off_t page = std::atoi(pageSize.c_str());
  if (page <= 0) return;
  // Opened, not made: SQLite makes the journal with the store's owner and mode.
  const int fd = ::open(walPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  const off_t wanted = WalHeaderBytes + JournalPages * (WalFrameHeaderBytes + page);
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < wanted) {
    // Zeros written, not space reserved: reserved blocks still change the file's
    // metadata on their first write.
    static const char Zeros[64 * 1024] = {};
    bool ok = true;
    for (off_t at = st.st_size; ok && at < wanted;) {
      const size_t n = static_cast<size_t>(std::min<off_t>(wanted - at, sizeof(Zeros)));
      const ssize_t written = ::pwrite(fd, Zeros, n, at);
      ok = written > 0;
      if (ok) at += written;
    }
    // Zeros hold no frame, so a journal half made longer is put back only to leave it tidy.
    if (!ok || ::fdatasync(fd) != 0) {
      [[maybe_unused]] const int restored = ::ftruncate(fd, st.st_size);
    }
  }
  ::close(fd);
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof(buf), "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link also refuses to replace.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// Moves `path` to "<path>.corrupt-<stamp>" (adding "-2", "-3", ... if that name is
// taken). Returns the new name, or nullopt with `error` set.
std::optional<std::string> renameAside(const std::string& path, const std::string& stamp, std::string& error) {
  const std::string base = path + ".corrupt-" + stamp;
  for (int n = 1; n <= 100; ++n) {
    const std::string target = n == 1 ? base : fmt::format("{}-{}", base, n);
    const int err = renameNoReplace(path, target);
    if (err == 0) return target;
    if (err != EEXIST) {
      error = std::strerror(err);
      return std::nullopt;
    }
  }
  error = "too many files moved aside already";
  return std::nullopt;
}

// Every row of the table into `out`; an SQLite error code when the rows cannot all be read.
int readRows(sqlite3* db, SqlitePrefsBackend::Values& out, int& skipped) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db, SelectAllSql, -1, &select, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    if (auto value = decodeRow(select)) {
      out.insert_or_assign(columnString(select, 0), std::move(*value));
    } else {
      ++skipped;
    }
  }
  sqlite3_finalize(select);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

std::optional<std::string> SqlitePrefsBackend::moveAside(const std::string& path, std::string& error) {
  const std::string stamp = utcStamp();
  const auto aside = renameAside(path, stamp, error);
  if (!aside) return std::nullopt;
  // Its journal belongs to it: left in place, it could be replayed into the new file.
  const std::string wal = path + "-wal";
  std::string walError;
  if (pathExists(wal) && !renameAside(wal, stamp, walError)) ::unlink(wal.c_str());
  ::unlink((path + "-shm").c_str());
  return aside;
}

SqlitePrefsBackend::OpenResult SqlitePrefsBackend::open(const std::string& path, Access access) {
  OpenResult result;
  auto fail = [&](OpenStatus status, std::string reason) {
    result.status = status;
    result.reason = std::move(reason);
    result.backend.reset();
    return std::move(result);
  };
  // Classifies a failed call: a file that is not ours to read, or one we cannot reach.
  auto failCode = [&](sqlite3* db, int code) {
    return fail(isUnreadableFile(code) ? OpenStatus::NotReadable : OpenStatus::CannotOpen, errorText(db, code));
  };
  const bool readOnly = access == Access::ReadOnly;
  auto connect = [&](std::string_view uriOptions) {
    sqlite3* raw = nullptr;
    const int rc = readOnly ? sqlite3_open_v2(fileUri(path, uriOptions).c_str(), &raw,
                                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                            : sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // From here the backend owns the connection and closes it on every path.
    result.backend.reset(new SqlitePrefsBackend(raw, path));
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(raw, 1);
      sqlite3_busy_timeout(raw, 2000);
    }
    return rc;
  };

  int rc = connect("mode=ro");
  sqlite3* raw = result.backend->m_db;
  if (rc != SQLITE_OK) return failCode(raw, rc);
  if (readOnly && !pathExists(path)) return fail(OpenStatus::CannotOpen, "no such file");

  // The first read of the header tells garbage and truncated files apart from databases.
  rc = querySingle(raw, "SELECT count(*) FROM sqlite_master;", nullptr);
  if (readOnly && rc != SQLITE_OK && journalHoldsNothing(path + "-wal")) {
    // A write-ahead store in a folder we cannot write (or on a full disk) cannot make its
    // shared index; with no journal beside it the file alone is the whole store, and
    // reads need no index.
    rc = connect("mode=ro&immutable=1");
    raw = result.backend->m_db;
    if (rc != SQLITE_OK) return failCode(raw, rc);
    rc = querySingle(raw, "SELECT count(*) FROM sqlite_master;", nullptr);
  }
  if (rc != SQLITE_OK) return failCode(raw, rc);
  // SQLite quietly opens a write-protected file read-only; the caller decides what then.
  if (!readOnly && sqlite3_db_readonly(raw, "main") == 1) return fail(OpenStatus::CannotOpen, "the file is read-only");

  // Nothing may change in the file until it is known to be ours: a foreign file is
  // kept aside exactly as it was found.
  const SchemaCheck schema = checkSchema(raw);
  if (schema.kind == SchemaCheck::Kind::Error) return failCode(raw, schema.code);
  if (schema.kind == SchemaCheck::Kind::Foreign) return fail(OpenStatus::NotReadable, schema.reason);

  // The whole check, not the quick one: rows out of key order pass the quick check,
  // load, and then make every later write fail. The store is tiny, so this is cheap.
  std::string check;
  rc = querySingle(raw, "PRAGMA integrity_check;", &check);
  if (rc != SQLITE_OK) return failCode(raw, rc);
  if (check != "ok") {
    Values salvaged;
    int skipped = 0;
    const bool readable = schema.kind == SchemaCheck::Kind::Empty || readRows(raw, salvaged, skipped) == SQLITE_OK;
    const int skippedRows = skipped;
    OpenResult damaged = fail(OpenStatus::NotReadable, "damaged file: " + check);
    if (readable) {
      damaged.salvaged = std::move(salvaged);
      damaged.skippedRows = skippedRows;
    }
    return damaged;
  }
  if (schema.kind == SchemaCheck::Kind::Current) {
    rc = readRows(raw, result.backend->m_loaded, result.skippedRows);
    if (rc != SQLITE_OK) return failCode(raw, rc);
  }
  if (readOnly) {
    result.backend->m_readOnly = true;
    result.backend->m_lastError = "the store is open read-only";
    result.status = OpenStatus::Ok;
    return result;
  }

  // Write-ahead journal with a sync on each commit: a committed write survives a killed
  // process and a crash, and a torn write never damages the last good state.
  rc = querySingle(raw, "PRAGMA journal_mode=WAL;", nullptr);
  if (rc != SQLITE_OK) return failCode(raw, rc);
  rc = querySingle(raw, "PRAGMA synchronous=FULL;", nullptr);
  if (rc != SQLITE_OK) return failCode(raw, rc);
  // A journal that grows makes every commit's sync also write the file's new size; one
  // folded back into the file every 64 pages is reused from its start, and a commit
  // then overwrites blocks the file already has.
  rc = querySingle(raw, fmt::format("PRAGMA wal_autocheckpoint={};", JournalPages).c_str(), nullptr);
  if (rc != SQLITE_OK) return failCode(raw, rc);

  if (schema.kind == SchemaCheck::Kind::Empty) {
    // Table and version in one transaction, so a kill mid-way leaves an empty file.
    const std::string sql = std::string("BEGIN IMMEDIATE;") + CreateSchemaSql +
                            "PRAGMA user_version=" + std::to_string(SchemaVersion) + ";COMMIT;";
    rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = errorText(raw, rc);
      sqlite3_exec(raw, "ROLLBACK;", nullptr, nullptr, nullptr);
      return fail(OpenStatus::CannotOpen, why);
    }
  }

  rc = sqlite3_prepare_v3(raw, UpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &result.backend->m_upsert, nullptr);
  if (rc != SQLITE_OK) return failCode(raw, rc);
  makeRoomForJournal(raw, path + "-wal");

  result.status = OpenStatus::Ok;
  return result;
}

SqlitePrefsBackend::~SqlitePrefsBackend() { close(); }

void SqlitePrefsBackend::close() noexcept {
  sqlite3_finalize(m_upsert);
  m_upsert = nullptr;
  // Closing the last connection checkpoints the journal into the main file.
  sqlite3_close_v2(m_db);
  m_db = nullptr;
}

SqlitePrefsBackend::Values SqlitePrefsBackend::loadAll() { return std::move(m_loaded); }

PrefsBackend::WriteResult SqlitePrefsBackend::write(const std::string& key, const PrefValue& value) {
  sqlite3_stmt* stmt = m_upsert;
  if (!stmt) {
    if (m_lastError.empty()) m_lastError = "the store is not open";
    return WriteResult::Failed;
  }
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int32_t>) {
          sqlite3_bind_text(stmt, 2, IntTag.data(), static_cast<int>(IntTag.size()), SQLITE_STATIC);
          sqlite3_bind_int64(stmt, 3, v);
        } else if constexpr (std::is_same_v<T, float>) {
          sqlite3_bind_text(stmt, 2, FloatTag.data(), static_cast<int>(FloatTag.size()), SQLITE_STATIC);
          sqlite3_bind_double(stmt, 3, static_cast<double>(v));
        } else {
          sqlite3_bind_text(stmt, 2, StringTag.data(), static_cast<int>(StringTag.size()), SQLITE_STATIC);
          sqlite3_bind_text(stmt, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        }
      },
      value);
  // A statement outside a transaction commits (and syncs) before step returns.
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) m_lastError = errorText(m_db, rc);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return WriteResult::Saved;
  // Some I/O errors leave the transaction open; end it so the next write starts clean.
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
  return isUnreadableFile(rc) ? WriteResult::Damaged : WriteResult::Failed;
}

std::optional<std::string> SqlitePrefsBackend::replaceDamaged() {
  // The damaged file is kept as it was found: no checkpoint folds the journal into it.
  if (m_db) sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  close();
  std::string error;
  const auto aside = moveAside(m_path, error);
  if (!aside) {
    m_lastError = "it cannot be moved aside: " + error;
    return std::nullopt;
  }
  OpenResult fresh = open(m_path);
  if (fresh.status != OpenStatus::Ok) {
    m_lastError = "moved aside to " + *aside + ", but a new store cannot be made: " + fresh.reason;
    return std::nullopt;
  }
  std::swap(m_db, fresh.backend->m_db);
  std::swap(m_upsert, fresh.backend->m_upsert);
  m_lastError.clear();
  return "prefs: store moved aside to " + *aside;
}

}  // namespace engine
