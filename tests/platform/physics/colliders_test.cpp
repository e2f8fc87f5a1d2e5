// Shapes of the collider types as bodies and line casts meet them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "support/physics_scene.h"

using engine::Vec3;
using testsupport::PhysicsScene;

namespace {

// A 9 x 9 field, 2 m cells, a ridge along x and a slope along z.
engine::HeightFieldCollider& bumpyField(PhysicsScene& s, const Vec3& origin) {
  auto& o = s.world().createObject("Terrain");
  o.transform().setPosition(origin);
  std::vector<float> h(81);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      h[static_cast<size_t>(r * 9 + c)] = 0.25f * static_cast<float>(r) + (c == 4 ? 1.0f : 0.0f);
  auto& field = o.addComponent<engine::HeightFieldCollider>();
  field.setHeights(9, 9, 2.0f, std::move(h));
  return field;
}

}  // namespace

TEST(HeightFieldCollider, LineCastsMeetTheSurfaceWhereHeightAtLocalSaysItIs) {
  PhysicsScene s;
  auto& field = bumpyField(s, {-8, 1, -8});
  s.steps(1);
  const struct {
    float x, z;  // local
  } spots[] = {{1.0f, 1.0f}, {3.3f, 7.9f}, {8.0f, 5.0f}, {8.7f, 12.2f}, {15.9f, 15.9f}, {0.5f, 15.0f}};
  for (const auto& p : spots) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.z);
    const float expected = 1.0f + field.heightAtLocal(p.x, p.z);
    auto hit = s.physics.lineCast({p.x - 8, 20, p.z - 8}, {p.x - 8, -20, p.z - 8});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, expected, 1e-3f);
    EXPECT_GT(hit->normal.y, 0.5f);
  }
  // Outside the grid there is no ground.
  EXPECT_FALSE(s.physics.lineCast({-9, 20, 0}, {-9, -20, 0}));
}

// Level and slanted lines across the ridge: one below its crest meets its side where the
// surface has the line's height, one just over it or well above the field meets nothing,
// and one slanting down from high above meets the ground far off.
TEST(HeightFieldCollider, LinesAcrossTheFieldMeetItOnlyWhereTheSurfaceRisesToThem) {
  PhysicsScene s;
  auto& field = bumpyField(s, {-8, 1, -8});
  s.steps(1);
  // Along x at local z 5, the crest (local x 8) stands 1 + 0.625 + 1 = 2.625 m high.
  const struct {
    Vec3 from, to;
    bool hits;
  } lines[] = {
      {{-5.5f, 2.2f, -3}, {5.5f, 2.2f, -3}, true},     // below the crest: its near side
      {{5.5f, 2.2f, -3}, {-5.5f, 2.2f, -3}, true},     // the same from the other end
      {{-5.5f, 2.64f, -3}, {5.5f, 2.64f, -3}, false},  // a centimetre and a half over it
      {{-5.5f, 4.0f, -3}, {5.5f, 4.0f, -3}, false},    // well over the field
      {{-5.5f, 12, -5.5f}, {5.5f, 0, 5.5f}, true},     // down across the field
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(::testing::Message() << l.from.x << "," << l.from.y << " -> " << l.to.x << "," << l.to.y);
    auto hit = s.physics.lineCast(l.from, l.to);
    ASSERT_EQ(hit.has_value(), l.hits);
    if (!hit) continue;
    EXPECT_NEAR(hit->point.y, 1.0f + field.heightAtLocal(hit->point.x + 8, hit->point.z + 8), 1e-3f);
    const Vec3 along = glm::normalize(l.to - l.from);
    EXPECT_NEAR(glm::length(hit->point - (l.from + along * hit->distance)), 0.0f, 1e-3f);
  }
}

// Crates dropped on the slope, across cells and near the field's edges come to rest on
// the surface: the triangle walk a body's contacts take from the field finds the ground
// under it wherever it stands, also after falling through heights with nothing in them.
TEST(HeightFieldCollider, CratesComeToRestOnTheSurfaceAnywhereOnTheField) {
  PhysicsScene s;
  auto& field = bumpyField(s, {-8, 1, -8});
  const struct {
    float x, z;  // local
  } spots[] = {{2.0f, 2.0f}, {5.0f, 12.5f}, {12.0f, 3.0f}, {0.8f, 0.8f}, {15.2f, 15.2f}, {13.0f, 14.0f}};
  std::vector<engine::SceneObject*> crates;
  for (const auto& p : spots) {
    auto& o = s.world().createObject("Crate");
    o.transform().setPosition({p.x - 8, 1.0f + field.heightAtLocal(p.x, p.z) + 0.6f, p.z - 8});
    o.addComponent<engine::RigidBody>();
    o.addComponent<engine::BoxCollider>(Vec3(0.5f));
    crates.push_back(&o);
  }
  s.steps(200);
  for (size_t i = 0; i < crates.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << spots[i].x << "," << spots[i].z);
    const Vec3 at = crates[i]->transform().position();
    EXPECT_NEAR(at.x, spots[i].x - 8, 0.5f);
    EXPECT_NEAR(at.z, spots[i].z - 8, 0.5f);
    const float ground = 1.0f + field.heightAtLocal(at.x + 8, at.z + 8);
    EXPECT_NEAR(at.y, ground + 0.25f, 0.08f);
  }
}

TEST(HeightFieldCollider, HeightAtLocalFollowsTheCellTriangles) {
  PhysicsScene s;
  auto& o = s.world().createObject("Terrain");
  auto& field = o.addComponent<engine::HeightFieldCollider>();
  // One cell, corners 0 (0,0), 1 (1,0), 2 (0,1), 5 (1,1).
  field.setHeights(2, 2, 1.0f, {0, 1, 2, 5});
  const struct {
    float x, z, h;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 5}, {0.25f, 0.25f, 0.75f}, {0.75f, 0.75f, 3.25f},
               {-3, -3, 0}, {9, 9, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.z);
    EXPECT_NEAR(field.heightAtLocal(c.x, c.z), c.h, 1e-5f);
  }
}

TEST(HeightFieldCollider, BadSampleCountsGiveAnEmptyShape) {
  PhysicsScene s;
  auto& o = s.world().createObject("Terrain");
  auto& field = o.addComponent<engine::HeightFieldCollider>();
  field.setHeights(3, 3, 1.0f, {1, 2, 3});
  s.steps(1);
  EXPECT_FALSE(s.physics.lineCast({1, 10, 1}, {1, -10, 1}));
  EXPECT_EQ(field.heightAtLocal(1, 1), 0.0f);
}

TEST(MeshCollider, BallRestsOnAStaticMeshAndAConvexMeshBodyRestsOnTheGround) {
  PhysicsScene s;
  auto& floor = s.world().createObject("Floor");
  floor.transform().setPosition({0, 2, 0});
  floor.addComponent<engine::MeshCollider>().setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                     {0, 1, 2, 0, 2, 3});
  auto& ball = s.ball("Ball", {0, 4, 0}, 0.5f);
  s.ground();
  auto& rock = s.world().createObject("Rock");
  rock.transform().setPosition({20, 3, 0});
  rock.addComponent<engine::RigidBody>();
  auto& hull = rock.addComponent<engine::MeshCollider>();
  hull.setConvex(true);
  hull.setMesh({{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
               {});
  s.steps(150);
  EXPECT_NEAR(ball.transform().position().y, 2.5f, 0.05f);
  EXPECT_NEAR(rock.transform().position().y, 1.0f, 0.08f);
}

TEST(Collider, LineCastsPassThroughColliderThatContainsTheStart) {
  struct Case {
    const char* name;
    std::function<void(engine::SceneObject&)> add;
    Vec3 start;
    bool contains;
  };
  const Case cases[] = {
      {"box, inside", [](auto& o) { o.template addComponent<engine::BoxCollider>(Vec3(2, 1, 1)); }, {0.9f, 0, 0}, true},
      {"box, outside", [](auto& o) { o.template addComponent<engine::BoxCollider>(Vec3(2, 1, 1)); }, {0, 0.4f, -2}, false},
      {"sphere, inside", [](auto& o) { o.template addComponent<engine::SphereCollider>(1.0f); }, {0.5f, 0.5f, 0}, true},
      {"capsule along x, in a cap", [](auto& o) {
         auto& c = o.template addComponent<engine::CapsuleCollider>(0.5f, 3.0f);
         c.setAxis(engine::CapsuleAxis::X);
       }, {1.3f, 0.1f, 0}, true},
      {"capsule along y, beside", [](auto& o) { o.template addComponent<engine::CapsuleCollider>(0.5f, 3.0f); },
       {0.4f, 0, -0.8f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    auto& o = s.world().createObject("Shape");
    o.transform().setPosition({0, 0, 0});
    c.add(o);
    s.staticBox("Backstop", {0, 0, 10}, {50, 50, 1});
    s.steps(1);
    EXPECT_EQ(o.getComponent<engine::Collider>()->containsPoint(c.start), c.contains);
    auto hit = s.physics.lineCast(c.start, c.start + Vec3(0, 0, 20));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), c.contains ? "Backstop" : "Shape");
  }
}

TEST(Collider, ScaleAndCentreShapeTheCollider) {
  PhysicsScene s;
  auto& o = s.world().createObject("Scaled");
  o.transform().setPosition({0, 0, 10});
  o.transform().setLocalScale({2, 2, 2});
  auto& box = o.addComponent<engine::BoxCollider>(Vec3(1));
  box.setCenter({0, 0, -1});  // two metres towards the caster once scaled
  s.steps(1);
  auto hit = s.physics.lineCast({0, 0, 0}, {0, 0, 20});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 7.0f, 1e-3f);
  // A scale set by code later takes effect at the next step.
  o.transform().setLocalScale({4, 4, 4});
  s.steps(1);
  hit = s.physics.lineCast({0, 0, 0}, {0, 0, 20});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
}
