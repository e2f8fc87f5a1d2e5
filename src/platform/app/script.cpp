#include "platform/app/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <fmt/format.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/value_text.h"
#include "platform/input/virtual_pad.h"
#include "platform/render/graphics.h"
#include "platform/ui/widgets.h"

namespace engine {

namespace {

struct VerbShape {
  const char* verb;
  int minArgs;
  int maxArgs;  // -1: the rest of the line is one argument after minArgs - 1 words
};

const VerbShape Verbs[] = {
    {"wait", 1, 1},          {"wait-frames", 1, 1},   {"click", 1, 1},
    {"key", 2, 2},           {"axis", 2, 2},          {"pointer", 3, 3},
    {"pause", 0, 0},         {"resume", 0, 0},        {"prefs-set", 3, -1},
    {"expect-pref", 3, -1},  {"expect-no-pref", 1, 1}, {"expect-log", 1, -1},
    {"expect-no-log", 1, -1}, {"expect-scene", 1, 1},  {"expect-active", 1, 1},
    {"expect-inactive", 1, 1}, {"expect-text", 2, -1}, {"expect-time-scale", 1, 1},
    {"expect-sound", 2, 2},  {"expect-color", 6, 6},  {"expect-inside", 7, 7},
    {"screenshot", 1, 1},    {"quit", 0, 0},
    {"pad", 2, 2},           {"pad-axis", 2, 2},      {"pad-unplug", 0, 0},
};

bool parseDouble(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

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

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Checks argument values so a bad script fails before anything runs.
std::optional<std::string> checkArgs(const ScriptCommand& c) {
  double d;
  float f;
  int32_t i;
  const auto& a = c.args;
  if (c.verb == "wait" && (!parseDouble(a[0], d) || d < 0)) return "wait takes seconds (a number of 0 or more)";
  if (c.verb == "wait-frames" && (!parseInt(a[0], i) || i < 0)) return "wait-frames takes a whole number of frames";
  if (c.verb == "key" && a[1] != "down" && a[1] != "up" && a[1] != "tap") return "key takes down, up or tap";
  if (c.verb == "axis" && !parseFloat(a[1], f)) return "axis takes a number";
  if (c.verb == "pad") {
    if (!VirtualPad::knownButton(a[0])) return "pad takes a controller button (a, b, x, y, start, back, dpup, ...)";
    if (a[1] != "down" && a[1] != "up" && a[1] != "tap") return "pad takes down, up or tap";
  }
  if (c.verb == "pad-axis") {
    if (!VirtualPad::knownAxis(a[0])) return "pad-axis takes a controller axis (leftx, lefty, lefttrigger, ...)";
    if (!parseFloat(a[1], f) || f < -1 || f > 1) return "pad-axis takes a number from -1 to 1";
  }
  if (c.verb == "pointer") {
    if (!parseFloat(a[0], f) || !parseFloat(a[1], f)) return "pointer takes X and Y in pixels";
    if (a[2] != "down" && a[2] != "up" && a[2] != "move") return "pointer takes down, up or move";
  }
  if (c.verb == "prefs-set" || c.verb == "expect-pref") {
    const std::string& type = a[1];
    if (type == "int" && !parseInt(a[2], i)) return "value is not a 32-bit integer";
    if (type == "float" && !parseFloat(a[2], f)) return "value is not a number";
    if (type != "int" && type != "float" && type != "string") return "type must be int, float or string";
  }
  if (c.verb == "expect-time-scale" && !parseFloat(a[0], f)) return "expect-time-scale takes a number";
  if (c.verb == "expect-sound" && a[1] != "playing" && a[1] != "silent") return "expect-sound takes playing or silent";
  if (c.verb == "expect-color")
    for (size_t k = 2; k < 6; ++k)
      if (!parseFloat(a[k], f)) return "expect-color takes four numbers R G B A";
  if (c.verb == "expect-inside")
    for (size_t k = 1; k < 7; ++k)
      if (!parseFloat(a[k], f)) return "expect-inside takes six numbers MINX MINY MINZ MAXX MAXY MAXZ";
  return std::nullopt;
}

std::string prefText(const PrefValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return "int " + toText(*i);
  if (auto* f = std::get_if<float>(&v)) return "float " + toText(*f);
  return "string " + std::get<std::string>(v);
}

bool nearlyEqual(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::fmax(1.0f, std::fabs(b)); }

}  // namespace

std::optional<ScriptParseError> parseScript(const std::string& source, std::vector<ScriptCommand>& out) {
  std::istringstream in(source);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    // '#' starts a comment only at the start of a word, so texts may contain it.
    for (size_t p = 0; p < line.size(); ++p) {
      if (line[p] == '#' && (p == 0 || line[p - 1] == ' ' || line[p - 1] == '\t')) {
        line = line.substr(0, p);
        break;
      }
    }
    line = trim(line);
    if (line.empty()) continue;
    ScriptCommand c;
    c.line = lineNo;
    c.text = line;
    std::istringstream words(line);
    words >> c.verb;
    const VerbShape* shape = nullptr;
    for (const auto& v : Verbs)
      if (c.verb == v.verb) shape = &v;
    if (!shape) return ScriptParseError{lineNo, "unknown command \"" + c.verb + "\""};
    if (shape->maxArgs >= 0) {
      std::string w;
      while (words >> w) c.args.push_back(w);
      if (static_cast<int>(c.args.size()) < shape->minArgs || static_cast<int>(c.args.size()) > shape->maxArgs)
        return ScriptParseError{lineNo, c.verb + " takes " + std::to_string(shape->minArgs) +
                                            (shape->minArgs == shape->maxArgs ? "" : " to " + std::to_string(shape->maxArgs)) +
                                            " arguments"};
    } else {
      // The last argument is the rest of the line, spaces included.
      std::string w;
      for (int k = 0; k < shape->minArgs - 1 && words >> w; ++k) c.args.push_back(w);
      std::string rest;
      std::getline(words, rest);
      rest = trim(rest);
      if (static_cast<int>(c.args.size()) != shape->minArgs - 1 || rest.empty())
        return ScriptParseError{lineNo, c.verb + " takes at least " + std::to_string(shape->minArgs) + " arguments"};
      c.args.push_back(rest);
    }
    if (auto problem = checkArgs(c)) return ScriptParseError{lineNo, *problem};
    out.push_back(std::move(c));
  }
  return std::nullopt;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::shared_ptr<MemorySink> logLines)
    : m_commands(std::move(commands)), m_log(std::move(logLines)) {}

ScriptRunner::~ScriptRunner() = default;

bool ScriptRunner::padCommand(const ScriptCommand& c) {
  const auto& a = c.args;
  if (c.verb == "pad-unplug") {
    if (m_pad) m_pad->detach();
    return true;
  }
  if (!m_pad) m_pad = std::make_unique<VirtualPad>();
  if (!m_pad->attached()) {
    std::string error;
    if (!m_pad->attach(error)) {
      fail(c, "no virtual controller: " + error);
      return true;
    }
    // Plugged in now; the game opens it while it handles this frame's events, so the
    // first press waits for the next frame.
    return false;
  }
  if (c.verb == "pad-axis") {
    float v = 0;
    parseFloat(a[1], v);
    m_pad->setAxis(a[0], v);
    return true;
  }
  m_pad->setButton(a[0], a[1] != "up");
  if (a[1] == "tap") m_padReleaseNextFrame.push_back(a[0]);
  return true;
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& found) {
  m_failed = true;
  m_failure = "script line " + std::to_string(c.line) + ": " + c.text + ": " + found;
}

void ScriptRunner::onPollInput(Engine& e) {
  for (auto& k : m_releaseNextFrame) e.input().setKey(k, false);
  m_releaseNextFrame.clear();
  for (auto& b : m_padReleaseNextFrame)
    if (m_pad) m_pad->setButton(b, false);
  m_padReleaseNextFrame.clear();
  while (!m_failed && m_next < m_commands.size()) {
    if (!execute(e, m_commands[m_next])) return;
    if (m_failed) {
      e.app().quit();
      return;
    }
    ++m_next;
  }
}

bool ScriptRunner::execute(Engine& e, const ScriptCommand& c) {
  const auto& a = c.args;
  Time& t = e.time();
  if (c.verb == "wait") {
    if (!m_waiting) {
      double s = 0;
      parseDouble(a[0], s);
      m_waiting = true;
      m_waitUntil = t.realTime() + s;
    }
    if (t.realTime() < m_waitUntil - Time::DueEpsilonSec) return false;
    m_waiting = false;
    return true;
  }
  if (c.verb == "wait-frames") {
    if (!m_waiting) {
      int32_t n = 0;
      parseInt(a[0], n);
      m_waiting = true;
      m_waitFrame = t.frameCount() + static_cast<uint64_t>(n);
    }
    if (t.frameCount() < m_waitFrame) return false;
    m_waiting = false;
    return true;
  }
  if (c.verb == "click") {
    auto all = e.world().findAll(a[0]);
    if (all.empty()) {
      fail(c, "no object named \"" + a[0] + "\"");
      return true;
    }
    SceneObject* target = nullptr;
    for (SceneObject* o : all)
      if (o->activeInHierarchy()) {
        target = o;
        break;
      }
    if (!target) {
      fail(c, "\"" + a[0] + "\" is inactive");
      return true;
    }
    auto* control = target->getComponent<Selectable>();
    if (!control) {
      fail(c, "\"" + a[0] + "\" has no button or toggle");
      return true;
    }
    if (!control->canInteract()) {
      fail(c, "\"" + a[0] + "\" is not interactable");
      return true;
    }
    control->press();
    return true;
  }
  if (c.verb == "key") {
    if (a[1] == "down") e.input().setKey(a[0], true);
    if (a[1] == "up") e.input().setKey(a[0], false);
    if (a[1] == "tap") {
      e.input().setKey(a[0], true);
      m_releaseNextFrame.push_back(a[0]);
    }
    return true;
  }
  if (c.verb == "axis") {
    float v = 0;
    parseFloat(a[1], v);
    e.input().setAxis(a[0], v);
    return true;
  }
  if (c.verb == "pointer") {
    float x = 0, y = 0;
    parseFloat(a[0], x);
    parseFloat(a[1], y);
    e.input().movePointer({x, y});
    if (a[2] == "down") e.input().setPointerButton(PointerButton::Primary, true);
    if (a[2] == "up") e.input().setPointerButton(PointerButton::Primary, false);
    return true;
  }
  if (c.verb == "pause" || c.verb == "resume") {
    e.app().setPaused(c.verb == "pause");
    return true;
  }
  if (c.verb == "prefs-set") {
    if (a[1] == "int") {
      int32_t v = 0;
      parseInt(a[2], v);
      e.prefs().setInt(a[0], v);
    } else if (a[1] == "float") {
      float v = 0;
      parseFloat(a[2], v);
      e.prefs().setFloat(a[0], v);
    } else {
      e.prefs().setString(a[0], a[2]);
    }
    return true;
  }
  if (c.verb == "expect-pref") {
    auto v = e.prefs().value(a[0]);
    if (!v) {
      fail(c, "the key is absent");
      return true;
    }
    bool ok = false;
    if (a[1] == "int") {
      int32_t want = 0;
      parseInt(a[2], want);
      ok = std::holds_alternative<int32_t>(*v) && std::get<int32_t>(*v) == want;
    } else if (a[1] == "float") {
      float want = 0;
      parseFloat(a[2], want);
      ok = std::holds_alternative<float>(*v) && nearlyEqual(std::get<float>(*v), want);
    } else {
      ok = std::holds_alternative<std::string>(*v) && std::get<std::string>(*v) == a[2];
    }
    if (!ok) fail(c, "found " + prefText(*v));
    return true;
  }
  if (c.verb == "expect-no-pref") {
    if (auto v = e.prefs().value(a[0])) fail(c, "found " + prefText(*v));
    return true;
  }
  if (c.verb == "expect-log" || c.verb == "expect-no-log") {
    const bool has = m_log && m_log->contains(a[0]);
    if (c.verb == "expect-log" && !has) fail(c, "no log line contains it");
    if (c.verb == "expect-no-log" && has) fail(c, "a log line contains it");
    return true;
  }
  if (c.verb == "expect-scene") {
    if (!e.scenes().isActive(a[0])) fail(c, "the active scene is \"" + e.scenes().activeSceneName() + "\"");
    return true;
  }
  if (c.verb == "expect-active" || c.verb == "expect-inactive") {
    auto all = e.world().findAll(a[0]);
    bool active = false;
    for (SceneObject* o : all) active = active || o->activeInHierarchy();
    if (c.verb == "expect-active" && !active)
      fail(c, all.empty() ? "no object named \"" + a[0] + "\"" : "it is inactive");
    if (c.verb == "expect-inactive" && active) fail(c, "it is active");
    return true;
  }
  if (c.verb == "expect-text") {
    SceneObject* o = e.world().find(a[0]);
    Text* text = o ? o->getComponent<Text>() : nullptr;
    if (!text) {
      fail(c, "no active object \"" + a[0] + "\" with a text");
      return true;
    }
    if (text->text != a[1]) fail(c, "found \"" + text->text + "\"");
    return true;
  }
  if (c.verb == "expect-time-scale") {
    float want = 0;
    parseFloat(a[0], want);
    if (!nearlyEqual(t.timeScale(), want)) fail(c, "found " + toText(t.timeScale()));
    return true;
  }
  if (c.verb == "expect-sound") {
    // Any source whose clip has this name, on any object; one-shots do not count.
    bool playing = false;
    for (AudioSource* s : e.world().findAllObjectsOfType<AudioSource>())
      playing = playing || (s->clip() && s->clip()->name() == a[0] && s->isPlaying());
    if (a[1] == "playing" && !playing) fail(c, "no source plays it");
    if (a[1] == "silent" && playing) fail(c, "a source plays it");
    return true;
  }
  if (c.verb == "expect-inside") {
    SceneObject* o = e.world().find(a[0]);
    if (!o || !o->activeInHierarchy()) {
      fail(c, "no active object \"" + a[0] + "\"");
      return true;
    }
    float box[6] = {};
    for (size_t k = 0; k < 6; ++k) parseFloat(a[1 + k], box[k]);
    const Vec3 p = o->transform().position();
    if (!(p.x >= box[0] && p.y >= box[1] && p.z >= box[2] && p.x <= box[3] && p.y <= box[4] && p.z <= box[5]))
      fail(c, fmt::format("it is at {:.2f} {:.2f} {:.2f}", p.x, p.y, p.z));
    return true;
  }
  if (c.verb == "expect-color") {
    const Material* m = graphics(e).findMaterial(a[0]);
    if (!m) {
      fail(c, "no material \"" + a[0] + "\"");
      return true;
    }
    const Color found = m->color(a[1]);
    bool same = true;
    for (int k = 0; k < 4; ++k) {
      float want = 0;
      parseFloat(a[2 + static_cast<size_t>(k)], want);
      same = same && std::fabs(found[k] - want) <= 1e-4f;
    }
    if (!same)
      fail(c, "found " + toText(found.r) + " " + toText(found.g) + " " + toText(found.b) + " " + toText(found.a));
    return true;
  }
  if (c.verb == "screenshot") {
    if (!m_screenshot || !m_screenshot(a[0])) e.log().warning("script: no renderer could save " + a[0]);
    return true;
  }
  if (c.verb == "quit") {
    e.app().quit();
    return true;
  }
  if (c.verb == "pad" || c.verb == "pad-axis" || c.verb == "pad-unplug") return padCommand(c);
  fail(c, "unknown command");
  return true;
}

}  // namespace engine
