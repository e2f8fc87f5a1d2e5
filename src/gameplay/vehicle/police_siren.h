#pragma once
// Siren lamps of a police-style vehicle: both lamps blink together, lit for 0.2 s and
// dark for 0.2 s, in game time, while the siren is on. The colours are set on the
// materials themselves, so every part drawn with them blinks.

#include <array>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/sequence.h"

namespace offroad {

class PoliceSiren : public engine::Component {
  ENGINE_COMPONENT(PoliceSiren)
 public:
  static constexpr double PhaseSec = 0.2;  // lit, then dark, each this long
  static constexpr std::string_view BaseColor = "_Color";
  static constexpr std::string_view EmissionColor = "_EmissionColor";
  inline static const engine::Vec4 Dark{0, 0, 0, 1};

  std::array<engine::Ref<engine::Material>, 2> siren;  // the two lamps' materials

  void PlaySiren();
  void StopSiren();

 protected:
  void onFirstFrame() noexcept override;

 private:
  engine::Sequence Blink();
  void lightLamps();
  void darkenLamps();
  void reportMissingLamp();

  bool m_reportedMissingLamp = false;
};

}  // namespace offroad
