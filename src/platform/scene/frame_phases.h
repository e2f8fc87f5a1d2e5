#pragma once
// Internal to the engine layer: the frame phases and the housekeeping between frames
// that only the frame loop (Engine::runFrame, the scene manager) and the engine's own
// tests call. Game code has no reason to include this; what it may do is in engine.h.
//
// These calls live here, not on World, Scheduler, SequenceRunner or SceneManager, so
// those headers show only what game code may call: a phase run at the wrong moment (an
// update pass from inside an update call, garbage collected under a running hook)
// breaks the lifecycle rules the whole game relies on.

#include "platform/scene/scene_manager.h"
#include "platform/scene/scheduler.h"
#include "platform/scene/sequence.h"
#include "platform/scene/world.h"

namespace engine::internal {

class FramePhases {
 public:
  // --- Builds: created/enabled calls are held until the whole tree exists ---------
  static void beginBuild(World& w) { w.beginBuild(); }
  static void endBuild(World& w) { w.endBuild(); }

  // --- Component phases, in frame order ------------------------------------------
  static void runPauseCalls(World& w, bool paused) { w.runPauseCalls(paused); }
  static void runFirstFrameCalls(World& w) { w.runFirstFrameCalls(); }
  static void runDueCalls(Scheduler& s) { s.runDue(); }
  static void runUpdateCalls(World& w) { w.runUpdateCalls(); }
  static void resumeDueSequences(SequenceRunner& s) { s.resumeDue(); }
  static void runLateUpdateCalls(World& w) { w.runLateUpdateCalls(); }
  static void runGuiCalls(World& w) { w.runGuiCalls(); }

  // --- End of frame ----------------------------------------------------------------
  // Removes objects marked this frame, in the order they were marked.
  static void processRemovals(World& w) { w.processRemovals(); }
  // Advances background loads and carries out the last scene change requested.
  static void endFrame(SceneManager& s) { s.endFrame(); }
  // Removes every object that is not persistent (a scene load).
  static void removeSceneObjects(World& w) { w.removeSceneObjects(); }
  // Removes everything (quit, teardown).
  static void removeAll(World& w) { w.removeAll(); }
  // Frees removed objects; only where no hook is running.
  static void collectGarbage(World& w) { w.collectGarbage(); }
};

}  // namespace engine::internal
