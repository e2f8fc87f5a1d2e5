#pragma once
// The built-in script of a headless run given neither --script nor --seconds.

#include <string>

namespace offroad {

// Goes through the splash and the menus as a player would, then quits.
std::string demoScript();

}  // namespace offroad
