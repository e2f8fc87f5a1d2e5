// Keyboard and controller shortcuts of the in-level buttons.
#include "gameplay/hud/hud_shortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace offroad {
namespace {

// Tests add buttons, fill the shortcut lists and then send keys through the input system. The
// clicks list shows which buttons answered, and in what order.
class HudShortcutsTest : public testing::GameTest {
 protected:
  HudShortcutsTest() {
    m_hud = &world().createObject("Hud");
    m_pauseMenu = &world().createObject("PauseMenu");
    m_pauseMenu->setActive(false);
    m_shortcuts = &world().createObject("Shortcuts").addComponent<HudShortcuts>();
    // Being listed as modal is what makes the open pause menu block the buttons outside it.
    m_shortcuts->modalScreens = {m_pauseMenu};
  }
  engine::Button& button(engine::SceneObject& parent, const std::string& name) {
    auto& b = world().createObject(name, &parent).addComponent<engine::Button>();
    // The name is captured by value, because the parameter is a reference that may be gone by the
    // time of a click.
    b.addOnClick([this, name] { clicks.push_back(name); });
    return b;
  }
  // Press and release each get their own frame. Without the released frame, a second tap of the
  // same key would look like one long hold.
  void tap(const char* key) {
    engine().input().setKey(key, true);
    runFrames(1);
    engine().input().setKey(key, false);
    runFrames(1);
  }

  std::vector<std::string> clicks;
  engine::SceneObject* m_hud = nullptr;
  engine::SceneObject* m_pauseMenu = nullptr;
  HudShortcuts* m_shortcuts = nullptr;
};

TEST_F(HudShortcutsTest, KeyPressesTheFirstReachableButtonOncePerPress) {
  auto& pause = button(*m_hud, "PauseButton");
  auto& resume = button(*m_pauseMenu, "ResumeButton");
  auto& reset = button(*m_hud, "ResetButton");
  pause.addOnClick([this] { m_pauseMenu->setActive(true); });
  resume.addOnClick([this] { m_pauseMenu->setActive(false); });
  // The order of the buttons matters. Resume comes first but is out of reach while the menu is
  // hidden, so Escape falls through to Pause. Once the menu is open, the same keys reach Resume.
  m_shortcuts->presses = {{{"Escape", "AC Back"}, {&resume, &pause}}, {{"R"}, {&reset}}};
  runFrames(1);

  engine().input().setKey("R", true);
  runFrames(3);  // held: one press only
  engine().input().setKey("R", false);
  runFrames(1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"ResetButton"}));

  clicks.clear();
  tap("Escape");
  // This press must leave no entry, so the four taps give three clicks: pause, resume and, with
  // the menu closed again, reset.
  tap("R");  // under the open pause menu the vehicle buttons do not answer
  tap("AC Back");  // a phone's back button
  tap("R");
  EXPECT_EQ(clicks, (std::vector<std::string>{"PauseButton", "ResumeButton", "ResetButton"}));
}

TEST_F(HudShortcutsTest, HiddenOrNonInteractableButtonsIgnoreTheirKeys) {
  auto& siren = button(*m_hud, "SirenButton");
  auto& rearView = button(*m_hud, "RearViewButton");
  m_shortcuts->presses = {{{"L"}, {&siren}}, {{"V"}, {&rearView}}};
  // Two separate reasons to ignore a key: one button is hidden with its object, the other is
  // visible but not interactable.
  siren.object().setActive(false);
  rearView.interactable = false;
  runFrames(1);
  tap("L");
  tap("V");
  EXPECT_TRUE(clicks.empty());
  // The shortcut entry still refers to the siren button after its removal.
  world().destroyImmediate(siren.object());
  tap("L");  // a removed button is no crash
  EXPECT_TRUE(clicks.empty());
}

TEST_F(HudShortcutsTest, HoldRunsDownAndUpAndAlwaysReleases) {
  auto& horn = button(*m_hud, "HornButton");
  std::vector<std::string> hornLog;
  m_shortcuts->holds = {{{"H"}, &horn, [&] { hornLog.push_back("down"); }, [&] { hornLog.push_back("up"); }}};
  runFrames(1);
  engine().input().setKey("H", true);
  runFrames(3);
  EXPECT_EQ(hornLog, (std::vector<std::string>{"down"}));
  // An open modal screen blocks new holds but must not swallow the release of a running one, or
  // the horn would sound on.
  m_pauseMenu->setActive(true);  // paused while holding: the release still stops it
  engine().input().setKey("H", false);
  runFrames(1);
  EXPECT_EQ(hornLog, (std::vector<std::string>{"down", "up"}));

  tap("H");  // under the pause menu: nothing
  EXPECT_EQ(hornLog.size(), 2u);
  EXPECT_TRUE(clicks.empty()) << "a hold does not click the button";
}

}  // namespace
}  // namespace offroad
