#pragma once
// The one way the game reads its data (levels, the vehicle file, sounds, models,
// textures, fonts): paths relative to the asset root with '/' between folders, whole
// files back as bytes. The desktop fills it from a folder of the file system; a phone
// build fills it from the package's own asset store. Either way only whole regular files
// are read, never more than the caller's limit, and failures come back as a short text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AssetReader {
 public:
  virtual ~AssetReader() = default;

  // The asset's bytes, or nullopt with `error` phrased to follow its name, as
  // readRegularFile phrases it ("is a directory", "is larger than N bytes", "cannot be
  // read (No such file or directory)"). A path that leaves the root (absolute, or with a
  // ".." part) "is outside the game data".
  virtual std::optional<std::string> read(std::string_view path, size_t maxBytes, std::string& error) const = 0;
  // Whether a file or a folder lies at `path`.
  virtual bool exists(std::string_view path) const = 0;
  // Where `path` lies, as a person would look for it, for messages (a file path on
  // desktop).
  virtual std::string where(std::string_view path) const = 0;
};

// Assets under a folder of the file system.
class FileAssetReader final : public AssetReader {
 public:
  explicit FileAssetReader(std::string root) : m_root(std::move(root)) {}
  const std::string& root() const noexcept { return m_root; }

  std::optional<std::string> read(std::string_view path, size_t maxBytes, std::string& error) const override;
  bool exists(std::string_view path) const override;
  std::string where(std::string_view path) const override;

 private:
  std::string m_root;  // empty: the working directory
};

// Whether `path` stays inside the asset root: relative, no "..", no empty name.
bool isAssetPath(std::string_view path);

}  // namespace engine
