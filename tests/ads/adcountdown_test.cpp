// The count before an interstitial: 2, then 1, the panel hidden, then the ad request.
#include "ads/adcountdown.h"

#include <gtest/gtest.h>

#include "ads/ads_handler.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "support/game_test.h"

namespace offroad {
namespace {

class AdcountdownTest : public testing::GameTest {
 protected:
  void build(const char* sceneName) {
    engine().scenes().registerScene("Splash", [](engine::Engine&) {});
    engine().scenes().registerScene("MainMenu", [](engine::Engine&) {});
    engine().scenes().registerScene("Gameplay", [](engine::Engine&) {});
    engine().scenes().startWith(sceneName);
    world().createObject("AdsHandler").addComponent<AdsHandler>();
    dialog = &world().createObject("AdCountdownDialog");
    auto& textObject = world().createObject("Count", dialog);
    count = &textObject.addComponent<engine::Text>();
    auto& c = dialog->addComponent<Adcountdown>();
    c.Countdown_panel = dialog;
    c.counting = count;
    dialog->setActive(false);
  }
  engine::SceneObject* dialog = nullptr;
  engine::Text* count = nullptr;
};

TEST_F(AdcountdownTest, CountsTwoOneThenHidesAndAsksForTheInterstitial) {
  build("Gameplay");
  dialog->setActive(true);
  EXPECT_EQ(count->text, "2");
  runFrames(framesFor(0.8));
  EXPECT_EQ(count->text, "1");
  EXPECT_TRUE(dialog->activeSelf());
  runFrames(framesFor(1.0));  // 1.7 s in all
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(logs().contains("ads placeholder: PrimaryThenSecondary"));
  EXPECT_FALSE(logs().contains("ads placeholder: primaryonly"));
}

TEST_F(AdcountdownTest, MainMenuGetsThePrimaryNetworkOnlyASecondLater) {
  build("MainMenu");
  dialog->setActive(true);
  runFrames(framesFor(1.8));
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_FALSE(logs().contains("ads placeholder: primaryonly"));
  runFrames(framesFor(1.0));
  EXPECT_TRUE(logs().contains("ads placeholder: primaryonly"));
}

TEST_F(AdcountdownTest, HidingMidwayEndsWithoutARequestAndShowingAgainRestartsAtTwo) {
  build("Gameplay");
  dialog->setActive(true);
  runFrames(framesFor(0.8));
  dialog->setActive(false);
  runFrames(framesFor(2.0));
  EXPECT_FALSE(logs().contains("PrimaryThenSecondary"));
  dialog->setActive(true);
  EXPECT_EQ(count->text, "2");
}

}  // namespace
}  // namespace offroad
