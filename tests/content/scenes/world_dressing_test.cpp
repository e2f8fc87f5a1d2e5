// The gameplay scene dressed for its environment, season and weather: the switches are
// wired to the scene's own ground, trees, effects and skies, and lakes mirror the world.
#include "content/scenes/world_dressing.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cameras/mirror_reflection.h"
#include "gameplay/world/environment_setting.h"
#include "gameplay/world/weather_settings.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/particle_volume.h"
#include "platform/render/shader.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/game_context.h"
#include "state/pref_keys.h"
#include "support/gameplay_engine.h"

namespace offroad {
namespace {

// Construction already gives an engine with preferences, and start() brings up the scene. A test
// writes its environment, season, weather or quality between the two, so that the scene is dressed
// from them.
struct DressedScene : testing::GameplayEngine {
  void start() {
    GameplayEngine::start();
    e->runFrame();
  }
  engine::SceneObject* find(const char* name) { return e->world().find(name); }
  // The material of every chunk of the ground: one name when they all agree, else each
  // name that occurs.
  std::string groundMaterial() {
    // The set drops repeats and sorts, so the result does not depend on the order of the chunks:
    // one stray chunk gives "GroundDesert, GroundSnow", which equals no expected name. A chunk
    // without a material shows up as "(none)" instead of being skipped.
    std::set<std::string> names;
    for (engine::MeshRenderer* r : find("Terrain")->getComponentsInChildren<engine::MeshRenderer>(true))
      names.insert(r->material ? r->material.get()->name() : "(none)");
    return fmt::format("{}", fmt::join(names, ", "));
  }
};

TEST(WorldDressing, EveryEnvironmentHasItsSkyAndTheWeatherShows) {
  const char* skies[] = {"SkyValley", "SkyCanyon", "SkyHighland"};
  for (int environment = 0; environment < 3; ++environment) {
    SCOPED_TRACE(environment);
    // Each pass has its own engine, so neither the sky nor the weather objects of one environment
    // can satisfy the checks of the next.
    DressedScene s;
    keys::EnvironmentType.write(s.e->prefs(), environment);
    keys::WeatherType.write(s.e->prefs(), 1);
    s.start();
    engine::Material* sky = engine::graphics(*s.e).skyMaterial();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->name(), skies[environment]);
    ASSERT_NE(s.find("Rain"), nullptr);
    EXPECT_FALSE(s.find("DustStorm"));
    EXPECT_FALSE(engine::graphics(*s.e).environment().fog.enabled);
    // Rain falls around the camera, within its share of the quality's budget.
    auto* rain = s.find("Rain")->getComponent<engine::ParticleEmitter>();
    // Some rain must exist by the time start() returns. The target count is an upper bound and not
    // an exact number, so the check holds while the volume is still filling.
    EXPECT_GT(rain->particles().size(), 0u);
    EXPECT_LE(rain->particles().size(), s.find("Rain")->getComponent<engine::ParticleVolume>()->targetCount());
  }
}

TEST(WorldDressing, WinterWithoutAStoredSeasonAndDesertWhenOneIsStored) {
  {
    // No preference is written here, so this covers the defaults of a first run: snow on the
    // ground, snowfall and a forest.
    DressedScene s;
    s.start();
    EXPECT_EQ(s.groundMaterial(), "GroundSnow");
    EXPECT_NE(s.find("Snowfall"), nullptr);
    EXPECT_NE(s.find("Forest"), nullptr);
  }
  {
    DressedScene s;
    keys::SelectedSeason.write(s.e->prefs(), 1);
    keys::WeatherType.write(s.e->prefs(), 2);
    s.start();
    EXPECT_EQ(s.groundMaterial(), "GroundDesert");
    // The two absences are tested differently: a removed object must leave nothing of its name in
    // findAll, while for a hidden one it is enough that find returns null.
    EXPECT_TRUE(s.e->world().findAll("Snowfall").empty()) << "the snowfall is removed";
    EXPECT_EQ(s.find("Forest"), nullptr) << "the forest is hidden";
    EXPECT_NE(s.find("DustStorm"), nullptr);
    EXPECT_TRUE(engine::graphics(*s.e).environment().fog.enabled);
  }
}

TEST(WorldDressing, TheCanyonAndTheHighlandTintTheirGround) {
  // Rows are environments and columns are seasons, so environment 1 with season 0 expects
  // "GroundSnowCanyon". Season 0 is written explicitly here and must give the same snow as no
  // stored season does.
  const char* grounds[][2] = {{"GroundSnow", "GroundDesert"}, {"GroundSnowCanyon", "GroundDesertCanyon"},
                              {"GroundSnowHighland", "GroundDesertHighland"}};
  for (int environment = 0; environment < 3; ++environment)
    for (int season = 0; season < 2; ++season) {
      SCOPED_TRACE(fmt::format("environment {} season {}", environment, season));
      DressedScene s;
      keys::EnvironmentType.write(s.e->prefs(), environment);
      keys::SelectedSeason.write(s.e->prefs(), season);
      s.start();
      EXPECT_EQ(s.groundMaterial(), grounds[environment][season]);
    }
}

TEST(WorldDressing, ASkyDarkenedByOneRunStartsTheNextOneClear) {
  DressedScene s;
  keys::WeatherType.write(s.e->prefs(), 2);
  s.start();
  const engine::Color dark = engine::graphics(*s.e).skyMaterial()->mainColor();
  // Weather 2 darkens the sky's main colour to about 0.302 in red. Without this check the test
  // could pass on a sky that was never darkened.
  EXPECT_NEAR(dark.r, 77 / 255.0f, 1e-6);
  keys::WeatherType.write(s.e->prefs(), 0);
  // Only the scene is loaded again and the engine stays, so a tint left on the sky material by the
  // first run would still read 0.302 below instead of 0.5.
  s.e->scenes().loadScene("Gameplay");
  s.e->runFrame();
  s.e->runFrame();
  EXPECT_NEAR(engine::graphics(*s.e).skyMaterial()->mainColor().r, 0.5f, 1e-6);
}

TEST(WorldDressing, TheLakeMirrorsTheWorldAndKeepsOutOfItsOwnPicture) {
  DressedScene s;
  keys::SelectedLevel.write(s.e->prefs(), 5);
  s.start();
  // Both lakes share the water material, so one mirror serves them.
  std::vector<MirrorReflection*> mirrors = s.e->world().findAllObjectsOfType<MirrorReflection>();
  // This has to be an assertion that stops the test, because the first element is dereferenced
  // next.
  ASSERT_EQ(mirrors.size(), 1u);
  MirrorReflection& m = *mirrors[0];
  ASSERT_NE(m.oceanMaterial.get(), nullptr);
  EXPECT_EQ(m.oceanMaterial.get()->shader()->name(), "Water");
  EXPECT_EQ(m.oceanMaterial.get()->shader()->maximumDetailLevel(), 250) << "see-through, with the reflection";
  for (const char* lake : {"LakeWest", "LakeEast"}) {
    SCOPED_TRACE(lake);
    engine::SceneObject* o = s.find(lake);
    ASSERT_NE(o, nullptr);
    // Every renderer below the lake is checked, not just the lake object itself, since a single
    // part on another layer could still appear in the reflection.
    for (engine::MeshRenderer* r : o->getComponentsInChildren<engine::MeshRenderer>(true))
      EXPECT_EQ(r->object().layer(), MirrorReflection::HiddenLayer);
  }
}

TEST(WorldDressing, WeatherParticlesFollowTheQualityBudget) {
  size_t counts[3] = {};
  for (int quality = 0; quality < 3; ++quality) {
    DressedScene s;
    // The quality is set before start() so that the snowfall is sized for it from the beginning.
    // No season is stored, which is what keeps a snowfall in the scene to measure.
    s.e->app().setQualityLevel(quality);
    s.start();
    counts[quality] = s.find("Snowfall")->getComponent<engine::ParticleVolume>()->targetCount();
  }
  // Only the lowest quality is compared with zero; the strict rise that follows makes the other
  // two positive as well.
  EXPECT_GT(counts[0], 0u);
  EXPECT_LT(counts[0], counts[1]);
  EXPECT_LT(counts[1], counts[2]);
}

}  // namespace
}  // namespace offroad
