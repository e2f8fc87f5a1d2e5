/*
 * Runs an orbiting camera for five seconds and checks its angle, its distance and height from the
 * target, and that it faces the target.
 */
#include "content/menu_showcase.h"

#include <cmath>

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "support/game_test.h"

namespace offroad {
namespace {

class ShowcaseOrbitTest : public testing::GameTest {};

TEST_F(ShowcaseOrbitTest, CirclesTheTargetAtItsRadiusAndHeightLookingAtIt) {
  auto& o = world().createObject("Camera").addComponent<ShowcaseOrbit>();
  o.target = {3, 1, -2};
  o.radius = 10;
  o.height = 2;
  o.degreesPerSec = 6;
  o.angleDeg = 350;
  runFrames(framesFor(5.0));
  EXPECT_NEAR(o.angleDeg, 20.0f, 0.2f) << "30 degrees in 5 s, wrapped past 360";
  const engine::Vec3 eye = o.transform().position();
  // Height is dropped because the radius is horizontal: the straight distance to the target would
  // be about 10.2, not 10.
  const engine::Vec3 flat{eye.x - o.target.x, 0, eye.z - o.target.z};
  EXPECT_NEAR(std::sqrt(flat.x * flat.x + flat.z * flat.z), 10.0f, 1e-3f);
  EXPECT_NEAR(eye.y - o.target.y, 2.0f, 1e-3f);
  const engine::Vec3 toTarget = glm::normalize(o.target - eye);
  EXPECT_GT(glm::dot(o.transform().forward(), toTarget), 0.9999f);
}

}  // namespace
}  // namespace offroad
