// Any bytes as a level file and as an environment file: each gives a level (or an
// environment) or an error naming the file, never a crash, a hang or an exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/levels/level_loader.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int expected : {3, -1}) {
    const offroad::LevelLoad level = offroad::parseLevel(text, "fuzz/level03.json", 0, expected, 10);
    FUZZ_CHECK(level.level.has_value() != level.error.has_value());
    if (level.error) FUZZ_CHECK(level.error->message().rfind("fuzz/level03.json: level ", 0) == 0);
    if (level.level) FUZZ_CHECK(level.level->level >= 0 && level.level->level < 10);
  }
  const offroad::EnvironmentLoad env = offroad::parseEnvironment(text, "fuzz/environment.json", 0);
  FUZZ_CHECK(env.environment.has_value() != env.error.has_value());
  if (env.error) FUZZ_CHECK(env.error->message().rfind("fuzz/environment.json: ", 0) == 0);
  return 0;
}
