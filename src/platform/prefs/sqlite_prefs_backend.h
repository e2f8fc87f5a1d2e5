#pragma once
// Preference values in one SQLite file: a table of (key, type, value) rows, the
// schema version in the file header's user version, the write-ahead journal and
// full syncs so that a write that returned survives the process being killed.
// A file that cannot be written can still be opened read-only, to show what it holds.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/instance_lock.h"
#include "platform/prefs/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsBackend : public PrefsBackend {
 public:
  static constexpr int SchemaVersion = 1;

  enum class Access {
    ReadWrite,  // creates the file when missing
    ReadOnly,   // shows what the file holds and takes no writes; never changes the file
  };

  enum class OpenStatus {
    Ok,           // the file is open and every value is loaded
    NotReadable,  // the file exists but is not a preference store we can read (garbage,
                  // truncated, damaged pages, another schema or version); left untouched
    CannotOpen,   // the file could not be opened or created at all (permissions, I/O)
  };
  using Values = std::map<std::string, PrefValue, std::less<>>;
  struct OpenResult {
    OpenStatus status = OpenStatus::CannotOpen;
    std::unique_ptr<SqlitePrefsBackend> backend;  // set only when Ok
    std::string reason;                           // why, when not Ok
    int skippedRows = 0;                          // rows with an unknown type or a bad value
    // NotReadable only: the values of a damaged file whose rows could all still be read
    // (a failed integrity check over readable rows), to carry into a new file.
    Values salvaged;
  };
  // Opens (or, read-write, creates) the store at `path`. Every open checks the whole
  // file's integrity: a damage found later would refuse writes for the rest of the run.
  static OpenResult open(const std::string& path, Access access = Access::ReadWrite);

  // Moves the store at `path` and its journal to "<path>.corrupt-<UTC time>" (adding
  // "-2", "-3", ... if taken; an earlier copy is never replaced) and drops its shared-
  // memory index. Returns the new name, or nullopt with `error` set.
  static std::optional<std::string> moveAside(const std::string& path, std::string& error);

  ~SqlitePrefsBackend() override;
  SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
  SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

  Values loadAll() override;
  WriteResult write(const std::string& key, const PrefValue& value) override;
  std::string lastError() const override { return m_lastError; }
  std::optional<std::string> replaceDamaged() override;
  bool readOnly() const override { return m_readOnly; }

  // Keeps the data directory's lock for as long as this file is in use.
  void holdLock(InstanceLock lock) { m_lock = std::move(lock); }

 private:
  SqlitePrefsBackend(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {}
  void close() noexcept;

  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_upsert = nullptr;
  std::string m_path;
  bool m_readOnly = false;
  Values m_loaded;
  std::string m_lastError;
  InstanceLock m_lock;
};

}  // namespace engine
