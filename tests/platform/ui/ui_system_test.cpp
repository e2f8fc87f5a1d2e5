/*
 * Tests the UI system as a player would use it: scenes are built from canvases and elements, input
 * is set on the engine, and a frame is run so that the system can act on it. The tests then read
 * the selection, click counters, screen rectangles or the draw list. The first part covers layout,
 * hits, pointer, keyboard and controller; the second covers cards that offer focus, covers that
 * block keys, hovering and the back key. Positions are in canvas units with y up from the centre,
 * while pointer positions are screen pixels with y down from the top left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::PointerButton;
using engine::SceneObject;
using engine::ScreenRect;
using engine::UiRect;
using engine::Vec2;

// Shared scene builder and input driver. Objects made here belong to the engine's world, so the
// helpers hand out references, and on the default 1280 by 720 screen one canvas unit is one pixel
// with the centre at (640, 360).
struct UiFixture : ::testing::Test {
  engine::Engine e;
  engine::UiSystem* ui = nullptr;

  // The engine takes ownership of the system; ui is only a view of it and lives as long as e.
  UiFixture() { ui = &e.addSubsystem(std::make_unique<engine::UiSystem>()); }

  SceneObject& canvas(const std::string& name, int sortOrder = 0) {
    auto& o = e.world().createObject(name);
    o.addComponent<UiRect>();
    o.addComponent<Canvas>().sortOrder = sortOrder;
    return o;
  }
  // A centre-anchored element; position and size in canvas units.
  SceneObject& element(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    auto& o = e.world().createObject(name, &parent);
    auto& r = o.addComponent<UiRect>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
  }
  // The Image is what the pointer hits and what the draw list shows for the button. The click
  // counter is captured as a raw pointer, so it must outlive the button; null leaves the button
  // without an action.
  Button& button(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks) {
    auto& o = element(parent, name, pos, size);
    o.addComponent<engine::Image>();
    auto& b = o.addComponent<Button>();
    if (clicks) b.addOnClick([clicks] { ++*clicks; });
    return b;
  }
  std::string hitName(Vec2 p) {
    // Queries the hit directly without running a frame, so a change to the scene shows up at once.
    // An empty name stands for no hit.
    auto hit = ui->hitTest(e, p);
    return hit.object ? hit.object->name() : "";
  }
  // One call is one frame with the button up or down. A press or release is the change from the
  // frame before, so repeating the same held value is a drag or a hover.
  void pointer(Vec2 p, bool held) {
    e.input().movePointer(p);
    e.input().setPointerButton(PointerButton::Primary, held);
    e.runFrame();
  }
  void click(Vec2 p) {
    pointer(p, true);
    pointer(p, false);
  }
  // The second frame, with the key up, is needed so that the next call with the same name counts
  // as a new press.
  void key(const char* name) {
    e.input().setKey(name, true);
    e.runFrame();
    e.input().setKey(name, false);
    e.runFrame();
  }
};

TEST(Canvas, ScaleKeepsTheWholeDesignVisible) {
  struct Case {
    int w, h;
    float scale;
  };
  // The scale is the smaller of width / 1280 and height / 720. For 2560x1080 that is min(2, 1.5) =
  // 1.5, and for 640x720 it is min(0.5, 1) = 0.5, so neither side of the design is cut off.
  const Case cases[] = {{1280, 720, 1}, {1920, 1080, 1.5f}, {1280, 1024, 1}, {2560, 1080, 1.5f},
                        {640, 720, 0.5f}, {3840, 2160, 3}};
  Canvas c;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    EXPECT_FLOAT_EQ(c.scaleFactor(k.w, k.h), k.scale);
  }
}

TEST_F(UiFixture, RectanglesFollowAnchorsPivotAndTheCanvasScale) {
  e.app().setScreenSize(1920, 1080);
  auto& root = canvas("Canvas");
  auto& centred = element(root, "Centred", {0, 0}, {200, 100});
  auto& topLeft = element(root, "TopLeft", {40, -40}, {96, 96});
  {
    auto& r = *topLeft.getComponent<UiRect>();
    // Anchor and pivot both at the parent's top left: (40, -40) then means 40 right and 40 down,
    // or 60 pixels each at scale 1.5.
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0, 1};
  }
  auto& stretched = element(root, "Stretched", {0, 0}, {-80, -80});  // 40-unit margins
  {
    auto& r = *stretched.getComponent<UiRect>();
    // With anchors at opposite corners, sizeDelta is added to the parent's size: 1280 - 80 = 1200
    // units, or 1800 pixels, and 720 - 80 = 640 units, or 960 pixels.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
  }
  auto& child = element(stretched, "Child", {100, 50}, {20, 20});
  auto& scaledChild = element(centred, "ScaledChild", {0, 0}, {100, 100});
  // Set after the child was made: the rectangles are worked out when asked for, so the child still
  // picks it up, giving 100 * 1.5 * 0.5 = 75 pixels.
  centred.getComponent<UiRect>()->scale = {0.5f, 0.5f};

  struct Case {
    SceneObject* o;
    ScreenRect expected;
  };
  const Case cases[] = {
      {&centred, {960 - 75, 540 - 37.5f, 150, 75}},  // scaled by half about its pivot
      {&topLeft, {60, 60, 144, 144}},
      {&stretched, {60, 60, 1800, 960}},
      {&child, {960 + 150 - 15, 540 - 75 - 15, 30, 30}},  // y up in canvas units, down on screen
      {&scaledChild, {922.5f, 502.5f, 75, 75}},           // inherits its parent's scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.o->name());
    const ScreenRect r = ui->screenRect(e, *c.o->getComponent<UiRect>());
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
    EXPECT_FLOAT_EQ(r.width, c.expected.width);
    EXPECT_FLOAT_EQ(r.height, c.expected.height);
  }
}

TEST_F(UiFixture, TallScreensKeepUnitsAndGainCanvasHeight) {
  // The width limits the scale to 1, so the extra height becomes canvas: 1024 units instead of
  // 720. The bottom anchor therefore sits at the real lower edge of the screen.
  e.app().setScreenSize(1280, 1024);
  auto& root = canvas("Canvas");
  auto& bottom = element(root, "Bottom", {0, 40}, {200, 80});
  auto& r = *bottom.getComponent<UiRect>();
  r.anchorMin = r.anchorMax = {0.5f, 0};
  r.pivot = {0.5f, 0};
  const ScreenRect s = ui->screenRect(e, r);
  EXPECT_FLOAT_EQ(ui->unitScale(e, r), 1);
  // The pivot is the element's lower edge, 40 units above the screen's, so y + height is 984.
  EXPECT_FLOAT_EQ(s.y + s.height, 1024 - 40);
  EXPECT_FLOAT_EQ(s.width, 200);
}

TEST_F(UiFixture, HitTestTakesTheTopmostLiveElement) {
  auto& back = canvas("Back", 5);
  auto& front = canvas("Front", 10);
  auto& lower = canvas("Lower", 0);  // created last but drawn first
  element(lower, "LowerPanel", {0, 0}, {1280, 720}).addComponent<engine::Image>();
  element(back, "Wide", {0, 0}, {400, 400}).addComponent<engine::Image>();
  element(back, "Later", {0, 0}, {100, 100}).addComponent<engine::Image>();  // later sibling: on top
  // From here on, each element of the front canvas covers the centre but must be passed over for
  // its own reason: inactive, fully transparent, text only, not a raycast target, or being
  // destroyed.
  auto& hidden = element(front, "Hidden", {0, 0}, {50, 50});
  hidden.addComponent<engine::Image>();
  hidden.setActive(false);
  auto& clear = element(front, "Faded", {0, 0}, {60, 60});
  clear.addComponent<engine::Image>();
  clear.getComponent<UiRect>()->alpha = 0;
  auto& label = element(front, "Label", {0, 0}, {70, 70});
  label.addComponent<engine::Text>().text = "Play";
  auto& glass = element(front, "Glass", {0, 0}, {80, 80});
  glass.addComponent<engine::Image>().raycastTarget = false;
  // A dialog closed this frame is gone for hits at once, though freed only after it.
  auto& closing = element(front, "Closing", {0, 0}, {1280, 720});
  closing.addComponent<engine::Image>();
  e.world().destroy(closing);

  struct Case {
    Vec2 at;
    const char* expected;
  };
  // The second point is 150 to the right of the centre, beyond the 50 that Later reaches but
  // within the 200 of Wide. The third is outside both and falls through to the lowest canvas.
  const Case cases[] = {{{640, 360}, "Later"}, {{640 + 150, 360}, "Wide"}, {{20, 20}, "LowerPanel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(hitName(c.at), c.expected);
  }
  lower.setActive(false);
  EXPECT_EQ(hitName({20, 20}), "");
  // The lower canvas is already inactive, so once this one is disabled nothing is left at the
  // centre. Disabling the Canvas component is enough; its object stays active.
  back.getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(hitName({640, 360}), "");
}

TEST_F(UiFixture, ClickRunsWhenReleasedOverTheControlThePressBeganOn) {
  auto& root = canvas("Canvas");
  int play = 0, other = 0;
  Button& playButton = button(root, "Play", {0, 0}, {200, 100}, &play);
  button(root, "Other", {400, 0}, {100, 100}, &other);

  pointer({640, 360}, true);
  EXPECT_EQ(ui->selected(), &playButton) << "a press selects";
  EXPECT_EQ(play, 0) << "no click before the release";
  // The pointer moved, but Play spans x 540 to 740 and y 310 to 410, so the release still counts
  // as over it.
  pointer({700, 380}, false);
  EXPECT_EQ(play, 1);

  pointer({640, 360}, true);
  pointer({1040, 360}, false);  // released over another button
  EXPECT_EQ(play, 1);
  EXPECT_EQ(other, 0);

  pointer({640, 360}, true);
  pointer({20, 20}, false);  // released over nothing
  EXPECT_EQ(play, 1);
  EXPECT_EQ(ui->selected(), &playButton) << "the selection stays";

  click({20, 20});
  EXPECT_EQ(ui->selected(), nullptr) << "a press on nothing clears the selection";
}

TEST_F(UiFixture, NonInteractableControlsIgnoreThePointerAndKeepTheSelection) {
  auto& root = canvas("Canvas");
  int play = 0, locked = 0;
  Button& playButton = button(root, "Play", {-300, 0}, {200, 100}, &play);
  Button& lockedButton = button(root, "Locked", {300, 0}, {200, 100}, &locked);
  lockedButton.interactable = false;
  element(root, "Panel", {0, 250}, {300, 100}).addComponent<engine::Image>();

  click({340, 360});
  ASSERT_EQ(ui->selected(), &playButton);
  // The press lands on a control that cannot act. It neither clicks nor clears, unlike a press on
  // empty screen.
  click({940, 360});
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(ui->selected(), &playButton);
  // Panel is 250 units above the centre, so on screen it is at y = 360 - 250 = 110.
  click({640, 110});  // a plain panel
  EXPECT_EQ(ui->selected(), &playButton);

  // Made non-interactable between press and release: no click.
  pointer({340, 360}, true);
  playButton.interactable = false;
  pointer({340, 360}, false);
  // The one click is from the start of the test; whether the control may act is checked again at
  // the release.
  EXPECT_EQ(play, 1);
}

TEST_F(UiFixture, TogglesFlipAndSlidersFollowTheDrag) {
  auto& root = canvas("Canvas");
  auto& t = element(root, "Sound", {0, 200}, {96, 96});
  t.addComponent<engine::Image>();
  auto& toggle = t.addComponent<engine::Toggle>();
  std::vector<bool> changes;
  toggle.addOnValueChanged([&](bool on) { changes.push_back(on); });
  auto& s = element(root, "Volume", {0, 0}, {400, 40});
  s.addComponent<engine::Image>();
  auto& slider = s.addComponent<engine::Slider>();

  click({640, 160});
  click({640, 160});
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // The slider spans x 440 to 840, so 540 is 100 / 400 = 0.25 along and 740 is 300 / 400 = 0.75.
  pointer({540, 360}, true);  // a quarter along
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  // Still held, so this is a drag and not a new press.
  pointer({740, 360}, true);
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  pointer({2000, 360}, false);
  EXPECT_FLOAT_EQ(slider.value(), 0.75f) << "released outside: the last in-range drag stays";
}

TEST_F(UiFixture, KeyboardFocusMovesAmongInteractableControls) {
  auto& root = canvas("Canvas");
  int a = 0, c = 0;
  Button& left = button(root, "A", {-300, 0}, {100, 100}, &a);
  Button& middle = button(root, "B", {0, 0}, {100, 100}, nullptr);
  middle.interactable = false;
  Button& right = button(root, "C", {300, 0}, {100, 100}, &c);
  Button& below = button(root, "D", {-300, -200}, {100, 100}, nullptr);

  e.input().setKey("Right", true);  // arrows alone do not start keyboard focus
  e.runFrame();
  e.input().setKey("Right", false);
  e.runFrame();
  EXPECT_EQ(ui->selected(), nullptr);

  key("Tab");
  EXPECT_EQ(ui->selected(), &left);
  key("Tab");
  EXPECT_EQ(ui->selected(), &right) << "skips the non-interactable one";
  // B lies between the two but cannot act, so the move passes over it to A.
  key("Left");
  EXPECT_EQ(ui->selected(), &left);
  key("Down");
  EXPECT_EQ(ui->selected(), &below);
  key("Up");
  key("Return");
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(ui->focusFromKeyboard());

  click({940, 360});  // the pointer takes over
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(ui->focusFromKeyboard());
  // A pointer click selected C, so an arrow does not move from it; arrows work only once focus
  // came from the keyboard or controller.
  key("Left");
  EXPECT_EQ(ui->selected(), &right);
  EXPECT_EQ(engine::selectedElement(e), &right);
}

TEST_F(UiFixture, ControllerTakesFocusMovesItAndPressesOnlyInMenus) {
  auto& menu = canvas("Menu");
  int a = 0, b = 0;
  Button& first = button(menu, "A", {-300, 0}, {100, 100}, &a);
  Button& second = button(menu, "B", {300, 0}, {100, 100}, &b);
  key("Gamepad A");
  EXPECT_EQ(ui->selected(), &first);
  EXPECT_EQ(a, 0) << "the first press only takes focus";
  key("Gamepad Right");
  EXPECT_EQ(ui->selected(), &second);
  // Stick directions come in as keys too and move focus just as the pad's direction buttons do.
  key("Gamepad Stick Left");
  EXPECT_EQ(ui->selected(), &first);
  key("Gamepad A");
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(ui->focusFromKeyboard());
}

TEST_F(UiFixture, ControllerLeavesHeadsUpDisplayButtonsAlone) {
  auto& hud = canvas("Hud");
  // Takes the canvas out of key and controller focus: its button is never selected below, by Tab
  // and Return either. The pause test relies on this, as the game uses the same buttons for
  // driving.
  hud.getComponent<Canvas>()->navigable = false;
  int pauses = 0;
  button(hud, "PauseButton", {-500, 300}, {100, 100}, &pauses);
  for (const char* k : {"Gamepad A", "Gamepad Up", "Gamepad A", "Tab", "Return", "Gamepad A"}) {
    SCOPED_TRACE(k);
    key(k);
    EXPECT_EQ(ui->selected(), nullptr);
  }
  EXPECT_EQ(pauses, 0);

  // A pause menu over it: focus comes to the menu and only to it.
  auto& pause = canvas("PauseMenu", 50);
  int resumes = 0;
  Button& resume = button(pause, "ResumeButton", {0, 0}, {300, 100}, &resumes);
  key("Gamepad Down");
  EXPECT_EQ(ui->selected(), &resume);
  // Nothing else in the menu lies above, and the display's PauseButton, though higher up on the
  // screen, is not a candidate.
  key("Gamepad Up");
  EXPECT_EQ(ui->selected(), &resume);
  key("Gamepad A");
  EXPECT_EQ(resumes, 1);
  pause.setActive(false);
  // Closing the menu drops its focus, so the press finds neither the hidden Resume nor the
  // display's button.
  key("Gamepad A");  // driving again: A is the handbrake
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(resumes, 1);
}

TEST_F(UiFixture, FocusStaysInsideTheDialogOnTop) {
  auto& menu = canvas("Menu");
  int behind = 0, inside = 0;
  button(menu, "Play", {0, 200}, {300, 100}, &behind);
  // A dialog in the same canvas: its full-screen backdrop takes every hit.
  auto& dialog = element(menu, "Dialog", {0, 0}, {1280, 720});
  dialog.addComponent<engine::Image>();
  Button& stay = button(dialog, "Stay", {-200, 0}, {200, 100}, &inside);
  Button& quit = button(dialog, "Quit", {200, 0}, {200, 100}, nullptr);
  // The first press takes focus, the second would reach Play above if it were a candidate, and
  // three Tabs over two buttons must wrap round inside the dialog.
  for (const char* k : {"Gamepad Up", "Gamepad Up", "Tab", "Tab", "Tab"}) {
    SCOPED_TRACE(k);
    key(k);
    EXPECT_TRUE(ui->selected() == &stay || ui->selected() == &quit);
  }
  // Brings focus to Stay from either button: from Quit it moves left, and from Stay there is
  // nothing further left.
  key("Gamepad Left");
  EXPECT_EQ(ui->selected(), &stay);
  key("Gamepad A");
  key("Return");
  EXPECT_EQ(inside, 2);
  EXPECT_EQ(behind, 0);
}

TEST_F(UiFixture, DrawListFollowsDrawOrderAndWidgetState) {
  auto& root = canvas("Canvas");
  auto& panel = element(root, "Panel", {0, 0}, {600, 400});
  panel.addComponent<engine::Image>().color = {0.1f, 0.2f, 0.3f, 0.5f};
  panel.getComponent<UiRect>()->alpha = 0.5f;
  auto& t = element(panel, "Toggle", {0, 0}, {96, 96});
  t.addComponent<engine::Image>();
  auto& toggle = t.addComponent<engine::Toggle>();
  auto& tick = element(t, "Tick", {0, 0}, {60, 60});
  // The toggle decides whether this image is drawn. While it is off the tick is missing from the
  // list, though its object stays active.
  toggle.checkmark = &tick.addComponent<engine::Image>();
  Button& locked = button(panel, "Locked", {200, 0}, {96, 96}, nullptr);
  locked.interactable = false;
  element(locked.object(), "Label", {0, 0}, {96, 40}).addComponent<engine::Text>().text = "Go";

  auto names = [&] {
    std::vector<std::string> out;
    // An item carries either an image or a text, so the owner's name is taken from whichever is
    // set.
    for (const auto& item : ui->drawList(e))
      out.push_back((item.kind == engine::UiDrawItem::Kind::Text ? "text:" : "") +
                    (item.image ? item.image->object().name() : item.text->object().name()));
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Panel", "Toggle", "Locked", "text:Label"}));
  toggle.setIsOn(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"Panel", "Toggle", "Tick", "Locked", "text:Label"}));

  const auto items = ui->drawList(e);
  // The image colour's alpha of 0.5 times the rectangle's alpha of 0.5 gives 0.25.
  EXPECT_FLOAT_EQ(items[0].color.a, 0.25f) << "own alpha times the element's";
  // With the tick shown, Locked is the fourth item, after Panel, Toggle and Tick.
  const auto& lockedItem = items[3];
  EXPECT_LT(lockedItem.color.r, 1) << "disabled tint";
}

TEST_F(UiFixture, APressedButtonShrinksWhileHeld) {
  auto& root = canvas("Canvas");
  Button& b = button(root, "Play", {0, 0}, {200, 100}, nullptr);
  pointer({640, 360}, true);
  ScreenRect held = ui->screenRect(e, *b.object().getComponent<UiRect>());
  // A held button is drawn at 0.95 of its size: 200 * 0.95 = 190. The release in the next frame
  // brings it back.
  EXPECT_FLOAT_EQ(held.width, 190);
  pointer({640, 360}, false);
  EXPECT_FLOAT_EQ(ui->screenRect(e, *b.object().getComponent<UiRect>()).width, 200);
}

}  // namespace

namespace {

// A dialog on its own canvas: a backdrop over everything, two buttons, the first its
// primary one.
struct Dialog {
  SceneObject* root = nullptr;
  Button* stay = nullptr;
  Button* quit = nullptr;
};

// The sort order of 50 puts the card above the test menus, which use 0, and above the covers at
// 40. Focus moves to Stay only when a frame has run after this call. The counter must outlive the
// dialog.
Dialog openDialog(UiFixture& f, const std::string& name, int* stays) {
  Dialog d;
  d.root = &f.canvas(name, 50);
  d.root->addComponent<engine::Image>();  // the dimmed backdrop takes every hit
  d.stay = &f.button(*d.root, name + "Stay", {-200, 0}, {200, 100}, stays);
  d.quit = &f.button(*d.root, name + "Quit", {200, 0}, {200, 100}, nullptr);
  d.root->addComponent<engine::DefaultFocus>().control = d.stay;
  return d;
}

TEST_F(UiFixture, CardsOpenWithTheirPrimaryControlFocusedAndGiveItBack) {
  auto& menu = canvas("Menu");
  int plays = 0, stays = 0;
  Button& play = button(menu, "Play", {0, 200}, {300, 100}, &plays);
  button(menu, "Settings", {0, -200}, {300, 100}, nullptr);
  menu.addComponent<engine::DefaultFocus>().control = &play;
  e.runFrame();
  EXPECT_EQ(ui->selected(), &play);
  EXPECT_TRUE(ui->focusFromKeyboard()) << "Enter and A reach it with no Tab first";

  Dialog d = openDialog(*this, "Exit", &stays);
  // The card is noticed during a frame, so the selection is read only after one.
  e.runFrame();
  EXPECT_EQ(ui->selected(), d.stay);
  key("Return");
  EXPECT_EQ(stays, 1) << "Enter presses the card's primary control";
  key("Right");
  key("Gamepad A");
  EXPECT_EQ(ui->selected(), d.quit) << "moves stay inside the card";

  d.root->setActive(false);
  e.runFrame();
  EXPECT_EQ(ui->selected(), &play) << "focus goes back to what is up below";
  // Focus handed back to Play needs no extra press to take it: a single controller press clicks.
  key("Gamepad A");
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(stays, 1);
}

// A cover with no primary control, or a card whose focus the pointer cleared: a key
// press finds its focus covered and never presses what is behind.
TEST_F(UiFixture, KeysNeverPressAControlACardCovers) {
  auto& menu = canvas("Menu");
  int behind = 0, stays = 0;
  Button& play = button(menu, "Play", {0, 200}, {300, 100}, &behind);
  key("Tab");
  ASSERT_EQ(ui->selected(), &play);

  // Covered by a plain backdrop, no card on it: Enter finds nothing to press.
  auto& cover = canvas("Cover", 40);
  // The image on the canvas object itself fills the screen and takes hits, which is what makes
  // Play count as covered.
  cover.addComponent<engine::Image>();
  for (const char* k : {"Return", "Gamepad A", "Space"}) {
    SCOPED_TRACE(k);
    key(k);
    EXPECT_EQ(behind, 0);
  }
  // The covered control also loses the selection, so a later key cannot act on it by mistake.
  EXPECT_EQ(ui->selected(), nullptr);
  cover.setActive(false);

  // A card whose primary control lost focus to the pointer.
  key("Tab");
  openDialog(*this, "Exit", &stays);
  e.runFrame();
  // Quit ends at x = 940, so 1000 is on the backdrop and on neither button.
  click({1000, 360});  // the backdrop: a press on no control clears focus
  key("Return");
  EXPECT_EQ(stays, 1) << "Enter goes to the card on top";
  EXPECT_EQ(behind, 0);
}

TEST_F(UiFixture, HoverLightensTheControlUnderThePointer) {
  auto& root = canvas("Canvas");
  Button& go = button(root, "Go", {-200, 0}, {200, 100}, nullptr);
  // A dark colour leaves room to see the red channel rise when the button is lit.
  go.object().getComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 1};
  Button& locked = button(root, "Locked", {200, 0}, {200, 100}, nullptr);
  locked.interactable = false;
  // Finds the button's item by its image and returns its final colour with the hover flag. It
  // builds a fresh list on each call, so it reflects the last frame run. A button that is not
  // drawn gives a default colour and false.
  auto colorOf = [&](const Button& b) {
    for (const auto& item : ui->drawList(e))
      if (item.image == b.object().getComponent<engine::Image>()) return std::pair{item.color, item.hovered};
    return std::pair{engine::Color{}, false};
  };
  // Taken before the pointer moves over the button, as the value to compare with.
  const engine::Color rest = colorOf(go).first;

  e.input().movePointer({440, 360});
  e.runFrame();
  EXPECT_EQ(ui->hovered(), &go);
  const auto [lit, hovered] = colorOf(go);
  EXPECT_TRUE(hovered);
  EXPECT_GT(lit.r, rest.r);

  // The pointer is now over Locked, so Go must lose its light as well.
  e.input().movePointer({840, 360});
  e.runFrame();
  EXPECT_EQ(ui->hovered(), nullptr) << "a control that cannot interact is not lit";
  EXPECT_FALSE(colorOf(go).second);
  EXPECT_FALSE(colorOf(locked).second);
}

// A controller player first sees where a card put focus: the first press takes it, the
// next presses it. Enter presses at once.
TEST_F(UiFixture, ACardsOfferedFocusTakesTheControllersFirstPress) {
  int stays = 0;
  Dialog d = openDialog(*this, "Exit", &stays);
  e.runFrame();
  ASSERT_EQ(ui->selected(), d.stay);
  // Focus on Stay was offered by the card and not chosen by the player, so this press only accepts
  // it; Stay is already selected and does not change.
  key("Gamepad A");
  EXPECT_EQ(stays, 0) << "the first press only takes the offered focus";
  EXPECT_EQ(ui->selected(), d.stay);
  key("Gamepad A");
  EXPECT_EQ(stays, 1);

  d.root->setActive(false);
  // A frame must run while the card is down, or the system would not see it close and would not
  // offer its focus anew when it returns.
  e.runFrame();
  d.root->setActive(true);
  e.runFrame();
  key("Gamepad Right");
  EXPECT_EQ(ui->selected(), d.stay) << "a first move takes focus where it stands";
  key("Gamepad Right");
  EXPECT_EQ(ui->selected(), d.quit);

  d.root->setActive(false);
  e.runFrame();
  d.root->setActive(true);
  e.runFrame();
  // Quit was selected when the card closed, yet Enter clicks Stay: reopening offers the primary
  // control again, and Enter does not need a press to accept it.
  key("Return");
  EXPECT_EQ(stays, 2);
}

// Another reader of the back key, as the main menu's exit dialog is.
class BackReader : public engine::Component {
  ENGINE_COMPONENT(BackReader)
 public:
  // Points to the test's flag and must be set before a frame runs, because onUpdate writes through
  // it without a null check. The flag is only ever raised, not cleared, so it tells whether a
  // press got through at some time.
  bool* saw = nullptr;

 protected:
  void onUpdate() noexcept override {
    // Reads the same back key as the UI system, so it stays false only if the system has taken the
    // press before components update.
    if (engine().input().backKeyDown()) *saw = true;
  }
};

// Back presses the back control of the newest screen still up whose control nothing
// covers, and takes the press from every other reader.
TEST_F(UiFixture, BackPressesTheBackControlOfTheScreenOnTop) {
  auto& menu = canvas("Menu");
  int menuBacks = 0, dialogBacks = 0;
  Button& menuBack = button(menu, "Back", {-500, 300}, {100, 100}, &menuBacks);
  menu.addComponent<engine::BackControl>().control = &menuBack;
  bool otherSaw = false;
  auto& reader = e.world().createObject("Reader");
  reader.addComponent<BackReader>().saw = &otherSaw;
  e.runFrame();

  for (const char* k : {"Escape", "Gamepad B", "AC Back"}) {
    SCOPED_TRACE(k);
    key(k);
  }
  // Three keys give three clicks: each press acts once, even though the helper runs two frames for
  // it.
  EXPECT_EQ(menuBacks, 3);
  EXPECT_FALSE(otherSaw) << "the press was taken";

  // A dialog with its own back control: back closes it, not the screen behind.
  Dialog d = openDialog(*this, "Exit", &dialogBacks);
  // Stay doubles as the back control here, so a back press on the card adds to dialogBacks.
  d.root->addComponent<engine::BackControl>().control = d.stay;
  e.runFrame();
  key("Escape");
  EXPECT_EQ(dialogBacks, 1);
  EXPECT_EQ(menuBacks, 3);

  // A cover without one: the screen's back button is covered, so nothing is pressed and
  // the press stays for the other readers.
  d.root->setActive(false);
  // At 40 the cover lies above the menu, whose back control is still there but no longer
  // reachable. The search ends without a press, and the key is left for the reader.
  auto& cover = canvas("Cover", 40);
  cover.addComponent<engine::Image>();
  e.runFrame();
  key("Escape");
  EXPECT_EQ(menuBacks, 3);
  EXPECT_TRUE(otherSaw);
}

}  // namespace
