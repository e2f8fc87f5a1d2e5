// The input state a frame reads: held keys, the frame a key went down or up, a press
// and release inside one frame, key-bound axes, and an overlay holding the keys.
#include "platform/input/input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;

TEST(Input, KeysAreHeldBetweenTheFramesTheyWentDownAndUp) {
  Input in;
  in.setKey("Up", true);
  in.setKey("Space", "Space", true);
  in.beginFrame();
  EXPECT_TRUE(in.key("Up") && in.keyDown("Up") && !in.keyUp("Up"));
  EXPECT_TRUE(in.physicalKey("Up") && in.physicalKeyDown("Space"));
  EXPECT_FALSE(in.key("Down") || in.keyDown("Down") || in.physicalKey("Down"));
  in.beginFrame();
  EXPECT_TRUE(in.key("Up") && !in.keyDown("Up") && !in.keyUp("Up"));
  in.setKey("Up", false);
  in.beginFrame();
  EXPECT_TRUE(!in.key("Up") && !in.keyDown("Up") && in.keyUp("Up"));
  EXPECT_TRUE(in.key("Space") && !in.keyDown("Space"));
  in.beginFrame();
  EXPECT_FALSE(in.key("Up") || in.keyUp("Up"));
}

// A tap inside one frame shows its press that frame and its release the next.
TEST(Input, ATapWithinOneFrameIsSeenDownThenUp) {
  Input in;
  in.setKey("Return", true);
  in.setKey("Return", false);
  in.beginFrame();
  EXPECT_TRUE(in.keyDown("Return") && in.key("Return"));
  in.beginFrame();
  EXPECT_TRUE(in.keyUp("Return") && !in.key("Return") && !in.keyDown("Return"));
}

TEST(Input, BoundAxesFollowHeldKeysAndAnOverlayHidesThem) {
  Input in;
  in.setKey("W", true);
  in.setKey("Left", true);
  in.beginFrame();
  EXPECT_EQ(in.axis("Vertical"), 1.0f);
  EXPECT_EQ(in.axis("Horizontal"), -1.0f);
  in.setKey("D", true);
  in.beginFrame();
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);  // both ways at once
  in.setKeysHeldByOverlay(true);
  EXPECT_FALSE(in.key("W"));
  EXPECT_EQ(in.axis("Vertical"), 0.0f);
  in.setKey("Escape", true);
  in.beginFrame();
  EXPECT_FALSE(in.keyDown("Escape"));
  EXPECT_TRUE(in.overlayKeyDown("Escape"));
  in.setKeysHeldByOverlay(false);
  in.beginFrame();
  EXPECT_TRUE(in.key("W") && in.key("Escape"));
  EXPECT_EQ(in.axis("Vertical"), 1.0f);
}

}  // namespace
