/*
 * Checks how log files are rotated at the start of a run and where the log directory is by
 * default. Rotation frees the name offroad.log by moving older files to numbered names, then
 * returns the path without creating the file. The tests work on real files in a temporary
 * directory and on real environment variables, so both have to be put back afterwards.
 */
#include "platform/log/log_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Clearing at both ends removes leftovers of an earlier run with the same process id, and the
// destructor cleans up even when an ASSERT leaves the test early.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("offroad_logs_" + std::to_string(::getpid()));
  TempDir() { fs::remove_all(path); }
  ~TempDir() { fs::remove_all(path); }
};

// Reads the first line only; a file that is absent gives an empty string.
std::string contents(const fs::path& p) {
  std::ifstream in(p);
  std::string s;
  std::getline(in, s);
  return s;
}

TEST(LogFiles, EachRunMovesTheOlderLogsAlongAndKeepsTheLastFew) {
  TempDir tmp;
  const fs::path dir = tmp.path / "offroad" / "logs";
  for (int run = 1; run <= 7; ++run) {
    std::string error;
    // A count of 3 includes the current file, so after run 7 the runs 7, 6 and 5 remain and run 4
    // is gone.
    const auto path = engine::rotateLogFiles(dir, 3, error);
    ASSERT_TRUE(path) << error;
    EXPECT_EQ(*path, dir / "offroad.log");
    EXPECT_FALSE(fs::exists(*path)) << "a new run starts a new file";
    // Rotation only hands out the name, so the run has to write the file for the next round to
    // have something to move.
    std::ofstream(*path) << "run " << run << "\n";
  }
  EXPECT_EQ(contents(dir / "offroad.log"), "run 7");
  EXPECT_EQ(contents(dir / "offroad.1.log"), "run 6");
  EXPECT_EQ(contents(dir / "offroad.2.log"), "run 5");
  EXPECT_FALSE(fs::exists(dir / "offroad.3.log"));
}

TEST(LogFiles, SomethingElseUnderALogNameStaysWhereItIs) {
  TempDir tmp;
  fs::create_directories(tmp.path / "offroad.log" / "inside");
  std::string error;
  // A directory is in the way of the log name. It is neither moved nor deleted, and the call still
  // returns a path.
  const auto path = engine::rotateLogFiles(tmp.path, 3, error);
  ASSERT_TRUE(path) << error;
  EXPECT_TRUE(fs::is_directory(tmp.path / "offroad.log" / "inside"));
  EXPECT_FALSE(fs::exists(tmp.path / "offroad.1.log"));

  // A folder that cannot be made is an error, not a crash.
  std::ofstream(tmp.path / "file") << "x";
  // A regular file stands where a parent folder is needed, so creating the directory fails.
  EXPECT_FALSE(engine::rotateLogFiles(tmp.path / "file" / "logs", 3, error));
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

TEST(LogFiles, DirectoryFollowsTheStateHome) {
  const char* savedState = std::getenv("XDG_STATE_HOME");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string keep = savedState ? savedState : "";
  // With no HOME the user database names the home directory, as for the data directory.
  const passwd* pw = getpwuid(getuid());
  // getpwuid may reuse its storage on a later call, so the expected path is built into a string of
  // its own here.
  const std::string userHomeLogs =
      pw && pw->pw_dir && *pw->pw_dir ? (fs::path(pw->pw_dir) / ".local/state/offroad/logs").string() : "";
  const struct {
    const char* state;
    const char* home;
    const char* want;  // null: none
  } cases[] = {
      {"/var/state", "/home/p", "/var/state/offroad/logs"},
      {"relative/state", "/home/p", "/home/p/.local/state/offroad/logs"},  // ignored, as the rule says
      {"", "/home/p", "/home/p/.local/state/offroad/logs"},
      {"", "", userHomeLogs.empty() ? nullptr : userHomeLogs.c_str()},
  };
  const char* savedHome = std::getenv("HOME");
  const std::string keepHome = savedHome ? savedHome : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " | " + c.home);
    setenv("XDG_STATE_HOME", c.state, 1);
    setenv("HOME", c.home, 1);
    const auto dir = engine::defaultLogDirectory();
    if (c.want) {
      ASSERT_TRUE(dir);
      EXPECT_EQ(dir->string(), c.want);
    } else {
      EXPECT_FALSE(dir);
    }
  }
  // A variable that was unset is unset again and not left empty, since the two are different
  // states for the rest of the process.
  if (savedState) setenv("XDG_STATE_HOME", keep.c_str(), 1);
  else unsetenv("XDG_STATE_HOME");
  setenv("HOME", keepHome.c_str(), 1);
}

}  // namespace
