/*
 * Passes a component's requests on to its object, its world or the engine's scheduler and sequence
 * runner, handing over the component itself so that later cancel and query calls can name their
 * owner.
 */
#include "platform/scene/component.h"

#include "platform/scene/engine.h"

namespace engine {

Transform& Component::transform() const noexcept { return m_object->transform(); }

bool Component::isActiveAndEnabled() const noexcept {
  return m_enabled && !m_removed && m_object->activeInHierarchy();
}

bool Component::isMarkedForRemoval() const noexcept {
  return m_marked || m_removed || m_object->isMarkedForRemoval();
}

// The new flag is stored even under an inactive object, but the world is told only if the
// component is not removed and its object is active in the tree. Setting the current value again
// returns early, so it triggers nothing.
void Component::setEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  if (m_removed || !m_object->activeInHierarchy()) return;
  if (enabled) {
    world().activateComponent(*this);
  } else {
    world().disableComponent(*this);
  }
}

void Component::scheduleOperation(std::string_view name, std::function<void()> fn, double delaySec, bool repeating,
                                  double periodSec) {
  engine().scheduler().schedule(*this, name, std::move(fn), delaySec, repeating, periodSec);
}
void Component::cancelInvoke(std::string_view name) { engine().scheduler().cancel(*this, name); }
void Component::cancelInvoke() { engine().scheduler().cancelAll(*this); }
bool Component::isInvoking(std::string_view name) const { return engine().scheduler().isPending(*this, name); }

bool Component::startSequence(Sequence sequence) { return engine().sequences().start(*this, std::move(sequence)); }
void Component::stopAllSequences() { engine().sequences().stopAll(*this); }

}  // namespace engine
