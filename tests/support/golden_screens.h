#pragma once
// Golden pictures of the game's look, kept in docs/screens/ where the README shows them.
// After an intended change to models, materials, shaders or scenes run the tests with
// OFFROAD_UPDATE_GOLDEN=1 to rewrite the pictures, and look at them.

#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace testsupport {

std::filesystem::path screensDir();

// Renders two frames and compares the second with docs/screens/<name>.png (or rewrites it).
void expectMatchesGolden(engine::Engine& e, const std::string& name);

}  // namespace testsupport
