#pragma once
// Registers the game's scenes with the engine, in build order, and checks the game's
// data files.

#include <iosfwd>
#include <string>

namespace engine {
class Engine;
}

namespace offroad {

void registerGame(engine::Engine& engine);

// Checks every level file and the vehicle data file, one line per problem on `err`.
// Returns 0 when all are sound, 2 otherwise.
int checkGameData(const std::string& assetsDir, std::ostream& err);

}  // namespace offroad
