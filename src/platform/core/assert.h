#pragma once
// Messaged assertions for programmer errors inside the engine layer.
// Debug and test builds stop at the failure; release builds write the message to
// stderr and let the caller take its safe path.

namespace engine {

// Reports a failed assertion. Aborts unless NDEBUG is defined.
void assertFailed(const char* file, int line, const char* condition, const char* message) noexcept;

}  // namespace engine

#define ENGINE_ASSERT(cond, message)                                      \
  do {                                                                    \
    if (!(cond)) ::engine::assertFailed(__FILE__, __LINE__, #cond, message); \
  } while (false)
