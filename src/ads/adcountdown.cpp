/*
 * Runs the count as a sequence, then passes the choice of network to AdsHandler, or ends quietly
 * when there is no handler.
 */
#include "ads/adcountdown.h"

#include "ads/ads_handler.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"

namespace offroad {

void Adcountdown::onEnabled() noexcept { startSequence(Count()); }

engine::Sequence Adcountdown::Count() {
  // Reset on each enable, so a reused panel starts at 2 again: two steps of 0.75 s plus the 0.2 s
  // tail hide it after about 1.7 s.
  coutdown = 2;
  do {
    if (engine::Text* t = counting.get()) {
      t->text = engine::toText(coutdown);
    } else {
      engine().log().error("Adcountdown: counting text missing");
    }
    co_await engine::WaitSeconds{0.75};
    --coutdown;
  } while (coutdown > 0);
  co_await engine::WaitSeconds{0.2};
  if (engine::SceneObject* panel = Countdown_panel.get()) panel->setActive(false);
  AdsHandler* ads = AdsHandler::Instance.get();
  if (!ads) co_return;
  // The main menu (build index 1) gets the primary network only, a second later.
  if (engine().scenes().activeBuildIndex() == 1) {
    ads->invoke(ENGINE_OP(AdsHandler::primaryonly), 1.0);
  } else {
    ads->PrimaryThenSecondary();
  }
}

}  // namespace offroad
