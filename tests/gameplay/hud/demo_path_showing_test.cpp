// The demonstration arrow stepping along its path markers.
#include "gameplay/hud/demo_path_showing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace offroad {
namespace {

class DemoPathShowingTest : public testing::GameTest {
 protected:
  // A path of `markers` markers at x = 10, 20, 30..., each turned by its own yaw.
  DemoPathShowing& makePath(int markers) {
    // The object must exist before the component gets it in GlowingArrow. The fixture keeps its
    // own pointer too, so tests can move, read or remove the arrow without going through the
    // component.
    m_arrow = &world().createObject("GlowingArrow");
    auto& demo = world().createObject("Demo").addComponent<DemoPathShowing>();
    demo.GlowingArrow = m_arrow;
    // Marker k stands at x = 10 * (k + 1) with a yaw of 30 * k degrees, so marker 2 is at x = 30
    // and turned by 60. With zero markers the list stays empty.
    for (int k = 0; k < markers; ++k) {
      auto& marker = world().createObject("Marker" + std::to_string(k));
      marker.transform().setPosition({10.0f * static_cast<float>(k + 1), 1.0f, 0.0f});
      marker.transform().setEulerAngles({0.0f, 30.0f * static_cast<float>(k), 0.0f});
      demo.PathArrows.push_back(&marker);
    }
    return demo;
  }
  // The marker the arrow stands on, or -1.
  int markerUnderArrow() const {
    const engine::Vec3 p = m_arrow->transform().position();
    // Reverses the spacing of makePath: x = 30 rounds to 3 and gives marker 2. Rounding alone
    // would accept a point between markers, so the checks below also demand the exact x and the
    // lifted height.
    const int k = static_cast<int>(std::lround(p.x / 10.0f)) - 1;
    if (std::fabs(p.y - (1.0f + DemoPathShowing::LiftAboveMarker)) > 1e-5f) return -1;
    if (std::fabs(p.x - 10.0f * static_cast<float>(k + 1)) > 1e-4f) return -1;
    return k;
  }
  engine::SceneObject& arrow() { return *m_arrow; }

 private:
  engine::SceneObject* m_arrow = nullptr;
};

TEST_F(DemoPathShowingTest, RestsOneSecondOnEachMarkerAndJumpsBackToTheFirst) {
  DemoPathShowing& demo = makePath(3);
  runFrames(1);
  EXPECT_EQ(demo.LengthofPatharrows, 3);
  EXPECT_TRUE(logs().contains("PathArrows are3"));
  std::vector<int> visited;
  // Samples are taken before each wait. The fifth wait therefore ends after the last sample, which
  // is why the arrow is on marker 2 afterwards, turned by 2 * 30 = 60 degrees.
  for (int second = 0; second < 5; ++second) {
    visited.push_back(markerUnderArrow());
    runFrames(framesFor(1.0));
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
  ASSERT_EQ(markerUnderArrow(), 2);
  EXPECT_NEAR(arrow().transform().eulerAngles().y, 60.0f, 1e-3f) << "the arrow takes the marker's rotation";
  EXPECT_EQ(engine().sequences().runningCount(demo), 1u) << "the restart replaces the finished sequence";
}

TEST_F(DemoPathShowingTest, OneMarkerIsVisitedAgainEverySecond) {
  DemoPathShowing& demo = makePath(1);
  runFrames(1);
  EXPECT_EQ(markerUnderArrow(), 0);
  // With one marker a repeated visit would not show, so the arrow is moved away by hand and has to
  // be brought back.
  arrow().transform().setPosition({99, 99, 99});
  runFrames(framesFor(1.0) - 1);
  EXPECT_EQ(markerUnderArrow(), -1) << "not before the second is over";
  runFrames(1);
  EXPECT_EQ(markerUnderArrow(), 0);
  EXPECT_EQ(demo.i, 1);
}

TEST_F(DemoPathShowingTest, NoMarkersEndsTheDemonstration) {
  DemoPathShowing& demo = makePath(0);
  // A spot off the path, so that a step taken despite the empty list would show as a changed
  // position.
  const engine::Vec3 start{5, 5, 5};
  arrow().transform().setPosition(start);
  runFrames(3);
  EXPECT_EQ(demo.LengthofPatharrows, 0);
  EXPECT_TRUE(logs().contains("PathArrows are0"));
  EXPECT_EQ(engine().sequences().runningCount(demo), 0u);
  EXPECT_EQ(arrow().transform().position(), start);
}

TEST_F(DemoPathShowingTest, MissingMarkerOrArrowIsSkippedWithoutLosingTheRhythm) {
  DemoPathShowing& demo = makePath(3);
  // The entry stays in PathArrows and now refers to a removed object. Its turn still takes a full
  // second, so marker 2 is reached two seconds after marker 0.
  world().destroyImmediate(*demo.PathArrows[1].get());
  runFrames(1);
  EXPECT_EQ(markerUnderArrow(), 0);
  runFrames(framesFor(1.0));
  EXPECT_EQ(markerUnderArrow(), 0) << "the removed marker is skipped, the arrow waits where it was";
  EXPECT_TRUE(logs().contains("DemoPathShowing: a path marker is missing"));
  runFrames(framesFor(1.0));
  EXPECT_EQ(markerUnderArrow(), 2);

  // markerUnderArrow() reads through the arrow pointer and must not be called from here on. The
  // log line and the running sequence are checked instead.
  world().destroyImmediate(arrow());
  runFrames(framesFor(1.0));
  EXPECT_TRUE(logs().contains("DemoPathShowing: GlowingArrow is missing"));
  EXPECT_EQ(engine().sequences().runningCount(demo), 1u);
}

TEST_F(DemoPathShowingTest, DeactivatingItsObjectEndsTheSteps) {
  DemoPathShowing& demo = makePath(2);
  runFrames(1);
  demo.object().setActive(false);
  // Long enough for a step to marker 1 if the sequence had survived the deactivation.
  runFrames(framesFor(1.0));
  EXPECT_EQ(markerUnderArrow(), 0);
  EXPECT_EQ(engine().sequences().runningCount(demo), 0u);
}

}  // namespace
}  // namespace offroad
