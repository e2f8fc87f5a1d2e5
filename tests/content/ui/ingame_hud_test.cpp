// The in-level interface: touch layout, the wiring into the level controller, and the
// buttons and shortcuts doing what they say.
#include "content/ui/ingame_hud.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/levels/level_def.h"
#include "content/ui/gameplay_screens.h"
#include "content/ui/menu_widgets.h"
#include "gameplay/controller/failure_reason.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/hud/game_play_button_handler.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_types.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_system.h"
#include "state/game_context.h"
#include "support/gameplay_engine.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

// Controls shown together: each at least 96 units square, 40 in from the screen edges,
// 24 from every other, with a name unique among them.
void expectTouchLayout(engine::UiSystem& ui, engine::Engine& e, const std::vector<engine::Selectable*>& controls) {
  std::vector<engine::ScreenRect> rects;
  std::set<std::string> names;
  for (engine::Selectable* control : controls) {
    const std::string& name = control->object().name();
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "names are unique within a screen";
    const engine::ScreenRect r = ui.screenRect(e, *control->object().getComponent<engine::UiRect>());
    EXPECT_GE(r.width, 96 - 1e-3f);
    EXPECT_GE(r.height, 96 - 1e-3f);
    EXPECT_GE(r.x, 40 - 1e-3f);
    EXPECT_GE(r.y, 40 - 1e-3f);
    EXPECT_LE(r.x + r.width, 1280 - 40 + 1e-3f);
    EXPECT_LE(r.y + r.height, 720 - 40 + 1e-3f);
    for (const engine::ScreenRect& o : rects) {
      const bool apart = r.x >= o.x + o.width + 24 - 1e-3f || o.x >= r.x + r.width + 24 - 1e-3f ||
                         r.y >= o.y + o.height + 24 - 1e-3f || o.y >= r.y + r.height + 24 - 1e-3f;
      EXPECT_TRUE(apart) << "at least 24 units from every other target";
    }
    rects.push_back(r);
  }
  EXPECT_FALSE(rects.empty());
}

class InLevelHudTest : public testing::LevelSceneTest {
 protected:
  InLevelHudTest() { ui = &engine().addSubsystem(std::make_unique<engine::UiSystem>()); }
  // The interface the game ships, wired into the level controller as the gameplay scene
  // wires it: the screens, then the vehicle's part.
  void buildHud(std::vector<float> levelTimes = {90, 120, 150}) {
    build(std::move(levelTimes));
    LevelDef level;
    level.objective = "Objective 0";
    screens = buildGameplayScreens(engine(), level, false);
    connectScreens(*controller, screens);
    vehicleHud = buildVehicleHud(engine(), *controller, *screens.buttons, {{}, {}}, screens.countdown);
  }
  // The level opens on its objective dialog; the player starts it, and the tests here
  // begin from there.
  void setUp() {
    LevelSceneTest::setUp();
    if (auto* objective = controller->objectiveScreen.get()) objective->setActive(false);
  }
  engine::ScreenRect rectOf(const engine::SceneObject& o) {
    return ui->screenRect(engine(), *o.getComponent<engine::UiRect>());
  }
  // Every control under `root` that is shown together with it.
  std::vector<engine::Selectable*> controlsUnder(engine::SceneObject& root) {
    std::vector<engine::Selectable*> out;
    for (auto* c : root.getComponentsInChildren<engine::Selectable>()) out.push_back(c);
    return out;
  }
  void tapAt(engine::Vec2 p) {
    engine().input().movePointer(p);
    engine().input().setPointerButton(engine::PointerButton::Primary, true);
    runFrames(1);
    engine().input().setPointerButton(engine::PointerButton::Primary, false);
    runFrames(1);
  }
  void tapKey(const char* key) {
    engine().input().setKey(key, true);
    runFrames(1);
    engine().input().setKey(key, false);
    runFrames(1);
  }

  engine::UiSystem* ui = nullptr;
  GameplayScreens screens;
  VehicleHud vehicleHud;
};

TEST_F(InLevelHudTest, EveryScreenHasTouchSizedTargetsSpacedApartAndClearOfTheEdges) {
  buildHud();
  setUp();
  // Each entry: layers shown together.
  const std::vector<std::vector<engine::SceneObject*>> shownTogether = {
      {screens.hud, vehicleHud.layer}, {screens.pauseScreen},        {screens.completeScreen},
      {screens.failedScreen},           {vehicleHud.keyScreen}, {screens.objectiveScreen}};
  for (const auto& layers : shownTogether) {
    SCOPED_TRACE(layers.front()->name());
    std::vector<engine::Selectable*> controls;
    for (engine::SceneObject* layer : layers) {
      layer->setActive(true);
      for (engine::Selectable* c : controlsUnder(*layer)) controls.push_back(c);
    }
    expectTouchLayout(*ui, engine(), controls);
  }
}

TEST_F(InLevelHudTest, FillsTheControllersScreensIndicatorsRearViewsAndSirenSound) {
  buildHud();
  EXPECT_EQ(controller->gameCompleteScreen.get(), screens.completeScreen);
  EXPECT_EQ(controller->gameFailedScreen.get(), screens.failedScreen);
  EXPECT_EQ(controller->objectiveScreen.get(), screens.objectiveScreen);
  EXPECT_EQ(controller->ObjectiveText.get(), screens.objectiveText);
  ASSERT_EQ(controller->WheelTypeToggles.size(), 3u);
  EXPECT_EQ(controller->WheelTypeToggles[0].get()->name(), "FrontIndicator");
  EXPECT_EQ(controller->WheelTypeToggles[1].get()->name(), "RearIndicator");
  EXPECT_EQ(controller->WheelTypeToggles[2].get()->name(), "AllWheelIndicator");
  EXPECT_EQ(controller->RearCameras.size(), 2u);
  EXPECT_EQ(controller->RearCameraPlanners.size(), 2u);
  EXPECT_TRUE(controller->sirenAudio);
  EXPECT_EQ(screens.buttons->pauseScreen.get(), screens.pauseScreen);

  LevelSceneTest::setUp();
  EXPECT_TRUE(vehicleHud.keyScreen->activeSelf()) << "the key screen opens with the level";
  EXPECT_TRUE(screens.objectiveScreen->activeSelf()) << "and so does the objective, without a camera tour";
  EXPECT_FALSE(screens.pauseScreen->activeSelf());
  EXPECT_FALSE(screens.completeScreen->activeSelf());
  EXPECT_EQ(controller->ObjectiveText.get()->getComponent<engine::Text>()->text, "Objective 0");
}

TEST_F(InLevelHudTest, TappingPauseSlowsTheGameAndTheBackKeyResumes) {
  buildHud();
  setUp();
  tapKey("Escape");  // closes the key screen first
  EXPECT_FALSE(vehicleHud.keyScreen->activeSelf());
  const engine::Vec2 pause = rectOf(*engine().world().find("PauseButton")).center();
  tapAt(pause);
  EXPECT_TRUE(screens.pauseScreen->activeSelf());
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.001f);
  tapKey("T");  // the vehicle buttons are behind the menu
  EXPECT_EQ(controller->WheeltypetoggleVal, 2);
  tapKey("Escape");
  EXPECT_FALSE(screens.pauseScreen->activeSelf());
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
}

TEST_F(InLevelHudTest, VehicleShortcutsWorkTheControllersButtons) {
  buildHud();
  setUp();
  vehicleHud.keyScreen->setActive(false);
  tapKey("T");
  EXPECT_FALSE(vehicleHud.driveIndicators[0]->activeSelf());
  EXPECT_TRUE(vehicleHud.driveIndicators[1]->activeSelf()) << "first press: rear-wheel drive";
  tapKey("V");
  EXPECT_TRUE(controller->rearcameratoggle);
  EXPECT_TRUE(vehicleHud.rearViewSurfaces[0]->activeSelf());
  EXPECT_TRUE(vehicleHud.rearCameras[0]->activeSelf());
  tapKey("L");
  EXPECT_TRUE(controller->isSirenLight);
  const float before = vehicle()->transform().position().y;
  tapKey("R");
  EXPECT_NEAR(vehicle()->transform().position().y, before + 3, 1e-4);

  auto* horn = engine().world().find("HornButton")->getComponent<engine::AudioSource>();
  horn->setClip(engine::AudioClip::silent("horn", 5));  // tests have no sound files
  engine().input().setKey("H", true);
  runFrames(2);
  EXPECT_TRUE(horn->isPlaying());
  engine().input().setKey("H", false);
  runFrames(1);
  EXPECT_FALSE(horn->isPlaying());
}

TEST_F(InLevelHudTest, VehiclePartJoinsScreensTheSceneMadeItself) {
  build();
  // The scene's own pause button and pause menu, as another builder might make them.
  engine::SceneObject& ownHud = ui::canvas(engine(), "OwnHud", 10);
  auto& handler = world().createObject("Buttons").addComponent<GamePlayButtonHandler>();
  ui::button(ownHud, "PauseButton", "II", ui::ButtonStyle::Round, ui::anchor::TopLeft, {40, -40}, {96, 96},
             [&handler] { handler.PauseBtnClicked(); });
  engine::SceneObject& ownMenu = ui::canvas(engine(), "OwnPauseMenu", 40);
  ui::button(ownMenu, "ResumeButton", "Resume", ui::ButtonStyle::Primary, ui::anchor::Center, {0, 0}, {300, 96},
             [&handler] { handler.ResumeBtnClicked(); });
  ownMenu.setActive(false);
  handler.pauseScreen = &ownMenu;

  vehicleHud = buildVehicleHud(engine(), *controller, handler, {{}});
  EXPECT_EQ(controller->WheelTypeToggles.size(), 3u);
  EXPECT_EQ(controller->RearCameras.size(), 1u);
  setUp();
  vehicleHud.keyScreen->setActive(false);
  tapKey("Escape");
  EXPECT_TRUE(ownMenu.activeSelf()) << "the back key pressed the scene's pause button";
  tapKey("T");
  EXPECT_EQ(controller->WheeltypetoggleVal, 2) << "the scene's pause menu counts as modal";
  tapKey("Escape");
  EXPECT_FALSE(ownMenu.activeSelf());
  tapKey("T");
  EXPECT_EQ(controller->WheeltypetoggleVal, 3);
}

// The controls card opens with the level while the countdown runs: Enter and a
// controller's A close it, and it dims the world around the countdown pill, not over it.
TEST_F(InLevelHudTest, ControlsCardClosesOnEnterOrAAndLeavesTheCountdownInView) {
  for (const char* key : {"Return", "Keypad Enter", "Gamepad A"}) {
    SCOPED_TRACE(key);
    rebuild();
    buildHud();
    setUp();
    ASSERT_TRUE(vehicleHud.keyScreen->activeSelf());
    tapKey(key);
    EXPECT_FALSE(vehicleHud.keyScreen->activeSelf());
    tapKey(key);  // no card up: the key presses nothing else
    EXPECT_FALSE(screens.pauseScreen->activeSelf());
  }

  vehicleHud.keyScreen->setActive(true);
  const engine::ScreenRect pill = rectOf(*screens.countdown);
  ASSERT_GT(pill.width, 0);
  auto overlaps = [](const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  EXPECT_FALSE(overlaps(rectOf(*vehicleHud.keyScreen->findChild("Card")), pill));
  // Every point of the screen is dimmed exactly once as drawn, the pill's rounded
  // corners included: the pill draws over the dimmed piece under it, not under a hole.
  // On foot the pill is hidden and its place is dimmed like the rest.
  const engine::Image* pillFace = screens.countdown->getComponent<engine::Image>();
  for (bool pillShown : {true, false}) {
    SCOPED_TRACE(pillShown ? "pill shown" : "pill hidden");
    screens.countdown->setActive(pillShown);
    const std::vector<engine::UiDrawItem>& items = ui->drawList(engine());
    std::vector<size_t> dims;
    size_t pillAt = items.size();
    for (size_t i = 0; i < items.size(); ++i) {
      const engine::Image* img = items[i].image;
      if (img == pillFace) pillAt = i;
      if (img && img->color.a == ui::colors::Scrim.a && img->color.r == ui::colors::Scrim.r) dims.push_back(i);
    }
    EXPECT_EQ(pillAt < items.size(), pillShown);
    for (float x = 5; x < 1280; x += 50)
      for (float y = 2; y < 720; y += 10) {
        const bool inPill = x >= pill.x && x < pill.x + pill.width && y >= pill.y && y < pill.y + pill.height;
        int covering = 0;
        for (size_t i : dims) {
          const engine::ScreenRect& r = items[i].rect;
          if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height) continue;
          ++covering;
          if (inPill && pillShown) {
            EXPECT_LT(i, pillAt) << x << "," << y;
          }
        }
        EXPECT_EQ(covering, 1) << x << "," << y;
      }
  }
  vehicleHud.keyScreen->setActive(false);
  for (const engine::UiDrawItem& item : ui->drawList(engine()))
    EXPECT_FALSE(item.image && item.image->color.a == ui::colors::Scrim.a) << "dimmed with the card closed";
}

TEST_F(InLevelHudTest, FailureScreenSaysWhyTheLevelFailed) {
  struct Case {
    const char* what;
    std::optional<FailureCause> cause;  // none: a plain levelFailed, as a scene's own event calls it
    const char* line;
  } cases[] = {{"unnamed", std::nullopt, "The vehicle did not make it."},
               {"water", FailureCause::Water, "The vehicle went into the water."},
               {"rock", FailureCause::Rock, "The vehicle hit the rocks."},
               {"animal", FailureCause::Animal, "The vehicle hit an animal."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rebuild();
    LevelDef level;
    screens = buildGameplayScreens(engine(), level, false);
    connectScreens(*controller, screens);
    setUp();
    if (c.cause) {
      controller->failLevel(*c.cause);
    } else {
      controller->levelFailed();
    }
    runFrames(1);
    ASSERT_TRUE(screens.failedScreen->activeSelf());
    auto* reason = engine().world().find("LevelFailedScreen/Card/ReasonText")->getComponent<engine::Text>();
    EXPECT_EQ(reason->text, c.line);
  }
}

TEST_F(InLevelHudTest, FailureScreenAfterTheCountdownSaysTimeRanOut) {
  buildHud({2, 2, 2});
  setUp();
  ASSERT_TRUE(runUntil([&] { return screens.failedScreen->activeSelf(); }, framesFor(3)));
  auto* reason = engine().world().find("LevelFailedScreen/Card/ReasonText")->getComponent<engine::Text>();
  EXPECT_EQ(reason->text, "Time ran out before the finish.");
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

// The vehicle part inside the shipped gameplay scene, next to the scene's own HUD.
TEST(InLevelHudInGameplayScene, VehicleButtonsKeepClearOfTheScenesOwnHud) {
  testing::GameplayEngine g;
  engine::Engine* e = g.e.get();
  auto& ui = e->addSubsystem(std::make_unique<engine::UiSystem>());
  g.start();
  // The driving interface comes with the end of the level's opening tour.
  ASSERT_TRUE(GameController::Instance);
  GameController::Instance.get()->SkipCameraAnimations();

  std::vector<std::pair<std::string, engine::ScreenRect>> placed;
  for (const char* layerName : {"GameplayHud", "VehicleHud"}) {
    engine::SceneObject* layer = e->world().find(layerName);
    ASSERT_NE(layer, nullptr) << layerName;
    for (size_t k = 0; k < layer->childCount(); ++k) {
      engine::SceneObject* element = layer->child(k);
      const std::string& name = element->name();
      // The mirrors of the different vehicles share one place; only one is ever shown.
      if (name.rfind("RearViewSurface", 0) == 0 && name != "RearViewSurface0") continue;
      if (auto* rect = element->getComponent<engine::UiRect>()) placed.push_back({name, ui.screenRect(*e, *rect)});
    }
  }
  ASSERT_GE(placed.size(), 4u);
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const auto& [nameA, a] = placed[i];
      const auto& [nameB, b] = placed[j];
      const bool apart = a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height;
      EXPECT_TRUE(apart) << nameA << " overlaps " << nameB;
    }
  // A top banner ad stands at the top centre while a level is played: nothing of the
  // interface lies under it, where a touch would reach the ad instead.
  const float bannerWidth = engine::ads::AdSize::banner().width * engine::ads::AdOverlay::PointScale;
  const float bannerHeight = engine::ads::AdSize::banner().height * engine::ads::AdOverlay::PointScale;
  const float bannerLeft = (static_cast<float>(e->app().screenWidth()) - bannerWidth) * 0.5f;
  for (const auto& [name, r] : placed) {
    const bool clear = r.y >= bannerHeight || r.x >= bannerLeft + bannerWidth || r.x + r.width <= bannerLeft;
    EXPECT_TRUE(clear) << name << " lies under the top banner";
  }
  // The scene's pause menu gains the cross-promotion tiles beside its card.
  engine::SceneObject* pauseMenu = e->world().findAll("PauseMenu").front();
  pauseMenu->setActive(true);
  std::vector<engine::Selectable*> menuControls = pauseMenu->getComponentsInChildren<engine::Selectable>();
  EXPECT_EQ(menuControls.size(), 6u) << "resume, restart, home, settings and two tiles";
  expectTouchLayout(ui, *e, menuControls);
  // Beside the card, not over the vehicle buttons at the right edge.
  const engine::ScreenRect tiles =
      ui.screenRect(*e, *pauseMenu->findChild("MoreGamesPanel")->getComponent<engine::UiRect>());
  const engine::ScreenRect column = ui.screenRect(*e, *e->world().find("VehicleButtons")->getComponent<engine::UiRect>());
  EXPECT_LE(tiles.x + tiles.width + 24, column.x);
  pauseMenu->setActive(false);

  GameController* controller = GameController::Instance.get();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->WheelTypeToggles.size(), 3u);
  EXPECT_TRUE(controller->sirenAudio);
}

}  // namespace
}  // namespace offroad
