/*
 * Checks the immediate-mode GUI without a drawing backend: what controls return, and where
 * automatic layout puts them. Calls made after a frame has run add rectangles to a list, which the
 * tests read back; the next frame starts the list and the vertical position afresh.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/ui/gui.h"

namespace {

using engine::Gui;
using engine::GuiStyle;

TEST(Gui, WithoutABackendCallsAreSafeAndReturnWhatTheyWereGiven) {
  engine::Engine e;
  e.runFrame();
  Gui& g = engine::gui(e);
  g.label({0, 0, 100, 20}, "FPS:58");
  EXPECT_TRUE(g.toggle(true, "Mirror reflection"));
  EXPECT_FALSE(g.toggle({0, 0, 50, 20}, false, "x"));
  // The value handed in comes back unchanged, so a caller that stores the result keeps its state.
  EXPECT_FLOAT_EQ(g.horizontalScrollbar(0.7f, 0.1f, 0, 1, 200), 0.7f);
  EXPECT_FLOAT_EQ(g.horizontalScrollbar({0, 0, 200, 16}, 4.8f, 0.2f, 0, 5), 4.8f);
}

TEST(Gui, AutomaticLayoutStacksDownwardsAndStartsAgainEachPass) {
  engine::Engine e;
  e.runFrame();
  Gui& g = engine::gui(e);
  GuiStyle big;
  big.fontSize = 25;
  g.label("frame:60", big);
  g.label("press w,s,a,d to move.");
  g.horizontalScrollbar(0.5f, 0.1f, 0, 1, 200);
  g.toggle(false, "Mirror reflection");
  const auto& r = g.layoutRects();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].y, Gui::Spacing);
  for (size_t i = 1; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(r[i].y, r[i - 1].y + r[i - 1].height + Gui::Spacing);
  }
  EXPECT_GT(r[0].height, r[1].height) << "taller font, taller line";
  EXPECT_EQ(r[2].width, 200);
  // With no width given, a control spans the 1280 wide screen less a margin on both sides.
  EXPECT_EQ(r[3].width, 1280 - 2 * Gui::Spacing);

  e.runFrame();
  g.label("frame:61", big);
  ASSERT_EQ(g.layoutRects().size(), 1u);
  EXPECT_EQ(g.layoutRects()[0].y, Gui::Spacing);
}

TEST(Gui, AreasPlaceTheLayoutInside) {
  engine::Engine e;
  e.runFrame();
  Gui& g = engine::gui(e);
  g.beginArea({100, 200, 300, 400});
  g.label("inside");
  g.endArea();
  g.label("after");
  const auto& r = g.layoutRects();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].x, 100 + Gui::Spacing);
  // Inside an area the first line sits at the area's top edge with no spacing above it, while x is
  // inset by one spacing.
  EXPECT_EQ(r[0].y, 200);
  EXPECT_EQ(r[0].width, 300 - 2 * Gui::Spacing);
  // Ending the area returns the layout to the screen's own left margin.
  EXPECT_EQ(r[1].x, Gui::Spacing);
}

}  // namespace
