#pragma once
// Messaged assertions for programmer errors inside the engine layer, and the report
// sink that carries engine-layer errors with no engine at hand (a failed assertion, a
// use of an empty handle) to the game's log.
//
// A failed assertion is written to the report sink (the log of the newest live engine,
// else stderr). Only builds without NDEBUG then stop: the debug preset (the one with the
// address and undefined-behaviour sanitizers), whose suite CI runs second. The release,
// ci and thread-sanitizer presets, and so scripts/test by default and CI's first suite,
// let the caller take its safe path; a test there sees the safe path, not an abort.

#include <string_view>

namespace engine {

// Receives one report line; must be callable from any thread.
using ReportFn = void (*)(void* context, std::string_view text) noexcept;

// The newest sink pushed receives reports until it is popped; with none, stderr does.
void pushReportSink(ReportFn fn, void* context) noexcept;
void popReportSink(void* context) noexcept;
// Writes one error line to the current sink.
void reportError(std::string_view text) noexcept;

// Reports a failed assertion. Aborts unless NDEBUG is defined.
void assertFailed(const char* file, int line, const char* condition, const char* message) noexcept;

}  // namespace engine

#define ENGINE_ASSERT(cond, message)                                      \
  do {                                                                    \
    if (!(cond)) ::engine::assertFailed(__FILE__, __LINE__, #cond, message); \
  } while (false)
