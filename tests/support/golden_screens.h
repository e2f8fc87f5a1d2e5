#pragma once
// Golden pictures of the game's look, kept in docs/screens/ where the README shows them.
// After an intended change to models, materials, shaders or scenes run the tests with
// OFFROAD_UPDATE_GOLDEN=1 to rewrite the pictures, and look at them.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace testsupport {

// An RGBA picture read from a PNG file.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

// Reads `path` as 8-bit RGBA; false when it cannot be read.
bool loadPicture(const std::filesystem::path& path, Picture& out);

std::filesystem::path screensDir();

// Renders two frames and compares the second with docs/screens/<name>.png (or rewrites it).
void expectMatchesGolden(engine::Engine& e, const std::string& name);

}  // namespace testsupport
