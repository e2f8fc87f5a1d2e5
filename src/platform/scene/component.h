#pragma once
// Base of every component. Components are owned by their scene object; other code
// holds Ref<T> handles to them. The engine calls the lifecycle hooks below at fixed
// points of the frame (see Engine::runFrame); every hook is noexcept so a failure
// never leaves a frame half done.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/handle.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;
class World;
class Sequence;
class Collider;
class Camera;
struct Impact;

class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override = default;

  // Stable readable name of the concrete type (declare with ENGINE_COMPONENT).
  virtual std::string_view typeName() const noexcept = 0;

  SceneObject& object() const noexcept { return *m_object; }
  Transform& transform() const noexcept;
  Engine& engine() const noexcept;
  World& world() const noexcept;
  int64_t id() const noexcept { return m_id; }

  bool enabled() const noexcept { return m_enabled; }
  void setEnabled(bool enabled);
  // Enabled and on an object active in the tree.
  bool isActiveAndEnabled() const noexcept;
  // This component, its object or an ancestor is marked for removal at the end of the
  // frame (or is being removed). Such a component gets no further call of any kind.
  bool isMarkedForRemoval() const noexcept;

  // --- Delayed calls (game time) ---------------------------------------------
  // Runs `fn` once after `delaySec`; `name` identifies it for cancelling and logs.
  void invoke(std::string_view name, std::function<void()> fn, double delaySec);
  // Runs `fn` after `delaySec`, then every `periodSec` (0 or less: every frame).
  void invokeRepeating(std::string_view name, std::function<void()> fn, double delaySec, double periodSec);
  template <class T>
  void invoke(void (T::*method)(), std::string_view name, double delaySec) {
    T* self = static_cast<T*>(this);
    invoke(name, [self, method] { (self->*method)(); }, delaySec);
  }
  template <class T>
  void invokeRepeating(void (T::*method)(), std::string_view name, double delaySec, double periodSec) {
    T* self = static_cast<T*>(this);
    invokeRepeating(name, [self, method] { (self->*method)(); }, delaySec, periodSec);
  }
  void cancelInvoke(std::string_view name);
  void cancelInvoke();  // every pending call of this component
  bool isInvoking(std::string_view name) const;

  // --- Timed sequences -----------------------------------------------------
  // Runs the body at once up to its first wait. Refused (warning) on an inactive object.
  bool startSequence(Sequence sequence);
  void stopAllSequences();

 protected:
  // Lifecycle hooks, called by the engine (see ENGINE_COMPONENT and Engine::runFrame).
  virtual void onCreated() noexcept {}
  virtual void onEnabled() noexcept {}
  virtual void onDisabled() noexcept {}
  virtual void onFirstFrame() noexcept {}
  virtual void onUpdate() noexcept {}
  virtual void onLateUpdate() noexcept {}
  virtual void onGui() noexcept {}
  virtual void onRemoved() noexcept {}
  virtual void onApplicationPause(bool /*paused*/) noexcept {}

 public:
  // Contact and camera hooks are called by the physics and render subsystems.
  virtual void onTriggerEntered(Collider& /*other*/) noexcept {}
  virtual void onTriggerLeft(Collider& /*other*/) noexcept {}
  virtual void onImpact(const Impact& /*impact*/) noexcept {}
  virtual void onBeforeRender(Camera& /*camera*/) noexcept {}
  virtual void onAfterRender(Camera& /*camera*/) noexcept {}

 private:
  friend class World;
  friend class SceneObject;

  SceneObject* m_object = nullptr;
  int64_t m_id = 0;
  bool m_enabled = true;
  bool m_created = false;         // onCreated has run
  bool m_enabledCalled = false;   // onEnabled ran and onDisabled has not since
  bool m_started = false;         // onFirstFrame has run
  bool m_held = false;            // waiting in a build for its created/enabled calls
  bool m_removed = false;         // onRemoved has run or is running
  bool m_marked = false;          // deferred removal of this component requested
  uint64_t m_firstActiveFrame = UINT64_MAX;  // frame of the first enabled call
  size_t m_slot = 0;              // index in the world's creation-order list
};

}  // namespace engine

// Declares the stable readable type name of a component class.
#define ENGINE_COMPONENT(Type)                                          \
 public:                                                                \
  static constexpr std::string_view TypeName = #Type;                   \
  std::string_view typeName() const noexcept override { return TypeName; } \
                                                                        \
 private:
