/*
 * Creates the rate-us dialog from its template through the shared opener, which also slows the
 * game clock.
 */
#include "flow/main_menu_rate_us_handler.h"

#include "flow/menu_helpers.h"

namespace offroad {

void MainMenuRateUsHandler::showRateUsDialog() noexcept {
  openDialog(*this, RateUsPrefeb, Rateusdialogue, "RateUsPrefeb");
}

}  // namespace offroad
