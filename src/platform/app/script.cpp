/*
 * Turns a script's text into checked commands and plays them against a running engine. The Verbs
 * table joins the two halves: parseScript uses a row to split and check a line's arguments, and
 * the runner later finds the same row and calls its run function with a Call that gives access to
 * the engine, the lasting State and the arguments. Because the checks come first, run functions
 * index and read arguments without testing them. A step that returns Again is called anew next
 * frame, with State holding what it must remember; a recorded failure stops the script and quits
 * the application.
 */
#include "platform/app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <fmt/format.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/value_text.h"
#include "platform/input/sdl_input.h"
#include "platform/input/virtual_pad.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

// Index:
// [Section] Values      reading numbers and words of a command's arguments
// [Section] Waits       wait, wait-frames
// [Section] Input       click, key, axis, pointer, pause, resume, the virtual pad
// [Section] State       prefs, logs, scenes, objects, texts, time, sounds, colours
// [Section] Output      screenshot, quit
// [Section] Verbs       the table every other part reads
// [Section] Parsing     lines to commands, checked against the table
// [Section] Running     one command after another, frame by frame

namespace engine {

// What has to outlive a single frame. Both waits share the waiting flag, which works because one
// command runs at a time and each wait clears the flag when it ends.
struct ScriptRunner::State {
  std::shared_ptr<MemorySink> log;
  std::function<bool(const std::string&)> screenshot;
  bool waiting = false;  // the current wait has begun
  double waitUntil = 0;
  uint64_t waitFrame = 0;
  std::vector<std::string> releaseNextFrame;  // keys tapped in the previous frame
  std::unique_ptr<VirtualPad> pad;            // made by the first pad command
  std::vector<std::string> padReleaseNextFrame;
};

namespace {

using Args = std::vector<std::string>;
using Problem = std::optional<std::string>;  // what is wrong with a command, if anything

// One command running in one frame.
struct Call {
  Engine& e;
  ScriptRunner::State& s;
  const Args& a;
  Problem failure;  // set when the command failed
  // Only records the reason; the run function still has to return, and the runner looks at failure
  // before the Step.
  void fail(std::string found) { failure = std::move(found); }
};

enum class Step { Done, Again };  // Again: not finished, run it again next frame

// [Section] Values -------------------------------------------------------------------

bool parseDouble(const std::string& s, double& out) {
  // from_chars accepts no leading space or plus sign and ignores the locale. Requiring ptr to
  // reach the end refuses "1.5x", where parsing stops at the x, and isfinite refuses "inf" and
  // "nan", which from_chars reads as numbers.
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Parses as float directly, so a number fit for a double but not for a float, such as 1e50, is
// refused as out of range instead of becoming infinity.
bool parseFloat(const std::string& s, float& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool parseInt(const std::string& s, int32_t& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// Arguments are checked before the script runs, so these read them without a check.
float floatArg(const std::string& s) {
  float v = 0;
  parseFloat(s, v);
  return v;
}

std::string trim(const std::string& s) {
  // Stripping the carriage return lets scripts with Windows line ends parse. For "  a b " the
  // first kept index is 2 and the last 4, so 3 characters are returned.
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool oneOf(const std::string& s, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&s](const char* w) { return s == w; });
}

// Tests the arguments from "from" up to but not including "to", so 2 and 6 mean the arguments 2,
// 3, 4 and 5. The caller must know that many exist; splitArgs has made sure of the count before a
// check runs.
bool allFloats(const Args& a, size_t from, size_t to) {
  float f;
  for (size_t k = from; k < to; ++k)
    if (!parseFloat(a[k], f)) return false;
  return true;
}

std::string prefText(const PrefValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return "int " + toText(*i);
  if (auto* f = std::get_if<float>(&v)) return "float " + toText(*f);
  return "string " + std::get<std::string>(v);
}

// The second value sets the tolerance: for 100 it is 0.0001, and for anything up to 1 in size it
// stays at 0.000001, so values near zero can still match.
bool nearlyEqual(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::fmax(1.0f, std::fabs(b)); }

// "Parent/Name", enough to tell which of the screen's elements it is.
std::string shortPath(const SceneObject& o) {
  return o.parent() ? o.parent()->name() + "/" + o.name() : o.name();
}

// The objects active in the tree of those the name or path gives, or a failure.
std::vector<SceneObject*> activeTargets(Call& x, const std::string& nameOrPath) {
  auto all = x.e.world().findAll(nameOrPath);
  if (all.empty()) x.fail("no object named \"" + nameOrPath + "\"");
  std::erase_if(all, [](SceneObject* o) { return !o->activeInHierarchy(); });
  // With no object at all the first message stands; this one is for objects that exist but are all
  // inactive.
  if (all.empty() && !x.failure) x.fail("\"" + nameOrPath + "\" is inactive");
  return all;
}

// [Section] Waits --------------------------------------------------------------------

Problem checkWait(const Args& a) {
  double d;
  if (!parseDouble(a[0], d) || d < 0) return "wait takes seconds (a number of 0 or more)";
  return std::nullopt;
}

Step runWait(Call& x) {
  const double now = x.e.time().realTime();
  // The end is fixed on the first run and kept in State: a wait of 2 begun at 10.0 s ends at 12.0
  // s however many frames pass between. Computing it anew would push it back each frame.
  if (!x.s.waiting) {
    double s = 0;
    parseDouble(x.a[0], s);
    x.s.waiting = true;
    x.s.waitUntil = now + s;
  }
  // The small allowance keeps a clock that adds up frame steps from missing the end by a rounding
  // error and costing one more frame.
  if (now < x.s.waitUntil - Time::DueEpsilonSec) return Step::Again;
  // Without this the next wait would take over this one's end time and finish at once.
  x.s.waiting = false;
  return Step::Done;
}

Problem checkWaitFrames(const Args& a) {
  int32_t i;
  if (!parseInt(a[0], i) || i < 0) return "wait-frames takes a whole number of frames";
  return std::nullopt;
}

Step runWaitFrames(Call& x) {
  const uint64_t frame = x.e.time().frameCount();
  if (!x.s.waiting) {
    int32_t n = 0;
    parseInt(x.a[0], n);
    x.s.waiting = true;
    // Begun at frame 100, a wait of 3 ends when the count reaches 103; a wait of 0 ends in the
    // same frame.
    x.s.waitFrame = frame + static_cast<uint64_t>(n);
  }
  if (frame < x.s.waitFrame) return Step::Again;
  x.s.waiting = false;
  return Step::Done;
}

// [Section] Input --------------------------------------------------------------------

// A pointer reaches a control only where nothing else is drawn over it: the control
// must be what a press at its centre would hit. Null when it does; else why not.
Problem pointerBlocked(Engine& e, const std::string& name, SceneObject& target, Selectable& control) {
  UiSystem* ui = e.subsystem<UiSystem>();
  if (!ui) return std::nullopt;  // no pointer either: the control is pressed as it is
  const UiRect* rect = target.getComponent<UiRect>();
  // An object without a UiRect gets an empty rectangle and so is reported as not on the screen.
  const ScreenRect r = rect ? ui->screenRect(e, *rect) : ScreenRect{};
  if (r.width <= 0 || r.height <= 0) return "\"" + name + "\" is not on the screen";
  const UiHit hit = ui->hitTest(e, r.center());
  // Compares controls, not objects, so a hit on another object still counts when it leads to this
  // same control.
  if (hit.control == &control) return std::nullopt;
  return "\"" + name + "\" is under \"" + (hit.object ? shortPath(*hit.object) : "nothing") + "\"";
}

// Why a pointer could not press this one, or null when it could.
Problem cannotPress(Engine& e, const std::string& name, SceneObject& target) {
  auto* control = target.getComponent<Selectable>();
  if (!control) return "\"" + name + "\" has no button or toggle";
  if (!control->canInteract()) return "\"" + name + "\" is not interactable";
  return pointerBlocked(e, name, target, *control);
}

// Of several objects of the name, the one a player sees is the one pressed: the first
// a pointer can press, or the first one's reason when none can.
Step runClick(Call& x) {
  const std::string& name = x.a[0];
  Problem first;
  for (SceneObject* target : activeTargets(x, name)) {
    Problem why = cannotPress(x.e, name, *target);
    if (!why) {
      target->getComponent<Selectable>()->press();
      return Step::Done;
    }
    if (!first) first = std::move(why);
  }
  // When activeTargets found nothing the loop has not run and first is empty, so the failure it
  // recorded is left in place.
  if (first) x.fail(*first);
  return Step::Done;
}

Problem checkKey(const Args& a) {
  std::string spelling;
  // The second argument lets a near miss be answered with the right spelling; when it stays empty
  // the name is reported as unknown.
  if (!isSdlKeyName(a[0], &spelling))
    return spelling.empty() ? "\"" + a[0] + "\" is not a key name (SDL's names: Escape, Return, Up, W, Space, ...)"
                            : "\"" + a[0] + "\" is spelt \"" + spelling + "\"";
  if (!oneOf(a[1], {"down", "up", "tap"})) return "key takes down, up or tap";
  return std::nullopt;
}

Step runKey(Call& x) {
  const std::string& key = x.a[0];
  const std::string& how = x.a[1];
  // A tap presses here just as down does; its release is queued for the start of the next
  // onPollInput, so the key is held through one frame.
  x.e.input().setKey(key, how != "up");
  if (how == "tap") x.s.releaseNextFrame.push_back(key);
  return Step::Done;
}

Problem checkAxis(const Args& a) {
  if (!allFloats(a, 1, 2)) return "axis takes a number";
  return std::nullopt;
}

Step runAxis(Call& x) {
  x.e.input().setAxis(x.a[0], floatArg(x.a[1]));
  return Step::Done;
}

Problem checkPointer(const Args& a) {
  if (!allFloats(a, 0, 2)) return "pointer takes X and Y in pixels";
  if (!oneOf(a[2], {"down", "up", "move"})) return "pointer takes down, up or move";
  return std::nullopt;
}

Step runPointer(Call& x) {
  Input& in = x.e.input();
  in.movePointer({floatArg(x.a[0]), floatArg(x.a[1])});
  if (x.a[2] != "move") in.setPointerButton(PointerButton::Primary, x.a[2] == "down");
  return Step::Done;
}

Step runPause(Call& x) {
  x.e.app().setPaused(true);
  return Step::Done;
}

Step runResume(Call& x) {
  x.e.app().setPaused(false);
  return Step::Done;
}

// The pad is plugged in at its first use; the game opens it while it handles this
// frame's events, so the first press waits for the next frame. True when it is there.
bool padReady(Call& x) {
  if (!x.s.pad) x.s.pad = std::make_unique<VirtualPad>();
  if (x.s.pad->attached()) return true;
  std::string error;
  // Even a successful attach returns false, which makes the caller answer Again and press in a
  // later frame.
  if (!x.s.pad->attach(error)) x.fail("no virtual controller: " + error);
  return false;
}

Problem checkPad(const Args& a) {
  if (!VirtualPad::knownButton(a[0])) return "pad takes a controller button (a, b, x, y, start, back, dpup, ...)";
  if (!oneOf(a[1], {"down", "up", "tap"})) return "pad takes down, up or tap";
  return std::nullopt;
}

Step runPad(Call& x) {
  // A false padReady means either a failed attach, which ends the script, or a pad attached just
  // now, for which the command runs again next frame.
  if (!padReady(x)) return x.failure ? Step::Done : Step::Again;
  x.s.pad->setButton(x.a[0], x.a[1] != "up");
  if (x.a[1] == "tap") x.s.padReleaseNextFrame.push_back(x.a[0]);
  return Step::Done;
}

Problem checkPadAxis(const Args& a) {
  if (!VirtualPad::knownAxis(a[0])) return "pad-axis takes a controller axis (leftx, lefty, lefttrigger, ...)";
  float f;
  if (!parseFloat(a[1], f) || f < -1 || f > 1) return "pad-axis takes a number from -1 to 1";
  return std::nullopt;
}

Step runPadAxis(Call& x) {
  if (!padReady(x)) return x.failure ? Step::Done : Step::Again;
  x.s.pad->setAxis(x.a[0], floatArg(x.a[1]));
  return Step::Done;
}

Step runPadUnplug(Call& x) {
  // Without an earlier pad command there is nothing to pull out, and the command still succeeds.
  // The VirtualPad object itself is kept.
  if (x.s.pad) x.s.pad->detach();
  return Step::Done;
}

// [Section] State --------------------------------------------------------------------

Problem checkPrefValue(const Args& a) {
  const std::string& type = a[1];
  float f;
  int32_t i;
  if (type == "int" && !parseInt(a[2], i)) return "value is not a 32-bit integer";
  if (type == "float" && !parseFloat(a[2], f)) return "value is not a number";
  // An unknown type passes both tests above and is caught here; a string needs no test of its
  // value.
  if (!oneOf(type, {"int", "float", "string"})) return "type must be int, float or string";
  return std::nullopt;
}

Step runPrefsSet(Call& x) {
  const Args& a = x.a;
  if (a[1] == "int") {
    int32_t v = 0;
    parseInt(a[2], v);
    x.e.prefs().setInt(a[0], v);
  } else if (a[1] == "float") {
    x.e.prefs().setFloat(a[0], floatArg(a[2]));
  } else {
    x.e.prefs().setString(a[0], a[2]);
  }
  return Step::Done;
}

Step runExpectPref(Call& x) {
  const Args& a = x.a;
  auto v = x.e.prefs().value(a[0]);
  if (!v) {
    x.fail("the key is absent");
    return Step::Done;
  }
  bool ok = false;
  if (a[1] == "int") {
    int32_t want = 0;
    parseInt(a[2], want);
    // The stored type has to match as well as the value: a float 1 does not satisfy "int 1".
    ok = std::holds_alternative<int32_t>(*v) && std::get<int32_t>(*v) == want;
  } else if (a[1] == "float") {
    ok = std::holds_alternative<float>(*v) && nearlyEqual(std::get<float>(*v), floatArg(a[2]));
  } else {
    ok = std::holds_alternative<std::string>(*v) && std::get<std::string>(*v) == a[2];
  }
  if (!ok) x.fail("found " + prefText(*v));
  return Step::Done;
}

Step runExpectNoPref(Call& x) {
  if (auto v = x.e.prefs().value(x.a[0])) x.fail("found " + prefText(*v));
  return Step::Done;
}

// A run without a memory sink counts as having logged nothing. The sink keeps just the newest
// lines, so cli.cpp has it watch the texts of expect-log and expect-no-log from the start; another
// verb that asks the log would have to be added there too.
bool logHas(const Call& x) { return x.s.log && x.s.log->contains(x.a[0]); }

Step runExpectLog(Call& x) {
  if (!logHas(x)) x.fail("no log line contains it");
  return Step::Done;
}

Step runExpectNoLog(Call& x) {
  if (logHas(x)) x.fail("a log line contains it");
  return Step::Done;
}

Step runExpectScene(Call& x) {
  if (!x.e.scenes().isActive(x.a[0])) x.fail("the active scene is \"" + x.e.scenes().activeSceneName() + "\"");
  return Step::Done;
}

Step runExpectActive(Call& x) {
  auto all = x.e.world().findAll(x.a[0]);
  // none_of is true for an empty list, so a missing object fails here too, with its own message.
  if (std::none_of(all.begin(), all.end(), [](SceneObject* o) { return o->activeInHierarchy(); }))
    x.fail(all.empty() ? "no object named \"" + x.a[0] + "\"" : "it is inactive");
  return Step::Done;
}

Step runExpectInactive(Call& x) {
  auto all = x.e.world().findAll(x.a[0]);
  // any_of is false for an empty list, so an object that does not exist passes as inactive.
  if (std::any_of(all.begin(), all.end(), [](SceneObject* o) { return o->activeInHierarchy(); }))
    x.fail("it is active");
  return Step::Done;
}

Step runExpectText(Call& x) {
  SceneObject* o = x.e.world().find(x.a[0]);
  const Text* text = o ? o->getComponent<Text>() : nullptr;
  if (!text) x.fail("no active object \"" + x.a[0] + "\" with a text");
  else if (text->text != x.a[1]) x.fail("found \"" + text->text + "\"");
  return Step::Done;
}

Problem checkTimeScale(const Args& a) {
  if (!allFloats(a, 0, 1)) return "expect-time-scale takes a number";
  return std::nullopt;
}

Problem checkSetTimeScale(const Args& a) {
  float f = 0;
  if (!parseFloat(a[0], f) || f < 0) return "time-scale takes a number of 0 or more";
  return std::nullopt;
}

// Stands for whatever outside the game's own screens slows or stops it (an ad, a system
// dialog), so a script can check what must keep running in real time.
Step runSetTimeScale(Call& x) {
  x.e.time().setTimeScale(floatArg(x.a[0]));
  return Step::Done;
}

Step runExpectTimeScale(Call& x) {
  const float scale = x.e.time().timeScale();
  if (!nearlyEqual(scale, floatArg(x.a[0]))) x.fail("found " + toText(scale));
  return Step::Done;
}

Problem checkSound(const Args& a) {
  if (!oneOf(a[1], {"playing", "silent"})) return "expect-sound takes playing or silent";
  return std::nullopt;
}

Step runExpectSound(Call& x) {
  // Any source whose clip has this name, on any object; one-shots do not count.
  bool playing = false;
  for (AudioSource* s : x.e.world().findAllObjectsOfType<AudioSource>())
    playing = playing || (s->clip() && s->clip()->name() == x.a[0] && s->isPlaying());
  if (x.a[1] == "playing" && !playing) x.fail("no source plays it");
  if (x.a[1] == "silent" && playing) x.fail("a source plays it");
  return Step::Done;
}

Problem checkColor(const Args& a) {
  if (!allFloats(a, 2, 6)) return "expect-color takes four numbers R G B A";
  return std::nullopt;
}

Step runExpectColor(Call& x) {
  const Material* m = graphics(x.e).findMaterial(x.a[0]);
  if (!m) {
    x.fail("no material \"" + x.a[0] + "\"");
    return Step::Done;
  }
  const Color found = m->color(x.a[1]);
  bool same = true;
  // Arguments 0 and 1 are the material and the property, so channel k is argument 2 + k and alpha
  // is argument 5. The tolerance is absolute, unlike nearlyEqual's.
  for (int k = 0; k < 4; ++k) same = same && std::fabs(found[k] - floatArg(x.a[2 + static_cast<size_t>(k)])) <= 1e-4f;
  if (!same) x.fail("found " + toText(found.r) + " " + toText(found.g) + " " + toText(found.b) + " " + toText(found.a));
  return Step::Done;
}

Problem checkInside(const Args& a) {
  if (!allFloats(a, 1, 7)) return "expect-inside takes six numbers MINX MINY MINZ MAXX MAXY MAXZ";
  return std::nullopt;
}

Step runExpectInside(Call& x) {
  SceneObject* o = x.e.world().find(x.a[0]);
  if (!o || !o->activeInHierarchy()) {
    x.fail("no active object \"" + x.a[0] + "\"");
    return Step::Done;
  }
  float box[6] = {};
  for (size_t k = 0; k < 6; ++k) box[k] = floatArg(x.a[1 + k]);
  const Vec3 p = o->transform().position();
  // The bounds themselves count as inside. Negating the whole test, rather than asking whether any
  // side is crossed, makes a position with a NaN coordinate fail.
  if (!(p.x >= box[0] && p.y >= box[1] && p.z >= box[2] && p.x <= box[3] && p.y <= box[4] && p.z <= box[5]))
    x.fail(fmt::format("it is at {:.2f} {:.2f} {:.2f}", p.x, p.y, p.z));
  return Step::Done;
}

// [Section] Output -------------------------------------------------------------------

Step runScreenshot(Call& x) {
  // A picture the run was asked for and did not make is a failed run, not a note.
  if (!x.s.screenshot) x.fail("this run has no renderer that can save a picture");
  else if (!x.s.screenshot(x.a[0])) x.fail("cannot save " + x.a[0] + " (the log says why)");
  return Step::Done;
}

Step runQuit(Call& x) {
  // Done lets the runner go on, so commands after quit still run in this frame, up to the first
  // that has to wait or fails.
  x.e.app().quit();
  return Step::Done;
}

// [Section] Verbs --------------------------------------------------------------------

struct Verb {
  const char* name;
  const char* args;     // as the help shows them
  const char* meaning;  // what the help says it does
  // Tested by splitArgs and again by the runner; check and run index up to this count without
  // testing, so it has to cover the highest index they use.
  int argCount;
  bool restOfLine;      // the last argument is the rest of the line, spaces included
  Problem (*check)(const Args&);  // null: any words will do
  Step (*run)(Call&);
};

// Adding a command takes one row here. Parsing, help and running all read the table, and the help
// lists the rows in this order.
const Verb Verbs[] = {
    {"wait", "SECONDS", "wait real time", 1, false, checkWait, runWait},
    {"wait-frames", "N", "wait N frames", 1, false, checkWaitFrames, runWaitFrames},
    {"click", "NAME-OR-PATH",
     "press a button or toggle as a pointer would; Parent/Child paths resolve duplicates; a missing, inactive, "
     "non-interactable or covered target fails, naming what is on top",
     1, false, nullptr, runClick},
    {"key", "NAME down|up|tap", "an SDL key name (Escape, Return, Up, W, Space); tap is down one frame, up the next", 2,
     false, checkKey, runKey},
    {"axis", "NAME VALUE", "hold a named axis (Horizontal, Vertical, ...) until set again", 2, false, checkAxis, runAxis},
    {"pointer", "X Y down|up|move", "the primary pointer in screen pixels from the top-left corner", 3, false,
     checkPointer, runPointer},
    {"pause", "", "set the application's paused flag", 0, false, nullptr, runPause},
    {"resume", "", "clear the application's paused flag", 0, false, nullptr, runResume},
    {"time-scale", "VALUE", "set the game's time scale (0 stops game time), as an ad or a dialog would", 1, false,
     checkSetTimeScale, runSetTimeScale},
    {"prefs-set", "KEY int|float|string VALUE", "write a preference", 3, true, checkPrefValue, runPrefsSet},
    {"expect-pref", "KEY int|float|string VALUE", "the key holds that type and value", 3, true, checkPrefValue,
     runExpectPref},
    {"expect-no-pref", "KEY", "the key is absent", 1, false, nullptr, runExpectNoPref},
    {"expect-log", "TEXT", "some log line so far contains TEXT", 1, true, nullptr, runExpectLog},
    {"expect-no-log", "TEXT", "no log line so far contains TEXT", 1, true, nullptr, runExpectNoLog},
    {"expect-scene", "NAME", "the active scene is NAME or reached through it as an alias", 1, false, nullptr,
     runExpectScene},
    {"expect-active", "PATH", "an object of that name or path is active in the tree", 1, false, nullptr,
     runExpectActive},
    {"expect-inactive", "PATH", "no object of that name or path is active in the tree", 1, false, nullptr,
     runExpectInactive},
    {"expect-text", "PATH TEXT", "the object's text widget shows exactly TEXT", 2, true, nullptr, runExpectText},
    {"expect-time-scale", "VALUE", "the game's time scale", 1, false, checkTimeScale, runExpectTimeScale},
    {"expect-sound", "CLIP playing|silent", "some audio source with that clip plays (or none does); one-shots do not count",
     2, false, checkSound, runExpectSound},
    {"expect-color", "MATERIAL PROPERTY R G B A", "a material's colour property, each channel within 0.0001", 6, false,
     checkColor, runExpectColor},
    {"expect-inside", "PATH MINX MINY MINZ MAXX MAXY MAXZ",
     "an active object's world position lies in that box (metres)", 7, false, checkInside, runExpectInside},
    {"screenshot", "FILE.png", "save the current frame; a picture that cannot be saved fails the run", 1, false, nullptr,
     runScreenshot},
    {"pad", "BUTTON down|up|tap",
     "a virtual game controller (SDL's names: a, b, start, dpup, ...), plugged in at its first use; the press comes a "
     "frame later",
     2, false, checkPad, runPad},
    {"pad-axis", "AXIS VALUE", "hold a controller axis (leftx, lefty, lefttrigger, righttrigger, ...), -1 to 1", 2,
     false, checkPadAxis, runPadAxis},
    {"pad-unplug", "", "pull the virtual controller out", 0, false, nullptr, runPadUnplug},
    {"quit", "", "quit at the end of the frame", 0, false, nullptr, runQuit},
};

const Verb* findVerb(const std::string& name) {
  for (const Verb& v : Verbs)
    if (name == v.name) return &v;
  return nullptr;
}

std::string usageOf(const Verb& v) { return *v.args ? std::string(v.name) + " " + v.args : v.name; }

// [Section] Parsing ------------------------------------------------------------------

// Drops a comment: '#' starts one only at the start of a word, so texts may contain it.
std::string withoutComment(const std::string& raw) {
  // In "click A#1 # go" the first '#' follows a letter and stays, and the second follows a space
  // and starts the comment. The same holds inside rest-of-line texts, so a text cannot have a word
  // that begins with '#'.
  for (size_t p = 0; p < raw.size(); ++p)
    if (raw[p] == '#' && (p == 0 || raw[p - 1] == ' ' || raw[p - 1] == '\t')) return raw.substr(0, p);
  return raw;
}

// Splits the words after the verb into the verb's arguments; a problem when they do
// not fit its shape.
Problem splitArgs(const Verb& v, std::istringstream& words, Args& out) {
  const std::string takes = std::string(v.name) + " takes " + std::to_string(v.argCount) +
                            (v.argCount == 1 ? " argument" : " arguments") + (*v.args ? ": " + usageOf(v) : "");
  std::string w;
  if (!v.restOfLine) {
    while (words >> w) out.push_back(w);
    if (static_cast<int>(out.size()) != v.argCount) return takes;
    return std::nullopt;
  }
  // For "prefs-set name string Big Red" this takes name and string, and the rest becomes "Big
  // Red", inner spaces kept and outer ones trimmed. The count is tested before the read, so no
  // word of the rest is swallowed.
  for (int k = 0; k < v.argCount - 1 && words >> w; ++k) out.push_back(w);
  std::string rest;
  std::getline(words, rest);
  rest = trim(rest);
  // An empty rest is refused, so prefs-set cannot write an empty string and expect-text cannot ask
  // for one.
  if (static_cast<int>(out.size()) != v.argCount - 1 || rest.empty()) return takes;
  out.push_back(rest);
  return std::nullopt;
}

}  // namespace

// Stops at the first problem, with the commands of earlier lines already in out; a caller should
// use the list only when null comes back.
std::optional<ScriptParseError> parseScript(const std::string& source, std::vector<ScriptCommand>& out) {
  std::istringstream in(source);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines are counted too, so the number matches the line in the file.
    ++lineNo;
    const std::string line = trim(withoutComment(raw));
    if (line.empty()) continue;
    ScriptCommand c;
    c.line = lineNo;
    c.text = line;
    std::istringstream words(line);
    words >> c.verb;
    const Verb* verb = findVerb(c.verb);
    if (!verb) return ScriptParseError{lineNo, "unknown command \"" + c.verb + "\" (offroad --script-help lists them)"};
    if (auto problem = splitArgs(*verb, words, c.args)) return ScriptParseError{lineNo, *problem};
    // Runs after splitArgs because the checks index the arguments without testing how many there
    // are.
    if (verb->check)
      if (auto problem = verb->check(c.args)) return ScriptParseError{lineNo, *problem};
    out.push_back(std::move(c));
  }
  return std::nullopt;
}

std::vector<ScriptVerbHelp> scriptVerbs() {
  std::vector<ScriptVerbHelp> out;
  for (const Verb& v : Verbs) out.push_back({usageOf(v), v.meaning});
  return out;
}

std::string scriptHelpText() {
  size_t width = 0;
  for (const Verb& v : Verbs) width = std::max(width, usageOf(v).size());
  std::string out =
      "Script commands (--script FILE): one a line, '#' at the start of a word begins a comment.\n"
      "A malformed script exits 2 naming its line; a failed command exits 3.\n";
  for (const Verb& v : Verbs) out += fmt::format("  {:<{}}  {}\n", usageOf(v), width, v.meaning);
  return out;
}

// [Section] Running ------------------------------------------------------------------

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::shared_ptr<MemorySink> logLines)
    : m_commands(std::move(commands)), m_state(std::make_unique<State>()) {
  m_state->log = std::move(logLines);
}

// Defaulted here, where State is a complete type, which the unique_ptr needs in order to delete
// it.
ScriptRunner::~ScriptRunner() = default;

// Set after construction because runMain creates the runner before the renderer. Until then, and
// in a run that never sets it, a screenshot command fails.
void ScriptRunner::setScreenshotHandler(std::function<bool(const std::string&)> handler) {
  m_state->screenshot = std::move(handler);
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& found) {
  m_failed = true;
  m_failure = "script line " + std::to_string(c.line) + ": " + c.text + ": " + found;
}

void ScriptRunner::onPollInput(Engine& e) {
  State& s = *m_state;
  // Releases go first, so a key tapped in the last frame comes up before this frame's commands,
  // which may press it again.
  for (auto& k : s.releaseNextFrame) e.input().setKey(k, false);
  s.releaseNextFrame.clear();
  for (auto& b : s.padReleaseNextFrame)
    if (s.pad) s.pad->setButton(b, false);
  s.padReleaseNextFrame.clear();
  // Runs as many commands as it can in one frame. Again leaves m_next in place, so the same
  // command is called next frame; after a failure the loop no longer starts, though pending
  // releases are still sent if another frame comes.
  while (!m_failed && m_next < m_commands.size()) {
    const ScriptCommand& c = m_commands[m_next];
    const Verb* verb = findVerb(c.verb);
    // Only a command list that skipped parseScript can miss the table's shape.
    if (!verb || static_cast<int>(c.args.size()) != verb->argCount) {
      fail(c, verb ? "wrong number of arguments" : "unknown command");
      e.app().quit();
      return;
    }
    Call call{e, s, c.args, std::nullopt};
    const Step step = verb->run(call);
    // Looked at before the step, so a failed command never repeats.
    if (call.failure) {
      fail(c, *call.failure);
      e.app().quit();
      return;
    }
    if (step == Step::Again) return;
    ++m_next;
  }
}

}  // namespace engine
