// Panel slides, the black overlay's fades and the pulsing image, on the manual clock.
#include <gtest/gtest.h>

#include <vector>

#include "flow/blackout_image_handler.h"
#include "flow/fade_inand_fade_out.h"
#include "flow/ui_sliding.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

// Each panel gets a canvas of its own as its root, so a test that loops over cases can drop the
// pair by destroying p.root().
class UiTransitionsTest : public testing::GameTest {
 protected:
  // A panel at `rest` under a canvas, its slide not yet added.
  engine::SceneObject& panel(engine::Vec2 rest) {
    auto& canvas = world().createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& p = world().createObject("Panel", &canvas);
    p.addComponent<engine::UiRect>().anchoredPosition = rest;
    return p;
  }
  // Returns after the enable has run but before a frame has passed, so a caller can still read the
  // start position.
  UISliding& slide(engine::SceneObject& p, SlideType type, float smooth) {
    // Built inactive so the fields are set before the enable that starts the slide.
    p.setActive(false);
    auto& s = p.addComponent<UISliding>();
    s.slideType = type;
    s.smooth = smooth;
    p.setActive(true);
    return s;
  }
  engine::Vec2 position(engine::SceneObject& p) { return p.getComponent<engine::UiRect>()->anchoredPosition; }
};

// The start lies one canvas size plus the rest offset away: FromTop 50 + 720 = 770, FromLeft -1280
// - 30 = -1310, FromBottom with rest 20 gives -720 - 20 = -740. A type outside the enum leaves the
// panel at its rest position.
TEST_F(UiTransitionsTest, EnablingPlacesThePanelJustOffScreen) {
  struct Case {
    const char* name;
    SlideType type;
    engine::Vec2 rest;
    int screenW, screenH;
    engine::Vec2 start;
  };
  const Case cases[] = {
      {"FromBottom", SlideType::FromBottom, {0, 0}, 1280, 720, {0, -720}},
      {"FromTop", SlideType::FromTop, {10, 50}, 1280, 720, {10, 770}},
      {"FromLeft", SlideType::FromLeft, {30, 5}, 1280, 720, {-1310, 5}},
      {"FromRight", SlideType::FromRight, {100, 0}, 1080, 608, {100 + 1280, 0}},
      // A 2560x1440 screen is 1280x720 canvas units: the offsets are in canvas units.
      {"FromBottomLargeScreen", SlideType::FromBottom, {0, 20}, 2560, 1440, {0, -740}},
      {"UnknownType", static_cast<SlideType>(7), {4, 4}, 1280, 720, {4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The screen size has to be set before slide(), because the offset is worked out when the
    // panel is enabled.
    engine().app().setScreenSize(c.screenW, c.screenH);
    auto& p = panel(c.rest);
    auto& s = slide(p, c.type, 0.5f);
    EXPECT_NEAR(position(p).x, c.start.x, 0.5f);
    EXPECT_NEAR(position(p).y, c.start.y, 0.5f);
    EXPECT_EQ(s.anchoredPosition, c.rest) << "the target is the rest position";
    // Destroys the canvas along with the panel, so p and s dangle from here to the end of the
    // round.
    world().destroyImmediate(p.root());
  }
}

TEST_F(UiTransitionsTest, EachFrameCoversTheSameShareOfTheRest) {
  auto& p = panel({0, 0});
  // 3 x 0.25 - 2 x 0.125 = 0.5, so a frame halves what is left: -720, -360, -180, -90. A share of
  // the rest shrinks with the distance, so the steps get smaller toward the target.
  slide(p, SlideType::FromBottom, 0.5f);  // smoothstep(0.5) = 0.5
  std::vector<float> ys;
  for (int i = 0; i < 3; ++i) {
    runFrames(1);
    ys.push_back(position(p).y);
  }
  EXPECT_FLOAT_EQ(ys[0], -360);
  EXPECT_FLOAT_EQ(ys[1], -180);
  EXPECT_FLOAT_EQ(ys[2], -90);
  EXPECT_FLOAT_EQ(position(p).x, 0) << "the other coordinate is left alone";
}

// Values outside 0 to 1 act like the nearest bound. At 0 or below the panel stays at its start,
// 100 + 1280 = 1380; at 1 or above a single frame brings it to rest at 100.
TEST_F(UiTransitionsTest, SmoothAtItsBounds) {
  struct Case {
    const char* name;
    float smooth;
    float xAfterOneFrame;
  };
  const Case cases[] = {
      {"Zero", 0, 1380}, {"Negative", -2, 1380}, {"One", 1, 100}, {"AboveOne", 5, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& p = panel({100, 0});
    slide(p, SlideType::FromRight, c.smooth);
    runFrames(1);
    EXPECT_FLOAT_EQ(position(p).x, c.xAfterOneFrame);
    world().destroyImmediate(p.root());
  }
}

TEST_F(UiTransitionsTest, CloseSendsThePanelUpAndALaterEnableSlidesTowardThere) {
  auto& p = panel({0, 0});
  // With smooth at 1 one frame completes a slide, so each runFrames(1) below shows where the
  // current target is.
  auto& s = slide(p, SlideType::FromBottom, 1);
  runFrames(1);
  EXPECT_FLOAT_EQ(position(p).y, 0);
  // Closing moves the target and not the panel itself; the next frame carries the panel there.
  s.closeWindow();
  EXPECT_FLOAT_EQ(s.anchoredPosition.y, 900);  // 1.25 x 720
  runFrames(1);
  EXPECT_FLOAT_EQ(position(p).y, 900);
  p.setActive(false);
  p.setActive(true);
  // The start is computed from the current target, now 900, and not from the original rest of 0.
  EXPECT_FLOAT_EQ(position(p).y, -720 - 900);
  runFrames(1);
  EXPECT_FLOAT_EQ(position(p).y, 900) << "the target stays off screen";
}

// The overlay starts switched off at alpha 0.5, a value neither fade begins with (out starts at 1,
// in at 0), so the first alpha a fade writes is easy to tell from an untouched image.
class FadeTest : public testing::GameTest {
 protected:
  FadeTest() {
    auto& overlay = world().createObject("Blackout");
    image = &overlay.addComponent<engine::Image>();
    image->color = {0, 0, 0, 0.5f};
    overlay.setActive(false);
    fader = &world().createObject("Fader").addComponent<FadeInandFadeOut>();
    fader->BlackoutImage = &overlay;
  }
  float alpha() const { return image->color.a; }
  // Points into the overlay object, so it must not be read once a test has destroyed that object.
  engine::Image* image = nullptr;
  FadeInandFadeOut* fader = nullptr;
};

TEST_F(FadeTest, FadingOutWaitsThenFallsFromOneToJustAboveZero) {
  fader->BlackoutImage.get()->setActive(true);
  fader->StartFadingOut();
  // At 60 frames a second the 0.1 s wait is 6 frames: five change nothing and the sixth applies
  // the first alpha.
  runFrames(5);
  EXPECT_FLOAT_EQ(alpha(), 0.5f) << "nothing during the first 0.1 s";
  runFrames(1);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  float last = alpha();
  int frames = 0;
  // Counts the frames until one leaves the alpha unchanged, that last one included, which is why a
  // one second fade gives about 61. The cap of 200 ends the loop should the alpha go on changing.
  while (frames < 200) {
    runFrames(1);
    ++frames;
    if (alpha() == last) break;
    EXPECT_LT(alpha(), last);
    last = alpha();
  }
  EXPECT_NEAR(frames, 61, 1) << "about one second";
  EXPECT_GE(alpha(), 0.0f);
  EXPECT_LT(alpha(), 1.0f / 60 + 1e-4f) << "the last applied alpha is just above 0";
  EXPECT_TRUE(fader->BlackoutImage.get()->activeSelf());
  // 2 s are 120 frames. Taking off the 6 before the loop, those counted in it and one more stops
  // at frame 119, so the switch-off must fall on exactly the next frame.
  runFrames(120 - 6 - frames - 1);
  EXPECT_TRUE(fader->BlackoutImage.get()->activeSelf());
  runFrames(1);
  EXPECT_FALSE(fader->BlackoutImage.get()->activeSelf()) << "switched off 2 s after the start";
}

TEST_F(FadeTest, FadingInShowsTheOverlayAndRisesToJustBelowOne) {
  fader->StartFadingIn();
  EXPECT_TRUE(fader->BlackoutImage.get()->activeSelf());
  EXPECT_FLOAT_EQ(alpha(), 0.0f) << "the first alpha is applied at once";
  EXPECT_EQ(image->color.r, 0.0f);
  // Twice the length of the fade, which shows that the end value holds and that, unlike a fade
  // out, this one leaves the overlay on.
  runFrames(120);
  EXPECT_GT(alpha(), 1.0f - 1.0f / 60 - 1e-4f);
  EXPECT_LE(alpha(), 1.0f);
  EXPECT_TRUE(fader->BlackoutImage.get()->activeSelf());
}

TEST_F(FadeTest, SlowedGameStretchesTheFade) {
  engine().time().setTimeScale(0.5f);
  runFrames(1);
  fader->StartFadingIn();
  // 60 frames are 1 s of real time but 0.5 s of game time at half speed, hence an alpha near 0.5.
  runFrames(60);
  EXPECT_NEAR(alpha(), 0.5f, 0.02f);
}

TEST_F(FadeTest, FadeOutOfAMissingOverlayIsReported) {
  // From here the image pointer of the fixture dangles, so this test reads only the log and never
  // calls alpha().
  world().destroyImmediate(*fader->BlackoutImage.get());
  fader->StartFadingIn();
  EXPECT_TRUE(logs().contains("FadeInandFadeOut: BlackoutImage missing"));
  fader->StartFadingOut();
  // Long enough to pass both the delayed first alpha at 0.1 s and the switch-off at 2 s, neither
  // of which may trip over the destroyed overlay.
  runFrames(200);
  EXPECT_TRUE(logs().contains("FadeInandFadeOut: BlackoutImage has no Image"));
}

TEST_F(UiTransitionsTest, PulseWaitsFadesOutWaitsAndFadesIn) {
  auto& o = world().createObject("Pulse");
  auto& img = o.addComponent<engine::Image>();
  img.color = {0, 0, 0, 1};
  auto& pulse = o.addComponent<BlackoutImageHandler>();
  pulse.bgimages = &img;
  // Frames (one per-frame call each) until `done`; -1 past `limit`.
  auto framesUntil = [&](auto done, int limit) {
    // The condition is tested after each frame, so the result counts the frame that made it true.
    // A timeout gives -1, which none of the ranges below accept.
    for (int i = 1; i <= limit; ++i) {
      runFrames(1);
      if (done()) return i;
    }
    return -1;
  };
  // 600 frames add up to 10 s and the wait must be exceeded, so the first drop comes at about
  // frame 601.
  const int wait = framesUntil([&] { return img.color.a < 1.0f; }, 1000);
  EXPECT_NEAR(wait, 601, 1) << "the fade out begins once more than 10 s have passed";
  // Together with the frame that first lowered the alpha these make 90 frames, 1.5 s of the 3 s
  // fade.
  runFrames(89);
  EXPECT_NEAR(img.color.a, 0.5f, 0.02f) << "half way through the 3 s fade";
  const int fadeRest = framesUntil([&] { return !pulse.show; }, 1000);
  EXPECT_NEAR(fadeRest, 91, 2);
  const float low = img.color.a;
  EXPECT_LT(low, 0.02f);
  // Stays 10 frames short of the next 10 s wait, so any change seen here would be a fade that
  // began too early.
  runFrames(590);
  EXPECT_EQ(img.color.a, low) << "waits with its last alpha";
  // About 11 frames of the wait remain, then 0.9 x 180 = 162 frames of fading bring the alpha to
  // 0.9.
  const int fadeIn = framesUntil([&] { return img.color.a > 0.9f; }, 1000);
  EXPECT_NEAR(fadeIn, 11 + 162, 3) << "then fades back in over 3 s";
}

TEST_F(UiTransitionsTest, PulseWithoutImageReportsOnceAndZeroFadeTimeDoesNotDivide) {
  auto& pulse = world().createObject("Pulse").addComponent<BlackoutImageHandler>();
  // No wait before the fade, so the missing image is needed early and the 200 frames give a
  // repeated message many chances to appear.
  pulse.showTime = 0;
  runFrames(200);
  EXPECT_EQ(logs().count("BlackoutImageHandler: bgimages missing"), 1u);

  auto& img = world().createObject("Img").addComponent<engine::Image>();
  auto& instant = img.object().addComponent<BlackoutImageHandler>();
  instant.bgimages = &img;
  // A fade of no length would divide by zero when its progress is worked out. A NaN compares
  // unequal to everything, so the check on 0.3 below would catch it.
  instant.fadeTime = 0;
  instant.showTime = 0;
  img.color = {0, 0, 0, 0.3f};
  runFrames(10);
  EXPECT_FLOAT_EQ(img.color.a, 0.3f) << "no fade frame and no NaN";
}

}  // namespace
}  // namespace offroad
