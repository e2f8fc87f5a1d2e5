#pragma once
// Opening the game's preference file: where the data directory is, one running game
// per directory, and what happens when the file cannot be used.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Log;
class PreferenceStore;

// File names inside the data directory.
inline constexpr std::string_view PrefsFileName = "prefs.db";
inline constexpr std::string_view LockFileName = "offroad.lock";

// The data directory: `dataDirOption` when given (the --data-dir option), else
// $XDG_DATA_HOME/offroad, else ~/.local/share/offroad. An XDG value that is not an
// absolute path is ignored. "" when no home directory can be found either.
std::string resolveDataDir(std::string_view dataDirOption);
// The same rule with the environment passed in (null means unset).
std::string resolveDataDir(std::string_view dataDirOption, const char* xdgDataHome, const char* home);

enum class PrefsOpenStatus {
  Persistent,      // values load from and save to <dataDir>/prefs.db
  ReadOnly,        // the file shows its values but cannot be written (logged once);
                   // new values last for the run
  InMemory,        // the file could not be used (logged as an error); defaults, nothing saved
  AlreadyRunning,  // another process holds the data directory; no store is made
};

struct PrefsOpenResult {
  PrefsOpenStatus status = PrefsOpenStatus::InMemory;
  // Null only when AlreadyRunning. The store keeps the directory lock until it is destroyed.
  std::unique_ptr<PreferenceStore> store;
  // For AlreadyRunning: a line for the user ("already running with data directory ...").
  std::string message;
};

// Creates `dataDir`, takes its lock and opens the preference file in it. A file that is
// not a readable store is moved aside as "<file>.corrupt-<UTC time>" (never overwritten),
// reported in one error line, and the game starts from defaults in a fresh file (or,
// when the damage left every row readable, with those values carried into it). A file
// that can be read but not written opens read-only.
// `log` receives the messages of the open and the store's later save failures; the
// store must not outlive it (PreferenceStore::setLog can move the store to another log).
PrefsOpenResult openPreferenceStore(const std::string& dataDir, Log& log);

}  // namespace engine
