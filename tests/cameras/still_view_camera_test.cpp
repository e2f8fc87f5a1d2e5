/*
 * Puts two ordinary cameras and a StillViewCamera in one world, then switches the ordinary ones
 * off one after the other. It checks when the still view starts drawing, which position and field
 * of view it has kept by then, and that it steps back when a camera returns. A frame runs after
 * each change, because the component acts on the world's state during frames.
 */
#include "cameras/still_view_camera.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

namespace {

TEST(StillViewCamera, StandsInWithTheLastViewOnlyWhenNoScreenCameraIsLeft) {
  engine::Engine e;
  auto& drive = e.world().createObject("DriveCamera");
  auto& driveCam = drive.addComponent<engine::Camera>();
  driveCam.isMainCamera = true;
  driveCam.fieldOfView = 70;
  auto& rear = e.world().createObject("RearCamera");
  rear.addComponent<engine::Camera>();  // a second screen camera that goes away later
  auto& still = e.world().createObject("StillView").addComponent<offroad::StillViewCamera>();
  auto* stillCam = still.object().getComponent<engine::Camera>();
  ASSERT_NE(stillCam, nullptr);

  drive.transform().setPosition({3, 2, -5});
  e.runFrame();
  e.runFrame();
  EXPECT_FALSE(still.standingIn());
  EXPECT_FALSE(stillCam->enabled());
  EXPECT_EQ(still.transform().position(), engine::Vec3(3, 2, -5));  // follows the main camera

  rear.setActive(false);
  e.runFrame();
  EXPECT_FALSE(still.standingIn());  // the driving camera still draws
  // Moves the camera and runs a frame while it still draws, so the kept view must be (9, 9, 9) and
  // not the earlier (3, 2, -5).
  drive.transform().setPosition({9, 9, 9});
  e.runFrame();
  drive.setActive(false);
  e.runFrame();
  EXPECT_TRUE(still.standingIn());
  EXPECT_TRUE(stillCam->enabled());
  EXPECT_EQ(still.transform().position(), engine::Vec3(9, 9, 9));
  EXPECT_FLOAT_EQ(stillCam->fieldOfView, 70);

  drive.setActive(true);
  e.runFrame();
  EXPECT_FALSE(still.standingIn());
}

}  // namespace
