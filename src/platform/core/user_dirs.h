#pragma once
// The user's base directories (data, state, ...): where a variable such as
// XDG_DATA_HOME points, else a folder under the home directory.

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// `xdgValue` when it is an absolute path (a relative one would name a different place in
// each working directory), else `underHome` inside the home directory: `home`, else the
// user database's entry when `home` is unset or empty (a service or a bare environment).
// nullopt when no home directory can be found either. Null means unset.
std::optional<std::filesystem::path> userBaseDirectory(const char* xdgValue, const char* home,
                                                       std::string_view underHome);

// The same rule read from the environment: `xdgVariable` and HOME.
std::optional<std::filesystem::path> userBaseDirectory(const char* xdgVariable, std::string_view underHome);

}  // namespace engine
