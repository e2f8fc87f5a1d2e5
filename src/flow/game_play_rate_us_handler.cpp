/*
 * Passes the template and the last dialog's handle to openDialog.
 */
#include "flow/game_play_rate_us_handler.h"

#include "flow/menu_helpers.h"

namespace offroad {

void GamePlayRateUsHandler::showRateUsDialog() noexcept {
  openDialog(*this, RateUsPrefeb, Rateusdialogue, "RateUsPrefeb");
}

}  // namespace offroad
