// The light bar and guide arrow that vehicle templates carry.
#include "content/vehicle_extras.h"

#include <gtest/gtest.h>

#include "gameplay/car_arrow.h"
#include "gameplay/police_siren.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "support/game_test.h"

namespace offroad {
namespace {

using VehicleExtrasTest = testing::GameTest;

TEST_F(VehicleExtrasTest, PoliceVehiclesShareLampMaterialsThatStartDarkAndBlink) {
  auto& first = world().createObject("Police1");
  auto& second = world().createObject("Police2");
  PoliceSiren& one = addSirenLamps(engine(), first, {0, 1.8f, 0});
  PoliceSiren& two = addSirenLamps(engine(), second, {0, 1.8f, 0});
  // Comparing addresses, not colours, is what proves sharing. Two null handles would also compare
  // equal, so the next line rules that out.
  EXPECT_EQ(one.siren[0].get(), two.siren[0].get()) << "one material for every red lamp";
  ASSERT_TRUE(one.siren[0] && one.siren[1]);
  engine::Material& red = *one.siren[0];
  auto* lamp = first.findPath("SirenBar/LampRed");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->getComponent<engine::MeshRenderer>()->material.get(), &red);
  runFrames(1);
  EXPECT_EQ(red.color("_EmissionColor"), PoliceSiren::Dark);
  one.PlaySiren();
  // Only the first siren is started, and 0.3 seconds must land in a lit phase of the blink for the
  // colours to match.
  runFrames(framesFor(0.3));
  EXPECT_EQ(red.color("_EmissionColor"), red.color("_Color")) << "lit with its own colour";
}

TEST_F(VehicleExtrasTest, GuideArrowRidesAboveTheVehicleAndPointsItsTipForward) {
  auto& vehicle = world().createObject("Vehicle");
  vehicle.transform().setPosition({5, 0, 5});
  CarArrow& arrow = addGuideArrow(engine(), vehicle, 3);
  // The vehicle stands at y = 0, so a height of 3 gives a world y of 3.
  EXPECT_NEAR(arrow.transform().position().y, 3, 1e-5);
  auto* head = arrow.object().findChild("Head");
  ASSERT_NE(head, nullptr);
  // The cone's tip (+Y of its mesh) must lie along the arrow's forward axis.
  const engine::Vec3 tip = head->transform().up();
  const engine::Vec3 forward = arrow.transform().forward();
  // For unit vectors, a dot product above 0.999 allows less than 3 degrees between the two axes.
  EXPECT_GT(glm::dot(tip, forward), 0.999f);

  auto& checkpoint = world().createObject("Gate");
  checkpoint.setTag("CheckPoint");
  checkpoint.transform().setPosition({15, 0, 5});
  runFrames(2);
  // The gate differs from the vehicle only in x, 15 against 5, so the level direction to it is +X.
  // A straight line from the arrow at height 3 down to the gate would give 10 / sqrt(109), about
  // 0.958, and fail, so the arrow must stay nearly level.
  EXPECT_GT(glm::dot(arrow.transform().forward(), engine::Vec3{1, 0, 0}), 0.98f) << "turned toward the gate";
}

}  // namespace
}  // namespace offroad
