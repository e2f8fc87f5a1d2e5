/*
 * Answers the rate-us dialog: refusing closes it, accepting fills both counts and opens the store
 * page.
 */
#include "flow/rate_us_buttons_handler.h"

#include "flow/menu_helpers.h"
#include "flow/store_links.h"
#include "platform/scene/engine.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {
// Stored in both rate-us counts once the player accepted.
constexpr int32_t RatedCount = 5;
}  // namespace

void RateUsButtonsHandler::RateUsNoPressed() noexcept { closeDialog(*this); }

void RateUsButtonsHandler::RateUsYesPressed() noexcept {
  auto& prefs = engine().prefs();
  keys::GameplayRateUsCount.write(prefs, RatedCount);
  keys::MainmenuRateusCount.write(prefs, RatedCount);
  // Needed because this path does not go through closeDialog, which would otherwise lift the
  // dialog's 0.001 time scale.
  engine().time().setTimeScale(RunningTimeScale);
  engine().app().openUrl(store_links::detailsPageFor(engine().app().packageIdentifier));
}

}  // namespace offroad
