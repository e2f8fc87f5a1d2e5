#pragma once
// The log file a run writes when none is asked for: under the user's state directory
// ($XDG_STATE_HOME, else ~/.local/state), one file per run, the last few runs kept.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// <state directory>/offroad/logs, or nullopt when neither XDG_STATE_HOME nor a home
// directory (HOME, else the user database's) can be found.
std::optional<std::filesystem::path> defaultLogDirectory();

// Makes room for a new run's log in `dir`: offroad.log becomes offroad.1.log, that one
// offroad.2.log, and so on, dropping what would pass `keepRuns` files in all. Returns
// the path the new run writes (offroad.log), or nullopt with `error` set when the folder
// cannot be made.
std::optional<std::filesystem::path> rotateLogFiles(const std::filesystem::path& dir, int keepRuns,
                                                    std::string& error);

}  // namespace engine
