// The command line as a caller sees it: the game's exit status and its one-line reason.
#include "platform/app/cli.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs the game with `args` (each already shell-quoted) after the shell commands in
// `prefix`, and waits for it.
GameRun runGameIn(const std::string& prefix, const std::string& args) {
  GameRun run;
  const std::string command = prefix + " '" + OFFROAD_EXE + "' " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return run;
}

GameRun runGame(const std::string& args) { return runGameIn("", args); }

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// A copy of the shipped levels in which level 1 of environment 0 is `replace`d.
void copyLevelsWith(const testsupport::TempDir& dir, void (*replace)(const fs::path&)) {
  fs::copy(fs::path(OFFROAD_SOURCE_ASSETS) / "levels", dir / "levels", fs::copy_options::recursive);
  const fs::path level = fs::path(dir / "levels/environment0/level01.json");
  fs::remove(level);
  replace(level);
}

TEST(CommandLine, FailuresAreNotReportedAsSuccess) {
  testsupport::TempDir dir;
  testsupport::TempDir folderLevel;
  copyLevelsWith(folderLevel, [](const fs::path& p) { fs::create_directory(p); });
  testsupport::TempDir deviceLevel;
  copyLevelsWith(deviceLevel, [](const fs::path& p) { fs::create_symlink("/dev/null", p); });
  fs::create_directory(dir / "scripts");
  const std::string data = quoted(dir / "data");
  struct Case {
    const char* what;
    std::string args;
    const char* reason;
  };
  const Case cases[] = {
      {"script is a directory", "--headless --data-dir " + data + " --script " + quoted(dir / "scripts"),
       "is a directory"},
      {"script is a device", "--headless --data-dir " + data + " --script /dev/null", "is not a regular file"},
      {"empty data directory", "--headless --data-dir '' --seconds 0", "--data-dir needs a value, not an empty text"},
      {"empty scene", "--headless --data-dir " + data + " --scene ''", "--scene needs a value"},
      {"level file is a directory", "--check-levels --assets " + quoted(folderLevel.str()),
       "level01.json: level 1: is a directory"},
      {"level file is a device", "--check-levels --assets " + quoted(deviceLevel.str()),
       "level01.json: level 1: is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GameRun run = runGame(c.args);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
  }
  // The shipped levels themselves pass, so the failures above are the replaced file's.
  EXPECT_EQ(runGame("--check-levels").status, 0);
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A save that crosses the file-size limit fails and says so; the game carries on.
TEST(CommandLine, FileSizeLimitFailsTheSaveInsteadOfEndingTheGame) {
  testsupport::TempDir dir;
  const std::string data = quoted(dir / "data");
  writeText(dir / "first.txt", "prefs-set Note string small\nquit\n");
  const std::string big(200000, 'b');
  writeText(dir / "limited.txt", "prefs-set Note string " + big + "\nexpect-pref Note string " + big +
                                     "\nexpect-log prefs: could not save \"Note\"\nquit\n");
  writeText(dir / "after.txt", "expect-pref Note string small\nquit\n");
  const std::string run = "--headless --renderer null --data-dir " + data + " --script ";
  ASSERT_EQ(runGame(run + quoted(dir / "first.txt")).status, 0);
  // 64 blocks (32 or 64 KB, by the shell's unit) hold the store but not the long value.
  const GameRun limited = runGameIn("ulimit -f 64;", run + quoted(dir / "limited.txt"));
  EXPECT_EQ(limited.status, 0) << limited.output.substr(0, 2000);
  const GameRun after = runGame(run + quoted(dir / "after.txt"));
  EXPECT_EQ(after.status, 0) << after.output.substr(0, 2000);
}

// The terminal shows what went wrong; every line still reaches the log file and the
// script's expectations, and --verbose puts every line on the terminal too.
TEST(CommandLine, TerminalShowsWarningsAndErrorsUnlessVerbose) {
  testsupport::TempDir dir;
  // An info line the script checks for, and (with ads that never fill) error lines.
  writeText(dir / "menu.txt", "wait 2\nexpect-log Requesting Banner ad.\nquit\n");
  const std::string prefix = "OFFROAD_ADS='{\"fill\": 0}'";
  const std::string run = "--headless --renderer null --script " + quoted(dir / "menu.txt");
  auto readFile = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  const GameRun quiet =
      runGameIn(prefix, run + " --data-dir " + quoted(dir / "a") + " --log-file " + quoted(dir / "a.log"));
  EXPECT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("] info: "), std::string::npos) << quiet.output;
  EXPECT_NE(quiet.output.find("] error: Interstitial ad failed to load"), std::string::npos) << quiet.output;
  const std::string file = readFile(dir / "a.log");
  EXPECT_NE(file.find("] info: Requesting Banner ad."), std::string::npos) << file;
  EXPECT_NE(file.find("] error: Interstitial ad failed to load"), std::string::npos) << file;

  const GameRun verbose = runGameIn(prefix, run + " --verbose --data-dir " + quoted(dir / "b"));
  EXPECT_EQ(verbose.status, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("] info: Requesting Banner ad."), std::string::npos) << verbose.output;
}

}  // namespace

namespace {

// A headless run draws only for a script that takes a screenshot; everything else (the
// demo, scripts that only drive and check) runs on the null renderer.
TEST(CommandLine, HeadlessRunsDrawOnlyWhenTheirScriptTakesAScreenshot) {
  testsupport::TempDir dir;
  // --verbose: the renderer's choice is an info line, which stderr shows only then.
  const std::string data = " --verbose --data-dir " + quoted(dir / "data");
  const GameRun demo = runGame("--headless" + data);
  EXPECT_EQ(demo.status, 0) << demo.output.substr(0, 2000);
  EXPECT_NE(demo.output.find("render: null renderer (nothing takes a screenshot)"), std::string::npos);

  writeText(dir / "drive.txt", "wait-frames 3\nquit\n");
  const GameRun drive = runGame("--headless" + data + " --script " + quoted(dir / "drive.txt"));
  EXPECT_EQ(drive.status, 0) << drive.output.substr(0, 2000);
  EXPECT_NE(drive.output.find("render: null renderer"), std::string::npos);

  writeText(dir / "shot.txt", "wait-frames 3\nscreenshot " + (dir / "shot.png") + "\nquit\n");
  const GameRun shot = runGame("--headless" + data + " --script " + quoted(dir / "shot.txt"));
  EXPECT_EQ(shot.output.find("render: null renderer"), std::string::npos) << shot.output.substr(0, 2000);
  if (shot.output.find("no OpenGL context") != std::string::npos) GTEST_SKIP() << "no OpenGL through EGL here";
  EXPECT_EQ(shot.status, 0) << shot.output.substr(0, 2000);
  EXPECT_NE(shot.output.find("render: headless OpenGL"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

}  // namespace
