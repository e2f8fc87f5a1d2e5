#pragma once
// Reading a whole data file (a level, a script, a sound header) without surprises: only
// regular files are read, never a directory, a device or a pipe, and never more than
// the caller's limit. Failures come back as a short text, never as an exception.

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The file's bytes, or nullopt with `error` set to what is wrong with it, phrased to
// follow the path: "is a directory", "is not a regular file", "is larger than 1048576
// bytes" or "cannot be read (No such file or directory)". `error` never names the path
// itself: callers put it where their messages want it.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::string& error);

}  // namespace engine
