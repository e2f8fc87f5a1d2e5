#include "platform/core/assert.h"

#include "platform/core/handle.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

namespace {

struct Sink {
  ReportFn fn;
  void* context;
};

// Reports come from code that holds no engine (a handle, an assertion), so the route to
// the log is the one piece of process-wide state here. Engines push and pop themselves.
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
std::vector<Sink>& sinks() {
  static std::vector<Sink> s;
  return s;
}

}  // namespace

void pushReportSink(ReportFn fn, void* context) noexcept {
  std::lock_guard lock(sinkMutex());
  sinks().push_back({fn, context});
}

void popReportSink(void* context) noexcept {
  std::lock_guard lock(sinkMutex());
  auto& s = sinks();
  for (auto it = s.end(); it != s.begin();) {
    --it;
    if (it->context == context) {
      s.erase(it);
      return;
    }
  }
}

void reportError(std::string_view text) noexcept {
  Sink sink{nullptr, nullptr};
  {
    std::lock_guard lock(sinkMutex());
    if (!sinks().empty()) sink = sinks().back();
  }
  if (sink.fn) {
    sink.fn(sink.context, text);
  } else {
    std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
  }
}

void assertFailed(const char* file, int line, const char* condition, const char* message) noexcept {
  reportError("assert: " + std::string(file) + ":" + std::to_string(line) + ": " + message + " (" + condition + ")");
#ifndef NDEBUG
  std::abort();
#endif
}

void reportEmptyHandle(std::string_view typeName, std::string_view what) noexcept {
  std::string line = "handle: use of an empty Ref<" + std::string(typeName) + ">";
  if (!what.empty()) line += " (" + std::string(what) + ")";
  reportError(line + "; skipped");
}

}  // namespace engine
