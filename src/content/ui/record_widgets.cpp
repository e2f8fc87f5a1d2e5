/*
 * Builds the star rows, tile badges and result panel that show a level's record, and fills them in
 * later. The builders leave the earned stars hidden and the texts empty; the filling code then
 * finds the stars and badge parts by child name, so a name changed in a builder must change in its
 * lookup too. The result panel is filled by a callback set on RunRecords, the badges by
 * LevelRecordTiles::refresh. BestRunButton follows the selected level each frame and looks at the
 * disk only when it changes.
 */
#include "content/ui/record_widgets.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <string>

#include <fmt/format.h>

#include "content/ui/menu_widgets.h"
#include "gameplay/controller/run_records.h"
#include "gameplay/replay/run_recording.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "flow/level_manager.h"
#include "platform/scene/engine.h"
#include "state/level_records.h"
#include "state/pref_keys.h"

namespace offroad::ui {

namespace {

using engine::SceneObject;
using engine::Vec2;

// A five-pointed star's outline as shares of its box, point up.
std::array<Vec2, 10> starOutline(float inner) {
  // Ten points 36 degrees apart, starting straight up, alternate between the outer radius 0.5 and
  // the inner one. With inner 0.45, point 0 is (0, 0.5) and point 1 lies at 126 degrees with
  // radius 0.225.
  std::array<Vec2, 10> pts{};
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 ? 0.5f * inner : 0.5f;
    const float a = engine::Pi * 0.5f + static_cast<float>(i) * engine::Pi / 5.0f;
    pts[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  return pts;
}

void star(SceneObject& parent, const char* name, float size, engine::Color color) {
  const auto pts = starOutline(0.45f);
  // One bar per two units of size, but at least 8: a 56-unit star gets 28 bars, a 16-unit one 8.
  // The small downward offset balances the outline, which reaches 0.5 up but only about 0.4 down.
  polygon(parent, name, {size, size}, {0, -0.03f * size}, pts, static_cast<int>(std::max(size / 2, 8.0f)), color);
}

// Stat chip: a caption over a value on a darker pill.
engine::Text& statChip(SceneObject& panel, const char* name, const char* caption, Vec2 position) {
  SceneObject& chip = box(panel, name, anchor::Top, position, {300, 56});
  paint(chip, colors::SlateDeep, 14).raycastTarget = false;
  label(chip, "Caption", caption, type::Small, true, anchor::Left, {16, 0}, {150, 40}, engine::TextAlign::Left,
        colors::Muted);
  return label(chip, "Value", "", type::Body, true, anchor::Right, {-16, 0}, {130, 40}, engine::TextAlign::Right);
}

}  // namespace

SceneObject& starRow(SceneObject& parent, Vec2 at, Vec2 position, float size) {
  // The width below and the (k - 1) offset both assume three stars, with the middle one at the
  // row's centre; another MaxStars needs both changed. At size 56 the pitch is 64.4 and the row is
  // 184.8 wide.
  const float pitch = size * 1.15f;
  SceneObject& row = box(parent, "Stars", at, position, {pitch * 2 + size, size});
  for (int k = 0; k < MaxStars; ++k) {
    SceneObject& slot = box(row, fmt::format("Star{}", k + 1), anchor::Center,
                            {(static_cast<float>(k) - 1.0f) * pitch, 0}, {size, size});
    // Still to earn: a grey outline (a grey star with the panel's colour inside).
    star(slot, "Outline", size, colors::Muted);
    // Must come after the outline, to cover its middle, and before the earned star, which covers
    // both.
    star(slot, "Hollow", size * 0.62f, colors::SlateDeep);
    SceneObject& earned = box(slot, "Earned", anchor::Center, {0, 0}, {size, size});
    star(earned, "Filled", size, colors::Amber);
    earned.setActive(false);
  }
  return row;
}

// Sets every star both ways, so a lower count also clears stars shown earlier. A count of 0 or
// less shows none, and one above MaxStars shows them all.
void showStars(SceneObject& row, int earned) {
  for (int k = 0; k < MaxStars; ++k)
    if (SceneObject* slot = row.findChild(fmt::format("Star{}", k + 1)))
      if (SceneObject* filled = slot->findChild("Earned")) filled->setActive(k < earned);
}

SceneObject& tileRecordBadge(SceneObject& tile, float tileSize) {
  SceneObject& record = box(tile, "Record", anchor::Center, {0, 0}, {tileSize, tileSize});
  label(record, "BestTime", "", type::Small, true, anchor::Top, {0, -10}, {tileSize - 60, 24}, engine::TextAlign::Center,
        colors::White);
  starRow(record, anchor::Bottom, {0, 12}, 26);
  record.setActive(false);
  return record;
}

SceneObject& runResultPanel(SceneObject& card, float top, RunRecords& records) {
  SceneObject& panel = box(card, "RunResult", anchor::Top, {0, top}, {660, ResultPanelHeight});
  SceneObject& stars = starRow(panel, anchor::Top, {0, 0}, 56);
  SceneObject& newBest = box(panel, "NewBest", anchor::Top, {232, -8}, {150, 40});
  paint(newBest, colors::Amber, 20).raycastTarget = false;
  label(newBest, "Label", "NEW BEST", type::Small, true, anchor::Center, {0, 0}, {150, 40}, engine::TextAlign::Center,
        colors::SlateDeep);
  newBest.setActive(false);
  // Chips 300 wide centred at -162 and 162 leave 24 units between them. They end 136 units down,
  // just inside ResultPanelHeight.
  engine::Text& time = statChip(panel, "RunTime", "TIME", {-162, -80});
  engine::Text& coins = statChip(panel, "CoinsEarned", "COINS EARNED", {162, -80});

  engine::Ref<SceneObject> starsRef(&stars), bestRef(&newBest);
  engine::Ref<engine::Text> timeRef(&time), coinsRef(&coins);
  // Takes the place of any handler set on records before. The handler holds Refs and checks each
  // one, so a result that arrives after a widget has gone skips that widget.
  records.onResult = [starsRef, bestRef, timeRef, coinsRef](const RunRecords::Result& r) {
    if (SceneObject* s = starsRef.get()) showStars(*s, r.record.stars);
    if (SceneObject* b = bestRef.get()) b->setActive(r.record.newBest);
    if (engine::Text* t = timeRef.get()) t->text = formatRunTime(r.runTimeSec);
    if (engine::Text* c = coinsRef.get()) c->text = fmt::format("+{}", r.coinsEarned);
  };
  return panel;
}

}  // namespace offroad::ui

namespace offroad {

// Forgets the level last looked at, so a selected level is checked on disk again even if the
// selection is the same, as is needed once a run file has been written or removed.
void BestRunButton::refresh() noexcept {
  m_level = -1;
  onUpdate();
}

void BestRunButton::onUpdate() noexcept {
  const auto& prefs = engine().prefs();
  const int32_t environment = keys::EnvironmentType.read(prefs);
  const auto set = environmentKeys(environment);
  const int32_t level = set ? set->selectedLevel.read(prefs) : -1;
  if (level == m_level) return;  // looked at once per selection, not every frame
  m_level = level;
  const std::string& dir = engine().app().dataDir;
  std::error_code ec;
  // Without the check for an empty directory the path would be relative to the working directory.
  // The error_code overload reports a failed lookup as false instead of throwing, which would end
  // the program in this noexcept function.
  const bool kept = level >= 0 && !dir.empty() &&
                    std::filesystem::is_regular_file(std::filesystem::path(dir) / bestRunFileName(environment, level), ec);
  if (engine::SceneObject* b = button.get()) b->setActive(kept);
}

// A child's index in the grid is its level number. Entries without a badge are skipped but still
// counted, so the later ones keep their levels.
void LevelRecordTiles::refresh() noexcept {
  engine::SceneObject* grid = levelsParent.get();
  if (!grid) return;
  const auto& prefs = engine().prefs();
  const int32_t environment = keys::EnvironmentType.read(prefs);
  const auto set = environmentKeys(environment);
  const int32_t unlocked = set ? set->unlockedLevels.read(prefs) : -1;
  for (size_t i = 0; i < grid->childCount(); ++i) {
    engine::SceneObject* entry = grid->child(i);
    engine::SceneObject* badge = entry ? entry->findChild("Record") : nullptr;
    if (!badge) continue;
    const auto level = static_cast<int32_t>(i);
    const LevelRecord r = readLevelRecord(prefs, environment, level);
    const bool shown = r.exists && levelEntryUnlocked(i, unlocked);
    // Set both ways, so that a repeated refresh also hides a badge whose record no longer applies.
    badge->setActive(shown);
    if (!shown) continue;
    engine::SceneObject* time = badge->findChild("BestTime");
    if (auto* text = time ? time->getComponent<engine::Text>() : nullptr) text->text = formatRunTime(r.runTimeSec);
    if (engine::SceneObject* stars = badge->findChild("Stars")) ui::showStars(*stars, r.stars);
  }
}

}  // namespace offroad
