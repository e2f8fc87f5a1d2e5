// The key screen: shown at the level's first frame, closed by its button.
#include "gameplay/hud/gameplay_key_disabler.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace offroad {
namespace {

using GameplayKeyDisablerTest = testing::GameTest;

TEST_F(GameplayKeyDisablerTest, ShowsTheKeyScreenAtItsFirstFrameAndHidesItOnClose) {
  auto& screen = world().createObject("KeyScreen");
  // Hidden by hand first, so that the first frame has a visible effect.
  screen.setActive(false);
  auto& disabler = world().createObject("Hud").addComponent<GameplayKeyDisabler>();
  // The screen is assigned after the component is added but before a frame runs, which is early
  // enough for the component to find it.
  disabler.KeyScreen = &screen;
  EXPECT_FALSE(screen.activeSelf()) << "nothing happens before the first frame";
  runFrames(1);
  EXPECT_TRUE(screen.activeSelf());
  disabler.DisbletheKeyScreen();
  EXPECT_FALSE(screen.activeSelf());
}

TEST_F(GameplayKeyDisablerTest, MissingKeyScreenIsReportedAndSkipped) {
  auto& disabler = world().createObject("Hud").addComponent<GameplayKeyDisabler>();
  runFrames(1);
  disabler.DisbletheKeyScreen();
  // One line comes from the first frame and one from the close, so both paths check for the screen
  // themselves.
  EXPECT_EQ(logs().count("GameplayKeyDisabler: KeyScreen is missing"), 2u);

  auto& screen = world().createObject("KeyScreen");
  disabler.KeyScreen = &screen;
  // KeyScreen was set and is not cleared here; it now refers to a removed object, and the next
  // close has to notice that.
  world().destroyImmediate(screen);
  disabler.DisbletheKeyScreen();
  EXPECT_EQ(logs().count("GameplayKeyDisabler: KeyScreen is missing"), 3u) << "a removed screen counts as missing";
}

}  // namespace
}  // namespace offroad
