#pragma once
// The garage's card about the vehicle on show: its name, its place in the list, bars for
// top speed, acceleration and grip, its drive type, and the texts of the two purchase
// dialogs. It follows the garage's vehicleIndex and redraws only when the vehicle or
// the balance changes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace offroad {

class Carselection;

// What the card shows of one vehicle. The shares are 0 to 1 of the garage's best.
struct VehicleCard {
  std::string name;
  int32_t price = 0;
  float topSpeedKmh = 0;
  float speedShare = 0;
  float accelerationShare = 0;
  float gripShare = 0;
  std::string drive;  // "4x4", "Rear-wheel drive", ...
};

class VehicleInfoDisplay : public engine::Component {
  ENGINE_COMPONENT(VehicleInfoDisplay)
 public:
  engine::Ref<Carselection> garage;
  std::vector<VehicleCard> cards;  // by vehicle index
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> countText;      // "2 / 5"
  engine::Ref<engine::Text> topSpeedText;   // "125 km/h"
  engine::Ref<engine::Text> driveText;
  engine::Ref<engine::Image> speedBar;      // filled images
  engine::Ref<engine::Image> accelerationBar;
  engine::Ref<engine::Image> gripBar;
  engine::Ref<engine::Text> confirmText;    // in the confirmation dialog
  engine::Ref<engine::Text> shortText;      // in the not-enough-coins dialog

 protected:
  void onLateUpdate() noexcept override;

 private:
  void show(const VehicleCard& card, int32_t index, int32_t balance) noexcept;

  int32_t m_shownIndex = -1;
  int32_t m_shownBalance = 0;
};

}  // namespace offroad
