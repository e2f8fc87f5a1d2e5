#pragma once
// Preference keys of the in-level interface's own choices, beside the core keys of
// pref_keys.h and sharing no name with them.

#include "state/pref_keys.h"

namespace offroad::keys {

// 1 once the player ticked "Don't show again" on the controls card; 0 or absent: the
// card comes up at each level's first start in a run.
inline constexpr IntKey ControlsCardHidden{"ControlsCardHidden", 0};

}  // namespace offroad::keys
