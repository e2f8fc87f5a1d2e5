// Any bytes as a script: parsed into commands or refused with the line at fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::vector<engine::ScriptCommand> commands;
  const auto error = engine::parseScript(source, commands);
  if (error) {
    FUZZ_CHECK(error->line >= 1);
    FUZZ_CHECK(!error->message.empty());
    return 0;
  }
  int lastLine = 0;
  for (const auto& c : commands) {
    FUZZ_CHECK(!c.verb.empty());
    FUZZ_CHECK(c.line > lastLine);
    lastLine = c.line;
  }
  return 0;
}
