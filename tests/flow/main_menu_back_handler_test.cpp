/*
 * Checks the exit dialog from opening to answer: the Escape key or a direct showBackDialog call
 * makes a dialog from a template and slows time to a scale of 0.001, and the Yes or No button puts
 * the scale back to 1. The fixture's template gives the dialog root an ExitDialogButtonHandler, so
 * the tests press buttons by calling that component.
 */
#include "flow/main_menu_back_handler.h"

#include "flow/exit_dialog_button_handler.h"
#include "flow/menu_test_support.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {
namespace {

class ExitDialogTest : public testing::MenuTest {
 protected:
  ExitDialogTest() {
    handler = &e.world().createObject("Menu").addComponent<MainMenuBackHandler>();
    // The factory has to name its root "ExitDialog", because liveDialogs counts dialogs by that
    // name.
    handler->exitDialogTemplate = {"ExitDialog", [](engine::Engine& en, engine::SceneObject* parent) -> engine::SceneObject& {
                                     auto& root = en.world().createObject("ExitDialog", parent);
                                     root.addComponent<ExitDialogButtonHandler>();
                                     return root;
                                   }};
    frames();
  }
  size_t liveDialogs() { return e.world().findAll("ExitDialog").size(); }

  MainMenuBackHandler* handler = nullptr;
};

TEST_F(ExitDialogTest, EachBackKeyPressMakesAnotherDialog) {
  tapKey("Escape");
  ASSERT_EQ(liveDialogs(), 1u);
  engine::SceneObject* first = handler->exitDialog.get();
  EXPECT_FLOAT_EQ(e.time().timeScale(), 0.001f);

  // Holding the key is one press, not one per frame.
  e.input().setKey("Escape", true);
  // Five held frames add one dialog, so the count goes from 1 to 2 and not to 6.
  frames(5);
  e.input().setKey("Escape", false);
  frames();
  EXPECT_EQ(liveDialogs(), 2u);
  EXPECT_NE(handler->exitDialog.get(), first) << "exitDialog names the newest dialog";
}

TEST_F(ExitDialogTest, NoClosesOnlyItsOwnDialogAndRestartsTheClock) {
  handler->showBackDialog();
  // Copied before the second call, which makes exitDialog refer to the newer dialog.
  engine::Ref<engine::SceneObject> first = handler->exitDialog;
  handler->showBackDialog();
  engine::Ref<engine::SceneObject> second = handler->exitDialog;

  first.get()->getComponent<ExitDialogButtonHandler>()->ExitNoPressed();
  frames();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
  EXPECT_FALSE(e.app().quitRequested());
}

TEST_F(ExitDialogTest, NoRestoresFullSpeedEvenWhenTheGameWasPausedBefore) {
  // The scale of 0.01 is not remembered: No sets 1.0 whatever the speed was before the dialog.
  e.time().setTimeScale(0.01f);
  handler->showBackDialog();
  handler->exitDialog.get()->getComponent<ExitDialogButtonHandler>()->ExitNoPressed();
  EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
}

TEST_F(ExitDialogTest, YesQuitsWithItsLogLine) {
  handler->showBackDialog();
  handler->exitDialog.get()->getComponent<ExitDialogButtonHandler>()->ExitYesPressed();
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Quitting Application"));
  EXPECT_TRUE(e.app().quitRequested());
  EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
}

TEST_F(ExitDialogTest, MissingTemplateIsReportedAndLeavesTheClockAlone) {
  handler->exitDialogTemplate = {};
  tapKey("Escape");
  EXPECT_EQ(liveDialogs(), 0u);
  EXPECT_FALSE(handler->exitDialog);
  // Without a dialog there is no button to restore the speed, so time must not be slowed.
  EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
  EXPECT_TRUE(logged(engine::LogLevel::Error, "MainMenuBackHandler: exitDialogTemplate is missing"));
}

}  // namespace
}  // namespace offroad
