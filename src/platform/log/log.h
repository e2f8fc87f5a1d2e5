#pragma once
// Three-level log: one whole line per message, from any thread, to any number of sinks.
// Line format: "[<real seconds, 3 decimals>] <info|warning|error>: <text>". Line breaks
// inside a text are written as the two characters \n (or \r), so a message stays one line.

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel {
  Info,     // plain progress
  Warning,  // something odd that the game handles
  Error,    // a failure (the game also logs many progress messages at this level)
};

const char* levelName(LogLevel level) noexcept;

class LogSink {
 public:
  virtual ~LogSink() = default;
  // `line` is the fully formatted line without a trailing newline.
  virtual void write(LogLevel level, const std::string& line) = 0;
};

// Writes lines of `minimum` level and above to a stream, stderr unless told otherwise.
// A player at a terminal wants to see what went wrong, not every progress line; the
// other sinks keep every line.
class StderrSink : public LogSink {
 public:
  explicit StderrSink(LogLevel minimum = LogLevel::Info, std::FILE* out = nullptr) noexcept
      : m_minimum(minimum), m_out(out) {}
  void write(LogLevel level, const std::string& line) override;

 private:
  LogLevel m_minimum;
  std::FILE* m_out;  // null: stderr
};

// Appends lines to a file; opening failure leaves the sink silent and reports false.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool isOpen() const noexcept { return m_file != nullptr; }
  void write(LogLevel level, const std::string& line) override;

 private:
  std::FILE* m_file = nullptr;
};

// Keeps the newest lines in memory, for tests and for the script runner's expect-log.
// A long run logs without end, so the sink holds at most `capacity` lines; texts it is
// told to watch are remembered for the whole run however many lines pass.
class MemorySink : public LogSink {
 public:
  static constexpr size_t DefaultCapacity = 4096;

  struct Entry {
    LogLevel level;
    std::string text;  // the message without the time and level prefix
    std::string line;  // the full line
  };
  explicit MemorySink(size_t capacity = DefaultCapacity);
  // From now on, whether some line contained each of `texts` is kept past the line itself.
  void watch(const std::vector<std::string>& texts);

  void write(LogLevel level, const std::string& line) override;
  // The lines kept, oldest first.
  std::vector<Entry> entries() const;
  // Whether a line contained `text`: since the start for a watched text, else among the
  // lines kept.
  bool contains(std::string_view text) const;
  // Lines kept that contain `text`.
  size_t count(std::string_view text) const;
  void clear();

 private:
  struct Watch {
    std::string text;
    bool seen = false;
  };
  mutable std::mutex m_mutex;
  size_t m_capacity;
  std::deque<Entry> m_entries;
  std::vector<Watch> m_watches;
};

class Log {
 public:
  Log();
  // Source of the real seconds written in each line; 0 until set.
  void setTimeSource(std::function<double()> source);
  void addSink(std::shared_ptr<LogSink> sink);
  void clearSinks();

  void write(LogLevel level, std::string_view text);
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  // Formats a line the way every sink receives it.
  static std::string formatLine(double seconds, LogLevel level, std::string_view text);

 private:
  std::mutex m_mutex;
  std::function<double()> m_time;
  std::vector<std::shared_ptr<LogSink>> m_sinks;
};

}  // namespace engine
