#include "platform/app/cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <SDL_hints.h>

#include "platform/app/script.h"
#include "platform/app/stop_signals.h"
#include "platform/app/window_events.h"
#include "platform/core/file_read.h"
#include "platform/log/log_files.h"
#include "platform/audio/audio_system.h"
#include "platform/notifications/notification_store.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_file.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "platform/scene/engine.h"

namespace engine {

namespace {

bool toInt(const std::string& s, long long lo, long long hi, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

bool toDouble(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Scripts are text a person or a tool writes; the limit keeps a wrong file (a disk
// image, a log) from filling memory before the parser refuses it.
constexpr size_t MaxScriptBytes = 16u << 20;

// The game's data: --assets, else $OFFROAD_ASSETS, else assets/ beside the executable
// (a build tree links it there), else share/offroad/assets beside its bin/ folder (an
// installed tree, wherever its prefix), else assets/ in the working directory.
std::string resolveAssets(const std::string& given, const char* argv0) {
  namespace fs = std::filesystem;
  if (!given.empty()) return given;
  if (const char* env = std::getenv("OFFROAD_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::path(argv0);
  for (fs::path p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share/offroad/assets"})
    if (fs::is_directory(p, ec)) return p.string();
  return "assets";
}

}  // namespace

std::string usageText() {
  return "usage: offroad [options]\n"
         "  --help               show this help and exit\n"
         "  --version            show the version and exit\n"
         "  --script-help        list the commands of --script and exit\n"
         "  --headless           run without a window on a manual clock (fast, reproducible)\n"
         "  --fps N              frame step 1/N s of the manual clock (default 60)\n"
         "  --seconds S          stop after S seconds of real (game-clock) time\n"
         "  --script FILE        run a script of commands (--script-help lists them)\n"
         "  --data-dir DIR       where saves live (default $XDG_DATA_HOME/offroad)\n"
         "  --log-file FILE      also write the log to FILE (every line)\n"
         "  --verbose            show every log line on stderr, not only warnings and errors\n"
         "  --scene NAME         start in scene NAME (default: build index 0)\n"
         "  --seed N             seed of the random generator (default 12345)\n"
         "  --renderer gl|null   renderer (headless default: gl when the script takes a screenshot)\n"
         "  --assets DIR         game data directory\n"
         "  --check-levels       validate every level file and the vehicle data file, exit 0 or 2\n"
         "  --notifications      list the scheduled notifications of the data directory and exit\n";
}

std::optional<std::string> parseCommandLine(const std::vector<std::string>& args, CliOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty value would quietly mean the default (--data-dir "" the usual data
    // directory): a caller who passes one has made a mistake worth naming.
    auto value = [&](std::string& out) -> std::optional<std::string> {
      if (i + 1 >= args.size()) return a + " needs a value";
      if (args[i + 1].empty()) return a + " needs a value, not an empty text";
      out = args[++i];
      return std::nullopt;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--script-help") {
      o.scriptHelp = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check-levels") {
      o.checkLevels = true;
    } else if (a == "--notifications") {
      o.listNotifications = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--fps") {
      if (auto e = value(v)) return e;
      long long n = 0;
      if (!toInt(v, 1, 1000, n)) return "--fps takes a whole number from 1 to 1000, not \"" + v + "\"";
      o.fps = static_cast<int>(n);
    } else if (a == "--seconds") {
      if (auto e = value(v)) return e;
      double s = 0;
      if (!toDouble(v, s) || s < 0) return "--seconds takes a number of 0 or more, not \"" + v + "\"";
      o.seconds = s;
    } else if (a == "--seed") {
      if (auto e = value(v)) return e;
      long long n = 0;
      if (!toInt(v, 0, 4294967295LL, n)) return "--seed takes a whole number from 0 to 4294967295, not \"" + v + "\"";
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--renderer") {
      if (auto e = value(v)) return e;
      if (v == "gl") {
        o.renderer = RendererChoice::Gl;
      } else if (v == "null") {
        o.renderer = RendererChoice::Null;
      } else {
        return "--renderer takes gl or null, not \"" + v + "\"";
      }
    } else if (a == "--script") {
      if (auto e = value(o.script)) return e;
    } else if (a == "--data-dir") {
      if (auto e = value(o.dataDir)) return e;
    } else if (a == "--log-file") {
      if (auto e = value(o.logFile)) return e;
    } else if (a == "--scene") {
      if (auto e = value(o.scene)) return e;
    } else if (a == "--assets") {
      if (auto e = value(o.assetsDir)) return e;
    } else {
      return "unknown option \"" + a + "\"";
    }
  }
  return std::nullopt;
}

// [Section] The run, step by step. Each step that can end the run returns the exit
// status it ends with.

namespace {

// --help, --version, --script-help and --notifications answer and end the run.
std::optional<int> answerInfoOptions(const CliOptions& opt) {
  if (opt.help) {
    std::cout << usageText();
    return 0;
  }
  if (opt.version) {
    std::cout << "offroad " << OFFROAD_VERSION << "\n";
    return 0;
  }
  if (opt.scriptHelp) {
    std::cout << scriptHelpText();
    return 0;
  }
  if (opt.listNotifications) return notifications::listNotifications(resolveDataDir(opt.dataDir), std::cout, std::cerr);
  return std::nullopt;
}

int checkData(const CliOptions& opt, const GameHooks& hooks) {
  if (!hooks.checkData) {
    std::cerr << "offroad: this build has no data check\n";
    return 2;
  }
  return hooks.checkData(opt.assetsDir, std::cerr);
}

// The script is read and checked before anything starts. `useScript` says whether the
// run has one: --script, or the demo of a headless run with neither script nor time.
std::optional<int> loadScript(const CliOptions& opt, const GameHooks& hooks, bool& useScript,
                              std::vector<ScriptCommand>& commands) {
  useScript = false;
  std::string scriptSource;
  std::string scriptName = opt.script;
  if (!opt.script.empty()) {
    std::string problem;
    auto text = readRegularFile(opt.script, MaxScriptBytes, problem);
    if (!text) {
      std::cerr << usageText() << "offroad: script \"" << opt.script << "\" " << problem << "\n";
      return 2;
    }
    scriptSource = std::move(*text);
    useScript = true;
  } else if (opt.headless && !opt.seconds) {
    scriptSource = hooks.demoScript.empty() ? "wait 1\nquit\n" : hooks.demoScript;
    scriptName = "(demo)";
    useScript = true;
  }
  if (useScript) {
    if (auto err = parseScript(scriptSource, commands)) {
      std::cerr << "offroad: " << scriptName << ":" << err->line << ": " << err->message << "\n";
      return 2;
    }
  }
  return std::nullopt;
}

EngineConfig engineConfig(const CliOptions& opt) {
  EngineConfig config;
  config.headless = opt.headless;
  config.manualClock = opt.headless;
  config.frameStepSec = 1.0 / opt.fps;
  config.seed = opt.seed;
  config.assetsDir = opt.assetsDir;
  return config;
}

// Lines are kept in memory only for a script to check, and then only the newest
// ones: the texts the script asks about are watched for the whole run instead.
std::shared_ptr<MemorySink> scriptLogLines(bool useScript, const std::vector<ScriptCommand>& commands) {
  if (!useScript) return nullptr;
  auto logLines = std::make_shared<MemorySink>();
  std::vector<std::string> asked;
  for (const auto& c : commands)
    if ((c.verb == "expect-log" || c.verb == "expect-no-log") && !c.args.empty()) asked.push_back(c.args[0]);
  logLines->watch(asked);
  return logLines;
}

// A player's run keeps its log where a bug report can find it, the last few runs of it.
// Headless runs (tests, tools) write only where --log-file says.
constexpr int KeptLogRuns = 5;

void addDefaultLogFile(Engine& engine) {
  const auto dir = defaultLogDirectory();
  if (!dir) return;
  std::string error;
  const auto path = rotateLogFiles(*dir, KeptLogRuns, error);
  if (!path) {
    engine.log().warning("log: no log file: " + error);
    return;
  }
  auto file = std::make_shared<FileSink>(path->string());
  if (!file->isOpen()) {
    engine.log().warning("log: cannot write " + path->string());
    return;
  }
  engine.log().addSink(file);
  engine.log().info("log: this run's log is " + path->string());
}

std::optional<int> addLogSinks(Engine& engine, const CliOptions& opt, const std::shared_ptr<MemorySink>& logLines) {
  engine.log().addSink(std::make_shared<StderrSink>(opt.verbose ? LogLevel::Info : LogLevel::Warning));
  if (logLines) engine.log().addSink(logLines);
  if (!opt.logFile.empty()) {
    auto file = std::make_shared<FileSink>(opt.logFile);
    if (!file->isOpen()) {
      std::cerr << usageText() << "offroad: cannot write log file \"" << opt.logFile << "\"\n";
      return 2;
    }
    engine.log().addSink(file);
  } else if (!opt.headless) {
    addDefaultLogFile(engine);
  }
  return std::nullopt;
}

std::optional<int> openStore(Engine& engine, const CliOptions& opt) {
  const std::string dataDir = resolveDataDir(opt.dataDir);
  engine.app().dataDir = dataDir;
  if (dataDir.empty()) {
    engine.log().error("prefs: no data directory (no --data-dir, XDG_DATA_HOME or HOME); progress is not saved");
    return std::nullopt;
  }
  PrefsOpenResult prefs = openPreferenceStore(dataDir, engine.log());
  if (prefs.status == PrefsOpenStatus::AlreadyRunning) {
    std::cerr << "offroad: " << prefs.message << "\n";
    return 1;
  }
  engine.setPrefs(std::move(prefs.store));
  return std::nullopt;
}

// A headless run draws only when someone will look: a script that takes a screenshot
// gets OpenGL, every other run the null renderer, which leaves the run as fast as the
// simulation allows (a software rasteriser takes longer than real time per frame).
bool headlessRunDraws(const CliOptions& opt, bool scriptTakesScreenshots) {
  if (opt.renderer != RendererChoice::Auto) return opt.renderer == RendererChoice::Gl;
  return scriptTakesScreenshots;
}

// A window run needs its window: without one there is nothing to play, so it ends with
// the reason instead of running on unseen. Headless runs may fall back to drawing nothing.
std::optional<int> addRenderer(Engine& engine, const CliOptions& opt, bool scriptTakesScreenshots) {
  std::unique_ptr<RenderSystem> renderer;
  if (!opt.headless) {
    std::string error;
    renderer = createGlRenderSystem(engine, RenderBackend::Window, error);
    if (!renderer) {
      std::cerr << "offroad: cannot open a window with OpenGL: " << error << " (--headless runs without one)\n";
      return 1;
    }
  } else if (headlessRunDraws(opt, scriptTakesScreenshots)) {
    renderer = createRenderSystem(engine, RenderBackend::Headless);
    if (renderer->backend() == RenderBackend::Headless) engine.log().info("render: headless OpenGL");
  } else {
    renderer = createRenderSystem(engine, RenderBackend::Null);
    engine.log().info(opt.renderer == RendererChoice::Null ? "render: null renderer"
                                                           : "render: null renderer (nothing takes a screenshot)");
  }
  RenderSystem& added = engine.addSubsystem(std::move(renderer));
  engine.addSubsystem(std::make_unique<WindowEvents>(engine, rendererWindow(added)));
  return std::nullopt;
}

// The backends, in the order their phases must run.
std::optional<int> addBackends(Engine& engine, const CliOptions& opt, ScriptRunner* runner,
                               bool scriptTakesScreenshots) {
  engine.addSubsystem(std::make_unique<UiSystem>());
  engine.addSubsystem(std::make_unique<PhysicsWorld>(engine));
  if (auto status = addRenderer(engine, opt, scriptTakesScreenshots)) return status;
  // Headless runs stay silent and reproducible: the null audio backend keeps time.
  engine.addSubsystem(createAudioSystem(engine, !opt.headless));
  if (runner) runner->setScreenshotHandler([&engine](const std::string& png) { return saveScreenshot(engine, png); });
  return std::nullopt;
}

std::optional<int> startScene(Engine& engine, const CliOptions& opt, const GameHooks& hooks) {
  if (hooks.registerScenes) hooks.registerScenes(engine);
  if (engine.scenes().sceneCount() == 0) {
    std::cerr << "offroad: no scenes registered\n";
    return 2;
  }
  if (opt.scene.empty()) {
    engine.scenes().startWith(0);
    return std::nullopt;
  }
  if (engine.scenes().buildIndex(opt.scene) < 0) {
    std::cerr << usageText() << "offroad: unknown scene \"" << opt.scene << "\"\n";
    return 2;
  }
  engine.scenes().startWith(opt.scene);
  return std::nullopt;
}

// Frames until something quits: the game, the script's end, --seconds or a stop signal.
int runFrames(Engine& engine, const CliOptions& opt, ScriptRunner* runner, const StopSignals& stop) {
  while (engine.runFrame()) {
    if (runner && runner->finished()) engine.app().quit();
    if (opt.seconds && engine.time().realTime() >= *opt.seconds - Time::DueEpsilonSec) engine.app().quit();
    if (stop.received()) engine.app().quit();
  }
  if (stop.received()) return stop.exitStatus();
  if (runner && runner->failed()) {
    std::cerr << "offroad: " << runner->failure() << "\n";
    return 3;
  }
  return 0;
}

}  // namespace

int runMain(int argc, char** argv, const GameHooks& hooks) {
  // A file-size limit (ulimit -f) would otherwise kill the game at the write that
  // crosses it; ignored, that write fails with EFBIG and the save reports it.
  std::signal(SIGXFSZ, SIG_IGN);
  // A phone's back button arrives as a key, the game's back key, instead of ending the
  // activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Early, so that a stop signal at any later point ends the run cleanly.
  const StopSignals stop;
  std::vector<std::string> args(argv + 1, argv + argc);
  CliOptions opt;
  if (auto problem = parseCommandLine(args, opt)) {
    std::cerr << usageText() << "offroad: " << *problem << "\n";
    return 2;
  }
  if (auto status = answerInfoOptions(opt)) return *status;
  opt.assetsDir = resolveAssets(opt.assetsDir, argv[0]);
  if (opt.checkLevels) return checkData(opt, hooks);
  bool useScript = false;
  std::vector<ScriptCommand> commands;
  if (auto status = loadScript(opt, hooks, useScript, commands)) return *status;

  const std::shared_ptr<MemorySink> logLines = scriptLogLines(useScript, commands);
  const bool takesScreenshots =
      std::any_of(commands.begin(), commands.end(), [](const ScriptCommand& c) { return c.verb == "screenshot"; });
  Engine engine(engineConfig(opt));
  if (auto status = addLogSinks(engine, opt, logLines)) return *status;
  if (auto status = openStore(engine, opt)) return *status;
  ScriptRunner* runner = nullptr;
  if (useScript) runner = &engine.addSubsystem(std::make_unique<ScriptRunner>(std::move(commands), logLines));
  if (auto status = addBackends(engine, opt, runner, takesScreenshots)) return *status;
  if (auto status = startScene(engine, opt, hooks)) return *status;
  return runFrames(engine, opt, runner, stop);
}

}  // namespace engine
