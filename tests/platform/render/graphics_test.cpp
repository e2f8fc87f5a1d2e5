/*
 * Checks the resource and visibility side of rendering without creating a renderer: materials,
 * textures, shaders, the sky, quality levels and the list of renderers a camera would draw. Each
 * test builds its own engine and reaches the graphics state through it, so limits set on shared
 * shaders do not leak from one test to the next. The visibility tests share a fixture that places
 * boxes in front of a camera, asks for the drawn set and compares object names. They change a
 * mask, shader limit, material or scale between queries, so the order of steps within a test
 * matters.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace {

using engine::Color;
using engine::Graphics;

TEST(Material, UnsetPropertiesReadAsBlackZeroIdentityAndNoTexture) {
  engine::Engine e;
  auto m = engine::graphics(e).createMaterial("M", "Standard");
  EXPECT_EQ(m.get()->color("_Color"), Color(0, 0, 0, 1));
  EXPECT_EQ(m.get()->getFloat("_Alpha"), 0);
  EXPECT_EQ(m.get()->matrix("_ProjMatrix"), engine::Mat4(1.0f));
  EXPECT_EQ(m.get()->texture("_MainTex"), nullptr);
  // The earlier read of the same name returned the black fallback; this shows that reading does
  // not create the property, and that hasColor can tell unset from set to black.
  EXPECT_FALSE(m.get()->hasColor("_Color"));
}

TEST(Material, KeepsPropertiesTheShaderDoesNotRead) {
  engine::Engine e;
  auto m = engine::graphics(e).createMaterial("M", "Unlit");
  m.get()->setColor("_EmissionColor", {0.25f, 0.5f, 1, 1});
  m.get()->setFloat("_Whatever", 0.3f);
  // Translation and scale make this differ from the identity that an unset matrix reads as, so a
  // lost value would be noticed.
  const engine::Mat4 mat = engine::trs({1, 2, 3}, engine::Quat(1, 0, 0, 0), {2, 2, 2});
  m.get()->setMatrix("_ProjMatrix", mat);
  EXPECT_EQ(m.get()->color("_EmissionColor"), Color(0.25f, 0.5f, 1, 1));
  EXPECT_EQ(m.get()->getFloat("_Whatever"), 0.3f);
  EXPECT_EQ(m.get()->matrix("_ProjMatrix"), mat);
  // The same name under another kind is a different property.
  EXPECT_EQ(m.get()->getFloat("_EmissionColor"), 0);
}

TEST(Graphics, DestroyedResourcesTestEmptyAndTheirUsersActAsIfUnset) {
  engine::Engine e;
  Graphics& g = engine::graphics(e);
  auto tex = g.createTexture("Noise", 4, 4);
  auto mat = g.createMaterial("Ground", "Standard");
  mat.get()->setTexture("_MainTex", tex);
  ASSERT_EQ(mat.get()->texture("_MainTex"), tex.get());
  // Counted once the texture and material both exist, so the later difference of one comes from
  // destroying the texture alone.
  const size_t before = g.resourceCount();

  EXPECT_TRUE(g.destroy(tex));
  EXPECT_FALSE(tex);
  EXPECT_EQ(mat.get()->texture("_MainTex"), nullptr);
  EXPECT_EQ(g.resourceCount(), before - 1);
  EXPECT_FALSE(g.destroy(tex)) << "destroying twice does nothing";

  engine::Shader* standard = g.findShader("Standard");
  ASSERT_NE(standard, nullptr);
  auto own = g.createShader("Mine", {{}});
  mat.get()->setShader(own);
  g.destroy(own);
  EXPECT_EQ(mat.get()->shader(), nullptr);
  EXPECT_EQ(g.findShader("Mine"), nullptr);
}

TEST(Graphics, ResourcesAndSkyOutliveSceneLoads) {
  engine::Engine e;
  // Both scenes are empty, so nothing in them can recreate the sky material that has to survive
  // the switch.
  e.scenes().registerScene("One", [](engine::Engine&) {});
  e.scenes().registerScene("Two", [](engine::Engine&) {});
  e.scenes().loadScene("One");
  e.runFrame();
  Graphics& g = engine::graphics(e);
  auto sky = g.createMaterial("Dusk", "Sky");
  sky.get()->setColor("_Tint", {0.3f, 0.3f, 0.3f, 0.5f});
  g.setSkyMaterial(sky);
  e.scenes().loadScene("Two");
  e.runFrame();
  ASSERT_TRUE(sky);
  EXPECT_EQ(engine::graphics(e).skyMaterial(), sky.get());
  EXPECT_EQ(sky.get()->color("_Tint"), Color(0.3f, 0.3f, 0.3f, 0.5f));
}

TEST(Graphics, StartsWithADefaultSkyAndTheBuiltInShaders) {
  engine::Engine e;
  Graphics& g = engine::graphics(e);
  ASSERT_NE(g.skyMaterial(), nullptr);
  EXPECT_EQ(g.skyMaterial()->shader(), g.findShader("Sky"));
  for (const char* name : {"Standard", "Unlit", "Transparent", "Sky", "Water"}) {
    SCOPED_TRACE(name);
    engine::Shader* s = g.findShader(name);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->activeVariant(), nullptr);
    EXPECT_FALSE(s->activeVariant()->fragmentSource.empty());
  }
}

TEST(Shader, DrawsWithTheHighestVariantNotAboveItsMaximumDetailLevel) {
  engine::Engine e;
  auto water = engine::graphics(e).findShader("Water");
  ASSERT_NE(water, nullptr);
  struct Case {
    int maxLevel;
    int expectedLevel;  // -1: nothing drawn
  };
  // The results show variants at 250, 200, 150 and 100. A limit of 249 rules out 250 and falls
  // back to 200, while 99 is below them all and leaves no active variant.
  const Case cases[] = {{engine::Shader::NoDetailLimit, 250}, {250, 250}, {249, 200}, {200, 200},
                        {150, 150}, {100, 100}, {99, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxLevel);
    water->setMaximumDetailLevel(c.maxLevel);
    const engine::ShaderVariant* v = water->activeVariant();
    EXPECT_EQ(v ? v->detailLevel : -1, c.expectedLevel);
  }
  auto level = [](int l) {
    engine::ShaderVariant v;
    v.detailLevel = l;
    return v;
  };
  // The variants are deliberately out of order. With a limit of 250, 300 is excluded and 200 must
  // win over 100, although 100 comes first in the list.
  engine::Shader unordered("U", {level(300), level(100), level(200)});
  unordered.setMaximumDetailLevel(250);
  EXPECT_EQ(unordered.activeVariant()->detailLevel, 200);
}

TEST(QualitySettings, LevelsMapToConcreteSettingsAndClamp) {
  struct Case {
    int level;
    int expectedLevel;
    bool shadows;
  };
  // Out-of-range levels clamp to the nearest end: -3 becomes 0 and 7 becomes 2.
  const Case cases[] = {{-3, 0, false}, {0, 0, false}, {1, 1, true}, {2, 2, true}, {7, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const auto q = engine::qualitySettingsFor(c.level);
    EXPECT_EQ(q.level, c.expectedLevel);
    EXPECT_EQ(q.shadows, c.shadows);
    // A shadow map size above zero must go with shadows being on, and zero with shadows being off.
    EXPECT_EQ(q.shadows, q.shadowMapSize > 0);
  }
  const auto low = engine::qualitySettingsFor(0), mid = engine::qualitySettingsFor(1), high = engine::qualitySettingsFor(2);
  EXPECT_LT(low.renderScale, high.renderScale);
  EXPECT_LT(mid.shadowMapSize, high.shadowMapSize);
  EXPECT_LT(low.detailDistanceScale, mid.detailDistanceScale);
  EXPECT_LT(mid.detailDistanceScale, high.detailDistanceScale);

  engine::Engine e;
  EXPECT_EQ(engine::graphics(e).quality().level, 2) << "level 2 at launch";
  // The level is set through the app, and graphics must report it without a frame being run in
  // between.
  e.app().setQualityLevel(0);
  EXPECT_FALSE(engine::graphics(e).quality().shadows);
}

// The engine is declared first and so destroyed last, after the material handle; the camera
// pointer refers to a component in that engine's world. All props share one material, so
// destroying it affects every one of them.
struct VisibilityFixture : ::testing::Test {
  engine::Engine e;
  engine::Camera* cam = nullptr;
  engine::Ref<engine::Material> material;

  VisibilityFixture() {
    cam = &e.world().createObject("Camera").addComponent<engine::Camera>();
    material = engine::graphics(e).createMaterial("Prop", "Standard");
  }
  engine::MeshRenderer& prop(const std::string& name, engine::Vec3 at, int layer = 0) {
    auto& o = e.world().createObject(name);
    o.transform().setPosition(at);
    o.setLayer(layer);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = engine::makeBoxMesh();
    r.material = material;
    return r;
  }
  // Names keep the order in which visibleRenderers lists them, so the expected lists in the tests
  // depend on order too.
  std::vector<std::string> visible() {
    std::vector<std::string> names;
    std::vector<engine::MeshRenderer*> drawn;
    engine::visibleRenderers(e, *cam, drawn);
    for (auto* r : drawn) names.push_back(r->object().name());
    return names;
  }
};

TEST_F(VisibilityFixture, CameraDrawsOnlyLiveRenderersInItsMaskAndView) {
  prop("Ahead", {0, 0, 10});
  // From here each prop except Layer5 breaks one condition: behind the camera, too far away,
  // disabled, on an inactive object, or without a mesh.
  prop("Behind", {0, 0, -10});
  prop("FarAway", {0, 0, 2000});
  prop("Layer5", {1, 0, 10}, 5);
  prop("Disabled", {0, 1, 10}).setEnabled(false);
  prop("Inactive", {0, 2, 10}).object().setActive(false);
  prop("NoMesh", {0, 3, 10}).mesh = nullptr;
  EXPECT_EQ(visible(), (std::vector<std::string>{"Ahead", "Layer5"}));
  // Clears bit 5 only, so layer 0 stays visible and Layer5 drops out.
  cam->cullingMask = ~(1u << 5);
  EXPECT_EQ(visible(), (std::vector<std::string>{"Ahead"}));
}

TEST_F(VisibilityFixture, MaterialsWithoutADrawableShaderDrawNothing) {
  prop("Ahead", {0, 0, 10});
  engine::graphics(e).findShader("Standard")->setMaximumDetailLevel(50);
  EXPECT_TRUE(visible().empty());
  // Lifting the limit first means the next empty result can only come from the destroyed material.
  engine::graphics(e).findShader("Standard")->setMaximumDetailLevel(engine::Shader::NoDetailLimit);
  engine::graphics(e).destroy(material);
  EXPECT_TRUE(visible().empty());
}

TEST_F(VisibilityFixture, DrawDistanceShrinksWithTheQualityLevelAndTheCamera) {
  prop("Bush", {0, 0, 40}).drawDistance = 50;
  prop("Ground", {0, 0, 60});  // no draw distance: drawn by every camera
  EXPECT_EQ(visible(), (std::vector<std::string>{"Bush", "Ground"}));
  cam->detailDistanceScale = 0.7f;  // 35 m
  EXPECT_EQ(visible(), (std::vector<std::string>{"Ground"}));
  // Restored so that the last check measures the quality level alone. Bush, 40 away, then fails
  // against 50 x 0.5 = 25; with both scales applied the cause would be unclear.
  cam->detailDistanceScale = 1;
  e.app().setQualityLevel(0);  // detail distance x0.5: 25 m
  EXPECT_EQ(visible(), (std::vector<std::string>{"Ground"}));
}

}  // namespace
