/*
 * Checks which asset paths are accepted and how a file reader rooted in one directory answers for
 * good and bad ones. The path test is pure text; the reading test builds a small tree in the temp
 * directory, reads from it and removes it again. A failed read returns nothing and puts the reason
 * in the error string.
 */
#include "platform/core/asset_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// An accepted path is relative and has no empty or ".." part, which is why a doubled or trailing
// slash is refused too.
TEST(AssetReader, PathsStayInsideTheGameData) {
  const struct {
    const char* path;
    bool inside;
  } cases[] = {
      {"levels/environment0/level01.json", true}, {"fonts/DejaVuSans.ttf", true}, {"a", true},
      {"", false}, {"/etc/passwd", false}, {"../secret", false}, {"levels/../../x", false},
      {"levels//x", false}, {"levels/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(engine::isAssetPath(c.path), c.inside);
  }
}

TEST(AssetReader, FilesUnderTheRootReadWholeAndOthersSayWhy) {
  const fs::path root = fs::temp_directory_path() / ("offroad_assets_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "levels");
  std::ofstream(root / "levels" / "one.json") << "{\"a\": 1}";
  // This file really exists beside the root, so the "../outside.json" case has to fail on its path
  // and not because nothing is there.
  std::ofstream(root.parent_path() / "outside.json") << "secret";
  const engine::FileAssetReader reader(root.string());

  std::string error;
  auto bytes = reader.read("levels/one.json", 1024, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(*bytes, "{\"a\": 1}");
  EXPECT_TRUE(reader.exists("levels"));
  EXPECT_FALSE(reader.exists("levels/two.json"));
  EXPECT_EQ(reader.where("levels/one.json"), (root / "levels" / "one.json").string());

  // The file holds 8 bytes, so a limit of 4 is exceeded.
  const struct {
    const char* path;
    size_t limit;
    const char* says;
  } failures[] = {
      {"levels", 1024, "is a directory"},
      {"levels/one.json", 4, "is larger than 4 bytes"},
      {"levels/two.json", 1024, "No such file"},
      {"../outside.json", 1024, "is outside the game data"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.path);
    EXPECT_FALSE(reader.read(f.path, f.limit, error));
    EXPECT_NE(error.find(f.says), std::string::npos) << error;
  }
  fs::remove_all(root);
  fs::remove(root.parent_path() / "outside.json");
}

}  // namespace
