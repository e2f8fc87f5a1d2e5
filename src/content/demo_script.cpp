/*
 * Supplies a fixed script whose waits of 6.5 and 12.5 seconds outlast the 5 and 12 second bars
 * before each scene check.
 */
#include "content/demo_script.h"

namespace offroad {

std::string demoScript() {
  return "# Splash, then the main menu after its 5 s bar.\n"
         "wait 6.5\n"
         "expect-scene MainMenu\n"
         "# Level based play in the first environment: the garage through the 12 s bar.\n"
         "click PlayButton\n"
         "wait 1.6\n"
         "click LevelBasedEnv0\n"
         "wait 12.5\n"
         "expect-scene VehicleSelection\n"
         "quit\n";
}

}  // namespace offroad
