// How a run of the game ends when it is told to stop or cannot start: a stop signal
// closes the stores and exits 130 or 143, a window run without OpenGL says why and
// exits 1 instead of running on unseen.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The game as a child process with its stderr in a file.
class GameProcess {
 public:
  GameProcess(const std::vector<std::string>& args, const std::string& stderrPath,
              const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> argv{OFFROAD_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env(extraEnvironment);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);  // later entries lose to earlier ones
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&m_pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~GameProcess() {
    if (m_pid > 0 && m_status < 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return m_pid > 0; }
  void signal(int sig) const { ::kill(m_pid, sig); }
  // Whether it has exited (the status is then in status()); waits up to `limit` for it.
  bool exited(std::chrono::milliseconds limit = 0ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (m_status < 0) {
      int raw = 0;
      if (::waitpid(m_pid, &raw, WNOHANG) == m_pid) {
        // As a shell reports it: the exit status, or 128 + the signal that ended it.
        m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        m_byExit = WIFEXITED(raw);
        break;
      }
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  int status() const { return m_status; }
  bool endedByExit() const { return m_byExit; }

 private:
  pid_t m_pid = -1;
  int m_status = -1;
  bool m_byExit = false;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The preference store keeps a write-ahead journal beside its file while it is open;
// closing it folds the journal in and removes it.
fs::path journalIn(const testsupport::TempDir& dir) { return dir.path() / "data/prefs.db-wal"; }

struct StopCase {
  const char* what;
  std::vector<std::string> mode;  // the options that choose the kind of run
  int signal;
  int status;
};

// Starts a long run of that kind, signals it once its store is open, and checks that it
// stopped by exiting with the case's status after closing the store.
void expectCleanStop(const StopCase& c, const std::vector<std::string>& environment = {}) {
  SCOPED_TRACE(c.what);
  testsupport::TempDir dir;
  std::vector<std::string> args(c.mode);
  args.insert(args.end(), {"--data-dir", dir / "data", "--seconds", "100000"});
  GameProcess game(args, dir / "stderr.txt", environment);
  ASSERT_TRUE(game.started()) << "cannot start " << OFFROAD_EXE;
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (!fs::exists(journalIn(dir))) {
    const bool ended = game.exited();
    if (ended && readAll(dir / "stderr.txt").find("cannot open a window") != std::string::npos)
      GTEST_SKIP() << "no window with OpenGL here";
    ASSERT_FALSE(ended) << "ended before its store opened: " << readAll(dir / "stderr.txt");
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "its store never opened";
    std::this_thread::sleep_for(10ms);
  }
  std::this_thread::sleep_for(200ms);  // well inside the frame loop
  game.signal(c.signal);
  ASSERT_TRUE(game.exited(30s)) << "still running after the signal";
  EXPECT_TRUE(game.endedByExit()) << "the signal killed it instead of stopping it";
  EXPECT_EQ(game.status(), c.status) << readAll(dir / "stderr.txt");
  EXPECT_FALSE(fs::exists(journalIn(dir))) << "the store was not closed";
}

TEST(RunEnding, StopSignalsEndHeadlessRunsCleanly) {
  for (const StopCase& c : {StopCase{"interrupt, null renderer", {"--headless", "--renderer", "null"}, SIGINT, 130},
                            StopCase{"terminate, null renderer", {"--headless", "--renderer", "null"}, SIGTERM, 143},
                            StopCase{"terminate, headless OpenGL", {"--headless"}, SIGTERM, 143}})
    expectCleanStop(c);
}

// Without a display SDL draws into its off-screen video driver. The GL driver stack
// keeps allocations to the end of the process, which a leak-checking build would report
// as a failed exit; the leak check is off for these runs only.
TEST(RunEnding, StopSignalsEndWindowRunsCleanly) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::vector<std::string> environment{"ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") +
                                             (sanitizer && *sanitizer ? ":" : "") + "detect_leaks=0"};
  for (const StopCase& c : {StopCase{"interrupt, window", {}, SIGINT, 130},
                            StopCase{"terminate, window", {}, SIGTERM, 143}})
    expectCleanStop(c, environment);
}

TEST(RunEnding, AWindowRunWithoutOpenGlSaysWhyAndExits) {
  testsupport::TempDir dir;
  GameProcess game({"--data-dir", dir / "data", "--seconds", "100000"}, dir / "stderr.txt",
                   {"SDL_VIDEODRIVER=no-such-driver"});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.exited(30s)) << "it runs on without a window";
  EXPECT_EQ(game.status(), 1);
  const std::string err = readAll(dir / "stderr.txt");
  EXPECT_NE(err.find("offroad: cannot open a window with OpenGL: "), std::string::npos) << err;
  EXPECT_NE(err.find("no-such-driver"), std::string::npos) << err;
}

}  // namespace
