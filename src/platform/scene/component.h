#pragma once
// Base of every component. Components are owned by their scene object; other code
// holds Ref<T> handles to them. The engine calls the lifecycle hooks below at fixed
// points of the frame (see Engine::runFrame); every hook is noexcept so a failure
// never leaves a frame half done.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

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

// An operation of component class T for delayed calls, with its own name (kept for logs
// and cancelling). Write ENGINE_OP(Class::Method): the name then cannot drift from the
// method it stands for.
template <class T>
struct Operation {
  void (T::*method)();
  std::string_view name;
  // An operation of a base class is one of each class derived from it.
  template <class Derived, class = std::enable_if_t<std::is_base_of_v<T, Derived>>>
  operator Operation<Derived>() const noexcept {
    return {static_cast<void (Derived::*)()>(method), name};
  }
};

template <class T>
constexpr Operation<T> makeOperation(void (T::*method)(), std::string_view qualifiedName) noexcept {
  const size_t colons = qualifiedName.rfind("::");
  return {method, colons == std::string_view::npos ? qualifiedName : qualifiedName.substr(colons + 2)};
}

// The per-frame hooks a component class overrides, so the world calls only those that
// do something and a frame costs nothing for components that have no per-frame work.
namespace detail {
enum FramePhase : uint8_t { UpdatePhase = 1, LateUpdatePhase = 2, GuiPhase = 4, AllFramePhases = 7 };
constexpr int FramePhaseCount = 3;
}  // namespace detail

class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override = default;

  // Stable readable name of the concrete type (declare with ENGINE_COMPONENT).
  virtual std::string_view typeName() const noexcept = 0;

  SceneObject& object() const noexcept { return *m_object; }
  Transform& transform() const noexcept;
  // Kept beside the object pointer: nearly every per-frame call starts here, and going
  // through the object would touch its memory too.
  Engine& engine() const noexcept { return *m_engine; }
  World& world() const noexcept { return *m_world; }
  int64_t id() const noexcept { return m_id; }

  bool enabled() const noexcept { return m_enabled; }
  void setEnabled(bool enabled);
  // Enabled and on an object active in the tree.
  bool isActiveAndEnabled() const noexcept;
  // This component, its object or an ancestor is marked for removal at the end of the
  // frame (or is being removed). Such a component gets no further call of any kind.
  bool isMarkedForRemoval() const noexcept;

  // --- Delayed calls (game time) ---------------------------------------------
  // Every component class gets, from ENGINE_COMPONENT, typed calls of its own operations:
  //   invoke(ENGINE_OP(Timer::HideHurry), 2.0);                    // once, after 2 s
  //   invokeRepeating(ENGINE_OP(Timer::TimerTickMS), 1.0, 1.0);    // then every 1 s
  // An operation of another class does not compile; the name kept for logs and
  // cancelling is the method's own. Cancelling and tests go by that name.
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
  // The engine side of the typed invoke() calls ENGINE_COMPONENT declares.
  void scheduleOperation(std::string_view name, std::function<void()> fn, double delaySec, bool repeating,
                         double periodSec);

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

  // What a per-frame walk reads of each component (the flags, the engine) comes first,
  // beside the class's own table of hooks.
  bool m_enabled = true;
  bool m_created = false;         // onCreated has run
  bool m_enabledCalled = false;   // onEnabled ran and onDisabled has not since
  bool m_started = false;         // onFirstFrame has run
  bool m_held = false;            // waiting in a build for its created/enabled calls
  bool m_removed = false;         // onRemoved has run or is running
  bool m_marked = false;          // deferred removal of this component requested
  bool m_startQueued = false;     // enabled before its first frame: counted by the world
  uint8_t m_phases = detail::AllFramePhases;  // per-frame hooks the class overrides
  Engine* m_engine = nullptr;
  SceneObject* m_object = nullptr;
  World* m_world = nullptr;
  int64_t m_id = 0;
  uint64_t m_firstActiveFrame = UINT64_MAX;  // frame of the first enabled call
  size_t m_slot = 0;              // index in the world's creation-order list
  uint32_t m_callerSlot[detail::FramePhaseCount] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};  // in the world's caller lists
  size_t m_startSlot = SIZE_MAX;  // index in the world's list awaiting their first frame
};

}  // namespace engine

// Declares the stable readable type name of a component class, and its typed delayed
// calls: invoke and invokeRepeating take only operations of this class (or a base).
#define ENGINE_COMPONENT(Type)                                                                     \
 public:                                                                                           \
  static constexpr std::string_view TypeName = #Type;                                              \
  std::string_view typeName() const noexcept override { return TypeName; }                         \
  /* Runs `op` once after `delaySec` of game time. */                                              \
  void invoke(::engine::Operation<Type> op, double delaySec) {                                     \
    scheduleOperation(op.name, [this, m = op.method] { (this->*m)(); }, delaySec, false, 0);       \
  }                                                                                                \
  /* Runs `op` after `delaySec`, then every `periodSec` (0 or less: every frame). */               \
  void invokeRepeating(::engine::Operation<Type> op, double delaySec, double periodSec) {          \
    scheduleOperation(op.name, [this, m = op.method] { (this->*m)(); }, delaySec, true, periodSec); \
  }                                                                                                \
  using ::engine::Component::cancelInvoke;                                                         \
  void cancelInvoke(::engine::Operation<Type> op) { cancelInvoke(op.name); }                       \
  using ::engine::Component::isInvoking;                                                           \
  bool isInvoking(::engine::Operation<Type> op) const { return isInvoking(op.name); }              \
  /* The per-frame hooks this class (or a base below Component) overrides. */                      \
  using EngineComponentType = Type;                                                                \
  static uint8_t engineFramePhases() noexcept {                                                    \
    using Hook = void (::engine::Component::*)() noexcept;                                         \
    return static_cast<uint8_t>(                                                                   \
        (std::is_same_v<decltype(&Type::onUpdate), Hook> ? 0 : ::engine::detail::UpdatePhase) |     \
        (std::is_same_v<decltype(&Type::onLateUpdate), Hook> ? 0 : ::engine::detail::LateUpdatePhase) | \
        (std::is_same_v<decltype(&Type::onGui), Hook> ? 0 : ::engine::detail::GuiPhase));           \
  }                                                                                                \
                                                                                                   \
 private:

// An operation for invoke() and friends, named after its method: ENGINE_OP(Timer::HideHurry).
#define ENGINE_OP(Qualified) ::engine::makeOperation(&Qualified, #Qualified)
