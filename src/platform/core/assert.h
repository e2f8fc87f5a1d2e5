#pragma once
// Messaged assertions for programmer errors inside the engine layer.
// Only builds without NDEBUG stop at the failure: the debug preset (the one with the
// address and undefined-behaviour sanitizers). The release and thread-sanitizer presets,
// and so the test run that scripts/test and CI make by default, write the message to
// stderr and let the caller take its safe path; a test there sees the safe path, not
// an abort.

namespace engine {

// Reports a failed assertion. Aborts unless NDEBUG is defined.
void assertFailed(const char* file, int line, const char* condition, const char* message) noexcept;

}  // namespace engine

#define ENGINE_ASSERT(cond, message)                                      \
  do {                                                                    \
    if (!(cond)) ::engine::assertFailed(__FILE__, __LINE__, #cond, message); \
  } while (false)
