#include "platform/prefs/prefs_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/prefs/instance_lock.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_prefs_backend.h"

namespace engine {

namespace {

std::string homeDirectory(const char* home) {
  if (home && *home) return home;
  // No $HOME (a service or a bare environment): ask the user database.
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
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
std::optional<std::string> moveAside(const std::string& path, const std::string& stamp, std::string& error) {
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

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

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
  opened.backend->holdLock(std::move(lock));
  PrefsOpenResult result;
  result.status = PrefsOpenStatus::Persistent;
  result.store = std::make_unique<PreferenceStore>(std::move(opened.backend), &log);
  return result;
}

}  // namespace

std::string resolveDataDir(std::string_view dataDirOption, const char* xdgDataHome, const char* home) {
  if (!dataDirOption.empty()) return std::string(dataDirOption);
  if (xdgDataHome && xdgDataHome[0] == '/') return (std::filesystem::path(xdgDataHome) / "offroad").string();
  const std::string dir = homeDirectory(home);
  if (dir.empty()) return "";
  return (std::filesystem::path(dir) / ".local" / "share" / "offroad").string();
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

  const std::string lockPath = (std::filesystem::path(dataDir) / LockFileName).string();
  InstanceLock::Attempt attempt = InstanceLock::tryAcquire(lockPath);
  if (attempt.status == InstanceLock::Status::HeldElsewhere) {
    PrefsOpenResult result;
    result.status = PrefsOpenStatus::AlreadyRunning;
    result.message = fmt::format("already running with data directory {}{}", dataDir,
                                 attempt.detail.empty() ? "" : " (process " + attempt.detail + ")");
    return result;
  }
  if (attempt.status == InstanceLock::Status::Unavailable)
    log.warning(fmt::format("prefs: cannot lock {} ({}); a second game could share this data directory", lockPath,
                            attempt.detail));

  const std::string path = (std::filesystem::path(dataDir) / PrefsFileName).string();
  auto opened = SqlitePrefsBackend::open(path);
  if (opened.status == SqlitePrefsBackend::OpenStatus::Ok)
    return persistent(std::move(opened), std::move(attempt.lock), path, log);
  if (opened.status == SqlitePrefsBackend::OpenStatus::CannotOpen) {
    log.error(fmt::format("prefs: cannot open {} ({}); {}", path, opened.reason, NotSaved));
    return inMemory();
  }

  // Not a store we can read: keep it for inspection and start afresh beside it.
  const std::string stamp = utcStamp();
  std::string moveError;
  const auto aside = moveAside(path, stamp, moveError);
  if (!aside) {
    log.error(fmt::format("prefs: store {} cannot be read ({}) and cannot be moved aside ({}); {}", path,
                          opened.reason, moveError, NotSaved));
    return inMemory();
  }
  // Its journal belongs to it: left in place, it could be replayed into the new file.
  const std::string wal = path + "-wal";
  if (exists(wal) && !moveAside(wal, stamp, moveError)) ::unlink(wal.c_str());
  ::unlink((path + "-shm").c_str());

  auto fresh = SqlitePrefsBackend::open(path);
  if (fresh.status != SqlitePrefsBackend::OpenStatus::Ok) {
    log.error(fmt::format("prefs: store moved aside to {} ({}); a new store cannot be made ({}); {}", *aside,
                          opened.reason, fresh.reason, NotSaved));
    return inMemory();
  }
  log.error(fmt::format("prefs: store moved aside to {} ({}); starting from defaults", *aside, opened.reason));
  return persistent(std::move(fresh), std::move(attempt.lock), path, log);
}

}  // namespace engine
