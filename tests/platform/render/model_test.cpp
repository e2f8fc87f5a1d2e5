// The glTF model loader, its cache and the objects made from models, on a small fixture
// (fixtures/two_nodes.glb, written by fixtures/make_fixture.py) and on broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log/log.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/model_instance.h"
#include "platform/render/model_library.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

const std::string Fixture = std::string(OFFROAD_SOURCE_TESTS) + "/platform/render/fixtures/two_nodes.glb";

// A file that can't be opened gives an empty vector, not an error, so the caller checks the size
// before using the bytes.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expectNear(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(ModelLoader, ReadsNodesPosesAndMaterialsOfTheFixture) {
  engine::ModelLoad load = engine::loadModel(Fixture);
  ASSERT_TRUE(load.model) << load.error;
  // m refers to the object load.model points to, so load has to stay in scope for as long as m is
  // used.
  const engine::Model& m = *load.model;
  EXPECT_EQ(m.name, "two_nodes");
  ASSERT_EQ(m.nodes.size(), 2u);
  ASSERT_EQ(m.roots, std::vector<int>{0});
  EXPECT_EQ(m.findNode("Arm"), 1);
  EXPECT_EQ(m.findNode("Missing"), -1);
  const engine::ModelNode& arm = *m.node("Arm");
  EXPECT_EQ(arm.parent, 0);
  EXPECT_EQ(m.nodes[0].children, std::vector<int>{1});
  // glTF's +x is our -x: the position mirrors, and so does the turn about y.
  expectNear(arm.position, {-1, 2, 3});
  expectNear(arm.scale, {2, 2, 2});
  // Turning the +z axis and looking at where it lands tests the rotation itself. Comparing
  // quaternion components would not do, since q and -q are the same turn.
  const Vec3 forward = arm.rotation * Vec3(0, 0, 1);
  expectNear(forward, {-1, 0, 0});  // +90 about y in glTF turns +z to +x there, to -x here

  ASSERT_EQ(m.materials.size(), 2u);
  const engine::ModelMaterial& paint = m.materials[0];
  EXPECT_EQ(paint.name, "Paint");
  EXPECT_NEAR(paint.baseColor.r, 0.5f, 1e-3f);  // linear 0.214 is sRGB 0.5
  EXPECT_NEAR(paint.baseColor.g, 1.0f, 1e-5f);
  EXPECT_NEAR(paint.smoothness, 0.75f, 1e-5f);
  EXPECT_FALSE(paint.blended);
  EXPECT_TRUE(m.materials[1].blended);
  EXPECT_NEAR(m.materials[1].emission.r, 1.0f, 1e-5f);
  EXPECT_NEAR(m.materials[1].baseColor.a, 0.5f, 1e-5f);
  EXPECT_EQ(m.triangleCount(), 2u);
}

TEST(ModelLoader, MirroredTrianglesKeepTheirFrontFaceOutward) {
  engine::ModelLoad load = engine::loadModel(Fixture);
  ASSERT_TRUE(load.model) << load.error;
  const engine::Mesh& mesh = *load.model->nodes[0].primitives.at(0).mesh;
  ASSERT_EQ(mesh.indices.size(), 3u);
  expectNear(mesh.positions[1], {-1, 0, 0});
  // The corners are read through the indices because the winding lives in their order. Mirroring
  // one axis reverses the winding, so positions mirrored with the old index order would give a
  // cross product pointing against the normal, and the dot product below would be negative.
  const Vec3 a = mesh.positions[mesh.indices[0]], b = mesh.positions[mesh.indices[1]], c = mesh.positions[mesh.indices[2]];
  // Our front faces: (b - a) x (c - a) points out of the surface, along the stored normal.
  const Vec3 front = glm::cross(b - a, c - a);
  EXPECT_GT(glm::dot(front, mesh.normals[0]), 0);
  expectNear(mesh.normals[0], {0, 0, 1});
  expectNear(mesh.bounds.min, {-1, 0, 0});
  expectNear(mesh.bounds.max, {0, 1, 0});
  // The arm's triangle, posed: scaled by 2, turned to face -x, moved to (-1, 2, 3).
  const engine::Bounds all = load.model->bounds();
  // The lower corner is that of the base mesh checked above. The upper one comes from the arm: a
  // height of 1 scaled by 2 and raised by 2 gives y = 4, and its position gives z = 3.
  expectNear(all.min, {-1, 0, 0});
  expectNear(all.max, {0, 4, 3});
}

TEST(ModelLoader, BrokenFilesGiveAReasonInsteadOfAModel) {
  const std::vector<uint8_t> good = readBytes(Fixture);
  // Catches an unreadable fixture, and keeps the halving and the index from the end below inside
  // the buffer.
  ASSERT_GT(good.size(), 100u);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The first half still begins with a valid GLB header, so this case gets further than the one
  // that isn't glTF at all, but the header's length is more than the bytes that follow.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> notGlb = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
  std::vector<uint8_t> badIndex = good;
  // The last six bytes before the padding are the indices 0, 1, 2: point one past the end.
  badIndex[badIndex.size() - 4] = 9;
  const Case cases[] = {{"empty", {}}, {"truncated", truncated}, {"not glTF", notGlb}, {"index past vertices", badIndex}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ModelLoad load = engine::loadModelFromMemory(c.bytes, "broken");
    EXPECT_FALSE(load.model);
    EXPECT_FALSE(load.error.empty());
  }
  EXPECT_EQ(engine::loadModel("/no/such/model.glb").error, "no such file");
}

TEST(ModelLibrary, LoadsEachModelOnceAndReportsAMissingOneOnce) {
  testsupport::TempDir dir;
  fs::create_directories(dir.path() / "models");
  fs::copy_file(Fixture, dir.path() / "models/thing.glb");
  engine::EngineConfig config;
  // The assets directory goes into the config before the engine is built from it. The library then
  // finds "thing" as models/thing.glb below that directory.
  config.assetsDir = dir.str();
  engine::Engine e(config);
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  engine::ModelLibrary& library = engine::models(e);
  engine::ModelPtr first = library.get("thing");
  ASSERT_TRUE(first);
  // Equal pointers show that the second request was answered with the model already loaded, not
  // with a new copy.
  EXPECT_EQ(library.get("thing"), first);
  EXPECT_EQ(library.get("nothing"), nullptr);
  EXPECT_EQ(library.get("nothing"), nullptr);
  // The failure is remembered as well: two requests for the missing model leave a single log line.
  EXPECT_EQ(sink->count("render: model"), 1u);
  // Names are counted, not calls: four requests for "thing" and "nothing" make 2.
  EXPECT_EQ(library.requestedCount(), 2u);
}

TEST(ModelInstance, MakesAnObjectPerNodeSharingMeshesAndMaterials) {
  engine::Engine e;
  engine::ModelLoad load = engine::loadModel(Fixture);
  ASSERT_TRUE(load.model) << load.error;
  const engine::Model& m = *load.model;
  auto& a = e.world().createObject("A");
  auto& b = e.world().createObject("B");
  engine::ModelInstance ia = engine::instantiateModel(e, m, a);
  engine::ModelInstance ib = engine::instantiateModel(e, m, b);
  engine::SceneObject* base = ia.find(m, "Base");
  engine::SceneObject* arm = ia.find(m, "Arm");
  ASSERT_TRUE(base && arm);
  EXPECT_EQ(base->parent(), &a);
  EXPECT_EQ(arm->parent(), base);
  expectNear(arm->transform().localPosition(), {-1, 2, 3});
  auto* ra = arm->getComponent<engine::MeshRenderer>();
  auto* rb = ib.find(m, "Arm")->getComponent<engine::MeshRenderer>();
  ASSERT_TRUE(ra && rb);
  // Pointers are compared, not contents: two instances of one model must refer to the same mesh
  // and the same material object.
  EXPECT_EQ(ra->mesh, rb->mesh);
  EXPECT_EQ(ra->material.get(), rb->material.get());
  EXPECT_EQ(ra->material.get()->name(), "Glow");
  // Glow is the fixture's blended material, and blending is what selects the Transparent shader.
  EXPECT_EQ(ra->material.get()->shader()->name(), "Transparent");
  EXPECT_NEAR(base->getComponent<engine::MeshRenderer>()->material.get()->mainColor().r, 0.5f, 1e-3f);

  // A node on its own at the parent's origin, as a wheel goes under the object that turns it.
  auto& holder = e.world().createObject("Holder");
  // With false as the last argument the node's own pose is left out. Otherwise the position (-1,
  // 2, 3) and the scale of 2 from the file would show up below.
  engine::SceneObject* lone = engine::instantiateNode(e, m, m.findNode("Arm"), holder, false);
  ASSERT_TRUE(lone);
  expectNear(lone->transform().localPosition(), {0, 0, 0});
  expectNear(lone->transform().localScale(), {1, 1, 1});
  // The model has two nodes, so index 7 is out of range and gives null instead of an object.
  EXPECT_EQ(engine::instantiateNode(e, m, 7, holder, false), nullptr);
}

}  // namespace
