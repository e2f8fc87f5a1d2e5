#include "platform/prefs/sqlite_prefs_backend.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include <sqlite3.h>

namespace engine {

namespace {

// Type tags in the `type` column, readable by anyone who opens the file.
constexpr std::string_view IntTag = "int";
constexpr std::string_view FloatTag = "float";
constexpr std::string_view StringTag = "string";

constexpr const char* CreateSchemaSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;";
constexpr const char* UpsertSql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3);";
constexpr const char* SelectAllSql = "SELECT key, type, value FROM prefs;";

// Result codes that mean "this file is not something we can read", as opposed to
// "the file cannot be reached" (permissions, I/O, a busy lock).
bool isUnreadableFile(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string errorText(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && text != msg) text += std::string(": ") + msg;
  }
  return text;
}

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

}  // namespace

SqlitePrefsBackend::OpenResult SqlitePrefsBackend::open(const std::string& path) {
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

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // From here the backend owns the connection and closes it on every path.
  result.backend.reset(new SqlitePrefsBackend(raw));
  if (rc != SQLITE_OK) return failCode(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 2000);

  // The first read of the header tells garbage and truncated files apart from databases.
  std::string check;
  rc = querySingle(raw, "SELECT count(*) FROM sqlite_master;", nullptr);
  if (rc != SQLITE_OK) return failCode(raw, rc);
  // A sound header over damaged pages shows up here.
  rc = querySingle(raw, "PRAGMA quick_check;", &check);
  if (rc != SQLITE_OK) return failCode(raw, rc);
  if (check != "ok") return fail(OpenStatus::NotReadable, "damaged file: " + check);

  // Nothing may change in the file until it is known to be ours: a foreign file is
  // kept aside exactly as it was found.
  const SchemaCheck schema = checkSchema(raw);
  if (schema.kind == SchemaCheck::Kind::Error) return failCode(raw, schema.code);
  if (schema.kind == SchemaCheck::Kind::Foreign) return fail(OpenStatus::NotReadable, schema.reason);

  // Write-ahead journal with a sync on each commit: a committed write survives a killed
  // process and a crash, and a torn write never damages the last good state.
  rc = querySingle(raw, "PRAGMA journal_mode=WAL;", nullptr);
  if (rc != SQLITE_OK) return failCode(raw, rc);
  rc = querySingle(raw, "PRAGMA synchronous=FULL;", nullptr);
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

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(raw, SelectAllSql, -1, &select, nullptr);
  if (rc != SQLITE_OK) return failCode(raw, rc);
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    if (auto value = decodeRow(select)) {
      result.backend->m_loaded.insert_or_assign(columnString(select, 0), std::move(*value));
    } else {
      ++result.skippedRows;
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return failCode(raw, rc);

  rc = sqlite3_prepare_v3(raw, UpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &result.backend->m_upsert, nullptr);
  if (rc != SQLITE_OK) return failCode(raw, rc);

  result.status = OpenStatus::Ok;
  return result;
}

SqlitePrefsBackend::~SqlitePrefsBackend() {
  sqlite3_finalize(m_upsert);
  // Closing the last connection checkpoints the journal into the main file.
  sqlite3_close_v2(m_db);
}

std::map<std::string, PrefValue, std::less<>> SqlitePrefsBackend::loadAll() { return std::move(m_loaded); }

bool SqlitePrefsBackend::write(const std::string& key, const PrefValue& value) {
  sqlite3_stmt* stmt = m_upsert;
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
  if (rc == SQLITE_DONE) return true;
  // Some I/O errors leave the transaction open; end it so the next write starts clean.
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
  return false;
}

}  // namespace engine
