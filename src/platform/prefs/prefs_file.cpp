/*
 * Turns a data directory path into a preference store ready for use, falling back step by step
 * when the disk does not cooperate. Control runs in a fixed order: directory, instance lock,
 * database, then a recovery chosen by how the database open failed. A file that cannot be opened
 * for writing is tried read-only, while one that is not a readable store is moved aside and
 * replaced. Each route that ends with a database passes the lock to the backend and the backend to
 * the store; the other routes give a store without a backend, or none when another process holds
 * the lock.
 */
#include "platform/prefs/prefs_file.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "platform/core/user_dirs.h"
#include "platform/log/log.h"
#include "platform/prefs/instance_lock.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_prefs_backend.h"

namespace engine {

namespace {

// Looks at the link itself, so a dangling symlink counts as present. A path that cannot be
// examined counts as absent, since the error leaves the status unknown.
bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// One overload per type a PrefValue can hold, so a visited value goes back through the setter of
// its own type and keeps its type tag.
void storeValue(PreferenceStore& store, const std::string& key, int32_t v) { store.setInt(key, v); }
void storeValue(PreferenceStore& store, const std::string& key, float v) { store.setFloat(key, v); }
void storeValue(PreferenceStore& store, const std::string& key, const std::string& v) { store.setString(key, v); }

PrefsOpenResult inMemory() {
  PrefsOpenResult result;
  result.status = PrefsOpenStatus::InMemory;
  result.store = std::make_unique<PreferenceStore>();
  return result;
}

PrefsOpenResult persistent(SqlitePrefsBackend::OpenResult opened, InstanceLock lock, const std::string& path,
                           Log& log) {
  if (opened.skippedRows > 0)
    log.warning(fmt::format("prefs: {} unreadable entries in {} ignored", opened.skippedRows, path));
  // Asked before the backend is moved into the store below, which leaves `opened.backend` null.
  const bool readOnly = opened.backend->readOnly();
  opened.backend->holdLock(std::move(lock));
  PrefsOpenResult result;
  result.status = readOnly ? PrefsOpenStatus::ReadOnly : PrefsOpenStatus::Persistent;
  result.store = std::make_unique<PreferenceStore>(std::move(opened.backend), &log);
  return result;
}

// A store that cannot be written (a read-only folder or file, a full disk refusing the
// journal) still shows the progress saved in it; new values last for the run only.
// `whyNot` receives the reason when the file cannot be read either.
std::optional<PrefsOpenResult> readOnlyStore(const std::string& path, const std::string& whyNotWritable,
                                             InstanceLock& lock, Log& log, std::string& whyNot) {
  // The lock is moved out only on success; after a failure the caller still owns it.
  auto opened = SqlitePrefsBackend::open(path, SqlitePrefsBackend::Access::ReadOnly);
  if (opened.status != SqlitePrefsBackend::OpenStatus::Ok) {
    whyNot = opened.reason;
    return std::nullopt;
  }
  log.error(fmt::format("prefs: cannot write {} ({}); saved progress is shown, but nothing will be saved", path,
                        whyNotWritable));
  return persistent(std::move(opened), std::move(lock), path, log);
}

}  // namespace

std::string resolveDataDir(std::string_view dataDirOption, const char* xdgDataHome, const char* home) {
  // An explicit option is taken as it stands, relative paths included.
  if (!dataDirOption.empty()) return std::string(dataDirOption);
  const auto base = userBaseDirectory(xdgDataHome, home, ".local/share");
  return base ? (*base / "offroad").string() : "";
}

std::string resolveDataDir(std::string_view dataDirOption) {
  return resolveDataDir(dataDirOption, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

PrefsOpenResult openPreferenceStore(const std::string& dataDir, Log& log) {
  constexpr const char* NotSaved = "starting from defaults, nothing will be saved";
  if (dataDir.empty()) {
    log.error(fmt::format("prefs: no data directory could be found; {}", NotSaved));
    return inMemory();
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec || !std::filesystem::is_directory(dataDir, ec)) {
    log.error(fmt::format("prefs: cannot create data directory {} ({}); {}", dataDir,
                          ec ? ec.message() : "not a directory", NotSaved));
    return inMemory();
  }

  // The lock comes before any touch of the database, because opening it may create the file or
  // move it aside, which must not happen under a running game.
  const std::string lockPath = (std::filesystem::path(dataDir) / LockFileName).string();
  InstanceLock::Attempt attempt = InstanceLock::tryAcquire(lockPath);
  if (attempt.status == InstanceLock::Status::HeldElsewhere) {
    PrefsOpenResult result;
    result.status = PrefsOpenStatus::AlreadyRunning;
    result.message = fmt::format("already running with data directory {}{}", dataDir,
                                 attempt.detail.empty() ? "" : " (process " + attempt.detail + ")");
    return result;
  }
  // Not fatal: the open goes on with an empty lock object, so nothing excludes a second process.
  if (attempt.status == InstanceLock::Status::Unavailable)
    log.warning(fmt::format("prefs: cannot lock {} ({}); a second game could share this data directory", lockPath,
                            attempt.detail));

  const std::string path = (std::filesystem::path(dataDir) / PrefsFileName).string();
  auto opened = SqlitePrefsBackend::open(path);
  if (opened.status == SqlitePrefsBackend::OpenStatus::Ok)
    return persistent(std::move(opened), std::move(attempt.lock), path, log);
  // The file stays in place here, as it may be a sound store that is merely out of reach. With no
  // file at all the read-only try is skipped, `readError` stays empty and the log gives only the
  // first reason.
  if (opened.status == SqlitePrefsBackend::OpenStatus::CannotOpen) {
    std::string readError;
    if (exists(path))
      if (auto shown = readOnlyStore(path, opened.reason, attempt.lock, log, readError)) return std::move(*shown);
    log.error(fmt::format("prefs: cannot open {} ({}{}); {}", path, opened.reason,
                          readError.empty() ? "" : "; reading it: " + readError, NotSaved));
    return inMemory();
  }

  // Not a store we can read: keep it for inspection and start afresh beside it.
  std::string moveError;
  // The failed open has already dropped its backend, so this code holds no connection to the file
  // being renamed.
  const auto aside = SqlitePrefsBackend::moveAside(path, moveError);
  if (!aside) {
    log.error(fmt::format("prefs: store {} cannot be read ({}) and cannot be moved aside ({}); {}", path,
                          opened.reason, moveError, NotSaved));
    return inMemory();
  }

  auto fresh = SqlitePrefsBackend::open(path);
  if (fresh.status != SqlitePrefsBackend::OpenStatus::Ok) {
    log.error(fmt::format("prefs: store moved aside to {} ({}); a new store cannot be made ({}); {}", *aside,
                          opened.reason, fresh.reason, NotSaved));
    return inMemory();
  }
  if (opened.salvaged.empty()) {
    log.error(fmt::format("prefs: store moved aside to {} ({}); starting from defaults", *aside, opened.reason));
    return persistent(std::move(fresh), std::move(attempt.lock), path, log);
  }
  // Damage that left every row readable (rows out of order, a broken index): the values
  // move into the new file, so the player keeps the progress.
  log.error(fmt::format("prefs: store moved aside to {} ({}); its {} values carried into a new store", *aside,
                        opened.reason, opened.salvaged.size()));
  // Rows that would not decode are counted in the old file only; passing the count on lets
  // persistent() warn of them. With 10 rows of which 2 are unreadable, 8 are carried over and 2
  // reported.
  fresh.skippedRows = opened.skippedRows;
  PrefsOpenResult result = persistent(std::move(fresh), std::move(attempt.lock), path, log);
  // Runs after the store exists, because each setter both fills memory and commits to the new
  // file; a failed save is logged by the store and its value lasts for the run. The key gets a
  // named capture since a C++17 lambda cannot capture a structured binding directly.
  for (const auto& [key, value] : opened.salvaged)
    std::visit([&, &k = key](const auto& v) { storeValue(*result.store, k, v); }, value);
  return result;
}

}  // namespace engine
