// A button held down with the pointer: press and release actions.
#include "gameplay/hud/hold_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ui/menu_widgets.h"
#include "platform/ui/ui_system.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

class HoldButtonTest : public testing::GameTest {
 protected:
  HoldButtonTest() {
    engine().addSubsystem(std::make_unique<engine::UiSystem>());
    engine::SceneObject& hud = ui::canvas(engine(), "Hud", 0);
    // 1280x720 screen, canvas scale 1: the button's centre is at (1000, 360) in pixels.
    button = &ui::button(hud, "HornButton", "", ui::ButtonStyle::Round, ui::anchor::Center, {360, 0}, {96, 96},
                         [this] { log.push_back("click"); });
    hold = &button->object().addComponent<HoldButton>();
    hold->onPress = [this] { log.push_back("press"); };
    hold->onRelease = [this] { log.push_back("release"); };
  }
  void pointer(engine::Vec2 at, bool held) {
    engine().input().movePointer(at);
    engine().input().setPointerButton(engine::PointerButton::Primary, held);
    runFrames(1);
  }

  engine::Button* button = nullptr;
  HoldButton* hold = nullptr;
  std::vector<std::string> log;
};

TEST_F(HoldButtonTest, PressAndReleaseFollowThePointerHeldOnTheButton) {
  runFrames(1);
  pointer({1000, 360}, true);
  EXPECT_EQ(log, (std::vector<std::string>{"press"}));
  EXPECT_TRUE(hold->held());
  runFrames(10);
  EXPECT_EQ(log.size(), 1u) << "held: no repeats";
  pointer({200, 100}, true);  // slid off the button, still down
  pointer({200, 100}, false);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release"})) << "released away from it: no click";
}

TEST_F(HoldButtonTest, PressElsewhereOrHiddenButtonRunsNothingAndHidingReleases) {
  runFrames(1);
  pointer({100, 100}, true);
  pointer({100, 100}, false);
  EXPECT_TRUE(log.empty());

  pointer({1000, 360}, true);
  button->object().setActive(false);  // the level ended while the horn was held
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
  runFrames(2);
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace offroad
