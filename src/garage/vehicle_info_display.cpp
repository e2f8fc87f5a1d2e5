/*
 * Keeps the vehicle card in step with the garage. At each late update onLateUpdate compares the
 * garage's index and the stored balance with the last pair it handled, and calls show only when
 * one differs; show then rewrites every text and bar, skipping unset references.
 */
#include "garage/vehicle_info_display.h"

#include <fmt/format.h>

#include "garage/carselection.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {
void setText(const engine::Ref<engine::Text>& ref, std::string text) {
  if (engine::Text* t = ref.get()) t->text = std::move(text);
}
void setFill(const engine::Ref<engine::Image>& ref, float share) {
  if (engine::Image* i = ref.get()) i->setFillAmount(share);
}
}  // namespace

void VehicleInfoDisplay::show(const VehicleCard& card, int32_t index, int32_t balance) noexcept {
  setText(nameText, card.name);
  setText(countText, fmt::format("{} / {}", index + 1, cards.size()));
  setText(topSpeedText, fmt::format("{:.0f} km/h", card.topSpeedKmh));
  setText(driveText, card.drive);
  setFill(speedBar, card.speedShare);
  setFill(accelerationBar, card.accelerationShare);
  setFill(gripBar, card.gripShare);
  setText(confirmText, fmt::format("Buy the {} for {} coins?", card.name, card.price));
  // Widened to 64 bits before subtracting, so extreme values cannot overflow. A price of 500 with
  // 320 coins gives "180 more to go"; with 500 coins or more the shorter sentence is used.
  const int64_t missing = int64_t{card.price} - balance;
  setText(shortText, missing > 0 ? fmt::format("The {} costs {} coins: {} more to go.", card.name, card.price, missing)
                                 : fmt::format("The {} costs {} coins.", card.name, card.price));
}

void VehicleInfoDisplay::onLateUpdate() noexcept {
  const Carselection* g = garage.get();
  if (!g) return;
  const int32_t index = g->vehicleIndex;
  const int32_t balance = keys::TotalCoins.read(engine().prefs());
  // m_shownIndex starts at -1, which no card has, so the first valid vehicle is drawn even with a
  // balance of 0.
  if (index == m_shownIndex && balance == m_shownBalance) return;
  // Remembered before the range check, so an index without a card is dealt with once and not again
  // each frame.
  m_shownIndex = index;
  m_shownBalance = balance;
  // The garage logs an index past its list; the card then keeps what it showed.
  if (index < 0 || static_cast<size_t>(index) >= cards.size()) return;
  show(cards[static_cast<size_t>(index)], index, balance);
}

}  // namespace offroad
