/*
 * Builds the in-level canvases in code and hands their pointers on. buildGameplayScreens makes one
 * button handler, then lets each builder fill its own fields of GameplayScreens; connectScreens
 * later copies those the controller needs, and addSettingsToPause extends the finished pause card.
 * Sort orders rise from the HUD at 20 through the objective at 40 and the pause menu at 50 to the
 * outcome screens at 60. The dialogs start hidden, and their buttons reach the shared handler
 * through a Ref that is tested on each press.
 */
#include "content/ui/gameplay_screens.h"

#include "content/ui/menu_bindings.h"

#include "content/levels/level_def.h"
#include "content/ui/menu_widgets.h"
#include "gameplay/controller/failure_reason.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/hud/game_play_button_handler.h"
#include "gameplay/hud/objective_screen_disabler.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {

using engine::SceneObject;
using engine::Vec2;
namespace a = ui::anchor;

// Steps between stacked buttons follow from this height: 104 plus a gap of 24 gives the 128 used
// on the pause and completion cards.
constexpr Vec2 WideButton{300, 104};
constexpr Vec2 RoundButton{104, 104};
// Two buttons side by side with the gap between them: each one's centre is this far
// from the card's centre line.
constexpr Vec2 RowButton{200, 104};
// Half a button plus half the gap. The left button's right edge then lies half a gap left of the
// centre line, and the right button mirrors it.
constexpr float RowOffset = (RowButton.x + ui::Gap) * 0.5f;
constexpr Vec2 SpanButton{RowButton.x * 2 + ui::Gap, RowButton.y};  // as wide as such a row

// A full-screen canvas with a centred card, hidden until the controller shows it.
SceneObject& screenCard(engine::Engine& e, const char* name, int sortOrder, Vec2 size, const char* title,
                        SceneObject*& card) {
  // Two objects come back: the root, which is what gets shown and hidden, and through `card` the
  // panel that takes the content.
  SceneObject& root = ui::canvas(e, name, sortOrder);
  card = &ui::dialogCard(root, size, title);
  root.setActive(false);
  return root;
}

// Builds the countdown and the collected-items counter in free mode too and only switches them
// off, so their pointers in `out` are set in both modes.
void hud(engine::Engine& e, const LevelDef& level, bool freeMode, const engine::Ref<GamePlayButtonHandler>& buttons,
         GameplayScreens& out) {
  SceneObject& root = ui::canvas(e, "GameplayHud", 20);
  root.getComponent<engine::Canvas>()->navigable = false;  // pause is the back key's
  out.hud = &root;
  ui::button(root, "PauseButton", "II", ui::ButtonStyle::Round, a::TopLeft, {ui::SafeMargin, -ui::HudTop},
             RoundButton, [buttons] {
               if (auto* b = buttons.get()) b->PauseBtnClicked();
             });

  // Coins top-right, left of the vehicle buttons' column; refreshed as they are paid.
  SceneObject& coins = ui::box(root, "Coins", a::TopRight, {-(ui::SafeMargin + ui::MinTouch + ui::Gap), -ui::HudTop},
                               {220, 64});
  ui::paint(coins, ui::colors::Slate, ui::CardRadius);
  ui::icon(coins, "CoinIcon", ui::Icon::Coin, 40, ui::colors::Amber, {-72, 0});
  // Starts from the stored total, so the right amount is there before the first refresh.
  engine::Text& coinsText = ui::label(coins, "CoinsText", engine::toText(keys::TotalCoins.read(e.prefs())),
                                      ui::type::Body, true, a::Right, {-16, 0}, {140, 48}, engine::TextAlign::Right);
  coins.addComponent<CoinCounter>().amount = &coinsText;

  SceneObject& countdown = ui::box(root, "Countdown", a::Top, {0, -ui::HudTop}, {240, 72});
  ui::paint(countdown, ui::colors::Slate, ui::CardRadius);
  out.countdown = &countdown;
  out.countdownText = &ui::label(countdown, "CountdownText", "", ui::type::Title * 0.8f, true, a::Center, {0, 0},
                                 {220, 64});
  // connectScreens reads this active state later to decide whether the countdown belongs to the
  // vehicle's interface, so it has to be set here first.
  countdown.setActive(!freeMode);

  // The hurry notice: red, with a warning mark, pulsing while shown.
  SceneObject& hurry = ui::box(root, "HurryText", a::Top, {0, -(ui::HudTop + 84)}, {300, 48});
  // Sits 84 below the HUD's top line: the countdown takes 72 of that and 12 stay free.
  ui::paint(hurry, ui::colors::Failure, ui::CardRadius);
  ui::label(hurry, "Label", "! Hurry up !", ui::type::Body, true, a::Center, {0, 0}, {280, 40});
  hurry.addComponent<engine::Animator>().addState("Pulse", engine::AnimationClip::scalePulse());
  // Hidden only after its animator state is added; the controller side gets the whole object
  // through hurryNotice.
  hurry.setActive(false);
  out.hurryNotice = &hurry;

  // This offset is fixed and does not follow HudTop, unlike the two boxes above it, so a change of
  // HudTop calls for a look at the spacing here.
  SceneObject& counter = ui::box(root, "Collected", a::Top, {0, -184}, {200, 48});
  ui::paint(counter, ui::colors::Slate, ui::CardRadius);
  ui::icon(counter, "KeyIcon", ui::Icon::Star, 32, ui::colors::Amber, {-70, 0});
  out.collectibleText = &ui::label(counter, "CollectibleText", "", ui::type::Body, true, a::Center, {16, 0}, {140, 40});
  // A level whose collectible total is 0 shows no counter, even outside free mode.
  counter.setActive(!freeMode && level.collectibles.total > 0);
}

// Builds the dialog hidden like the other cards. Its Start button calls the disabler on the
// dialog's own root instead of the shared handler.
void objectiveDialog(engine::Engine& e, const LevelDef& level, GameplayScreens& out) {
  SceneObject* card = nullptr;
  // Titled with the level's name, so the player knows which level opens.
  const std::string title = level.title.empty() ? std::string("Objective") : level.title;
  SceneObject& root = screenCard(e, "ObjectiveDialog", 40, {760, 360}, title.c_str(), card);
  engine::Text& text =
      ui::label(*card, "ObjectiveText", level.objective, ui::type::Body, false, a::Center, {0, 10}, {680, 120});
  auto& closer = root.addComponent<ObjectiveScreenDisabler>();
  closer.ObjectiveScreen = &root;
  // A plain pointer is used here, not a Ref: the component sits on the root that also holds the
  // button, so the two belong to the same screen.
  ObjectiveScreenDisabler* c = &closer;
  ui::primaryControl(root, ui::button(*card, "StartButton", "Start", ui::ButtonStyle::Primary, a::Bottom, {0, 32},
                                      WideButton, [c] { c->OnStartButtonClicked(); }));
  out.objectiveScreen = &root;
  // The field takes the object that carries the Text, not the Text itself, because that is what
  // the controller's ObjectiveText is given.
  out.objectiveText = &text.object();
}

// Stacks three buttons around the card's centre at 60, -68 and -196. Home's lower edge is at -248
// and the 520-tall card ends at -260, so a fourth button in the stack needs a taller card.
void pauseMenu(engine::Engine& e, const engine::Ref<GamePlayButtonHandler>& buttons, GameplayScreens& out) {
  SceneObject* card = nullptr;
  SceneObject& root = screenCard(e, "PauseMenu", 50, {640, 520}, "Paused", card);
  // Marked as the screen's primary control, as the main button of each other dialog here is.
  ui::primaryControl(root, ui::button(*card, "ResumeButton", "Resume", ui::ButtonStyle::Primary, a::Center, {0, 60},
                                      WideButton, [buttons] {
                                        if (auto* b = buttons.get()) b->ResumeBtnClicked();
                                      }));
  ui::button(*card, "RestartButton", "Restart", ui::ButtonStyle::Secondary, a::Center, {0, -68}, WideButton,
             [buttons] {
               if (auto* b = buttons.get()) b->RestartBtnClicked();
             });
  ui::button(*card, "HomeButton", "Home", ui::ButtonStyle::Secondary, a::Center, {0, -196}, WideButton,
             [buttons] {
               if (auto* b = buttons.get()) b->BackToHomeBtnClicked();
             });
  out.pauseScreen = &root;
}

// Reward on top, room for the run's result (stars, time, coins) under it, then the
// primary action across the card and the other two side by side under it, each a full
// touch target.
constexpr float ResultRoom = 140;
// Stacks the card from its top edge: reward, result room, the wide button, then the row of two.
// The height is 492 + 140 = 632, and the row ends at 348 + 140 + 104 = 592, which leaves 40 below
// it.
void completeScreen(engine::Engine& e, const engine::Ref<GamePlayButtonHandler>& buttons, GameplayScreens& out) {
  SceneObject* card = nullptr;
  SceneObject& root = screenCard(e, "LevelCompleteScreen", 60, {720, 492 + ResultRoom}, "Level complete", card);
  // Placed from the card's centre, so it moves by only half of ResultRoom: the card is 316 tall
  // above its centre and the tick sits at 262, 54 below the top edge whatever the room is.
  ui::icon(*card, "SuccessTick", ui::Icon::Tick, 56, ui::colors::Success, {-290, 192 + ResultRoom * 0.5f});
  SceneObject& reward = ui::box(*card, "Reward", a::Top, {0, -104}, {300, 84});
  ui::icon(reward, "CoinIcon", ui::Icon::Coin, 64, ui::colors::Amber, {-90, 0});
  ui::label(reward, "RewardText", "+250", ui::type::Title, true, a::Center, {40, 0}, {200, 72}, engine::TextAlign::Center,
            ui::colors::Success);
  // Placed from the top edge, so the full ResultRoom is added: the button starts at 360 and ends
  // at 464, and the next row follows at 488.
  ui::primaryControl(root, ui::button(*card, "NextLevelButton", "Next level", ui::ButtonStyle::Primary, a::Top,
                                      {0, -220 - ResultRoom}, SpanButton, [buttons] {
                                        if (auto* b = buttons.get()) b->NextLevelBtnClicked();
                                      }));
  ui::button(*card, "RestartButton", "Restart", ui::ButtonStyle::Secondary, a::Top, {-RowOffset, -348 - ResultRoom},
             RowButton,
             [buttons] {
               if (auto* b = buttons.get()) b->RestartBtnClicked();
             });
  ui::button(*card, "HomeButton", "Home", ui::ButtonStyle::Secondary, a::Top, {RowOffset, -348 - ResultRoom}, RowButton,
             [buttons] {
               if (auto* b = buttons.get()) b->BackToHomeBtnClicked();
             });
  out.completeScreen = &root;
  out.completeCard = card;
  // The reward box ends 104 + 84 = 188 below the top, so the result starts 12 under it and has
  // until 360, where the wide button begins.
  out.completeResultTop = -200;
}

// The reason first (with a warning mark, so colour is not the only cue), then Restart as
// the primary action beside Home.
void failedScreen(engine::Engine& e, const engine::Ref<GamePlayButtonHandler>& buttons, GameplayScreens& out) {
  // The reason label is reached through the FailureReason component on the root; `out` carries
  // only the screen.
  SceneObject* card = nullptr;
  SceneObject& root = screenCard(e, "LevelFailedScreen", 60, {720, 440}, "Level failed", card);
  ui::icon(*card, "WarningIcon", ui::Icon::Alert, 56, ui::colors::Failure, a::Top, {0, -100});
  // Starts with the text for an unknown cause, so the card gives a reason even when none has been
  // set.
  engine::Text& reason = ui::label(*card, "ReasonText", std::string(failureText(FailureCause::Unknown)), ui::type::Body,
                                   false, a::Top, {0, -172}, {640, 44}, engine::TextAlign::Center, ui::colors::Failure);
  root.addComponent<FailureReason>().reason = &reason;
  // Wide buttons need their own offset here: centres at 170 either side with a width of 300 leave
  // 40 between them and fill 640 of the card's 720.
  ui::primaryControl(root, ui::button(*card, "RestartButton", "Restart", ui::ButtonStyle::Primary, a::Bottom,
                                      {170, 40}, WideButton, [buttons] {
                                        if (auto* b = buttons.get()) b->RestartBtnClicked();
                                      }));
  ui::button(*card, "HomeButton", "Home", ui::ButtonStyle::Secondary, a::Bottom, {-170, 40}, WideButton,
             [buttons] {
               if (auto* b = buttons.get()) b->BackToHomeBtnClicked();
             });
  out.failedScreen = &root;
}

}  // namespace

// The handler comes first because the builders' callbacks refer to it. The struct returned holds
// plain pointers to objects created in the engine's world, so it must not be used after that scene
// is gone.
GameplayScreens buildGameplayScreens(engine::Engine& e, const LevelDef& level, bool freeMode) {
  GameplayScreens out;
  // One handler serves every in-level button; it lives as long as the scene.
  GamePlayButtonHandler& handler = e.world().createObject("GamePlayButtons").addComponent<GamePlayButtonHandler>();
  engine::Ref<GamePlayButtonHandler> buttons = &handler;
  out.buttons = &handler;
  hud(e, level, freeMode, buttons, out);
  objectiveDialog(e, level, out);
  pauseMenu(e, buttons, out);
  // Can be set only after pauseMenu has filled the field.
  handler.pauseScreen = out.pauseScreen;
  completeScreen(e, buttons, out);
  failedScreen(e, buttons, out);
  return out;
}

// Finds the card by its child name "Card", so that name has to stay in step with dialogCard. With
// no pause screen or no card it adds nothing.
void addSettingsToPause(const GameplayScreens& screens, SceneObject& settings) {
  SceneObject* pause = screens.pauseScreen;
  SceneObject* card = pause ? pause->findChild("Card") : nullptr;
  if (!card) return;
  // A Ref, because the dialog is built elsewhere and may go before the button. Opening it leaves
  // the pause menu active underneath.
  engine::Ref<SceneObject> dialog(&settings);
  // Beside Home, not above Resume: a controller's first press up from Resume stays there.
  engine::Button& open = ui::button(*card, "SettingsButton", "", ui::ButtonStyle::Round, a::BottomRight, {-24, 24},
                                    {ui::MinTouch, ui::MinTouch}, [dialog] {
                                      if (SceneObject* d = dialog.get()) d->setActive(true);
                                    });
  ui::icon(open.object(), "Icon", ui::Icon::Gear, 52);
}

// Copies pointers only, so it has to follow buildGameplayScreens. Call it once per controller: a
// second call would append the countdown to vehicleInterface again.
void connectScreens(GameController& controller, const GameplayScreens& screens) {
  controller.gameCompleteScreen = screens.completeScreen;
  controller.gameFailedScreen = screens.failedScreen;
  controller.objectiveScreen = screens.objectiveScreen;
  controller.ObjectiveText = screens.objectiveText;
  controller.CollectibleText = screens.collectibleText;
  // Free mode has no countdown to show with the vehicle.
  if (screens.countdown && screens.countdown->activeSelf()) controller.vehicleInterface.push_back(screens.countdown);
}

}  // namespace offroad
