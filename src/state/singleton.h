#pragma once
// Base of a component that is found or created on first use and then kept across
// scene loads. Lookups may come from any thread: each type has its own lock over the
// lookup and the creation. Once any component of the type has been destroyed (at the
// latest when the application quits) the type is "quitting" and `Instance()` returns
// null for the rest of the run, so a late caller cannot resurrect it during teardown.
//
// A derived class declares ENGINE_COMPONENT(Name); one that overrides onRemoved()
// calls Singleton<T>::onRemoved() too.

#include <atomic>
#include <mutex>
#include <string>

#include "platform/core/handle.h"
#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "state/game_context.h"

namespace offroad {

template <class T>
class Singleton : public engine::Component {
 public:
  // The one instance, found in the loaded scenes or created; null once the type is
  // quitting or when no game engine is bound. Callers must test it.
  static T* Instance() {
    State& s = state();
    engine::Engine* e = gameEngine();
    if (!e) return nullptr;
    const std::string typeName(T::TypeName);
    if (s.applicationIsQuitting) {
      e->log().warning("[Singleton] Instance '" + typeName +
                       "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    // Recursive: the created call of a new T may itself ask for the instance.
    std::lock_guard<std::recursive_mutex> lock(s._lock);
    if (T* live = s._instance.get()) return live;
    engine::World& world = e->world();
    s._instance = world.template findObjectOfType<T>();
    if (world.template findObjectsOfType<T>().size() > 1) {
      e->log().error(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
          "Reopenning the scene might fix it.");
      return s._instance.get();
    }
    if (!s._instance) {
      engine::SceneObject& object = world.createObject();
      T& created = object.template addComponent<T>();
      s._instance = &created;
      object.setName(typeName + " (Singleton)");
      world.keepAcrossScenes(object);
      e->log().info("[Singleton] An instance of " + typeName + " is needed in the scene, so '" +
                    object.textForm() + "' was created with KeepAcrossScenes.");
    } else {
      e->log().info("[Singleton] Using instance already created: " + s._instance.get()->object().name());
    }
    return s._instance.get();
  }

  // True once any component of this type was destroyed; never goes back to false
  // (only resetGameStatics() clears it, between tests).
  static bool applicationIsQuitting() noexcept { return state().applicationIsQuitting; }

 protected:
  void onRemoved() noexcept override { state().applicationIsQuitting = true; }

 private:
  struct State {
    std::recursive_mutex _lock;
    std::atomic<bool> applicationIsQuitting{false};
    engine::Ref<T> _instance;
  };

  // Created, with its lock, the first time the type is used.
  static State& state() {
    static State s;
    static const bool registered = [] {
      registerStaticReset([] {
        std::lock_guard<std::recursive_mutex> lock(state()._lock);
        state().applicationIsQuitting = false;
        state()._instance.reset();
      });
      return true;
    }();
    (void)registered;
    return s;
  }
};

}  // namespace offroad
