#pragma once
// Preference values in one SQLite file: a table of (key, type, value) rows, the
// schema version in the file header's user version, the write-ahead journal and
// full syncs so that a write that returned survives the process being killed.

#include <map>
#include <memory>
#include <string>

#include "platform/prefs/instance_lock.h"
#include "platform/prefs/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsBackend : public PrefsBackend {
 public:
  static constexpr int SchemaVersion = 1;

  enum class OpenStatus {
    Ok,           // the file is open and every value is loaded
    NotReadable,  // the file exists but is not a preference store we can read (garbage,
                  // truncated, damaged pages, another schema or version); left untouched
    CannotOpen,   // the file could not be opened or created at all (permissions, I/O)
  };
  struct OpenResult {
    OpenStatus status = OpenStatus::CannotOpen;
    std::unique_ptr<SqlitePrefsBackend> backend;  // set only when Ok
    std::string reason;                           // why, when not Ok
    int skippedRows = 0;                          // rows with an unknown type or a bad value
  };
  // Opens or creates the store at `path`.
  static OpenResult open(const std::string& path);

  ~SqlitePrefsBackend() override;
  SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
  SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

  std::map<std::string, PrefValue, std::less<>> loadAll() override;
  bool write(const std::string& key, const PrefValue& value) override;
  std::string lastError() const override { return m_lastError; }

  // Keeps the data directory's lock for as long as this file is in use.
  void holdLock(InstanceLock lock) { m_lock = std::move(lock); }

 private:
  explicit SqlitePrefsBackend(sqlite3* db) : m_db(db) {}

  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_upsert = nullptr;
  std::map<std::string, PrefValue, std::less<>> m_loaded;
  std::string m_lastError;
  InstanceLock m_lock;
};

}  // namespace engine
