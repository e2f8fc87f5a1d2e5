// The level selection scene: the level grid of the current environment (5x2 tiles,
// locked ones grey with a padlock, the chosen one with an amber border), play, back
// and free drive, and the notice shown when free drive is still locked.

#include "content/scenes/level_selection_scene.h"

#include <fmt/format.h>

#include "content/scenes/splash_scene.h"
#include "content/ui/menu_bindings.h"
#include "content/ui/menu_look.h"
#include "content/ui/menu_widgets.h"
#include "content/ui/record_widgets.h"
#include "state/extra_keys.h"
#include "flow/level_manager.h"
#include "flow/loadingmanager.h"
#include "flow/scene_names.h"
#include "flow/selection_screens_manager.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "state/pref_keys.h"

namespace offroad {

using engine::SceneObject;
using engine::Vec2;
using ui::ButtonStyle;
namespace anchor = ui::anchor;
namespace colors = ui::colors;
namespace type = ui::type;

namespace {

constexpr int GridColumns = 5;
constexpr int GridRows = 2;
constexpr float TileSize = 150;
constexpr float TilePitch = TileSize + ui::Gap;

// One level tile. Its children, in this order: the number, the selected border, the
// lock badge (child 2, which the level grid hides on unlocked tiles), the record badge.
engine::Toggle& levelTile(SceneObject& grid, int level) {
  const int column = level % GridColumns;
  const int row = level / GridColumns;
  const Vec2 position{(static_cast<float>(column) - (GridColumns - 1) * 0.5f) * TilePitch,
                      ((GridRows - 1) * 0.5f - static_cast<float>(row)) * TilePitch};
  SceneObject& tile = ui::box(grid, fmt::format("Level{:02}", level + 1), anchor::Center, position,
                              {TileSize, TileSize});
  ui::paint(tile, colors::SlateLight, ui::CardRadius);
  auto& toggle = tile.addComponent<engine::Toggle>();
  ui::label(tile, "Number", std::to_string(level + 1), type::Title, true, anchor::Center, {0, 6},
            {TileSize, TileSize * 0.6f});
  SceneObject& border = selectedMarker(tile, {TileSize, TileSize});
  SceneObject& lock = ui::box(tile, "Lock", anchor::Center, {0, 0}, {TileSize, TileSize});
  // Covers the tile: a locked level shows its padlock, its number small below it.
  ui::shape(lock, "Shade", anchor::Center, {0, 0}, {TileSize, TileSize}, {0.13f, 0.17f, 0.21f, 0.96f}, ui::CardRadius);
  ui::icon(lock, "Padlock", ui::Icon::Padlock, 60, colors::Muted, {0, 12});
  ui::label(lock, "Number", std::to_string(level + 1), type::Small, true, anchor::Bottom, {0, 14}, {TileSize, 26});
  ui::tileRecordBadge(tile, TileSize);
  // A press on a locked tile, which its toggle ignores, still answers: the tile shakes
  // and the toast names the level whose completion opens it.
  auto& shake = tile.addComponent<Shake>();
  auto& refused = tile.addComponent<RefusedPress>();
  refused.control = &toggle;
  engine::Ref<Shake> shaking(shake);
  refused.onRefused = [shaking, level] {
    Shake* s = shaking.get();
    if (!s) return;
    s->shake();
    showToast(s->world(), level == 0 ? std::string("Locked")
                                     : fmt::format("Finish level {} to unlock level {}", level, level + 1));
  };
  auto& follow = tile.addComponent<ToggleMarker>();
  follow.toggle = &toggle;
  follow.marker = &border;
  return toggle;
}

void buildNotice(SceneObject& canvas, SelectionScreensManager& screens) {
  SceneObject& notice = ui::stretch(canvas, "NoticeScreen");
  SceneObject& card = ui::dialogCard(notice, {720, 420}, "Free drive is locked");
  ui::icon(card, "Padlock", ui::Icon::Padlock, 64, colors::Muted, {0, 60});
  ui::label(card, "Text", fmt::format("Complete {} levels to unlock free drive.", screens.levelToUnlockForFreeMode),
            type::Body, false, anchor::Center, {0, -10}, {640, 40});
  auto& ok = ui::button(card, "NoticeOkButton", "OK", ButtonStyle::Primary, anchor::Bottom, {0, 36}, {240, 104},
                        bind(screens, [](SelectionScreensManager& s) { s.NoticeOkButton(); }));
  ui::primaryControl(notice, ok);
  ui::backControl(notice, ok);
  screens.noticeScreen = &notice;
  notice.setActive(false);
}

}  // namespace

void buildLevelSelectionScene(engine::Engine& e) {
  // Started directly (tests, development) there are no services from the splash yet:
  // no loading screen to leave by, no frame-rate monitor for F3.
  if (!loadingmanager::Instance) buildPersistentServices(e);
  const int32_t environment = keys::EnvironmentType.read(e.prefs());

  SceneObject& canvas = ui::canvas(e, "LevelSelectionCanvas", 0);
  auto& screens = canvas.addComponent<SelectionScreensManager>();
  auto& levels = canvas.addComponent<LevelManager>();
  menuBackdrop(canvas);

  SceneObject& panel = ui::stretch(canvas, "LevelSelectionPanel");
  screens.levelSelectionPanel = &panel;
  backButton(panel, bind(screens, [](SelectionScreensManager& s) { s.backToMainMenu(std::string(scenes::MainMenu)); }));
  ui::label(panel, "Title", "Select a level", type::Title, true, anchor::Top, {0, -44}, {800, 72});
  ui::label(panel, "Environment", environmentName(environment), type::Body, false, anchor::Top, {0, -116},
            {800, 36}, engine::TextAlign::Center, colors::Muted);

  SceneObject& grid = ui::box(panel, "Levels", anchor::Center, {0, 10},
                              {GridColumns * TilePitch - ui::Gap, GridRows * TilePitch - ui::Gap});
  levels.levelsParent = &grid;
  canvas.addComponent<LevelRecordTiles>().levelsParent = &grid;
  auto& row = grid.addComponent<ToggleRow>();
  for (int level = 0; level < GridColumns * GridRows; ++level) {
    auto& tile = levelTile(grid, level);
    // The grid selects level 0 on every visit.
    tile.setIsOnWithoutNotify(level == 0);
    row.add(tile);
    engine::Ref<LevelManager> ref(levels);
    tile.addOnValueChanged([ref, level](bool on) {
      if (LevelManager* m = ref.get(); m && on) m->selectLevel(level);
    });
  }

  auto& freeDrive = ui::button(panel, "FreeModeButton", "", ButtonStyle::Secondary, anchor::BottomLeft,
                               {ui::SafeMargin, ui::SafeMargin}, {320, 110},
                               bind(screens, [](SelectionScreensManager& s) {
                                 s.freeMode(std::string(scenes::GameplayAlias));
                               }));
  ui::icon(freeDrive.object(), "Icon", ui::Icon::Wheel, 60, colors::White, {-106, 0});
  ui::label(freeDrive.object(), "Caption", "FREE DRIVE", type::Button, true, anchor::Right, {-20, 0}, {210, 60});
  auto& play = ui::button(panel, "PlayButton", "PLAY", ButtonStyle::Primary, anchor::BottomRight,
                          {-ui::SafeMargin, ui::SafeMargin}, {320, 110},
                          bind(screens, [](SelectionScreensManager& s) {
                            s.startGamePlay(std::string(scenes::GameplayAlias));
                          }));
  ui::primaryControl(panel, play);
  // The selected level's best run, watched as the level opens; shown when one is kept.
  auto& bestRun = ui::button(panel, "BestRunButton", "", ButtonStyle::Secondary, anchor::Bottom,
                             {0, ui::SafeMargin}, {320, 110}, bind(screens, [](SelectionScreensManager& s) {
                               WatchReplayKey.write(s.engine().prefs(), 1);
                               s.startGamePlay(std::string(scenes::GameplayAlias));
                             }));
  ui::icon(bestRun.object(), "Icon", ui::Icon::Film, 52, colors::Amber, {-110, 0});
  ui::label(bestRun.object(), "Caption", "BEST RUN", type::Button, true, anchor::Right, {-20, 0}, {210, 60});
  canvas.addComponent<BestRunButton>().button = &bestRun.object();

  // This scene shows the grid only: the game mode and vehicle panels stay empty.
  SceneObject& gameMode = ui::stretch(canvas, "GameModePanel");
  screens.gameModePanel = &gameMode;
  SceneObject& cars = ui::stretch(canvas, "CarSelectionPanel");
  screens.carSelectionPanel = &cars;

  coinCounter(canvas);
  buildNotice(canvas, screens);
  // Over the title: lower down it would hide tiles of the grid's second row, the ones a
  // locked tile's answer is most often about.
  buildToast(e, anchor::Top, {0, -40});
}

}  // namespace offroad
