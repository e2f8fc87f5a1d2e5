/*
 * Checks the rate-us dialog and the two components that open it, one for the main menu and one for
 * gameplay. The openWith helper takes either opener through the same steps and returns a reference
 * to the newer of two dialogs, on which the tests then press Yes or No. Both answers set the time
 * scale back to 1.
 */
#include "flow/rate_us_buttons_handler.h"

#include "flow/game_play_rate_us_handler.h"
#include "flow/main_menu_rate_us_handler.h"
#include "flow/menu_test_support.h"
#include "flow/store_links.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {
namespace {

engine::Template rateUsTemplate() {
  return {"RateUsDialog", [](engine::Engine& en, engine::SceneObject* parent) -> engine::SceneObject& {
            auto& root = en.world().createObject("RateUsDialog", parent);
            root.addComponent<RateUsButtonsHandler>();
            return root;
          }};
}

class RateUsTest : public testing::MenuTest {};

// Both openers (main menu and gameplay) behave the same way.
template <class Opener>
engine::Ref<engine::SceneObject> openWith(engine::Engine& e) {
  auto& opener = e.world().createObject("Opener").addComponent<Opener>();
  opener.RateUsPrefeb = rateUsTemplate();
  opener.showRateUsDialog();
  opener.showRateUsDialog();
  // EXPECT is needed here, because ASSERT does a plain return and would not compile in a function
  // with a result.
  EXPECT_EQ(e.world().findAll("RateUsDialog").size(), 2u);
  return opener.Rateusdialogue;
}

TEST_F(RateUsTest, BothOpenersMakeANewDialogEachTimeAndSlowTheClock) {
  // Both instances of the template have the same function type, so they can share one list.
  for (auto open : {&openWith<MainMenuRateUsHandler>, &openWith<GamePlayRateUsHandler>}) {
    // With a shared engine the second opener would find four dialogs instead of two.
    engine::Engine fresh;
    engine::Ref<engine::SceneObject> last = open(fresh);
    EXPECT_TRUE(last);
    EXPECT_FLOAT_EQ(fresh.time().timeScale(), 0.001f);
  }
}

TEST_F(RateUsTest, YesMarksBothCountsOpensTheStorePageAndKeepsTheDialog) {
  engine::Ref<engine::SceneObject> dialog = openWith<MainMenuRateUsHandler>(e);
  dialog.get()->getComponent<RateUsButtonsHandler>()->RateUsYesPressed();
  frames();
  // Yes writes 5 to both counts, although this dialog came from the main menu opener alone.
  EXPECT_EQ(e.prefs().getInt("GameplayRateUsCount"), 5);
  EXPECT_EQ(e.prefs().getInt("MainmenuRateusCount"), 5);
  EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
  ASSERT_EQ(e.app().openedUrls().size(), 1u);
  EXPECT_EQ(e.app().openedUrls()[0], std::string(store_links::DetailsPageUrl) + e.app().packageIdentifier);
  EXPECT_TRUE(dialog);
}

TEST_F(RateUsTest, NoClosesTheDialogWithoutMarking) {
  engine::Ref<engine::SceneObject> dialog = openWith<GamePlayRateUsHandler>(e);
  dialog.get()->getComponent<RateUsButtonsHandler>()->RateUsNoPressed();
  frames();
  EXPECT_FALSE(dialog);
  // Two dialogs were opened and No removes its own, so one is left.
  EXPECT_EQ(e.world().findAll("RateUsDialog").size(), 1u);
  EXPECT_FALSE(e.prefs().hasKey("GameplayRateUsCount"));
  EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
  EXPECT_TRUE(e.app().openedUrls().empty());
}

}  // namespace
}  // namespace offroad
