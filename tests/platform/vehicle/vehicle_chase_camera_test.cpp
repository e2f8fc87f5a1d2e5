#include "platform/vehicle/vehicle_chase_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/vehicle/vehicle_builder.h"
#include "support/physics_scene.h"

using engine::Vec3;
using engine::VehicleChaseCamera;

namespace {

struct Chase {
  testsupport::PhysicsScene s;
  engine::SceneObject* target = nullptr;
  engine::SceneObject* camera = nullptr;
  VehicleChaseCamera* chase = nullptr;

  Chase() {
    target = &s.world().createObject("Target");
    camera = &s.world().createObject("Camera");
    chase = &camera->addComponent<VehicleChaseCamera>();
    chase->target = target;
  }
  Vec3 cam() const { return camera->transform().position(); }
};

}  // namespace

TEST(VehicleChaseCamera, StartsBehindAndAboveLookingAtTheTarget) {
  Chase c;
  c.target->transform().setPosition({5, 0, 5});
  c.target->transform().setEulerAngles({0, 90, 0});  // facing +x
  c.s.steps(1);
  EXPECT_NEAR(c.cam().x, 5 - c.chase->distance, 1e-4f);
  EXPECT_NEAR(c.cam().y, c.chase->height, 1e-4f);
  EXPECT_NEAR(c.cam().z, 5, 1e-4f);
  const Vec3 toPivot = glm::normalize(Vec3(5, c.chase->lookHeight, 5) - c.cam());
  EXPECT_GT(glm::dot(c.camera->transform().forward(), toPivot), 0.9999f);
}

TEST(VehicleChaseCamera, FollowsSmoothlyAndSnapsWhenEnabledAgain) {
  Chase c;
  c.s.steps(1);
  c.target->transform().setPosition({0, 0, 20});
  c.s.steps(1);
  const float behind = 20 - c.chase->distance;
  EXPECT_GT(c.cam().z, -c.chase->distance + 0.5f);  // on its way
  EXPECT_LT(c.cam().z, behind - 5.0f);              // but far from there yet
  c.s.steps(150);
  EXPECT_NEAR(c.cam().z, behind, 0.01f);
  // Switched off and on, it starts at its spot at once.
  c.target->transform().setPosition({0, 0, 100});
  c.camera->setActive(false);
  c.camera->setActive(true);
  c.s.steps(1);
  EXPECT_NEAR(c.cam().z, 100 - c.chase->distance, 1e-3f);
}

// Reversing fast (the target coming at the camera), the smoothing's lag would bring the
// camera in over the vehicle: it keeps its least distance, giving way step by step
// without a jump, and closes back to its place when the vehicle stops.
TEST(VehicleChaseCamera, KeepsItsDistanceFromAVehicleReversingAtIt) {
  Chase c;
  c.s.steps(1);
  constexpr float Speed = 16, Dt = engine::Time::FixedStepSec;
  float z = 0;
  Vec3 last = c.cam();
  float nearest = 1e9f, biggestStep = 0;
  for (int i = 0; i < 150; ++i) {
    z -= Speed * Dt;
    c.target->transform().setPosition({0, 0, z});
    c.s.steps(1);
    nearest = std::min(nearest, std::hypot(c.cam().x, c.cam().z - z));
    biggestStep = std::max(biggestStep, glm::length(c.cam() - last));
    last = c.cam();
  }
  EXPECT_GE(nearest, c.chase->minDistance - 1e-3f);
  EXPECT_LT(biggestStep, Speed * Dt * 1.2f);
  c.s.steps(150);
  EXPECT_NEAR(c.cam().z, z - c.chase->distance, 0.01f);
}

TEST(VehicleChaseCamera, StaysInFrontOfWallsAndAboveTheGround) {
  struct Case {
    const char* name;
    Vec3 boxPos, boxSize;
    bool wall;  // else ground
  };
  const Case cases[] = {
      {"wall between", {0, 2, -4}, {10, 10, 1}, true},
      // A ledge just under the camera's spot, low enough not to block the view.
      {"ledge under the camera", {0, 1.1f, -6.65f}, {10, 2.2f, 0.7f}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chase c;
    c.s.staticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
    c.s.staticBox("Obstacle", k.boxPos, k.boxSize);
    c.s.steps(3);
    const float clearance = c.chase->clearance;
    if (k.wall) {
      // Wall's near face at z = -3.5: the camera stays on the target's side of it, the
      // clearance kept along its line of sight (which slopes a little).
      EXPECT_GT(c.cam().z, -3.5f + clearance * 0.95f);
      EXPECT_LT(c.cam().z, -3.0f);
    } else {
      // Ledge top at y = 2.2, closer than the ground clearance to the wanted 2.4: lifted
      // that far over it, so the picture is not all ledge.
      EXPECT_NEAR(c.cam().y, 2.2f + c.chase->groundClearance, 1e-3f);
      EXPECT_NEAR(c.cam().z, -c.chase->distance, 1e-3f);
    }
  }
}

TEST(VehicleChaseCamera, FindsTheVehicleWhenGivenNoTarget) {
  testsupport::PhysicsScene s;
  auto& car = s.world().createObject("Car");
  car.transform().setPosition({30, 0, 0});
  engine::makeVehicle(car, engine::VehicleTuning{});
  auto& cam = s.world().createObject("Camera");
  auto& chase = cam.addComponent<VehicleChaseCamera>();
  s.steps(1);
  EXPECT_EQ(chase.target.get(), &car);
  EXPECT_NEAR(cam.transform().position().x, 30, 0.5f);
  // Once the vehicle is removed the camera stays where it was.
  const Vec3 last = cam.transform().position();
  s.world().destroyImmediate(car);
  s.steps(20);
  EXPECT_EQ(cam.transform().position(), last);
}
