/*
 * Each call appends one "label:call" line to a journal that the test owns, and then runs the
 * matching hook if one is set, so the line is already there when the hook acts. Recorders that
 * share a journal show the order of calls between components as well as within one.
 */
#pragma once
// A component that records every lifecycle call it receives into a shared journal.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace testsupport {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)
 public:
  // The journal is kept by reference and must outlive the component, whose removal still writes a
  // line.
  Recorder(Journal& journal, std::string label) : m_journal(journal), m_label(std::move(label)) {}
  std::function<void(Recorder&)> onCreatedHook;
  std::function<void(Recorder&)> onFirstFrameHook;
  std::function<void(Recorder&)> onUpdateHook;
  std::function<void(Recorder&)> onDisabledHook;
  std::function<void(Recorder&)> onRemovedHook;
  std::function<void(Recorder&)> onCallHook;
  // When false, "update", "late" and "gui" are left out, but onUpdateHook still runs.
  bool recordFrames = true;  // per-frame calls add lines too

  // An operation for delayed calls: records "call" and runs onCallHook.
  void Call() {
    add("call");
    if (onCallHook) onCallHook(*this);
  }

 protected:
  void onCreated() noexcept override {
    add("created");
    if (onCreatedHook) onCreatedHook(*this);
  }
  void onEnabled() noexcept override { add("enabled"); }
  void onDisabled() noexcept override {
    add("disabled");
    if (onDisabledHook) onDisabledHook(*this);
  }
  void onFirstFrame() noexcept override {
    add("first");
    if (onFirstFrameHook) onFirstFrameHook(*this);
  }
  void onUpdate() noexcept override {
    if (recordFrames) add("update");
    if (onUpdateHook) onUpdateHook(*this);
  }
  void onLateUpdate() noexcept override {
    if (recordFrames) add("late");
  }
  void onGui() noexcept override {
    if (recordFrames) add("gui");
  }
  void onRemoved() noexcept override {
    add("removed");
    if (onRemovedHook) onRemovedHook(*this);
  }
  void onApplicationPause(bool paused) noexcept override { add(paused ? "paused" : "resumed"); }

 private:
  // A recorder labelled "a" writes "a:created", then for example "a:enabled"; tests compare these
  // exact strings.
  void add(const std::string& what) { m_journal.push_back(m_label + ":" + what); }
  Journal& m_journal;
  std::string m_label;
};

}  // namespace testsupport
