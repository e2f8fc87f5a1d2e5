/*
 * Turns each message into one formatted line and passes it to the sinks in the order they were
 * added. Log::write formats and hands out the line under the log's mutex, so the stream and file
 * sinks need no lock of their own for lines that arrive this way. The memory sink has a second
 * mutex, because its entries and watch flags can be read while other threads log.
 */
#include "platform/log/log.h"

#include <algorithm>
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

void StderrSink::write(LogLevel level, const std::string& line) {
  if (level < m_minimum) return;
  // The newline is joined on first so that the line and its end go out in a single fwrite.
  std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), m_out ? m_out : stderr);
}

// "e": close on exec, so programs we start (a browser for a link) do not inherit the file.
FileSink::FileSink(const std::string& path) { m_file = std::fopen(path.c_str(), "ae"); }
FileSink::~FileSink() {
  if (m_file) std::fclose(m_file);
}
void FileSink::write(LogLevel, const std::string& line) {
  if (!m_file) return;
  std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), m_file);
  // Flushing after each line hands it to the system, so the lines already written survive a crash
  // of the process.
  std::fflush(m_file);
}

// At least one entry must fit: with a capacity of 0, write() would call pop_front on an empty
// deque.
MemorySink::MemorySink(size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

void MemorySink::watch(const std::vector<std::string>& texts) {
  std::lock_guard lock(m_mutex);
  for (const auto& t : texts)
    if (std::none_of(m_watches.begin(), m_watches.end(), [&](const Watch& w) { return w.text == t; }))
      m_watches.push_back({t, false});
}

void MemorySink::write(LogLevel level, const std::string& line) {
  std::lock_guard lock(m_mutex);
  // The first ": " ends the prefix, so "[1.500] info: door: open" is kept as "door: open". A line
  // without one is kept whole.
  auto pos = line.find(": ");
  std::string text = pos == std::string::npos ? line : line.substr(pos + 2);
  for (auto& w : m_watches)
    if (!w.seen && text.find(w.text) != std::string::npos) w.seen = true;
  if (m_entries.size() == m_capacity) m_entries.pop_front();
  m_entries.push_back({level, std::move(text), line});
}
std::vector<MemorySink::Entry> MemorySink::entries() const {
  std::lock_guard lock(m_mutex);
  return {m_entries.begin(), m_entries.end()};
}
bool MemorySink::contains(std::string_view text) const {
  {
    // The lock ends with this block because count() takes the same non-recursive mutex.
    std::lock_guard lock(m_mutex);
    for (const auto& w : m_watches)
      if (w.text == text) return w.seen;
  }
  return count(text) > 0;
}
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
  // The texts stay watched; only their flags start over.
  for (auto& w : m_watches) w.seen = false;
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

namespace {

// A line break inside a message would start a line without time and level, which
// readers of the log (and scripts matching lines) would take for a message of its own.
std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string Log::formatLine(double seconds, LogLevel level, std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos)
    return fmt::format("[{:.3f}] {}: {}", seconds, levelName(level), oneLine(text));
  return fmt::format("[{:.3f}] {}: {}", seconds, levelName(level), text);
}

void Log::write(LogLevel level, std::string_view text) {
  // One lock around formatting and every sink keeps lines whole across threads.
  std::lock_guard lock(m_mutex);
  // Time is read under the lock, so stamps follow the order of the lines as long as the source
  // never runs backwards. Neither the source nor a sink may call back into this log, since m_mutex
  // is already held.
  const double t = m_time ? m_time() : 0.0;
  const std::string line = formatLine(t, level, text);
  for (auto& sink : m_sinks) sink->write(level, line);
}

}  // namespace engine
