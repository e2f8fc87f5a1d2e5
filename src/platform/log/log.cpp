#include "platform/log/log.h"

#include <cstdio>

#include <fmt/format.h>

namespace engine {

const char* levelName(LogLevel level) noexcept {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void StderrSink::write(LogLevel, const std::string& line) {
  std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stderr);
}

FileSink::FileSink(const std::string& path) { m_file = std::fopen(path.c_str(), "a"); }
FileSink::~FileSink() {
  if (m_file) std::fclose(m_file);
}
void FileSink::write(LogLevel, const std::string& line) {
  if (!m_file) return;
  std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), m_file);
  std::fflush(m_file);
}

void MemorySink::write(LogLevel level, const std::string& line) {
  std::lock_guard lock(m_mutex);
  auto pos = line.find(": ");
  m_entries.push_back({level, pos == std::string::npos ? line : line.substr(pos + 2), line});
}
std::vector<MemorySink::Entry> MemorySink::entries() const {
  std::lock_guard lock(m_mutex);
  return m_entries;
}
bool MemorySink::contains(std::string_view text) const { return count(text) > 0; }
size_t MemorySink::count(std::string_view text) const {
  std::lock_guard lock(m_mutex);
  size_t n = 0;
  for (const auto& e : m_entries)
    if (e.text.find(text) != std::string::npos) ++n;
  return n;
}
void MemorySink::clear() {
  std::lock_guard lock(m_mutex);
  m_entries.clear();
}

Log::Log() = default;

void Log::setTimeSource(std::function<double()> source) {
  std::lock_guard lock(m_mutex);
  m_time = std::move(source);
}
void Log::addSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(m_mutex);
  m_sinks.push_back(std::move(sink));
}
void Log::clearSinks() {
  std::lock_guard lock(m_mutex);
  m_sinks.clear();
}

std::string Log::formatLine(double seconds, LogLevel level, std::string_view text) {
  return fmt::format("[{:.3f}] {}: {}", seconds, levelName(level), text);
}

void Log::write(LogLevel level, std::string_view text) {
  // One lock around formatting and every sink keeps lines whole across threads.
  std::lock_guard lock(m_mutex);
  const double t = m_time ? m_time() : 0.0;
  const std::string line = formatLine(t, level, text);
  for (auto& sink : m_sinks) sink->write(level, line);
}

}  // namespace engine
