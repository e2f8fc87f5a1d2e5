// The guide arrow: its heading toward the target, the choice of the next target, and
// keeping its rotation when there is nothing to point at.
#include "gameplay/hud/car_arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/game_fixture.h"

namespace offroad {
namespace {

// Same rotation (q and -q are the same rotation).
::testing::AssertionResult sameRotation(const engine::Quat& actual, const engine::Quat& expected) {
  // For unit quaternions the size of the dot product is the cosine of half the angle between them,
  // so 1e-5 below 1 lets differences of about half a degree pass.
  const float dot = std::fabs(glm::dot(actual, expected));
  if (dot > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
  const engine::Vec3 a = engine::toEuler(actual);
  const engine::Vec3 e = engine::toEuler(expected);
  return ::testing::AssertionFailure() << "euler (" << a.x << ", " << a.y << ", " << a.z << ") expected (" << e.x
                                       << ", " << e.y << ", " << e.z << ")";
}

// The arrow's tilt is fixed and its roll is zero, so an expected rotation needs only a heading.
engine::Quat arrowRotation(float heading) { return engine::fromEuler({CarArrow::PitchDegrees, heading, 0.0f}); }

// Headings run from +z toward +x, and negative angles wrap: (-1, 0, 1) is 45 degrees left of
// forward, giving 315. Height plays no part, and a direction with no horizontal part gives 0.
TEST(HeadingDegrees, YawOfTheHorizontalDirectionInTheFullCircle) {
  struct Case {
    const char* name;
    engine::Vec3 direction;
    float heading;
  };
  const Case cases[] = {
      {"Forward", {0, 0, 5}, 0},
      {"Right", {3, 0, 0}, 90},
      {"Back", {0, 0, -2}, 180},
      {"Left", {-4, 0, 0}, 270},
      {"ForwardLeft", {-1, 0, 1}, 315},
      {"PitchIgnored", {1, 50, 1}, 45},
      {"StraightUp", {0, 7, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(headingDegrees(c.direction), c.heading, 1e-4f);
  }
}

class CarArrowTest : public testing::GameTest {
 protected:
  engine::SceneObject& makeArrow(engine::Vec3 at = {0, 2, 0}) {
    auto& arrow = world().createObject("GuideArrow");
    arrow.transform().setPosition(at);
    // Remembers the newest arrow, so arrow() may be called only after makeArrow().
    m_arrow = &arrow.addComponent<CarArrow>();
    return arrow;
  }
  engine::SceneObject& makeTagged(const char* name, const char* tag, engine::Vec3 at) {
    auto& o = world().createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    return o;
  }
  CarArrow& arrow() { return *m_arrow; }

 private:
  CarArrow* m_arrow = nullptr;
};

TEST_F(CarArrowTest, TurnsTowardTheCheckpointFoundAtItsFirstFrameTiltedForward) {
  // From (0, 2, 0) the gate lies 10 along x and 10 along z, a heading of 45; its height of 30 has
  // no effect.
  auto& checkpoint = makeTagged("Gate1", "CheckPoint", {10, 30, 10});
  auto& arrowObject = makeArrow();
  runFrames(1);
  EXPECT_EQ(arrow().target.get(), &checkpoint);
  EXPECT_TRUE(sameRotation(arrowObject.transform().rotation(), arrowRotation(45)));

  arrowObject.transform().setPosition({20, 0, 10});  // the vehicle drove past it
  runFrames(1);
  // The gate is now 10 toward -x at the same z, which is 270.
  EXPECT_TRUE(sameRotation(arrowObject.transform().rotation(), arrowRotation(270)));
}

TEST_F(CarArrowTest, PassedCheckpointHandsOverToTheNextThenToTheFinish) {
  auto& first = makeTagged("Gate1", "CheckPoint", {0, 0, 10});
  // Present from the start, yet passed over while a checkpoint is active.
  auto& finish = makeTagged("Finish", "Finish", {-10, 0, 0});
  auto& arrowObject = makeArrow({0, 0, 0});
  runFrames(1);
  EXPECT_EQ(arrow().target.get(), &first);

  // Switching the gate off is what marks it as passed. The next frame only picks the new target;
  // turning to it takes one more, hence heading 0 and then 90.
  first.setActive(false);  // passed
  auto& second = makeTagged("Gate2", "CheckPoint", {10, 0, 0});
  runFrames(1);
  EXPECT_EQ(arrow().target.get(), &second);
  EXPECT_TRUE(sameRotation(arrowObject.transform().rotation(), arrowRotation(0)))
      << "the new target is turned to from the next frame on";
  runFrames(1);
  EXPECT_TRUE(sameRotation(arrowObject.transform().rotation(), arrowRotation(90)));

  world().destroy(second);  // a removed target counts as none
  runFrames(2);
  EXPECT_EQ(arrow().target.get(), &finish) << "no checkpoint left: the finish";
  runFrames(1);
  EXPECT_TRUE(sameRotation(arrowObject.transform().rotation(), arrowRotation(270)));
}

// The mark is a child of the arrow and follows the kind of target, not the distance: it stays off
// while the gate is active and comes on once the finish is the only target left.
TEST_F(CarArrowTest, TheFinishMarkShowsOnlyWhileTheArrowPointsAtTheFinish) {
  auto& gate = makeTagged("Gate1", "CheckPoint", {0, 0, 10});
  makeTagged("Finish", "Finish", {0, 0, 50});
  auto& arrowObject = makeArrow({0, 0, 0});
  auto& mark = world().createObject("FinishMark", &arrowObject);
  mark.setActive(false);
  arrow().finishMark = &mark;
  runFrames(2);
  EXPECT_FALSE(arrow().pointsAtFinish());
  EXPECT_FALSE(mark.activeSelf());
  gate.setActive(false);
  runFrames(2);
  EXPECT_TRUE(arrow().pointsAtFinish());
  EXPECT_TRUE(mark.activeSelf()) << "the last stretch shows by shape";
}

TEST_F(CarArrowTest, KeepsItsRotationWithNothingToPointAt) {
  auto& arrowObject = makeArrow();
  const engine::Quat start = engine::fromEuler({0, 123, 0});
  arrowObject.transform().setRotation(start);
  // Neither object is a candidate: the first has the right tag but is inactive, the second is
  // active with the wrong tag.
  makeTagged("Hidden", "CheckPoint", {5, 0, 5}).setActive(false);
  makeTagged("Other", "Untagged", {5, 0, 5});
  runFrames(5);
  EXPECT_FALSE(arrow().target);
  EXPECT_TRUE(sameRotation(arrowObject.transform().rotation(), start));

  // After the last target goes, the last heading stays.
  auto& finish = makeTagged("Finish", "Finish", {0, 2, -10});
  // The finish is at the arrow's own height and 10 toward -z, a heading of 180. The first frame
  // finds it and the second turns to it.
  runFrames(2);
  EXPECT_TRUE(sameRotation(arrowObject.transform().rotation(), arrowRotation(180)));
  finish.setActive(false);
  runFrames(5);
  EXPECT_FALSE(arrow().target);
  EXPECT_TRUE(sameRotation(arrowObject.transform().rotation(), arrowRotation(180)));
}

}  // namespace
}  // namespace offroad
