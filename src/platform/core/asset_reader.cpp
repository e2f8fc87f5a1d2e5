/*
 * Serves assets from a folder: the path's text is checked first, and only an accepted path is
 * joined to the root and looked up on disk.
 */
#include "platform/core/asset_reader.h"

#include <filesystem>

#include "platform/core/file_read.h"

namespace engine {

bool isAssetPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // Running while start equals the size lets a trailing slash show up as an empty last part: "a/"
  // is refused, while "a/b" ends with start at 4, past its size of 3.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string FileAssetReader::where(std::string_view path) const {
  if (m_root.empty()) return std::string(path);
  return (std::filesystem::path(m_root) / std::filesystem::path(path)).string();
}

std::optional<std::string> FileAssetReader::read(std::string_view path, size_t maxBytes, std::string& error) const {
  if (!isAssetPath(path)) {
    error = "is outside the game data";
    return std::nullopt;
  }
  return readRegularFile(where(path), maxBytes, error);
}

bool FileAssetReader::exists(std::string_view path) const {
  if (!isAssetPath(path)) return false;
  // Passing an error code keeps a failed lookup from throwing.
  std::error_code ec;
  // symlink_status: a dangling link is a broken asset to report, not an absent one.
  return std::filesystem::exists(std::filesystem::symlink_status(where(path), ec));
}

}  // namespace engine
