/*
 * Runs a TipRotator through one full cycle of tips on a bare Text, then hides and reshows its
 * screen to see that the starting tip moves on.
 */
#include "content/ui/loading_tips.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

class LoadingTipsTest : public testing::GameTest {};

TEST_F(LoadingTipsTest, TipsTakeTurnsInRealTimeAndStartElsewhereEachTime) {
  auto& screen = world().createObject("Screen");
  auto& text = screen.addComponent<engine::Text>();
  auto& tips = screen.addComponent<TipRotator>();
  tips.text = &text;
  runFrames(1);
  const std::string first = text.text;
  EXPECT_EQ(first.rfind("Tip: ", 0), 0u);

  // A dialog's time scale does not hold the tips up.
  engine().time().setTimeScale(0.001f);
  // Seeding the set with the first tip lets the loop start at 1: with N tips it checks N - 1
  // changes, so the next change after it must wrap round to the first.
  std::set<std::string> seen{first};
  for (size_t k = 1; k < loadingTips().size(); ++k) {
    runFrames(testing::GameTest::framesFor(tips.seconds) + 1);
    EXPECT_TRUE(seen.insert(text.text).second) << "tip " << k << " came round again early: " << text.text;
  }
  runFrames(testing::GameTest::framesFor(tips.seconds) + 1);
  EXPECT_EQ(text.text, first) << "after the last tip the first comes back";

  screen.setActive(false);
  runFrames(7);
  screen.setActive(true);
  runFrames(1);
  EXPECT_NE(text.text, first) << "the next showing starts from another tip";
}

}  // namespace
}  // namespace offroad
