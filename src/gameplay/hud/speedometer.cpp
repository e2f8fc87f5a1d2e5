/*
 * Each frame the vehicle's speed and gear are turned into whole numbers and compared with the ones
 * last shown, and a text is touched only on a difference. Without a controller or vehicle the
 * readout falls back to speed 0 and gear 0.
 */
#include "gameplay/hud/speedometer.h"

#include <cmath>

#include "gameplay/controller/game_controller.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"

namespace offroad {

int32_t speedReading(float speedKmh, option_keys::SpeedUnit unit) noexcept {
  if (!std::isfinite(speedKmh)) return 0;
  // At 60 km/h the mph reading is 60 * 0.621371 = 37.28, shown as 37; -60 reads the same.
  const float shown = std::fabs(speedKmh) * (unit == option_keys::SpeedUnit::Mph ? MphPerKmh : 1.0f);
  // Far beyond any vehicle's top speed: a physics blow-up, not a reading.
  return shown >= 999.0f ? 999 : static_cast<int32_t>(std::lround(shown));
}

std::string gearText(int gear) {
  if (gear == -1) return "R";
  if (gear >= 1 && gear <= 9) return std::string(1, static_cast<char>('0' + gear));
  return "N";
}

const char* unitText(option_keys::SpeedUnit unit) noexcept {
  return unit == option_keys::SpeedUnit::Mph ? "mph" : "km/h";
}

void Speedometer::onUpdate() noexcept {
  GameController* c = controller ? controller.get() : GameController::Instance.get();
  const engine::VehicleController* vehicle = c ? c->vehicleController() : nullptr;
  const auto unit = static_cast<option_keys::SpeedUnit>(option_keys::SpeedUnitChoice.read(engine().prefs()));
  const int32_t speed = vehicle ? speedReading(vehicle->currentSpeedKmh(), unit) : 0;
  const int gear = vehicle ? vehicle->currentGear() : 0;
  // m_shownUnit still holds the old unit here, so a unit change rewrites the number too. The next
  // block updates it and must stay after this one.
  if (speed != m_shownSpeed || static_cast<int32_t>(unit) != m_shownUnit) {
    if (engine::Text* t = speedText.get()) t->text = std::to_string(speed);
    m_shownSpeed = speed;
  }
  if (static_cast<int32_t>(unit) != m_shownUnit) {
    if (engine::Text* t = unitLabel.get()) t->text = unitText(unit);
    m_shownUnit = static_cast<int32_t>(unit);
  }
  if (gear != m_shownGear) {
    if (engine::Text* t = gearLabel.get()) t->text = gearText(gear);
    m_shownGear = gear;
  }
}

}  // namespace offroad
