#pragma once
// Base of the services that exist once per run and outlive scene loads (the ad network
// clients, the reward payer). The first instance registers itself and is kept across
// scene loads; a copy met later destroys its own object. `Instance()` finds or creates
// the instance on first use. Main thread only; nothing is locked or logged.
//
// A derived class declares ENGINE_COMPONENT(Name) and inherits the creation step; one
// that overrides onCreated() calls PersistentSingleton<T>::onCreated() first.

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "state/game_context.h"

namespace offroad {

template <class T>
class PersistentSingleton : public engine::Component {
 public:
  // The live instance: the stored one, else an active T in the loaded scenes, else a
  // new object with a T. Null only when no game engine is bound.
  static T* Instance() {
    if (T* live = _instance.get()) return live;
    engine::Engine* e = gameEngine();
    if (!e) return nullptr;
    _instance = e->world().template findObjectOfType<T>();
    if (T* found = _instance.get()) return found;
    engine::SceneObject& object = e->world().createObject(std::string(T::TypeName));
    T& created = object.template addComponent<T>();
    // Inside a scene build the created call is held, so register here as well.
    _instance = &created;
    e->world().keepAcrossScenes(object);
    return &created;
  }

  // The stored instance without finding or creating one (may be empty).
  static engine::Ref<T> storedInstance() noexcept { return _instance; }

 protected:
  // Creation step: the first live instance registers and is kept across scene loads;
  // any other copy destroys its own object at the end of the frame.
  void onCreated() noexcept override {
    T* self = static_cast<T*>(this);
    if (!_instance) {
      _instance = self;
      world().keepAcrossScenes(object());
    } else if (_instance.get() != self) {
      world().destroy(object());
    }
  }

 private:
  inline static engine::Ref<T> _instance;
};

}  // namespace offroad
