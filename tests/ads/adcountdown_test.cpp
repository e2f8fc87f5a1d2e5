// The count before an interstitial: 2, then 1, the panel hidden, then the ad request.
#include "ads/adcountdown.h"

#include <gtest/gtest.h>

#include "ads/ads_handler.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "support/fake_ad_networks.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

// Builds a hidden dialog carrying the countdown, with its number as a child text. Each test starts
// the count by activating the dialog.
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
    // The panel is the dialog that holds the component, so hiding the panel also deactivates the
    // countdown's own object.
    c.Countdown_panel = dialog;
    c.counting = count;
    dialog->setActive(false);
    ads.startPrimary([this](int n) { runFrames(n); });
  }
  size_t interstitialsShown() const { return testing::countIn(ads.primary->journal, "show interstitial"); }

  testing::FakeAdNetworks ads = testing::FakeAdNetworks::install(engine());
  engine::SceneObject* dialog = nullptr;
  engine::Text* count = nullptr;
};

TEST_F(AdcountdownTest, CountsTwoOneThenHidesAndAsksForTheInterstitial) {
  build("Gameplay");
  dialog->setActive(true);
  EXPECT_EQ(count->text, "2");
  // Long enough to pass the first step but short of the second, so the panel must still be
  // showing.
  runFrames(framesFor(0.8));
  EXPECT_EQ(count->text, "1");
  EXPECT_TRUE(dialog->activeSelf());
  runFrames(framesFor(1.0));  // 1.7 s in all
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(interstitialsShown(), 1u) << "asked at once when the panel hides";
}

TEST_F(AdcountdownTest, MainMenuGetsThePrimaryNetworkOnlyASecondLater) {
  build("MainMenu");
  dialog->setActive(true);
  // Enough for the whole count. The panel is gone but nothing has been shown, which separates the
  // main menu's extra wait from the count itself.
  runFrames(framesFor(1.8));
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(interstitialsShown(), 0u);
  runFrames(framesFor(1.0));
  EXPECT_EQ(interstitialsShown(), 1u);
}

TEST_F(AdcountdownTest, HidingMidwayEndsWithoutARequestAndShowingAgainRestartsAtTwo) {
  build("Gameplay");
  dialog->setActive(true);
  runFrames(framesFor(0.8));
  dialog->setActive(false);
  // Longer than the rest of the count, so one that had survived the hiding would have asked for
  // its ad by now.
  runFrames(framesFor(2.0));
  EXPECT_EQ(interstitialsShown(), 0u);
  dialog->setActive(true);
  // Checked without running a frame, so activation itself must reset the text.
  EXPECT_EQ(count->text, "2");
}

}  // namespace
}  // namespace offroad
