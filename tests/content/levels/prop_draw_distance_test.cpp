/*
 * Checks that props get a draw distance by their size, and that lowering the quality level hides
 * far props but not the ground or the vehicle. The fixture starts a real level, then its helper
 * sets a quality level, collects what a camera would draw and sorts the renderers into three
 * counts. The second test compares those counts for one fixed camera at levels 2 and 0.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/levels/prop_models.h"
#include "gameplay/controller/game_controller.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/game_context.h"
#include "state/pref_keys.h"
#include "support/gameplay_engine.h"

namespace offroad {
namespace {

TEST(PropDrawDistance, GrowsWithThePropsSizeWithinBounds) {
  const float key = models::propDrawDistance(0.4f), tree = models::propDrawDistance(3),
              house = models::propDrawDistance(6), mountain = models::propDrawDistance(100);
  EXPECT_GT(key, 50) << "a key stays in sight long enough to steer for";
  EXPECT_LT(key, tree);
  EXPECT_LT(tree, house);
  // Sizes 100 and 1000 must give the very same distance, so the cap has to be reached by 100.
  EXPECT_EQ(models::propDrawDistance(1000), mountain) << "a cap, where the fog hides everything";
}

// The heaviest level of the first environment, seen from a camera far behind the
// player's vehicle: beyond where any prop is drawn at the lowest quality.
struct FarView : ::testing::Test, testing::GameplayEngine {
  FarView() { startLevel(0, 9); }

  struct Drawn {
    int props = 0, vehicle = 0, terrain = 0;
  };
  Drawn drawnAt(int quality, const engine::Camera& camera, engine::SceneObject& vehicle) {
    // The level stays set after the call, so each count has to name its own.
    e->app().setQualityLevel(quality);
    std::vector<engine::MeshRenderer*> drawn;
    engine::visibleRenderers(*e, camera, drawn);
    const auto under = [](const engine::SceneObject* o, const engine::SceneObject& root) {
      for (; o; o = o->parent())
        if (o == &root) return true;
      return false;
    };
    engine::SceneObject* terrain = e->world().find("Terrain");
    Drawn d;
    for (engine::MeshRenderer* r : drawn) {
      // The order decides the count: a part of the vehicle with a draw distance of its own still
      // counts as vehicle. Renderers outside both trees with no draw distance are left out.
      if (under(&r->object(), vehicle)) ++d.vehicle;
      else if (terrain && under(&r->object(), *terrain)) ++d.terrain;
      else if (r->drawDistance > 0) ++d.props;
    }
    return d;
  }
};

TEST_F(FarView, LowQualityLeavesFarPropsOutButKeepsTheGroundAndTheVehicle) {
  GameController* c = GameController::Instance.get();
  ASSERT_NE(c, nullptr);
  engine::SceneObject* vehicle = c->currentVehicle.get();
  ASSERT_NE(vehicle, nullptr);
  const engine::Vec3 at = vehicle->transform().position();
  auto& camera = e->world().createObject("FarCamera").addComponent<engine::Camera>();
  camera.farClip = 2000;
  // About 330 units away, well inside the far clip of 2000, so the clip plane can't be what hides
  // the props.
  camera.transform().setPosition(at + engine::Vec3{0, 80, -320});
  camera.transform().lookAt(at);

  const Drawn high = drawnAt(2, camera, *vehicle), low = drawnAt(0, camera, *vehicle);
  EXPECT_GT(high.vehicle, 0);
  EXPECT_EQ(low.vehicle, high.vehicle) << "the vehicle is drawn at any distance";
  EXPECT_GT(high.terrain, 0);
  EXPECT_EQ(low.terrain, high.terrain) << "the ground is drawn at any distance";
  EXPECT_GT(high.props, 0) << "the props around the vehicle show at the top quality";
  // Integer division: with 41 props at the top, at most 19 may remain.
  EXPECT_LT(low.props, high.props / 2) << "most of them are left out at the lowest";
}

}  // namespace
}  // namespace offroad
