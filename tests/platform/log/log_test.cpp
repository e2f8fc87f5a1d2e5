/*
 * Drives the engine's log with its memory, file and stderr sinks and checks the lines that come
 * out. A write turns time, level and text into one line, which goes to the sinks added to that
 * log, so a test adds its sinks before it writes. Where the stamp matters, a fixed time source or
 * the engine's own clock makes the expected line exact. The thread test also points the process's
 * stderr at a file for a while, so that sink can be read back like the others.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "platform/scene/engine.h"
#include "support/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty list, so callers see the problem as a wrong line
// count or content.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Log, LineFormat) {
  struct Case {
    const char* name;
    double seconds;
    engine::LogLevel level;
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {"Start", 0.0, engine::LogLevel::Info, "hello", "[0.000] info: hello"},
      {"Rounded", 12.3456, engine::LogLevel::Warning, "x", "[12.346] warning: x"},
      {"Hour", 3600.25, engine::LogLevel::Error, "Total Length is3", "[3600.250] error: Total Length is3"},
      {"EmptyText", 1.5, engine::LogLevel::Info, "", "[1.500] info: "},
      {"ColonsInText", 2.0, engine::LogLevel::Info, "a: b: c", "[2.000] info: a: b: c"},
      {"LineBreaks", 2.0, engine::LogLevel::Error, "two\nlines\r\n", "[2.000] error: two\\nlines\\r\\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh log and sink for each case keep the entry count below at exactly one.
    engine::Log log;
    auto sink = std::make_shared<engine::MemorySink>();
    log.addSink(sink);
    log.setTimeSource([s = c.seconds] { return s; });
    log.write(c.level, c.text);
    EXPECT_EQ(engine::Log::formatLine(c.seconds, c.level, c.text), c.line);
    const auto entries = sink->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].line, c.line);
    EXPECT_EQ(entries[0].level, c.level);
    // The text is what follows the first ": ", so "a: b: c" stays whole. For the line-break case
    // this means the entry holds the escaped text, not the raw input.
    EXPECT_EQ(entries[0].text, c.line.substr(c.line.find(": ") + 2));
  }
}

// Log times are real seconds: a stopped game clock does not stop them.
TEST(Log, EngineLinesCarryRealTime) {
  engine::Engine e;
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  e.time().setTimeScale(0);
  for (int i = 0; i < 30; ++i) e.runFrame();
  // Proves the real clock has moved, so a stamp taken from the stopped game clock could not match.
  ASSERT_GT(e.time().realTime(), 0.4);
  e.log().warning("paused");
  EXPECT_EQ(sink->entries().at(0).line, fmt::format("[{:.3f}] warning: paused", e.time().realTime()));
}

// Redirects this process's stderr into a file for the scope's lifetime.
class StderrToFile {
 public:
  explicit StderrToFile(const std::string& path) {
    // Text buffered earlier must leave through the old stderr before the descriptor is switched.
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    // Descriptor 2 now refers to the file as well, so the first descriptor is no longer needed.
    close(fd);
  }
  ~StderrToFile() {
    // Flushes while stderr still points at the file; after the switch back, buffered text would
    // end up in the wrong place.
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
  }

 private:
  // Duplicate of the original stderr, owned from constructor to destructor.
  int m_saved = -1;
};

TEST(Log, LinesStayWholeUnderManyThreads) {
  testsupport::TempDir dir;
  const std::string filePath = dir / "game.log";
  const std::string stderrPath = dir / "stderr.txt";
  constexpr int Threads = 8;
  constexpr int LinesPerThread = 400;
  // Long lines, so that unsynchronised writers would interleave.
  const std::string payload(400, 'x');

  engine::Log log;
  auto memory = std::make_shared<engine::MemorySink>();
  auto file = std::make_shared<engine::FileSink>(filePath);
  ASSERT_TRUE(file->isOpen());
  log.addSink(memory);
  log.addSink(file);
  log.addSink(std::make_shared<engine::StderrSink>());
  log.setTimeSource([] { return 1.25; });
  {
    StderrToFile capture(stderrPath);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < LinesPerThread; ++i) log.error(fmt::format("thread {} line {} {}", t, i, payload));
      });
    // Joining inside the capture scope gets all 3200 writes done before stderr is restored.
    for (auto& th : threads) th.join();
  }

  const std::regex shape(R"(\[1\.250\] error: thread (\d+) line (\d+) x{400})");
  auto check = [&](const std::vector<std::string>& lines, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(lines.size(), static_cast<size_t>(Threads * LinesPerThread));
    std::vector<int> next(Threads, 0);
    for (const auto& line : lines) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, shape)) << line.substr(0, 120);
      const int t = std::stoi(m[1]);
      // Each thread's lines appear once each, in its own order.
      ASSERT_EQ(std::stoi(m[2]), next[t]++);
    }
  };
  std::vector<std::string> memoryLines;
  for (const auto& e : memory->entries()) memoryLines.push_back(e.line);
  check(memoryLines, "memory");
  file.reset();
  check(readLines(filePath), "file");
  check(readLines(stderrPath), "stderr");
}

TEST(Log, FileSinkAppendsToWhatIsThere) {
  testsupport::TempDir dir;
  const std::string path = dir / "game.log";
  // The temporary stream closes at the end of the statement, so the line is in the file before the
  // sink opens it.
  std::ofstream(path) << "earlier run\n";
  {
    engine::Log log;
    log.addSink(std::make_shared<engine::FileSink>(path));
    log.info("first");
    log.warning("second");
  }
  EXPECT_EQ(readLines(path), (std::vector<std::string>{"earlier run", "[0.000] info: first", "[0.000] warning: second"}));
}

TEST(Log, UnopenableFileSinkStaysSilent) {
  testsupport::TempDir dir;
  auto file = std::make_shared<engine::FileSink>(dir / "missing/dir/game.log");
  EXPECT_FALSE(file->isOpen());
  engine::Log log;
  auto memory = std::make_shared<engine::MemorySink>();
  // Added ahead of the memory sink, so the line has to get past the closed file sink.
  log.addSink(file);
  log.addSink(memory);
  log.error("still logged");
  EXPECT_TRUE(memory->contains("still logged"));
}

// A long run logs without end: the sink keeps the newest lines, and what a script asks
// about survives the lines that carried it.
TEST(Log, MemorySinkKeepsTheNewestLinesAndWatchedTextsForGood) {
  engine::Log log;
  auto sink = std::make_shared<engine::MemorySink>(3);
  sink->watch({"loaded level 1", "never logged"});
  log.addSink(sink);
  log.info("loaded level 1");
  log.info("unwatched early line");
  for (int i = 0; i < 10; ++i) log.info("frame " + std::to_string(i));

  // Twelve lines went into room for three, leaving frames 7, 8 and 9.
  const auto entries = sink->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries.front().text, "frame 7");
  EXPECT_EQ(entries.back().text, "frame 9");
  EXPECT_TRUE(sink->contains("loaded level 1"));
  EXPECT_FALSE(sink->contains("never logged"));
  EXPECT_FALSE(sink->contains("unwatched early line"));
  EXPECT_TRUE(sink->contains("frame 8"));
  // Counts kept lines only: ten matched when logged, three remain.
  EXPECT_EQ(sink->count("frame"), 3u);

  sink->clear();
  EXPECT_FALSE(sink->contains("loaded level 1"));
  // Matching is by substring, so this longer line satisfies the shorter text.
  log.info("loaded level 1 again");
  EXPECT_TRUE(sink->contains("loaded level 1"));
}

}  // namespace
