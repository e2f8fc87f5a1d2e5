// The frame-rate read-out, the water and light tuning panel, and the F3 switch that
// brings both into every scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cameras/fps_display.h"
#include "cameras/frame_count.h"
#include "cameras/frame_rate_monitor.h"
#include "cameras/mirror_reflection.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/gui.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

// Writes down what the GUI pass drew; scroll bars answer with a value set per call.
struct RecordingGui : engine::GuiBackend {
  struct Label {
    engine::GuiRect rect;
    std::string text;
    float fontSize;
  };
  // Entries pile up over frames until clear() is called. back() is therefore the newest label,
  // while a count describes a single frame only after the first frame or right after a clear().
  std::vector<Label> labels;
  std::vector<std::string> toggles;
  int scrollbars = 0;
  // The text arrives as a view that may not outlive the call, so it is copied.
  void label(const engine::GuiRect& rect, std::string_view text, const engine::GuiStyle& style) override {
    labels.push_back({rect, std::string(text), style.fontSize});
  }
  // Hands the value back unchanged, so drawing the panel never flips the setting behind the
  // toggle.
  bool toggle(const engine::GuiRect&, bool value, std::string_view text, const engine::GuiStyle&) override {
    toggles.emplace_back(text);
    return value;
  }
  // Returns the value it was given: a drawn slider leaves its setting alone, and tests change
  // settings by writing the fields.
  float horizontalScrollbar(const engine::GuiRect&, float value, float, float, float) override {
    ++scrollbars;
    return value;
  }
  void clear() {
    labels.clear();
    toggles.clear();
    scrollbars = 0;
  }
};

class MonitorTest : public testing::GameTest {
 protected:
  MonitorTest() { engine::gui(engine()).setBackend(&gui); }
  // Runs before the gui member is destroyed, so the engine is not left with a pointer to a dead
  // backend.
  ~MonitorTest() override { engine::gui(engine()).setBackend(nullptr); }
  RecordingGui gui;
};

TEST_F(MonitorTest, FpsWindowsTruncateAndStopWithTheGameClock) {
  engine().app().setScreenSize(1920, 1080);
  auto& fps = world().createObject("Fps").addComponent<FpsDisplay>();
  // Frames of 0.0175 s of game time: 12 of them end the first 0.2 s window at 0.21 s.
  engine().time().setTimeScale(1.05f);
  // Eleven frames make 0.1925 s, still inside the window; the twelfth passes 0.2 s and triggers
  // the division.
  runFrames(12);
  EXPECT_EQ(fps.fps, 57) << "12 / 0.21 = 57.1, truncated";
  EXPECT_EQ(fps.flameCnt, 0);
  ASSERT_FALSE(gui.labels.empty());
  const RecordingGui::Label& last = gui.labels.back();
  EXPECT_EQ(last.text, "FPS:57");
  // The strip is a tenth of the screen height, 1080 / 10 = 108, and sits at the bottom: 1080 - 108
  // = 972. The font size equals the strip's height.
  EXPECT_EQ(last.fontSize, 108);
  EXPECT_EQ(last.rect.y, 972);
  EXPECT_EQ(last.rect.height, 108);
  EXPECT_EQ(last.rect.width, 1920);

  engine().time().setTimeScale(0);
  // The label is still drawn in these frames, but with the last finished result.
  runFrames(60);
  EXPECT_EQ(fps.fps, 57) << "no window completes while game time stands still";
  EXPECT_EQ(gui.labels.back().text, "FPS:57");
}

class PanelTest : public MonitorTest {
 protected:
  PanelTest() {
    auto& cam = world().createObject("Camera").addComponent<engine::Camera>();
    cam.isMainCamera = true;
    cam.transform().setPosition({0, 4, -8});
    sun = &world().createObject("Sun").addComponent<engine::Light>();
    sun->color = {0.9f, 0.8f, 0.7f, 1};
    engine::SceneObject& water = world().createObject("Lake");
    // The renderer needs its material before the mirror is added, because the mirror takes its
    // oceanMaterial from there when it is created.
    water.addComponent<engine::MeshRenderer>().material = engine::graphics(engine()).createMaterial("LakeWater", "Water");
    mirror = &water.addComponent<MirrorReflection>();
  }
  // Adds another panel on each call. The light and the material are handed over here, while the
  // panel looks up the mirror by itself on creation, so the mirror has to exist first.
  FrameCount& panel() {
    auto& p = world().createObject("Panel").addComponent<FrameCount>();
    p.directLight = sun;
    p.oceanMat = mirror->oceanMaterial;
    return p;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& l : gui.labels) out.push_back(l.text);
    return out;
  }
  engine::Light* sun = nullptr;
  MirrorReflection* mirror = nullptr;
};

TEST_F(PanelTest, MeasuresFromTheApplicationStartThenPerInterval) {
  // Frames that pass before the panel exists; they still count in its first measurement, 10 + 1 =
  // 11 frames, which over 0.5 s reads 22.
  runFrames(10);
  FrameCount& p = panel();
  p.intevalTime = 0.5f;
  EXPECT_EQ(p.mirrorReflection.get(), mirror) << "found when created";
  runFrames(1);
  EXPECT_FLOAT_EQ(p.frameCount, 11 / 0.5f) << "the first count covers every frame so far";
  runFrames(30);
  EXPECT_FLOAT_EQ(p.frameCount, 60) << "30 frames between two measurements half a second apart";

  FrameCount& q = panel();
  q.intevalTime = 0;
  // One frame for the first measurement, then 60 more to fill the one-second period that replaces
  // 0.
  runFrames(61);
  EXPECT_FLOAT_EQ(q.intevalTime, 1) << "no period is taken as a second";
  EXPECT_FLOAT_EQ(q.frameCount, 60);
}

TEST_F(PanelTest, DrawsEveryLineAndDrivesTheLightTheWaterAndTheMirror) {
  FrameCount& p = panel();
  runFrames(1);
  EXPECT_EQ(p.style.fontSize, 25);
  const std::vector<std::string> lines = texts();
  ASSERT_EQ(lines.size(), 9u);
  // rfind with start 0 finds the text only at the very beginning, so this checks the prefix and
  // leaves the number after it open.
  EXPECT_EQ(lines[0].rfind("frame:", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"press w,s,a,d to move.", "press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.",
                                      "light red", "light green", "light blue", "Shore line intensity:", "alpha:",
                                      "Reflection intensity:"}));
  EXPECT_EQ(gui.toggles, std::vector<std::string>{"Mirror reflection"});
  // One for each of the last six captions: three light colours, shore line, alpha and reflection
  // intensity.
  EXPECT_EQ(gui.scrollbars, 6);
  EXPECT_FLOAT_EQ(mirror->alpha, 0.7f);

  runFrames(1);
  EXPECT_EQ(mirror->oceanMaterial.get()->shader()->maximumDetailLevel(), 250) << "reflective and see-through";
  EXPECT_FLOAT_EQ(p.oceanMat.get()->getFloat("_ShoreLineIntensity"), 4.8f);
  EXPECT_FLOAT_EQ(p.oceanMat.get()->getFloat("_ReflectionIntensity"), 0.3f);
  // The panel keeps the light at its own colour, whatever else sets it.
  sun->color = {0, 0, 1, 1};
  // Only red is changed in the panel's own colour. Blue comes back as 0.7, the value the sun had
  // when the panel took it over, and not the 1 written to the light just above.
  p.lightColor.r = 0.25f;
  runFrames(1);
  EXPECT_FLOAT_EQ(sun->color.r, 0.25f);
  EXPECT_FLOAT_EQ(sun->color.b, 0.7f);

  // With the reflection off, its intensity slider goes.
  mirror->enableMirrorReflection = false;
  // Without this the labels of the earlier frames would be counted too.
  gui.clear();
  runFrames(1);
  EXPECT_EQ(texts().size(), 8u);
  EXPECT_EQ(gui.scrollbars, 5);
}

TEST_F(PanelTest, WithoutAMirrorOrLightThePanelSaysSoOnce) {
  world().destroyImmediate(mirror->object());
  world().destroyImmediate(sun->object());
  panel();
  runFrames(3);
  EXPECT_EQ(logs().count("FrameCount: directLight is missing"), 1u);
  EXPECT_TRUE(gui.toggles.empty());
}

class SwitchTest : public MonitorTest {
 protected:
  SwitchTest() {
    engine().scenes().registerScene("A", [](engine::Engine& e) {
      e.world().createObject("FrameRateMonitor").addComponent<FrameRateMonitor>();
    });
    // An empty scene, so a monitor found after loading it was either carried over or made anew.
    engine().scenes().registerScene("B", [](engine::Engine&) {});
    engine().scenes().startWith("A");
    runFrames(1);
    monitor = world().findObjectOfType<FrameRateMonitor>();
  }
  // Holds the key for one frame and lets it go for another. The release matters: the next call
  // then starts from a key that is up and counts as a new press.
  void press() {
    engine().input().setKey(FrameRateMonitor::ToggleKey, true);
    runFrames(1);
    engine().input().setKey(FrameRateMonitor::ToggleKey, false);
    runFrames(1);
  }
  FrameRateMonitor* monitor = nullptr;
};

TEST_F(SwitchTest, F3ShowsBothMonitorsInEverySceneUntilPressedAgain) {
  ASSERT_NE(monitor, nullptr);
  EXPECT_FALSE(monitor->shown()) << "off at launch";
  EXPECT_EQ(world().findObjectOfType<FpsDisplay>(), nullptr);

  press();
  EXPECT_TRUE(monitor->shown());
  EXPECT_NE(world().findObjectOfType<FpsDisplay>(), nullptr);
  EXPECT_NE(world().findObjectOfType<FrameCount>(), nullptr);

  engine().scenes().loadScene("B");
  runFrames(2);
  ASSERT_EQ(world().findObjectOfType<FrameRateMonitor>(), monitor) << "kept across scene loads";
  EXPECT_NE(world().findObjectOfType<FpsDisplay>(), nullptr) << "made again in the new scene";

  // Pressed in scene B, so the displays that go are the ones made after the load.
  press();
  EXPECT_FALSE(monitor->shown());
  EXPECT_EQ(world().findObjectOfType<FpsDisplay>(), nullptr);
  EXPECT_EQ(world().findObjectOfType<FrameCount>(), nullptr);
}

}  // namespace
}  // namespace offroad
