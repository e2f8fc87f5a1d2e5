#pragma once
// Three-level log: one whole line per message, from any thread, to any number of sinks.
// Line format: "[<real seconds, 3 decimals>] <info|warning|error>: <text>". Line breaks
// inside a text are written as the two characters \n (or \r), so a message stays one line.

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

// Writes lines to stderr.
class StderrSink : public LogSink {
 public:
  void write(LogLevel level, const std::string& line) override;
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

// Keeps lines in memory, for tests and for the script runner's expect-log.
class MemorySink : public LogSink {
 public:
  struct Entry {
    LogLevel level;
    std::string text;  // the message without the time and level prefix
    std::string line;  // the full line
  };
  void write(LogLevel level, const std::string& line) override;
  std::vector<Entry> entries() const;
  bool contains(std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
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
