#pragma once
// The pieces that show a level's record: a row of three stars (an earned star filled
// amber, one still to earn an outline, so shape tells them apart as well as colour),
// the level grid tile's record badge and the completion card's result panel.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class RunRecords;

namespace ui {

// A row of three stars `size` wide each, centred at `position` of the parent's `at`.
// Star k (1..3) is the child "Star<k>"; its child "Earned" is the filled star, shown by
// showStars.
engine::SceneObject& starRow(engine::SceneObject& parent, engine::Vec2 at, engine::Vec2 position, float size);
// Shows `earned` (0..3) of the row's stars as earned.
void showStars(engine::SceneObject& row, int earned);

// The record badge of a level grid tile `tileSize` wide: "Record" holding the best run's
// time ("BestTime") and its stars ("Stars"), hidden until a record is shown.
engine::SceneObject& tileRecordBadge(engine::SceneObject& tile, float tileSize);

// The completion card's result panel under the reward: the run's stars, "NEW BEST"
// when it beat the record, the run's time and the coins it earned. `records` fills it
// as the run is recorded. The panel takes ResultPanelHeight units from `top` down.
inline constexpr float ResultPanelHeight = 140;
engine::SceneObject& runResultPanel(engine::SceneObject& card, float top, RunRecords& records);

}  // namespace ui

// Shows `button` (the level grid's "BEST RUN") while the selected level of the current
// environment has a best run kept in the data directory.
class BestRunButton : public engine::Component {
  ENGINE_COMPONENT(BestRunButton)
 public:
  engine::Ref<engine::SceneObject> button;

  // The selected level, and whether it has a best run, looked at again.
  void refresh() noexcept;

 protected:
  void onUpdate() noexcept override;

 private:
  int32_t m_level = -1;
};

// Fills the record badges of the level grid (each entry's "Record" child, see
// tileRecordBadge) from the current environment's records at its first frame: an
// unlocked level with a record shows its best run's time and stars.
class LevelRecordTiles : public engine::Component {
  ENGINE_COMPONENT(LevelRecordTiles)
 public:
  engine::Ref<engine::SceneObject> levelsParent;  // its children are the entries, in level order

  void refresh() noexcept;

 protected:
  void onFirstFrame() noexcept override { refresh(); }
};

}  // namespace offroad
