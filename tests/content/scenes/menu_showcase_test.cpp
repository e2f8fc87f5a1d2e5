/*
 * Runs the menu showcase without any input and measures how its camera frames and circles the
 * vehicle. The scene is built straight into the test engine, and the eye position read after one
 * frame is the baseline for two later checks: almost no movement two frames on, more than 3 units
 * after thirty seconds. The target is read only once, so the distances hold only while it stands
 * still.
 */
#include "content/scenes/menu_showcase.h"

#include <gtest/gtest.h>

#include "cameras/camera_rotate.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

class MenuShowcaseTest : public testing::GameTest {};

TEST_F(MenuShowcaseTest, TheOrbitCameraFramesThePickupAndCirclesItWhenLeftAlone) {
  buildMenuShowcase(engine());
  runFrames(1);
  engine::Camera* main = engine::mainCamera(world());
  ASSERT_NE(main, nullptr);
  auto* orbit = main->object().getComponent<CameraRotate>();
  ASSERT_NE(orbit, nullptr);
  engine::SceneObject* truck = world().find("ShowcaseVehicle");
  ASSERT_NE(truck, nullptr);
  const engine::Vec3 target = orbit->targetObject.get()->transform().position();
  const engine::Vec3 startEye = main->transform().position();
  // The start pose survives the orbit's unsigned reading of it: no jump at the first frame.
  runFrames(2);
  EXPECT_LT(glm::length(main->transform().position() - startEye), 0.05f);
  const engine::Vec3 toTruck = glm::normalize(target - startEye);
  EXPECT_GT(glm::dot(main->transform().forward(), toTruck), 0.999f);
  // The minus turns the view direction back towards the camera, and 0.7 allows about 45 degrees to
  // either side of the truck's nose.
  EXPECT_GT(glm::dot(truck->transform().forward(), -toTruck), 0.7f) << "seen from the front three-quarter";

  runFrames(framesFor(30));
  const engine::Vec3 eye = main->transform().position();
  EXPECT_GT(glm::length(eye - startEye), 3.0f) << "it has circled on its own";
  EXPECT_NEAR(glm::length(eye - target), orbit->averageDistance, 0.05f);
  EXPECT_GT(eye.y, target.y) << "always from above";
  EXPECT_GT(glm::dot(main->transform().forward(), glm::normalize(target - eye)), 0.999f);
}

}  // namespace
}  // namespace offroad
