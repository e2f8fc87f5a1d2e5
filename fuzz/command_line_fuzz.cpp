// Any bytes as a command line (arguments separated by NUL bytes): options within their
// ranges, or a one-line reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/app/cli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  engine::CliOptions options;
  const auto problem = engine::parseCommandLine(args, options);
  if (problem) {
    FUZZ_CHECK(!problem->empty());
    return 0;
  }
  FUZZ_CHECK(options.fps >= 1 && options.fps <= 1000);
  if (options.seconds) FUZZ_CHECK(std::isfinite(*options.seconds) && *options.seconds >= 0);
  return 0;
}
