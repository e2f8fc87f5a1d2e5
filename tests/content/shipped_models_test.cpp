// Every model the game ships loads from the asset directory and has the nodes the game
// looks up, with wheels shaped and placed the way the vehicles turn and spin them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/vehicles/vehicle_loader.h"
#include "platform/render/model.h"

namespace {

namespace fs = std::filesystem;

const fs::path ModelDir = fs::path(OFFROAD_SOURCE_ASSETS) / "models";

struct ShippedModel {
  const char* name;
  std::vector<const char*> nodes;  // looked up by the game
  size_t maxTriangles;             // keeps the software rasteriser within its frame budget
};

const std::vector<const char*> VehicleNodes = {"Body", "WheelFL", "WheelFR", "WheelRL", "WheelRR", "Exhaust"};

std::vector<ShippedModel> shippedModels() {
  auto vehicle = [](const char* name, std::vector<const char*> extra = {}) {
    std::vector<const char*> nodes = VehicleNodes;
    nodes.insert(nodes.end(), extra.begin(), extra.end());
    return ShippedModel{name, nodes, 4000};
  };
  return {
      vehicle("pickup"),
      vehicle("jeep"),
      vehicle("police_suv", {"LampRed", "LampBlue"}),
      vehicle("buggy"),
      vehicle("monster_truck"),
      {"tree", {"Trunk", "Crown"}, 400},
      {"tree_round", {"Trunk", "Crown"}, 400},
      {"rock", {}, 400},
      {"cliff_rock", {}, 600},
      {"fence", {}, 400},
      {"hut", {}, 800},
      {"house", {}, 800},
      {"bridge", {}, 800},
      {"key", {}, 400},
      {"time_bonus", {}, 400},
      {"checkpoint_arch", {"PostLeft", "PostRight", "Banner"}, 800},
      {"finish_arch", {"PostLeft", "PostRight", "Banner"}, 800},
      {"guide_arrow", {}, 200},
      {"sheep", {}, 400},
  };
}

TEST(ShippedModels, EachLoadsWithTheNodesTheGameNeeds) {
  std::set<std::string> listed;
  for (const ShippedModel& s : shippedModels()) {
    SCOPED_TRACE(s.name);
    listed.insert(s.name);
    engine::ModelLoad load = engine::loadModel((ModelDir / (std::string(s.name) + ".glb")).string());
    ASSERT_TRUE(load.model) << load.error;
    for (const char* n : s.nodes) EXPECT_GE(load.model->findNode(n), 0) << "no node " << n;
    EXPECT_GT(load.model->triangleCount(), 0u);
    EXPECT_LE(load.model->triangleCount(), s.maxTriangles);
    // Every part has a material of its own name, so the game can share and recolour it.
    for (const engine::ModelNode& node : load.model->nodes)
      for (const engine::ModelPrimitive& p : node.primitives) EXPECT_GE(p.material, 0) << node.name;
  }
  // A model file nobody checks is one nobody loads.
  for (const auto& f : fs::directory_iterator(ModelDir)) {
    if (f.path().extension() == ".glb") {
      EXPECT_TRUE(listed.count(f.path().stem().string())) << f.path();
    }
  }
}

TEST(ShippedModels, VehicleWheelsAreRoundOnTheirHubWithTheAxleAcross) {
  for (const char* name : {"pickup", "jeep", "police_suv", "buggy", "monster_truck"}) {
    SCOPED_TRACE(name);
    engine::ModelLoad load = engine::loadModel((ModelDir / (std::string(name) + ".glb")).string());
    ASSERT_TRUE(load.model) << load.error;
    for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
      SCOPED_TRACE(wheel);
      const engine::ModelNode* w = load.model->node(wheel);
      ASSERT_TRUE(w);
      ASSERT_FALSE(w->primitives.empty());
      engine::Bounds b = w->primitives[0].mesh->bounds;
      for (const engine::ModelPrimitive& p : w->primitives) {
        b.min = glm::min(b.min, p.mesh->bounds.min);
        b.max = glm::max(b.max, p.mesh->bounds.max);
      }
      const engine::Vec3 size = b.max - b.min;
      // Turning about the node's x axis must spin the wheel in place.
      EXPECT_NEAR(b.center().y, 0, 0.03f);
      EXPECT_NEAR(b.center().z, 0, 0.03f);
      EXPECT_NEAR(size.y, size.z, 0.05f);
      EXPECT_LT(size.x, size.y);
      // The hub stands at the wheel's radius above the ground, left wheels on the left.
      EXPECT_NEAR(w->position.y, size.y * 0.5f, 0.02f);
      EXPECT_EQ(w->position.x < 0, wheel[6] == 'L');
      EXPECT_EQ(w->position.z > 0, wheel[5] == 'F');
    }
  }
}

// The physics turns and moves wheels at the data's rest poses; a model authored to other
// sizes would float its tyres off the ground or sink them into the body.
TEST(ShippedModels, VehicleWheelsStandWhereTheVehicleDataPutsThem) {
  const offroad::VehicleSetLoad set = offroad::loadVehicles(OFFROAD_SOURCE_ASSETS);
  ASSERT_FALSE(set.error) << set.error->message();
  for (const offroad::VehicleDef& v : set.vehicles) {
    SCOPED_TRACE(v.name);
    engine::ModelLoad load = engine::loadModel(offroad::vehicleModelPath(OFFROAD_SOURCE_ASSETS, v.model));
    ASSERT_TRUE(load.model) << load.error;
    const engine::VehicleTuning& t = v.tuning;
    const engine::Vec3 rest[] = {{-t.trackWidth / 2, t.wheelRadius, t.wheelbase / 2},
                                 {t.trackWidth / 2, t.wheelRadius, t.wheelbase / 2},
                                 {-t.trackWidth / 2, t.wheelRadius, -t.wheelbase / 2},
                                 {t.trackWidth / 2, t.wheelRadius, -t.wheelbase / 2}};
    for (size_t i = 0; i < 4; ++i) {
      const int node = load.model->findNode(v.wheelNodes[i]);
      ASSERT_GE(node, 0) << v.wheelNodes[i];
      const engine::Vec3 at = engine::Vec3(load.model->nodeToModel(node)[3]);
      EXPECT_NEAR(glm::length(at - rest[i]), 0, 0.03f) << v.wheelNodes[i];
      float radius = 0;
      for (const engine::ModelPrimitive& p : load.model->nodes[static_cast<size_t>(node)].primitives)
        radius = std::max(radius, p.mesh->bounds.max.y);
      EXPECT_NEAR(radius, t.wheelRadius, 0.02f) << v.wheelNodes[i];
    }
  }
}

}  // namespace
