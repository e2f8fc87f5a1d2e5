#include "flow/rate_us_buttons_handler.h"

#include "flow/menu_helpers.h"
#include "flow/store_links.h"
#include "platform/scene/engine.h"

namespace offroad {

void RateUsButtonsHandler::RateUsNoPressed() noexcept { closeDialog(*this); }

void RateUsButtonsHandler::RateUsYesPressed() noexcept {
  auto& prefs = engine().prefs();
  prefs.setInt("GameplayRateUsCount", 5);
  prefs.setInt("MainmenuRateusCount", 5);
  engine().time().setTimeScale(RunningTimeScale);
  engine().app().openUrl(store_links::detailsPageFor(engine().app().packageIdentifier));
}

}  // namespace offroad
