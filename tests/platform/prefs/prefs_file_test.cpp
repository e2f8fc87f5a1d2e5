/*
 * Exercises the preference store on real files: each test opens a store in a temporary directory,
 * writes, closes it by ending its scope, and opens it again to see what reached the disk. Only one
 * store may hold a directory at a time, so a test must close the first before opening the next.
 * Crashes are played out in forked children that kill themselves or are killed. Other tests damage
 * the file, cap file sizes or remove write permission, then check the open status, the log entries
 * in the shared sink and the bytes left behind.
 */
#include "platform/prefs/prefs_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsOpenStatus;

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// alike to the caller.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes can be read back, or
// opened by a store, as soon as this returns.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Files in `dir` whose name starts with `prefix`.
std::vector<std::string> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the very start of the name.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// Creates the database if the path does not exist yet. A failed ASSERT leaves only this helper,
// not the test that called it. The connection is closed before returning, so no handle of its own
// stays on the file.
void execSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Gives each test its own directory and a log whose entries land in the sink. The members are
// initialised before the constructor body runs, so the sink exists when it is added. Stores opened
// in a test body are destroyed before the log and directory they use.
class PrefsFile : public ::testing::Test {
 protected:
  PrefsFile() { log.addSink(sink); }

  // The result owns the store; dropping it closes the store and lets the directory be opened
  // again.
  engine::PrefsOpenResult open() { return engine::openPreferenceStore(dir.str(), log); }
  std::string dbPath() const { return dir / "prefs.db"; }
  size_t errorCount() const {
    size_t n = 0;
    // The comparison adds 1 for an error entry and 0 for one of another level.
    for (const auto& e : sink->entries()) n += e.level == engine::LogLevel::Error;
    return n;
  }

  testsupport::TempDir dir;
  engine::Log log;
  std::shared_ptr<engine::MemorySink> sink = std::make_shared<engine::MemorySink>();
};

TEST_F(PrefsFile, ValuesOfEveryTypeSurviveReopen) {
  struct IntCase { const char* key; int32_t value; };
  struct FloatCase { const char* key; float value; };
  struct StringCase { const char* key; std::string value; };
  const IntCase ints[] = {{"Zero", 0}, {"Negative", -42}, {"Min", std::numeric_limits<int32_t>::min()},
                          {"Max", std::numeric_limits<int32_t>::max()}};
  const FloatCase floats[] = {{"Fraction", 0.3019608f}, {"NegativeZero", -0.0f}, {"Tiny", 1e-38f},
                              {"Huge", std::numeric_limits<float>::max()},
                              {"Infinite", std::numeric_limits<float>::infinity()}};
  // The string with the embedded NUL is built with its length, 3, because a plain literal would
  // end at the NUL and leave only "a".
  const StringCase strings[] = {{"Empty", ""}, {"Unicode", "Gr\xc3\xbc\xc3\x9f \xe2\x9c\x93"},
                                {"EmbeddedNul", std::string("a\0b", 3)}, {"Long", std::string(20000, 'x')}};
  {
    auto opened = open();
    ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
    auto& prefs = *opened.store;
    for (const auto& c : ints) prefs.setInt(c.key, c.value);
    for (const auto& c : floats) prefs.setFloat(c.key, c.value);
    for (const auto& c : strings) prefs.setString(c.key, c.value);
    // Kept out of the table because NaN compares unequal to itself, so the equality check in the
    // loop below would fail even on a correct read.
    prefs.setFloat("NotANumber", std::numeric_limits<float>::quiet_NaN());
    // The last write of a key decides its type.
    prefs.setInt("Changed", 5);
    prefs.setString("Changed", "five");
    prefs.setInt("Overwritten", 1);
    prefs.setInt("Overwritten", 2);
  }
  // The first store went out of scope above, so these values come from the file and not from the
  // memory of the store that wrote them.
  auto opened = open();
  ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
  const auto& prefs = *opened.store;
  for (const auto& c : ints) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(prefs.getInt(c.key, 99), c.value);
    EXPECT_EQ(prefs.getFloat(c.key, 9.5f), 9.5f);
    EXPECT_EQ(prefs.getString(c.key, "d"), "d");
  }
  for (const auto& c : floats) {
    SCOPED_TRACE(c.key);
    const float read = prefs.getFloat(c.key, 9.5f);
    EXPECT_EQ(read, c.value);
    // -0.0f equals 0.0f under ==, so a lost sign shows up only here.
    EXPECT_EQ(std::signbit(read), std::signbit(c.value));
    EXPECT_EQ(prefs.getInt(c.key, 99), 99);
  }
  for (const auto& c : strings) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(prefs.getString(c.key, "d"), c.value);
    EXPECT_EQ(prefs.getInt(c.key, 99), 99);
  }
  EXPECT_TRUE(std::isnan(prefs.getFloat("NotANumber", 1.0f)));
  EXPECT_EQ(prefs.getString("Changed"), "five");
  EXPECT_EQ(prefs.getInt("Changed", -1), -1);
  EXPECT_EQ(prefs.getInt("Overwritten"), 2);
  EXPECT_TRUE(prefs.hasKey("Empty"));
  EXPECT_TRUE(prefs.hasKey("Zero"));
  EXPECT_FALSE(prefs.hasKey("zero"));
  EXPECT_FALSE(prefs.hasKey("NeverWritten"));
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsFile, CreatesMissingDataDirectories) {
  const std::string nested = dir / "a/b/offroad";
  {
    auto opened = engine::openPreferenceStore(nested, log);
    ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
    opened.store->setInt("K", 1);
  }
  EXPECT_TRUE(fs::exists(nested + "/prefs.db"));
  // The temporary result, and the store in it, lives until the end of the full expression, long
  // enough for the read.
  EXPECT_EQ(engine::openPreferenceStore(nested, log).store->getInt("K"), 1);
}

TEST_F(PrefsFile, UnusableDataDirectoryGivesAnInMemoryStore) {
  // A regular file stands where the directory should be, so the directory cannot be created,
  // whoever runs the test.
  writeBytes(dir / "file", "not a directory");
  auto opened = engine::openPreferenceStore(dir / "file", log);
  ASSERT_EQ(opened.status, PrefsOpenStatus::InMemory);
  ASSERT_NE(opened.store, nullptr);
  opened.store->setInt("K", 3);
  EXPECT_EQ(opened.store->getInt("K"), 3);
  EXPECT_EQ(errorCount(), 1u);
  EXPECT_TRUE(sink->contains("prefs: cannot create data directory"));
  // Falling back to memory must leave the file that was in the way untouched.
  EXPECT_EQ(readBytes(dir / "file"), "not a directory");
}

// The child writes and is killed at once; nothing after the write gets a chance to run.
TEST_F(PrefsFile, WriteThatReturnedSurvivesKillAndTheLockDoesNotOutliveTheProcess) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child uses its own log, since entries added to its copy of the fixture's sink would not
  // reach the parent. It leaves through _exit so that the test framework's teardown does not run a
  // second time.
  if (child == 0) {
    engine::Log childLog;
    auto opened = engine::openPreferenceStore(dir.str(), childLog);
    if (opened.status != PrefsOpenStatus::Persistent) _exit(1);
    opened.store->setInt("Coins", 1234);
    opened.store->setString("Vehicle", "Truck");
    // SIGKILL cannot be caught, so no destructor closes the store. The exit below is reached only
    // if the signal could not be sent.
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  auto opened = open();
  ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
  EXPECT_EQ(opened.store->getInt("Coins"), 1234);
  EXPECT_EQ(opened.store->getString("Vehicle"), "Truck");
}

// Killed at an arbitrary point of a stream of writes: every acknowledged write is there.
TEST_F(PrefsFile, KillDuringWritesKeepsEveryAcknowledgedWrite) {
  // The child sends each number down this pipe once both of its sets have returned, so a number
  // the parent reads is a write the store has acknowledged.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    engine::Log childLog;
    auto opened = engine::openPreferenceStore(dir.str(), childLog);
    if (opened.status != PrefsOpenStatus::Persistent) _exit(1);
    for (int32_t i = 1;; ++i) {
      opened.store->setInt("Counter", i);
      // The length runs from 0 to 3840 bytes, so the writes differ in size: i = 40 gives 1600
      // times 'o'.
      opened.store->setString("Text", std::string(static_cast<size_t>(i % 97) * 40, 'a' + i % 26));
      if (write(fds[1], &i, sizeof(i)) != sizeof(i)) _exit(3);
    }
  }
  // The parent must give up its own write end, or the draining loop below would wait forever
  // instead of seeing the end of the pipe.
  close(fds[1]);
  int32_t acked = 0, got = 0;
  while (acked < 40 && read(fds[0], &got, sizeof(got)) == sizeof(got)) acked = got;
  // The child loops without end, so it has to be killed before it can be waited for.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Acknowledgements still in the pipe were sent after their write returned.
  while (read(fds[0], &got, sizeof(got)) == sizeof(got)) acked = got;
  close(fds[0]);
  ASSERT_EQ(acked >= 40, true) << "child stopped early";

  auto opened = open();
  ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
  const int32_t counter = opened.store->getInt("Counter");
  // If the last number read is 57, the file must hold 57, or 58 when the child died after saving
  // the next counter but before reporting it.
  EXPECT_GE(counter, acked);
  EXPECT_LE(counter, acked + 1);  // the write in flight may have committed
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsFile, SecondOpenIsRefusedWhileTheFirstIsOpen) {
  auto first = open();
  ASSERT_EQ(first.status, PrefsOpenStatus::Persistent);
  first.store->setInt("Coins", 5);
  // Taken while the first store is open, so the comparison below covers only what the refused open
  // does.
  const std::string before = readBytes(dbPath());

  auto second = open();
  EXPECT_EQ(second.status, PrefsOpenStatus::AlreadyRunning);
  EXPECT_EQ(second.store, nullptr);
  EXPECT_NE(second.message.find("already running"), std::string::npos) << second.message;
  // The message names the process holding the store, which here is the test itself. Both opens
  // happen in one process, so a lock that only works between processes would not be enough.
  EXPECT_NE(second.message.find(std::to_string(getpid())), std::string::npos) << second.message;
  EXPECT_TRUE(readBytes(dbPath()) == before) << "the refused open changed the file";

  // Closing the first store releases the lock; without this the third open would be refused as
  // well.
  first.store.reset();
  auto third = open();
  ASSERT_EQ(third.status, PrefsOpenStatus::Persistent);
  EXPECT_EQ(third.store->getInt("Coins"), 5);
}

// A valid store holding one key, closed, for fixtures that damage it.
std::string validStoreBytes(const testsupport::TempDir& scratch) {
  engine::Log quiet;
  {
    auto opened = engine::openPreferenceStore(scratch.str(), quiet);
    opened.store->setInt("Coins", 500);
    // Fifty values of 300 bytes make 15000 bytes of text, which pushes the file well past its
    // first two pages.
    for (int i = 0; i < 50; ++i) opened.store->setString("Pad" + std::to_string(i), std::string(300, 'p'));
  }
  return readBytes(scratch / "prefs.db");
}

TEST_F(PrefsFile, UnreadableFileIsMovedAsideAndDefaultsUsed) {
  testsupport::TempDir scratch;
  const std::string valid = validStoreBytes(scratch);
  // Two full pages of 4096 bytes must be there before bytes at the start of the second are
  // overwritten.
  ASSERT_GT(valid.size(), 8192u);
  std::string damagedPage = valid;
  // Page 2 holds the table's root: an invalid page type makes it unreadable.
  for (size_t i = 4096; i < 4096 + 12; ++i) damagedPage[i] = '\xff';

  // Each case fills either the bytes or the SQL; an empty SQL string selects the bytes.
  struct Case {
    const char* name;
    std::string bytes;      // prefs.db contents, written as they are
    std::string setupSql;   // or, when set, a database made by this SQL
  };
  // The first three are damaged or are no database at all. The last two are sound databases with
  // the wrong contents: one lacks the prefs table, the other has it but carries version 2. All are
  // expected to be treated alike.
  const Case cases[] = {
      {"Garbage", std::string(3000, '\x5a'), ""},
      {"TruncatedHeader", valid.substr(0, 60), ""},
      {"DamagedPage", damagedPage, ""},
      {"ForeignSchema", "", "CREATE TABLE settings(name TEXT, value TEXT); INSERT INTO settings VALUES('a','b');"},
      {"NewerVersion", "",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value); PRAGMA user_version=2;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir caseDir;
    const std::string db = caseDir / "prefs.db";
    if (c.setupSql.empty()) {
      writeBytes(db, c.bytes);
    } else {
      execSql(db, c.setupSql);
    }
    // Read back from disk rather than taken from the case, because the bytes of a database made by
    // SQL are not known beforehand.
    const std::string original = readBytes(db);
    // The sink is shared by all cases, and the check for a single entry below counts this case
    // alone.
    sink->clear();

    {
      auto opened = engine::openPreferenceStore(caseDir.str(), log);
      ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
      // The damaged-page file was made from a store with Coins at 500, so this also shows that
      // nothing was salvaged from it.
      EXPECT_FALSE(opened.store->hasKey("Coins"));
      EXPECT_EQ(opened.store->getInt("Coins", 250), 250);
      opened.store->setInt("Coins", 7);
    }

    const auto aside = filesStartingWith(caseDir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // prefs.db.corrupt-YYYYMMDDTHHMMSSZ
    EXPECT_EQ(aside[0].size(), std::string("prefs.db.corrupt-20260101T000000Z").size()) << aside[0];
    EXPECT_EQ(aside[0].back(), 'Z');
    EXPECT_TRUE(readBytes(caseDir / aside[0]) == original) << "the copy kept aside differs from the file";

    ASSERT_EQ(sink->entries().size(), 1u);
    EXPECT_EQ(sink->entries()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(sink->contains("prefs: store moved aside to " + (caseDir / aside[0])));

    // The fresh store beside it works.
    auto reopened = engine::openPreferenceStore(caseDir.str(), log);
    EXPECT_EQ(reopened.store->getInt("Coins"), 7);
    // Opening the new store again must not move anything aside a second time.
    EXPECT_EQ(filesStartingWith(caseDir.path(), "prefs.db.corrupt-").size(), 1u);
  }
}

TEST_F(PrefsFile, EmptyFileIsAFreshStoreNotACorruptOne) {
  // A kill between creating the file and its first commit leaves it empty.
  writeBytes(dbPath(), "");
  auto opened = open();
  ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
  EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.corrupt-").empty());
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsFile, MovingAsideNeverReplacesAnEarlierCopy) {
  // Earlier copies under every name this second (and the next) could produce.
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> earlier;
  // Covers three seconds, so a clock tick between here and the open still meets a name that is
  // taken.
  for (std::time_t t = now; t <= now + 2; ++t) {
    std::tm utc{};
    // UTC, to match the names the store gives its copies; local time would produce other names and
    // no clash.
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
    earlier.push_back(dir / (std::string("prefs.db.corrupt-") + stamp));
    writeBytes(earlier.back(), "earlier copy " + std::to_string(t));
  }
  writeBytes(dbPath(), std::string(2048, '\x01'));

  auto opened = open();
  ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
  // Entry i was written for second now + i, so its text can be rebuilt from the index.
  for (size_t i = 0; i < earlier.size(); ++i)
    EXPECT_EQ(readBytes(earlier[i]), "earlier copy " + std::to_string(now + static_cast<std::time_t>(i)));
  const auto aside = filesStartingWith(dir.path(), "prefs.db.corrupt-");
  // Three earlier copies and the new one make four. A replaced copy would leave three.
  ASSERT_EQ(aside.size(), earlier.size() + 1);
  bool found = false;
  // The name chosen on a clash is not fixed by this test, so the new copy is found by its
  // contents.
  for (const auto& name : aside) found |= readBytes(dir / name) == std::string(2048, '\x01');
  EXPECT_TRUE(found);
  EXPECT_EQ(errorCount(), 1u);
}

// Two keys of equal length swapped in place in the closed file: the rows read, but out
// of key order, which the quick check does not see and later writes trip over.
TEST_F(PrefsFile, RowsOutOfKeyOrderAreMovedAsideAndTheirValuesKept) {
  {
    auto opened = open();
    // Each value is the last letter of its own key, so KeyA holds 'A', or 65. After the swap a
    // value still tells which row it came from.
    for (const char* key : {"KeyA", "KeyB", "KeyC"}) opened.store->setInt(key, key[3]);
  }
  std::string bytes = readBytes(dbPath());
  const size_t a = bytes.find("KeyA"), c = bytes.find("KeyC");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  // The replacement has the same length, so nothing else in the file shifts and only the order of
  // the keys is wrong.
  bytes.replace(a, 4, "KeyC");
  bytes.replace(c, 4, "KeyA");
  // The store was closed above, so it cannot write its own version over these bytes.
  writeBytes(dbPath(), bytes);
  sink->clear();

  {
    auto opened = open();
    ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
    // The values follow the swapped keys: what the rows say is what is kept.
    EXPECT_EQ(opened.store->getInt("KeyA"), 'C');
    // The middle key was not touched and keeps its value.
    EXPECT_EQ(opened.store->getInt("KeyB"), 'B');
    EXPECT_EQ(opened.store->getInt("KeyC"), 'A');
    opened.store->setInt("KeyD", 4);
  }
  const auto aside = filesStartingWith(dir.path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  // The copy set aside must be the file as the swap left it, not a repaired one.
  EXPECT_TRUE(readBytes(dir / aside[0]) == bytes);
  ASSERT_EQ(errorCount(), 1u);
  EXPECT_TRUE(sink->contains("prefs: store moved aside to " + (dir / aside[0]) + " (damaged file: "));
  EXPECT_TRUE(sink->contains("its 3 values carried into a new store"));
  auto reopened = open();
  EXPECT_EQ(reopened.store->getInt("KeyB"), 'B');
  EXPECT_EQ(reopened.store->getInt("KeyD"), 4);
  // The count has not risen since the first open, so the new store was read without complaint.
  EXPECT_EQ(errorCount(), 1u);
}

// The file is damaged under a running game (another program, a failing disk): the
// write that finds it moves it aside, and every value of the run goes to a new file.
TEST_F(PrefsFile, WriteThatFindsTheFileDamagedMovesItAsideAndKeepsEveryValue) {
  auto opened = open();
  ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
  auto& prefs = *opened.store;
  // The zero padding gives all keys the same length, such as Key007, and the values are large
  // enough together to fill several pages.
  for (int i = 0; i < 200; ++i) prefs.setString(fmt::format("Key{:03}", i), std::string(100, 'v'));
  // Fold the journal into the file, break the page holding Key150, and commit from a
  // second connection so that the game's connection drops its cached pages.
  execSql(dbPath(), "PRAGMA wal_checkpoint(TRUNCATE);");
  std::string bytes = readBytes(dbPath());
  const size_t at = bytes.find("Key150");
  ASSERT_NE(at, std::string::npos);
  {
    // Opening for both reading and writing keeps the existing contents; output alone would
    // truncate the file.
    std::fstream file(dbPath(), std::ios::in | std::ios::out | std::ios::binary);
    // Integer division rounds down to the start of the page: a key found at offset 10000 gives
    // 10000 / 4096 * 4096 = 8192.
    file.seekp(static_cast<std::streamoff>(at / 4096 * 4096));
    file.put('\xff');  // not a page type
  }
  execSql(dbPath(), "PRAGMA user_version=1;");
  sink->clear();

  // Saving this key needs the broken page, so this set is the one that meets the damage.
  prefs.setInt("Key150", 7);
  EXPECT_EQ(prefs.getInt("Key150"), 7);
  ASSERT_EQ(errorCount(), 1u);
  EXPECT_TRUE(sink->contains("prefs: store moved aside to "));
  // Key150 existed already and only changed its value, so the count stays at 200.
  EXPECT_TRUE(sink->contains("on saving \"Key150\"); 200 values saved in a new store"));
  prefs.setInt("After", 1);  // the new file takes writes
  opened.store.reset();

  EXPECT_EQ(filesStartingWith(dir.path(), "prefs.db.corrupt-").size(), 1u);
  auto reopened = open();
  ASSERT_EQ(reopened.status, PrefsOpenStatus::Persistent);
  EXPECT_EQ(reopened.store->getInt("Key150"), 7);
  // This key was not set again after the damage, so the store must have written it to the new file
  // from what it held in memory.
  EXPECT_EQ(reopened.store->getString("Key000"), std::string(100, 'v'));
  EXPECT_EQ(reopened.store->getInt("After"), 1);
  EXPECT_EQ(errorCount(), 1u);
}

// Limits how large this process may make any file, as a full disk would. Unlike
// permissions, the limit also binds root, which is who runs the tests here.
class FileSizeLimit {
 public:
  // Exceeding the limit raises SIGXFSZ, which by default ends the process; with the signal
  // ignored, the write fails with an error instead. Only the soft limit is lowered, so it can be
  // raised again without privileges. Both settings apply to the whole process, so keep the
  // object's scope small.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back before the handler, so no write can meet the low limit while the signal is
  // deadly again.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
  }

 private:
  rlimit m_saved{};
  void (*m_savedHandler)(int) = nullptr;
};

TEST_F(PrefsFile, FailedWriteKeepsTheValueForTheRunAndTheFileAsItWas) {
  {
    auto opened = open();
    ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
    auto& prefs = *opened.store;
    prefs.setInt("Coins", 100);
    prefs.setString("Vehicle", "Jeep");
    {
      // With a limit of one byte, practically any write to a file fails.
      FileSizeLimit full(1);
      // Three different values, so each one is a new save attempt, yet the log is to hold a single
      // entry for the key.
      for (int i = 1; i <= 3; ++i) prefs.setInt("Coins", 100 + i);
      prefs.setString("Vehicle", std::string(10000, 'T'));
    }
    // Visible for the rest of the run.
    EXPECT_EQ(prefs.getInt("Coins"), 103);
    EXPECT_EQ(prefs.getString("Vehicle"), std::string(10000, 'T'));
    EXPECT_EQ(sink->count("prefs: could not save \"Coins\""), 1u);
    EXPECT_EQ(sink->count("prefs: could not save \"Vehicle\""), 1u);
    EXPECT_EQ(errorCount(), 2u);

    // Space is back: later writes save again.
    prefs.setInt("Level", 4);
  }
  auto opened = open();
  ASSERT_EQ(opened.status, PrefsOpenStatus::Persistent);
  // The file holds the last values that were saved. The later successful save of Level does not
  // bring the failed ones along.
  EXPECT_EQ(opened.store->getInt("Coins"), 100);
  EXPECT_EQ(opened.store->getString("Vehicle"), "Jeep");
  EXPECT_EQ(opened.store->getInt("Level"), 4);
  // A write refused for lack of space must not be mistaken for a damaged file.
  EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.corrupt-").empty());
}

// Runs `body` in a child process that cannot write `dir`: as root (who runs the tests
// here and ignores permissions) the child becomes nobody; otherwise the folder and its
// files lose their write bits for the child's lifetime. `body` returns "" when all its
// checks held, else what failed.
std::string inUnwritableDir(const testsupport::TempDir& dir, const std::function<std::string()>& body) {
  const bool root = geteuid() == 0;
  std::vector<std::pair<fs::path, fs::perms>> saved;
  // The permissions are recorded before any are changed, so that they can be put back exactly once
  // the child is done.
  for (const auto& entry : fs::directory_iterator(dir.path())) saved.emplace_back(entry.path(), entry.status().permissions());
  saved.emplace_back(dir.path(), fs::status(dir.path()).permissions());
  // As root, the change is to add access: the child turns into another user and must still be able
  // to read the files and enter the folder.
  for (const auto& [path, perms] : saved)
    fs::permissions(path, root ? perms | fs::perms::others_read | fs::perms::others_exec
                               : perms & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string failure;
    // The group has to change first, because after giving up root the process may no longer change
    // it.
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) failure = "cannot become nobody";
    if (failure.empty()) failure = body();
    // Failures recorded by the test framework in the child would be lost with it, so the text goes
    // through the pipe. An empty text sends nothing, and the parent then reads an empty string.
    [[maybe_unused]] ssize_t n = write(fds[1], failure.data(), failure.size());
    _exit(0);
  }
  // While the parent holds a write end, its reading loop would not see the end of the pipe.
  close(fds[1]);
  std::string failure;
  char buf[512];
  ssize_t n = 0;
  while ((n = read(fds[0], buf, sizeof(buf))) > 0) failure.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after the pipe is drained; the other way round, a child with more text than the
  // pipe holds would block while the parent waited for it.
  waitpid(child, &status, 0);
  for (const auto& [path, perms] : saved) fs::permissions(path, perms);
  // A child that was killed may have sent nothing, which would otherwise pass for success.
  if (!WIFEXITED(status)) return "child died";
  return failure;
}

// What a game started on a read-only data directory sees, as one text ("" when right).
std::string readOnlyRunProblems(const std::string& dataDir) {
  engine::Log log;
  auto sink = std::make_shared<engine::MemorySink>();
  log.addSink(sink);
  std::string problems;
  // Collects every failed check instead of stopping at the first, so one run shows all that went
  // wrong.
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) problems += what + "; ";
  };
  {
    auto opened = engine::openPreferenceStore(dataDir, log);
    check(opened.status == PrefsOpenStatus::ReadOnly, "status is not ReadOnly");
    // The checks below go through the store, so without one the run ends here.
    if (!opened.store) return problems + "no store";
    auto& prefs = *opened.store;
    check(prefs.getInt("Coins") == 1234, "saved coins not shown");
    check(prefs.getString("Vehicle") == "Truck", "saved vehicle not shown");
    prefs.setInt("Coins", 99);
    prefs.setString("Unlocked", "yes");
    check(prefs.getInt("Coins") == 99 && prefs.getString("Unlocked") == "yes", "new values not kept for the run");
    check(!prefs.isPersistent(), "claims to save");
  }
  // Done after the store has closed, so an extra message from closing it would be noticed too.
  check(sink->count("nothing will be saved") == 1 && sink->entries().size() == 1,
        "the log is not the one read-only message");
  // The log lives in the child, so its entries are added to the text that is sent back.
  if (!problems.empty())
    for (const auto& e : sink->entries()) problems += "[" + e.text + "] ";
  return problems;
}

TEST_F(PrefsFile, ReadOnlyDataDirectoryShowsSavedProgressAndSavesNothing) {
  enum class LastRun {
    ClosedCleanly,
    KilledWithJournal,   // killed after saving, its journal beside the file
    // A later run killed before it saved anything, its journal holding no frame, and the
    // folder copied without the journal's shared index (as backups often are).
    KilledBeforeSaving,
  };
  struct Case {
    const char* name;
    LastRun lastRun;
  };
  for (const Case c : {Case{"ClosedCleanly", LastRun::ClosedCleanly},
                       Case{"KilledWithJournal", LastRun::KilledWithJournal},
                       Case{"KilledBeforeSaving", LastRun::KilledBeforeSaving}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir caseDir;
    // The writer is a separate process so that it can die with the store open; an orderly close
    // would leave no journal behind.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      engine::Log quiet;
      auto opened = engine::openPreferenceStore(caseDir.str(), quiet);
      if (opened.status != PrefsOpenStatus::Persistent) _exit(1);
      opened.store->setInt("Coins", 1234);
      opened.store->setString("Vehicle", "Truck");
      // Comes before the reset, so the store is still open and its journal stays on disk.
      if (c.lastRun == LastRun::KilledWithJournal) kill(getpid(), SIGKILL);
      // The store must be closed before the second open, which would otherwise be refused.
      opened.store.reset();
      if (c.lastRun == LastRun::KilledBeforeSaving) {
        auto again = engine::openPreferenceStore(caseDir.str(), quiet);
        kill(getpid(), SIGKILL);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    // Confirms that the writer left the state the case is about: a journal remains after a kill
    // and is gone after a clean close.
    EXPECT_EQ(fs::exists(caseDir / "prefs.db-wal"), c.lastRun != LastRun::ClosedCleanly);
    if (c.lastRun == LastRun::KilledBeforeSaving) fs::remove(caseDir / "prefs.db-shm");
    const std::string before = readBytes(caseDir / "prefs.db");

    // The body runs in the child and an empty text means that all its checks held.
    EXPECT_EQ(inUnwritableDir(caseDir, [&] { return readOnlyRunProblems(caseDir.str()); }), "");
    EXPECT_TRUE(readBytes(caseDir / "prefs.db") == before) << "the read-only run changed the file";
    // Write permission is back by now, so the same directory must open as a normal store.
    auto reopened = engine::openPreferenceStore(caseDir.str(), log);
    ASSERT_EQ(reopened.status, PrefsOpenStatus::Persistent);
    // The read-only run set Coins to 99, and the older value shows that this stayed in memory.
    EXPECT_EQ(reopened.store->getInt("Coins"), 1234);
    EXPECT_FALSE(reopened.store->hasKey("Unlocked"));
  }
}

// A full disk refuses the journal's shared index that every open of the store makes:
// the saved progress must still show.
TEST_F(PrefsFile, FullDiskShowsSavedProgressAndSavesNothing) {
  {
    auto opened = open();
    // Saved and closed before the limit applies, so there is progress on disk to show.
    opened.store->setInt("Coins", 1234);
  }
  const std::string before = readBytes(dbPath());
  sink->clear();
  {
    FileSizeLimit full(1);
    auto opened = open();
    ASSERT_EQ(opened.status, PrefsOpenStatus::ReadOnly);
    EXPECT_EQ(opened.store->getInt("Coins"), 1234);
    opened.store->setInt("Coins", 5);
    EXPECT_EQ(opened.store->getInt("Coins"), 5);
  }
  // One message for the whole run: the set of Coins above adds no failure of its own.
  ASSERT_EQ(sink->entries().size(), 1u);
  EXPECT_TRUE(sink->contains("saved progress is shown, but nothing will be saved"));
  EXPECT_TRUE(readBytes(dbPath()) == before);
  // The limit ended with its scope. The file still gives 1234, since the 5 was kept only for that
  // run.
  EXPECT_EQ(open().store->getInt("Coins"), 1234);
}

TEST(PrefsDataDir, ResolutionOrder) {
  // A null xdg stands for a variable that is not set, as opposed to one set to an empty string.
  struct Case {
    const char* name;
    const char* option;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // The option is used exactly as given, relative or not, with no folder added. An absolute XDG
  // path gets "/offroad" appended without doubling a trailing slash. If it is unset, empty or
  // relative, the path is built from the home directory.
  const Case cases[] = {
      {"OptionWins", "/given", "/xdg", "/home/u", "/given"},
      {"RelativeOptionKept", "data", "/xdg", "/home/u", "data"},
      {"XdgDataHome", "", "/xdg", "/home/u", "/xdg/offroad"},
      {"XdgTrailingSlash", "", "/xdg/", "/home/u", "/xdg/offroad"},
      {"XdgEmptyIgnored", "", "", "/home/u", "/home/u/.local/share/offroad"},
      {"XdgRelativeIgnored", "", "rel/dir", "/home/u", "/home/u/.local/share/offroad"},
      {"XdgUnset", "", nullptr, "/home/u", "/home/u/.local/share/offroad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::resolveDataDir(c.option, c.xdg, c.home), c.expected);
  }
}

}  // namespace
