/*
 * Blinks the lamps from an endless coroutine, started by PlaySiren and ended by StopSiren, that
 * switches each material's emission between its base colour and Dark.
 */
#include "gameplay/vehicle/police_siren.h"

#include "platform/scene/engine.h"

namespace offroad {

void PoliceSiren::onFirstFrame() noexcept { darkenLamps(); }

void PoliceSiren::PlaySiren() { startSequence(Blink()); }

// The sequence may be halted in its lit phase, so the lamps are darkened after it stops; otherwise
// they could stay lit.
void PoliceSiren::StopSiren() {
  stopAllSequences();
  darkenLamps();
}

engine::Sequence PoliceSiren::Blink() {
  for (;;) {
    co_await engine::WaitSeconds{PhaseSec};
    lightLamps();
    co_await engine::WaitSeconds{PhaseSec};
    darkenLamps();
  }
}

void PoliceSiren::lightLamps() {
  for (auto& lamp : siren) {
    // A missing lamp is skipped, so the other one still blinks.
    if (!lamp) {
      reportMissingLamp();
      continue;
    }
    lamp.get()->setColor(EmissionColor, lamp.get()->color(BaseColor));
  }
}

void PoliceSiren::darkenLamps() {
  for (auto& lamp : siren) {
    if (!lamp) {
      reportMissingLamp();
      continue;
    }
    lamp.get()->setColor(EmissionColor, Dark);
  }
}

void PoliceSiren::reportMissingLamp() {
  // Once per siren: the blinking would otherwise repeat it five times a second.
  if (m_reportedMissingLamp) return;
  m_reportedMissingLamp = true;
  engine().log().error("PoliceSiren: a siren material is missing");
}

}  // namespace offroad
