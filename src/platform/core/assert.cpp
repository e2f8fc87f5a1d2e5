#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void assertFailed(const char* file, int line, const char* condition, const char* message) noexcept {
  std::fprintf(stderr, "assert: %s:%d: %s (%s)\n", file, line, message, condition);
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace engine
