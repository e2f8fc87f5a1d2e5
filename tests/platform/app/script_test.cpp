// Script parsing and the command line's option checks.
#include "platform/app/script.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/cli.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace {

TEST(ScriptParse, MalformedLinesNameTheirLine) {
  struct Case {
    const char* source;
    int line;
  };
  // Each entry breaks one rule, among them a missing, negative or surplus argument, a value that
  // does not fit its type, a word outside the allowed ones, and a key name that is misspelt or in
  // the wrong case.
  const Case cases[] = {
      {"wait 1\nfly away\n", 2},           {"# c\n\nwait\n", 3},
      {"wait -1\n", 1},                    {"key Escape sideways\n", 1},
      {"prefs-set A int 1.5\n", 1},        {"expect-pref A bool 1\n", 1},
      {"pointer 1 x down\n", 1},           {"wait-frames 2 3\n", 1},
      {"expect-sound horn loud\n", 1},     {"expect-color Lamp _Color 1 0 red 1\n", 1},
      {"expect-color Lamp _Color 1 0 0\n", 1},
      {"expect-inside Car 0 0 0 1 1\n", 1},  {"expect-inside Car 0 0 0 1 1 far\n", 1},
      {"wait 1\nkey Escpe tap\n", 2},      {"key escape tap\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<engine::ScriptCommand> out;
    auto err = engine::parseScript(c.source, out);
    // Stops here when there is no error, because the next line reads through the optional.
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->line, c.line);
  }
}

TEST(ScriptParse, RestOfLineArgumentsKeepSpacesAndHashes) {
  std::vector<engine::ScriptCommand> out;
  auto err = engine::parseScript("expect-log vehicle selection scene is loading\n"
                                 "prefs-set SceneToLoad string Main Menu#1  # comment\n",
                                 out);
  ASSERT_FALSE(err.has_value());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].args[0], "vehicle selection scene is loading");
  // The hash inside "Menu#1" belongs to the value, while the one after a space starts a comment
  // and is dropped with the spaces before it. The name and type are arguments 0 and 1, so the text
  // is argument 2.
  EXPECT_EQ(out[1].args[2], "Main Menu#1");
}

class ScriptRun : public ::testing::Test {
 protected:
  // The sink is attached to the log and also handed to the runner, so expect-log can see what the
  // engine logs from here on. The engine owns the runner and the reference lives as long as it
  // does. EXPECT is used because GoogleTest's ASSERT needs a function that returns void.
  engine::ScriptRunner& start(const std::string& src) {
    std::vector<engine::ScriptCommand> cmds;
    EXPECT_FALSE(engine::parseScript(src, cmds).has_value());
    e.log().addSink(logs);
    return e.addSubsystem(std::make_unique<engine::ScriptRunner>(std::move(cmds), logs));
  }
  // The frame limit keeps a script that neither finishes nor fails from hanging the test.
  void run(engine::ScriptRunner& r, int limit = 10000) {
    for (int i = 0; i < limit && !r.finished() && !r.failed(); ++i) e.runFrame();
  }
  std::shared_ptr<engine::MemorySink> logs = std::make_shared<engine::MemorySink>();
  engine::Engine e;
};

TEST_F(ScriptRun, ClickPressesButtonAndReportsMissingInactiveOrLocked) {
  auto& o = e.world().createObject("PlayButton");
  auto& b = o.addComponent<engine::Button>();
  int clicks = 0;
  b.addOnClick([&] { ++clicks; });
  auto& r = start("click PlayButton\nwait 0.5\nexpect-pref Nothing int 1\n");
  run(r);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(r.failed());
  EXPECT_NE(r.failure().find("script line 3"), std::string::npos);
  EXPECT_NE(r.failure().find("absent"), std::string::npos);

  struct Case {
    const char* script;
    const char* found;
  };
  const Case cases[] = {{"click Ghost\n", "no object"}, {"click Hidden\n", "inactive"}, {"click Locked\n", "interactable"}};
  e.world().createObject("Hidden").addComponent<engine::Button>();
  e.world().find("Hidden")->setActive(false);
  e.world().createObject("Locked").addComponent<engine::Button>().interactable = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<engine::ScriptCommand> cmds;
    engine::parseScript(c.script, cmds);
    // These runners are not added to the engine. Polling once by hand runs their single line, so
    // each case is judged without a frame.
    engine::ScriptRunner runner(std::move(cmds), logs);
    runner.onPollInput(e);
    EXPECT_TRUE(runner.failed());
    EXPECT_NE(runner.failure().find(c.found), std::string::npos) << runner.failure();
  }
}

TEST_F(ScriptRun, ClickGoesWhereAPointerWouldAndNamesWhatIsOnTop) {
  // With a UI system present, a click has to hit the button where it lies on the screen. The test
  // before this one has none and presses buttons that do not even have a rectangle.
  e.addSubsystem(std::make_unique<engine::UiSystem>());
  // Makes a root canvas; the one with the higher order lies on top, so the dialog at 10 covers the
  // menu at 0.
  auto canvas = [&](const char* name, int order) -> engine::SceneObject& {
    auto& o = e.world().createObject(name);
    o.addComponent<engine::UiRect>();
    o.addComponent<engine::Canvas>().sortOrder = order;
    return o;
  };
  auto& menu = canvas("Menu", 0);
  auto& play = e.world().createObject("Play", &menu);
  play.addComponent<engine::UiRect>().sizeDelta = {300, 100};
  play.addComponent<engine::Image>();
  int clicks = 0;
  play.addComponent<engine::Button>().addOnClick([&] { ++clicks; });
  // A dialog on its own canvas: its full-screen backdrop takes every hit.
  auto& dialog = canvas("QuitDialog", 10);
  dialog.addComponent<engine::Image>();
  auto& collapsed = e.world().createObject("Offscreen", &menu);
  // A rectangle without area offers no point to click, which gives a different reason from being
  // covered.
  collapsed.addComponent<engine::UiRect>().sizeDelta = {0, 0};
  collapsed.addComponent<engine::Button>();

  // Runs one line in a runner of its own and returns the failure text, or an empty string when the
  // line held.
  auto runLine = [&](const char* line) {
    std::vector<engine::ScriptCommand> cmds;
    EXPECT_FALSE(engine::parseScript(line, cmds).has_value());
    engine::ScriptRunner runner(std::move(cmds), logs);
    runner.onPollInput(e);
    return runner.failed() ? runner.failure() : std::string();
  };
  EXPECT_NE(runLine("click Play").find("\"Play\" is under \"QuitDialog\""), std::string::npos);
  EXPECT_NE(runLine("click Offscreen").find("not on the screen"), std::string::npos);
  // Checked before the dialog goes away, so a refused click that pressed the button all the same
  // would be caught.
  EXPECT_EQ(clicks, 0);
  dialog.setActive(false);
  EXPECT_EQ(runLine("click Play"), "");
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRun, WaitsUseRealTimeAndKeyTapLastsOneFrame) {
  // In scaled time the 1 s wait would last 1000 s, or 60000 frames at 60 a second. The script can
  // only finish within the 200 frames below if it waits in real time.
  e.time().setTimeScale(0.001f);
  auto& r = start("key Escape tap\nwait 1\nprefs-set Done int 1\n");
  bool sawDown = false;
  int downFrames = 0;
  for (int i = 0; i < 200 && !r.finished(); ++i) {
    e.runFrame();
    // keyDown is true on the frame of the press and key for as long as it is held; both are read
    // after each frame, so a tap that lasted longer would raise the count.
    if (e.input().keyDown("Escape")) sawDown = true;
    if (e.input().key("Escape")) ++downFrames;
  }
  EXPECT_TRUE(sawDown);
  EXPECT_EQ(downFrames, 1);
  EXPECT_TRUE(r.finished());
  // The preference is set by the line after the wait, so finding it shows that the script got past
  // the wait.
  EXPECT_EQ(e.prefs().getInt("Done"), 1);
  EXPECT_NEAR(e.time().realTime(), 1.0, 0.05);  // real time, unaffected by the time scale
}

TEST_F(ScriptRun, ExpectationsOnPrefsLogsScenesAndTimeScale) {
  // The script uses the spelling in the list, not the registered name, so expect-scene has to
  // accept that one too.
  e.scenes().registerScene("Gameplay", [](engine::Engine&) {}, {"GamePlay"});
  e.scenes().startWith(0);
  // The first six lines hold. The last asks for an int where a float is stored, and since the
  // runner stops at its first failure, a message about the float shows that the others passed.
  auto& r = start(
      "prefs-set AudioState float 0.7\n"
      "expect-pref AudioState float 0.7\n"
      "expect-log wHAT IS scene name GamePlay\n"
      "expect-no-pref TotalCoins\n"
      "expect-scene GamePlay\n"
      "expect-time-scale 1\n"
      "expect-pref AudioState int 1\n");
  // Logged after start(), because the sink is only attached there and would miss an earlier line.
  e.log().error("wHAT IS scene name GamePlay");
  run(r);
  ASSERT_TRUE(r.failed());
  EXPECT_NE(r.failure().find("found float 0.7"), std::string::npos) << r.failure();
}

TEST(ScriptExpectations, SoundsAndMaterialColours) {
  struct Case {
    const char* line;
    bool hornPlaying;
    const char* failure;  // part of the failure, or null when the line holds
  };
  // The siren does not exist as a clip or source, so it counts as silent; the horn exists in every
  // case and differs only in whether it plays.
  const Case cases[] = {
      {"expect-sound horn playing", true, nullptr},
      {"expect-sound siren silent", true, nullptr},
      {"expect-sound horn silent", false, nullptr},
      {"expect-sound horn silent", true, "a source plays it"},
      {"expect-sound siren playing", true, "no source plays it"},
      {"expect-color Lamp _EmissionColor 1 0 0 1", false, nullptr},
      {"expect-color Lamp _EmissionColor 0 0 0 1", false, "found 1 0 0 1"},
      {"expect-color Lamp _Color 0 0 0 1", false, nullptr},  // never set: black
      {"expect-color Glass _Color 0 0 0 1", false, "no material \"Glass\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    engine::Engine e;  // a failed expectation quits its engine
    // Runs without an audio device, so the result does not depend on the machine's sound hardware.
    e.addSubsystem(engine::createAudioSystem(e, /*useDevice=*/false));
    auto& horn = e.world().createObject("Horn").addComponent<engine::AudioSource>();
    horn.setClip(engine::AudioClip::silent("horn", 10));
    if (c.hornPlaying) horn.play();
    engine::graphics(e).createMaterial("Lamp", engine::Ref<engine::Shader>()).get()->setColor("_EmissionColor", {1, 0, 0, 1});
    std::vector<engine::ScriptCommand> cmds;
    ASSERT_FALSE(engine::parseScript(c.line, cmds).has_value());
    // No log sink is passed because none of these lines looks at the log.
    auto& r = e.addSubsystem(std::make_unique<engine::ScriptRunner>(std::move(cmds), nullptr));
    // Five frames are ample for a script of one line; a runner that does neither in that time
    // fails the checks below.
    for (int i = 0; i < 5 && !r.finished() && !r.failed(); ++i) e.runFrame();
    if (c.failure) {
      ASSERT_TRUE(r.failed());
      EXPECT_NE(r.failure().find(c.failure), std::string::npos) << r.failure();
    } else {
      EXPECT_TRUE(r.finished()) << r.failure();
    }
  }
}

TEST(ScriptExpectations, WhereAnObjectIs) {
  struct Case {
    const char* line;
    // The numbers are the box's lowest corner, then its highest. The car stands at 0.5 1 10: the
    // first box holds it, the second starts at x = 1 and misses it, the third ends at z = 1 and
    // misses it.
    const char* failure;  // part of the failure, or null when the line holds
  } cases[] = {
      {"expect-inside Car -1 0 9 1 2 11", nullptr},
      {"expect-inside Car 1 0 9 2 2 11", "it is at 0.50 1.00 10.00"},
      {"expect-inside Car -1 0 -1 1 2 1", "it is at"},
      {"expect-inside Parked -100 -100 -100 100 100 100", "no active object \"Parked\""},
      {"expect-inside Boat -100 -100 -100 100 100 100", "no active object \"Boat\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    engine::Engine e;
    e.world().createObject("Car").transform().setPosition({0.5f, 1, 10});
    // An inactive object is reported like one that does not exist, even though its box is wide
    // enough to hold almost anything.
    e.world().createObject("Parked").setActive(false);
    std::vector<engine::ScriptCommand> cmds;
    ASSERT_FALSE(engine::parseScript(c.line, cmds).has_value());
    auto& r = e.addSubsystem(std::make_unique<engine::ScriptRunner>(std::move(cmds), nullptr));
    for (int i = 0; i < 5 && !r.finished() && !r.failed(); ++i) e.runFrame();
    if (c.failure) {
      ASSERT_TRUE(r.failed());
      EXPECT_NE(r.failure().find(c.failure), std::string::npos) << r.failure();
    } else {
      EXPECT_TRUE(r.finished()) << r.failure();
    }
  }
}

TEST(CommandLine, BadOptionsAreRefusedWithAReason) {
  // Each entry is a whole command line: a value out of range, a missing value, a negative time, an
  // unknown renderer, a seed that is no number, an unknown option.
  const std::vector<std::vector<std::string>> bad = {
      {"--fps", "0"}, {"--fps"}, {"--seconds", "-2"}, {"--renderer", "vulkan"}, {"--seed", "x"}, {"--what"}};
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0]);
    engine::CliOptions o;
    EXPECT_TRUE(engine::parseCommandLine(args, o).has_value());
  }
  engine::CliOptions o;
  // The parser returns the error, so an empty result means that the options were accepted.
  EXPECT_FALSE(engine::parseCommandLine({"--headless", "--fps", "30", "--seconds", "2.5", "--renderer", "null"}, o));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.fps, 30);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_EQ(o.renderer, engine::RendererChoice::Null);
}

// The executable's own output, and its exit status.
std::string runGame(const std::string& args, int& status) {
  // Returns what the game wrote. When the pipe cannot be opened, the status is left as the caller
  // set it, which is why callers start it at -1.
  std::string out;
  // The arguments go through the shell as they are, so any quoting is up to the caller. The
  // redirection puts stderr into the same text.
  FILE* p = popen((std::string(OFFROAD_EXE) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // This is a wait status, not an exit code: 0 means a normal exit with 0, and other values have
  // to be taken apart with WIFEXITED and WEXITSTATUS.
  status = pclose(p);
  return out;
}

TEST(CommandLine, VersionIsTheProjectsVersion) {
  int status = -1;
  EXPECT_EQ(runGame("--version", status), std::string("offroad ") + OFFROAD_VERSION + "\n");
  EXPECT_EQ(status, 0);
}

// Writes a script to a fresh file and runs the game on it headless.
std::string runScript(const std::string& name, const std::string& script, const std::string& options, int& status) {
  // Named after the case and emptied first, so preferences saved by another case or an earlier run
  // cannot affect this one. The path goes into the command unquoted, so the name must not contain
  // spaces.
  const std::string dir = ::testing::TempDir() + "offroad_script_" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/data");
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the game starts.
  std::ofstream(dir + "/script.txt") << script;
  return runGame("--headless --data-dir " + dir + "/data " + options + " --script " + dir + "/script.txt", status);
}

TEST(CommandLine, ScriptProblemsEndTheRunWithTheirStatusAndLine) {
  struct Case {
    const char* name;
    const char* script;
    const char* options;
    int status;
    const char* message;
  };
  // Status 2 is for a script that does not parse, with the file and line in front of the message.
  // Status 3 is for a line that fails while running, here a screenshot that the null renderer
  // cannot give.
  const Case cases[] = {
      {"misspelt_key", "wait-frames 1\nkey Escpe tap\n", "", 2, "script.txt:2: \"Escpe\" is not a key name"},
      {"key_case", "key escape tap\n", "", 2, "script.txt:1: \"escape\" is spelt \"Escape\""},
      {"unsaved_screenshot", "wait-frames 1\nscreenshot shot.png\n", "--renderer null", 3, "script line 2: screenshot shot.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const std::string out = runScript(c.name, c.script, c.options, status);
    // The exit code below only has meaning after a normal exit, so a run ended by a signal stops
    // here with its output.
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

TEST(CommandLine, ScriptHelpListsEveryCommandAndTheReadmeAgrees) {
  int status = -1;
  const std::string help = runGame("--script-help", status);
  EXPECT_EQ(status, 0);
  std::ifstream file(std::string(OFFROAD_SOURCE_TESTS) + "/../README.md");
  std::stringstream readme;
  readme << file.rdbuf();
  // A file that could not be opened also reads as empty, and this reports it once instead of
  // failing on each command.
  ASSERT_FALSE(readme.str().empty());
  for (const engine::ScriptVerbHelp& v : engine::scriptVerbs()) {
    EXPECT_NE(help.find(v.usage), std::string::npos) << v.usage;
    std::string usage;
    // A bare pipe would end the cell in a Markdown table, so the README writes it with a
    // backslash: a usage with "a|b" is looked up as "a\|b".
    for (char ch : v.usage) usage += ch == '|' ? std::string("\\|") : std::string(1, ch);
    // The row has to match to the letter, spaces included, so a change to a command's usage or
    // meaning needs the same change in the README.
    const std::string row = "| `" + usage + "` | " + v.meaning + " |";
    EXPECT_NE(readme.str().find(row), std::string::npos) << "README's script table differs from the help in:\n" << row;
  }
}

}  // namespace
