// The main menu scene: the main screen, the mode selection, the environment and
// weather choice, the settings dialog, and the exit and rate-us dialog templates.

#include "content/scenes/main_menu_scene.h"

#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "content/scenes/menu_showcase.h"
#include "content/scenes/splash_scene.h"
#include "content/ui/menu_bindings.h"
#include "content/ui/menu_look.h"
#include "content/ui/menu_widgets.h"
#include "content/ui/options_dialog.h"
#include "flow/exit_dialog_button_handler.h"
#include "flow/gp_sound_settings.h"
#include "flow/key_bindings.h"
#include "flow/loadingmanager.h"
#include "flow/main_menu_back_handler.h"
#include "flow/main_menu_button_handler.h"
#include "flow/main_menu_rate_us_handler.h"
#include "flow/mainmenu_settings_handler.h"
#include "flow/rate_us_buttons_handler.h"
#include "flow/scene_names.h"
#include "flow/sound_and_music_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/animator.h"
#include "state/pref_keys.h"

namespace offroad {

using engine::SceneObject;
using engine::Vec2;
using ui::ButtonStyle;
using ui::Icon;
namespace anchor = ui::anchor;
namespace colors = ui::colors;
namespace type = ui::type;

namespace {

// [Section] Music player

void buildMusicPlayer(engine::Engine& e) {
  SceneObject& root = e.world().createObject("MusicPlayer");
  auto& player = root.addComponent<SoundAndMusicController>();
  // Gives each sound a child object with an AudioSource of its own, so that a click or a key hit
  // does not have to interrupt the music.
  auto source = [&](const char* name, const char* clip) {
    auto& s = e.world().createObject(name, &root).addComponent<engine::AudioSource>();
    // An empty name leaves the source without a clip. Music is made that way, because its tracks
    // are kept in the two lists at the end of this function.
    if (*clip) s.setClip(engine::loadAudioClip(e, clip));
    return engine::Ref<engine::AudioSource>(s);
  };
  player.Music = source("Music", "");
  player.Music.get()->setLoop(true);
  player.KeyHit = source("KeyHit", "key_hit");
  player.buttonClick = source("ButtonClick", "button_click");
  player.missionFailed = source("MissionFailed", "failure");
  player.missionCompleted = source("MissionCompleted", "completion");
  player.mainMenuMusic = {engine::loadAudioClip(e, "menu_music")};
  player.gameplayMusic = {engine::loadAudioClip(e, "gameplay_music")};
}

// [Section] Main screen

// Tells the player what became of the link the last press opened.
void linkToast(engine::Component& c, std::string_view what) {
  // Reads the outcome of the latest attempt to open a link, so the call that opens the link has to
  // come before linkToast.
  const std::string text = c.engine().app().lastUrlOpened() ? fmt::format("Opening {} in your browser", what)
                                                            : fmt::format("Could not open {}", what);
  showToast(c.world(), text);
}

// Builds the opening screen and registers it with `menu`. It leaves the screen active, whereas the
// mode and environment builders end by hiding theirs, and the menu's Enable calls switch between
// them later.
void buildMainScreen(SceneObject& canvas, MainMenuButtonHandler& menu, MainMenuBackHandler& back,
                     MainMenuRateUsHandler& rateUs) {
  SceneObject& screen = ui::stretch(canvas, "MainScreen");
  menu.MainMenuScreen = &screen;

  ui::label(screen, "Title", "OFFROAD", 96, true, anchor::Top, {0, -64}, {900, 110}, engine::TextAlign::Center,
            colors::Amber);
  ui::label(screen, "Tagline", "Trails, mud and mountains", type::Body, false, anchor::Top, {0, -178}, {900, 36},
            engine::TextAlign::Center, colors::White);

  auto& exit = ui::button(screen, "ExitButton", "", ButtonStyle::Round, anchor::TopLeft,
                          {ui::SafeMargin, -ui::SafeMargin}, {ui::MinTouch, ui::MinTouch},
                          bind(back, [](MainMenuBackHandler& b) { b.showBackDialog(); }));
  ui::icon(exit.object(), "Icon", Icon::Power, 52);

  // On the right, leaving the middle of the screen to the vehicle.
  auto& play = ui::button(screen, "PlayButton", "PLAY", ButtonStyle::Primary, anchor::Right, {-ui::SafeMargin, -20},
                          {320, 128},
                          bind(menu, [](MainMenuButtonHandler& m) { m.EnableModeSelectionScreen(); }));
  // Relies on ui::button making a child named "Caption" that carries a Text. If that name changes
  // there, it has to change here too.
  play.object().findChild("Caption")->getComponent<engine::Text>()->fontSize = 48;
  ui::primaryControl(screen, play);

  // The click is stored as a std::function because the five actions are bound to different
  // handlers and would otherwise have different types.
  struct RoundButton {
    const char* name;
    const char* caption;
    Icon icon;
    std::function<void()> onClick;
  };
  // The order of the entries is the order on screen, from left to right.
  const RoundButton row[] = {
      {"SettingsButton", "Settings", Icon::Gear, bind(menu, [](MainMenuButtonHandler& m) { m.SettingsBtnPressed(); })},
      {"MoreGamesButton", "More games", Icon::Grid,
       bind(menu,
            [](MainMenuButtonHandler& m) {
              // The link is opened first and reported second, since linkToast looks at how the
              // last attempt went.
              m.moreAppsButtonPressed();
              linkToast(m, "the store page");
            })},
      {"RateUsButton", "Rate us", Icon::Star, bind(rateUs, [](MainMenuRateUsHandler& r) { r.showRateUsDialog(); })},
      {"PrivacyButton", "Privacy", Icon::Document,
       bind(menu,
            [](MainMenuButtonHandler& m) {
              m.PrivacyPolicy();
              linkToast(m, "the privacy policy");
            })},
      {"RemoveAdsButton", "Remove ads", Icon::NoAds,
       bind(menu,
            [](MainMenuButtonHandler& m) {
              m.RemoveAds();
              showToast(m.world(), "Ads have been removed");
            })},
  };
  constexpr float Diameter = 112;
  constexpr float Pitch = 176;
  for (size_t i = 0; i < std::size(row); ++i) {
    // Index 2 is the middle of the five buttons, so they stand at -352, -176, 0, 176 and 352.
    // Adding or removing an entry means changing the 2.0 as well, or the row is no longer centred.
    const float x = (static_cast<float>(i) - 2.0f) * Pitch;
    auto& b = ui::button(screen, row[i].name, "", ButtonStyle::Round, anchor::Bottom, {x, 84}, {Diameter, Diameter},
                         row[i].onClick);
    ui::icon(b.object(), "Icon", row[i].icon, 56);
    // A label is as wide as the pitch, the widest it can be without running into its neighbour.
    ui::label(screen, std::string(row[i].name) + "Label", row[i].caption, type::Small, false, anchor::Bottom,
              {x, 44}, {Pitch, 32});
  }
}

// [Section] Mode selection

void buildModeSelection(SceneObject& canvas, MainMenuButtonHandler& menu) {
  SceneObject& screen = ui::stretch(canvas, "ModeSelectionScreen");
  menu.ModeSelectionScreen = &screen;
  backButton(screen, bind(menu, [](MainMenuButtonHandler& m) { m.EnableMainMenuScreen(); }));
  ui::label(screen, "Title", "Choose a mode", type::Title, true, anchor::Top, {0, -52}, {900, 72});

  // The two cards stand at -290 and 290. With a width of 520 the right one covers 30 to 550, which
  // leaves 60 units between the pair.
  const Vec2 cardSize{520, 440};
  SceneObject& levels = modeCard(screen, "LevelBasedCard", {-290, -50}, cardSize, Icon::Flag, "Level based",
                                 "Missions against the clock");
  ui::label(levels, "Pick", "Pick a world", type::Small, false, anchor::Bottom, {0, 150}, {460, 28},
            engine::TextAlign::Center, colors::Muted);
  for (int env = 0; env < 3; ++env) {
    // Worlds 0, 1 and 2 land at -160, 0 and 160; chips 136 wide leave gaps of 24. The handler
    // captures `env` by value, so each chip keeps its own world after the loop has ended.
    const float x = (static_cast<float>(env) - 1.0f) * 160.0f;
    auto& chip = ui::button(levels, "LevelBasedEnv" + std::to_string(env), "", ButtonStyle::Secondary,
                            anchor::Bottom, {x, 28}, {136, 116},
                            bind(menu, [env](MainMenuButtonHandler& m) { m.LevelBasedBtnPressed(env); }));
    environmentPreview(chip.object(), env, {112, 56}, {0, 18});
    ui::label(chip.object(), "Name", environmentShortName(env), type::Small, true, anchor::Bottom, {0, 8},
              {128, 28});
  }

  SceneObject& free = modeCard(screen, "FreeDriveCard", {290, -50}, cardSize, Icon::Wheel, "Free drive",
                               "No timer, no missions: just drive");
  // Free drive chooses its world on the next screen, so this press makes two calls: one for the
  // mode, then one to move on. The chips on the other card pass their world along in a single
  // call.
  auto& chooseWorld = ui::button(free, "FreeDriveButton", "CHOOSE WORLD", ButtonStyle::Primary, anchor::Bottom,
                                 {0, 40}, {360, 104}, bind(menu, [](MainMenuButtonHandler& m) {
                                   m.FreemodeBtnPressed();
                                   m.EnableEnvironmentSelection();
                                 }));
  ui::primaryControl(screen, chooseWorld);
  screen.setActive(false);
}

// [Section] Environment and weather

void buildEnvironmentSelection(engine::Engine& e, SceneObject& canvas, MainMenuButtonHandler& menu) {
  SceneObject& screen = ui::stretch(canvas, "EnvironmentSelectionScreen");
  menu.EnvironmentSelectionScreen = &screen;
  // Back leads to the main screen and not to the mode selection, even when the player came through
  // there.
  backButton(screen, bind(menu, [](MainMenuButtonHandler& m) { m.EnableMainMenuScreen(); }));
  ui::label(screen, "Title", "Choose your world", type::Title, true, anchor::Top, {0, -52}, {900, 72});

  // Weather: one of three, the stored one marked.
  const int32_t weather = keys::WeatherType.read(e.prefs());
  SceneObject& weatherRow = ui::box(screen, "Weather", anchor::Top, {0, -150}, {1040, 110});
  auto& row = weatherRow.addComponent<ToggleRow>();
  ui::label(weatherRow, "Label", "Weather", type::Body, true, anchor::Left, {0, 0}, {200, 40},
            engine::TextAlign::Left);
  struct Weather {
    const char* name;
    const char* caption;
    Icon icon;
  };
  const Weather kinds[] = {
      {"WeatherClear", "Clear", Icon::Sun}, {"WeatherRain", "Rain", Icon::Rain}, {"WeatherDust", "Dust storm", Icon::Dust}};
  for (int w = 0; w < 3; ++w) {
    // The toggles start at 220, 500 and 780 and are 256 wide, so the gaps are 24 and the last one
    // ends at 1036, just inside the 1040 wide row.
    auto& t = optionToggle(weatherRow, kinds[w].name, kinds[w].caption, kinds[w].icon, anchor::Left,
                           {220.0f + 280.0f * static_cast<float>(w), 0}, {256, 104});
    // Set without notifying, because showing the stored weather is not a choice by the player and
    // must not call ChooseWeatherType.
    t.setIsOnWithoutNotify(w == weather);
    row.add(t);
    engine::Ref<MainMenuButtonHandler> ref(menu);
    t.addOnValueChanged([ref, w](bool on) {
      // Changing the weather turns one toggle on and another off. Acting on the "on" event alone
      // gives one call per choice, with the new value.
      if (MainMenuButtonHandler* m = ref.get(); m && on) m->ChooseWeatherType(w);
    });
  }

  // Environments: pressing a card goes on to the garage; the stored one is marked.
  const int32_t current = keys::EnvironmentType.read(e.prefs());
  for (int env = 0; env < 3; ++env) {
    // The cards stand at -370, 0 and 370; at 340 wide they are 30 apart.
    const float x = (static_cast<float>(env) - 1.0f) * 370.0f;
    auto& card = ui::button(screen, "Environment" + std::to_string(env), "", ButtonStyle::Secondary, anchor::Center,
                            {x, -110}, {340, 300},
                            bind(menu, [env](MainMenuButtonHandler& m) { m.ChooseEnvironmentType(env); }));
    // The card is an ordinary secondary button, so its background is recoloured after it has been
    // made.
    card.object().getComponent<engine::Image>()->color = colors::Slate;
    environmentPreview(card.object(), env, {300, 180}, {0, 40});
    ui::label(card.object(), "Name", environmentName(env), type::Button, true, anchor::Bottom, {0, 20}, {320, 44});
    // Every card gets a marker, but only the stored world's is visible. That card also becomes the
    // primary control; a stored value outside 0 to 2 leaves the screen with neither.
    selectedMarker(card.object(), {340, 300}).setActive(env == current);
    if (env == current) ui::primaryControl(screen, card);
  }
  screen.setActive(false);
}

// [Section] Settings dialog

// The sound switch's animator: either trigger gives the switch a short bounce.
engine::Animator& switchAnimator(SceneObject& toggleObject) {
  auto& animator = toggleObject.addComponent<engine::Animator>();
  animator.addState("Idle", engine::AnimationClip::idle());
  engine::AnimationClip bounce;
  bounce.durationSec = 0.2f;
  // The switch jumps to 1.12 times its size and settles back to 1 within the 0.2 seconds of the
  // clip.
  bounce.tracks.push_back({engine::AnimatedProperty::UiScale, {1.12f, 1.12f, 0, 0}, {1, 1, 0, 0}});
  animator.addState("Bounce", bounce);
  // Both triggers lead to the same Bounce state, so switching on and switching off look alike. Two
  // names are kept so that code firing either of them finds its trigger.
  for (const char* trigger : {"SoundOn", "SoundOff"}) {
    animator.addTrigger(trigger);
    animator.addTriggerTransition("", "Bounce", trigger);
  }
  // Takes the switch back to Idle after the bounce, ready for the next trigger.
  animator.addExitTransition("Bounce", "Idle");
  return animator;
}

// The driving keys, each on a button that waits for the key to put in its place. It
// stands in for the settings while it is up: the cards are see-through.
SceneObject& buildKeysDialog(SceneObject& canvas, SceneObject& settings) {
  SceneObject& dialog = ui::stretch(canvas, "KeysDialog");
  SceneObject& card = ui::dialogCard(dialog, {920, 660}, "Keys");
  struct Column {
    bool controller;
    float labelX, buttonX, buttonWidth;
  };
  // The keyboard column runs from 40 to 250 + 220 = 470 and the controller column from 500 to 690
  // + 190 = 880, which leaves a margin of 40 on each side of the 920 wide card.
  const Column columns[] = {{false, 40, 250, 220}, {true, 500, 690, 190}};
  // Offsets go down from the card's top edge, hence the negative start. A step of 70 with buttons
  // 58 high leaves 12 between rows.
  constexpr float RowTop = -120, RowStep = 70, RowHeight = 58;
  for (const Column& col : columns) {
    int row = 0;
    if (col.controller)  // its header stands in the first row
      ui::label(card, "ControllerLabel", "Controller", type::Body, true, anchor::TopLeft,
                {col.labelX, RowTop - RowStep * static_cast<float>(row++) - (RowHeight - 40) * 0.5f}, {380, 40},
                engine::TextAlign::Left);
    for (const DriveBinding& b : driveBindings()) {
      // Bindings of the other column are skipped before `row` is advanced, so they leave no holes.
      // The first keyboard row is at -120; the controller header has used up that row, so the
      // first controller binding is at -120 - 70 = -190.
      if (b.controller != col.controller) continue;
      const float top = RowTop - RowStep * static_cast<float>(row++);
      // The key's name also names the label and the button, so it must be set and differ between
      // bindings for the objects to be told apart.
      const std::string name(b.key->name);
      ui::label(card, name + "Label", b.label, type::Body, false, anchor::TopLeft,
                {col.labelX, top - (RowHeight - 40) * 0.5f}, {200, 40}, engine::TextAlign::Left);
      // Made without a click action, because the action belongs to the KeyBindingButton, which can
      // be added only once the button's object exists. It is attached with addOnClick below.
      auto& button = ui::button(card, name + "Button", "", ButtonStyle::Secondary, anchor::TopLeft,
                                {col.buttonX, top}, {col.buttonWidth, RowHeight}, nullptr);
      auto& choice = button.object().addComponent<KeyBindingButton>();
      choice.action = b.action;
      choice.caption = &ui::label(button.object(), "Caption", "", type::Body, true, anchor::Center, {0, 0},
                                  {col.buttonWidth - 16, 40});
      button.addOnClick(bind(choice, [](KeyBindingButton& k) { k.listen(); }));
    }
  }
  ui::label(card, "KeysHint", "The arrow keys, the D-pad and the sticks always drive too.", type::Small, false,
            anchor::Bottom, {0, 140}, {840, 36});
  engine::Ref<SceneObject> self(&dialog);
  ui::button(card, "KeysDefaultsButton", "DEFAULTS", ButtonStyle::Secondary, anchor::BottomLeft, {40, 32}, {240, 96},
             [self] {
               SceneObject* d = self.get();
               if (!d) return;
               // The buttons are looked up merely to reach the engine that resetKeyBindings needs;
               // the first one will do. With no button in the dialog the press does nothing.
               const auto choices = d->getComponentsInChildren<KeyBindingButton>(true);
               if (!choices.empty()) resetKeyBindings(choices.front()->engine());
             });
  engine::Ref<SceneObject> settingsRef(&settings);
  // Undoes what the KEYS button of the settings does: it hides this dialog and shows the settings
  // again, so one of the two is up at a time.
  auto& done = ui::button(card, "KeysDoneButton", "DONE", ButtonStyle::Primary, anchor::BottomRight, {-40, 32},
                          {240, 96}, [self, settingsRef] {
                            if (SceneObject* d = self.get()) d->setActive(false);
                            if (SceneObject* s = settingsRef.get()) s->setActive(true);
                          });
  // Back leaves the keys as DONE does; a button waiting for a key takes the press first.
  ui::primaryControl(dialog, done);
  ui::backControl(dialog, done);
  dialog.setActive(false);
  return dialog;
}

// The settings card's rows: 96-unit controls 24 units apart, each named by a label on
// its left; `top` is a row's top edge in the card.
struct SettingsRows {
  static constexpr float LabelX = 40;
  static constexpr float ControlX = 250;
  static constexpr float RowHeight = 96;
  static constexpr float FirstTop = -140;
  SceneObject& card;

  // Tops are negative and grow downwards: after -140 comes -140 - 96 - 24 = -260, and then -380.
  static float below(float top) { return top - RowHeight - ui::Gap; }
  void label(const char* name, const char* text, float top) const {
    // Centres the 40 high label on its row: (96 - 40) / 2 = 28 below the row's top, so the label
    // of the first row starts at -168.
    ui::label(card, name, text, type::Body, true, anchor::TopLeft, {LabelX, top - (RowHeight - 40) * 0.5f},
              {200, 40}, engine::TextAlign::Left);
  }
};

// Graphics quality: option 1 is the best look (engine level 2).
void qualityRow(const SettingsRows& rows, MainmenuSettingsHandler& settings, float top) {
  rows.label("GraphicsLabel", "Graphics", top);
  for (const QualityOption& q : QualityOptions) {
    const int32_t option = q.option;
    // Options count from 1, so option 1 stands at 250 and option 2 at 458. The step of 208 is the
    // button's 184 plus a gap of 24.
    auto& b = ui::button(rows.card, "Quality" + std::to_string(option), "", ButtonStyle::Secondary, anchor::TopLeft,
                         {SettingsRows::ControlX + 208.0f * static_cast<float>(option - 1), top}, {184, 96},
                         bind(settings, [option](MainmenuSettingsHandler& s) { s.QualitySettingsFunctions(option); }));
    selectedMarker(b.object(), {184, 96});  // child 0: the marker
    ui::label(b.object(), "Caption", q.caption, type::Button, true, anchor::Center, {0, 0}, {184, 96});
    // The handler is given the whole button here, while controlsRow hands over the marker itself.
    // This is why the marker has to be made before the caption and keep its place among the
    // children.
    settings.QualitySettingsSprite.emplace_back(b.object());
  }
}

// Controls: the marked option and the vehicle's controls are chosen together.
void controlsRow(const SettingsRows& rows, MainmenuSettingsHandler& settings, float top) {
  constexpr float RowHeight = SettingsRows::RowHeight;
  rows.label("ControlsLabel", "Controls", top);
  struct Control {
    const char* name;
    const char* caption;
    Icon icon;
    // Counts from 1 while carControls counts from 0, so the two numbers must not be swapped in the
    // press below.
    int32_t option;
    int32_t carControls;  // 0 arrow buttons, 1 steering wheel
  };
  const Control controls[] = {{"ControlsArrows", "Arrows", Icon::Arrows, 1, 0},
                              {"ControlsWheel", "Steering wheel", Icon::Wheel, 2, 1}};
  for (size_t i = 0; i < 2; ++i) {
    // A copy, which the click handler captures by value; the `controls` array no longer exists
    // when the button is pressed.
    const Control c = controls[i];
    auto& b = ui::button(rows.card, c.name, "", ButtonStyle::Secondary, anchor::TopLeft,
                         {SettingsRows::ControlX + 312.0f * static_cast<float>(i), top}, {288, RowHeight},
                         bind(settings, [c](MainmenuSettingsHandler& s) {
                           // One press makes both calls, so the marked option and the controls in
                           // use cannot drift apart.
                           s.ControlsSettingsFunctions(c.option);
                           s.SelectCarControls(c.carControls);
                         }));
    SceneObject& marker = selectedMarker(b.object(), {288, RowHeight});
    ui::icon(b.object(), "Icon", c.icon, 60, colors::White, {-92, 0});
    ui::label(b.object(), "Caption", c.caption, type::Body, true, anchor::Right, {-16, 0}, {190, 40},
              engine::TextAlign::Center);
    settings.ControlsSettingsSprite.emplace_back(marker);
  }
}

// The volume slider: a gauge over its track and a round handle whose centre travels the
// track, which is inset by the handle's radius.
engine::Slider& volumeSlider(SceneObject& card, Vec2 position, GPSoundSettings& sound) {
  // The box is as high as the smallest touch target although the track is only 20 high, so the
  // slider is easy to hit with a finger.
  SceneObject& sliderObject = ui::box(card, "VolumeSlider", anchor::TopLeft, position, {240, ui::MinTouch});
  auto& slider = sliderObject.addComponent<engine::Slider>();
  constexpr float Handle = 44;
  // The track is 240 - 44 = 196 wide. At either end the handle reaches 22 past the track, which is
  // exactly the edge of the 240 wide box.
  constexpr float TrackWidth = 240 - Handle;
  ui::shape(sliderObject, "Track", anchor::Center, {0, 0}, {TrackWidth, 20}, colors::SlateDeep, 10);
  auto& gauge = ui::shape(sliderObject, "Gauge", anchor::Center, {0, 0}, {TrackWidth, 20}, colors::Amber, 10);
  // The gauge is as long as the track and shows the volume by how much of it is filled, not by
  // changing its size.
  gauge.filled = true;
  gauge.fillMethod = engine::FillMethod::Horizontal;
  SceneObject& travel = ui::box(sliderObject, "Travel", anchor::Center, {0, 0}, {TrackWidth, ui::MinTouch});
  // The height is a difference from Travel's height: MinTouch + (44 - MinTouch) = 44, as high as
  // it is wide. This holds while the handle's anchors span the full height of Travel.
  SceneObject& handle = ui::box(travel, "Handle", anchor::Left, {0, 0}, {Handle, Handle - ui::MinTouch});
  // The handle takes no presses of its own, so they reach the slider beneath it.
  ui::paint(handle, colors::White, Handle * 0.5f).raycastTarget = false;
  slider.handleRect = handle.getComponent<engine::UiRect>();
  // With the pivot in the middle, the centre of the handle and not its left edge marks the value.
  slider.handleRect.get()->pivot = {0.5f, 0.5f};
  sound.slider = &slider;
  // soundRow reads this gauge back from `sound` for the VolumeDisplay, so the slider has to be
  // built before the display is wired.
  sound.audiofill = &gauge;
  return slider;
}

// Sound: on/off switch, volume steps around the volume slider; the dialog shows the
// volume as it changes.
void soundRow(const SettingsRows& rows, SceneObject& dialog, GPSoundSettings& sound, float top) {
  constexpr float ControlX = SettingsRows::ControlX;
  rows.label("SoundLabel", "Sound", top);
  SceneObject& toggleObject = ui::box(rows.card, "SoundToggle", anchor::TopLeft, {ControlX, top}, {136, 96});
  auto& toggle = switchToggle(toggleObject);
  // Starts as on without calling SetSound; the listener is added afterwards, so building the row
  // does not change the sound setting.
  toggle.setIsOnWithoutNotify(true);
  engine::Ref<GPSoundSettings> soundRef(sound);
  // Passes on both states, unlike the weather toggles, because switching off is a choice here too.
  toggle.addOnValueChanged([soundRef](bool on) {
    if (GPSoundSettings* s = soundRef.get()) s->SetSound(on);
  });
  sound.soundtoggle = &toggle;
  sound.soundtoggle_parent = &switchAnimator(toggleObject);

  // From ControlX, the switch covers 0 to 136, this button starts at 160, the slider covers 280 to
  // 520 and the plus button starts at 544, which leaves 24 between the slider and each neighbour
  // whose edge is given.
  ui::button(rows.card, "VolumeDown", "-", ButtonStyle::Round, anchor::TopLeft, {ControlX + 160, top},
             {ui::MinTouch, ui::MinTouch}, bind(sound, [](GPSoundSettings& s) { s.AudioDecrease(); }));
  engine::Slider& slider = volumeSlider(rows.card, {ControlX + 280, top}, sound);
  ui::button(rows.card, "VolumeUp", "+", ButtonStyle::Round, anchor::TopLeft, {ControlX + 544, top},
             {ui::MinTouch, ui::MinTouch}, bind(sound, [](GPSoundSettings& s) { s.AudioIncrease(); }));

  // The display sits on the dialog and gets the slider, the gauge and the switch, so all three
  // must exist by this point.
  auto& display = dialog.addComponent<VolumeDisplay>();
  display.slider = &slider;
  display.gauge = sound.audiofill.get();
  display.soundToggle = &toggle;
}

// Builds the settings card with its three rows, and the options and keys dialogs that take its
// place. The MainmenuSettingsHandler lives on the dialog, but `sound` is supplied by the caller
// and may sit elsewhere, as it does in the main menu, where it is on the canvas. The dialog is
// returned hidden.
SceneObject& buildSettingsDialog(SceneObject& canvas, GPSoundSettings& sound) {
  SceneObject& dialog = ui::stretch(canvas, "SettingsDialog");
  SceneObject& card = ui::dialogCard(dialog, {920, 660}, "Settings");
  auto& settings = dialog.addComponent<MainmenuSettingsHandler>();
  settings.settingsparent = &dialog;

  auto& close = ui::button(card, "CloseButton", "X", ButtonStyle::Round, anchor::TopRight, {-20, -20},
                           {ui::MinTouch, ui::MinTouch},
                           bind(settings, [](MainmenuSettingsHandler& s) { s.CloseSettingsDialogue(); }));
  // A back press goes through the X button, so it closes the dialog the same way as a click on X
  // or DONE.
  ui::backControl(dialog, close);

  const SettingsRows rows{card};
  const float qualityTop = SettingsRows::FirstTop;
  // Each row's top is worked out from the one above, so moving FirstTop moves all three rows
  // together.
  const float controlsTop = SettingsRows::below(qualityTop);
  qualityRow(rows, settings, qualityTop);
  controlsRow(rows, settings, controlsTop);
  soundRow(rows, dialog, sound, SettingsRows::below(controlsTop));

  auto& done = ui::button(card, "DoneButton", "DONE", ButtonStyle::Primary, anchor::BottomRight, {-40, 32}, {240, 96},
                          bind(settings, [](MainmenuSettingsHandler& s) { s.CloseSettingsDialogue(); }));
  ui::primaryControl(dialog, done);
  // The driving options and the keys stand in for the settings while they are up.
  SceneObject& options = ui::optionsDialog(canvas, dialog);
  // Both dialogs are children of the canvas and not of this dialog. As children they would
  // disappear with it when the settings are hidden to make room for them.
  SceneObject& keys = buildKeysDialog(canvas, dialog);
  engine::Ref<SceneObject> optionsRef(&options), keysRef(&keys), settingsRef(&dialog);
  // KEYS covers 40 to 280 and OPTIONS starts at 304, a gap of 24. DONE is placed from the right
  // edge and starts at 920 - 40 - 240 = 640.
  ui::button(card, "OptionsButton", "OPTIONS", ButtonStyle::Secondary, anchor::BottomLeft, {304, 32}, {240, 96},
             [optionsRef, settingsRef] {
               if (SceneObject* o = optionsRef.get()) o->setActive(true);
               if (SceneObject* s = settingsRef.get()) s->setActive(false);
             });
  ui::button(card, "KeysButton", "KEYS", ButtonStyle::Secondary, anchor::BottomLeft, {40, 32}, {240, 96},
             [keysRef, settingsRef] {
               if (SceneObject* k = keysRef.get()) k->setActive(true);
               if (SceneObject* s = settingsRef.get()) s->setActive(false);
             });
  // Hidden last, once both replacement dialogs hold their reference to it; their way back is to
  // make it active again.
  dialog.setActive(false);
  return dialog;
}

}  // namespace

// [Section] Scene

void buildMainMenuScene(engine::Engine& e) {
  // Started directly (tests, development) there are no services from the splash yet:
  // no loading screen to leave by, no frame-rate monitor for F3.
  if (!loadingmanager::Instance) buildPersistentServices(e);
  // First, so the music player registers before the menu asks it for music.
  buildMusicPlayer(e);
  buildMenuShowcase(e);

  SceneObject& canvas = ui::canvas(e, "MainMenuCanvas", 0);
  // The handlers are placed on the canvas and not on a screen, so they stay active while the
  // screens are switched on and off.
  auto& menu = canvas.addComponent<MainMenuButtonHandler>();
  auto& back = canvas.addComponent<MainMenuBackHandler>();
  // Just the template is stored; the dialog itself is built when somebody asks for it.
  back.exitDialogTemplate = exitDialogTemplate();
  auto& rateUs = canvas.addComponent<MainMenuRateUsHandler>();
  rateUs.RateUsPrefeb = rateUsDialogTemplate();
  // The sound panel applies the stored volume as the menu opens.
  auto& sound = canvas.addComponent<GPSoundSettings>();

  menuVignette(canvas);
  buildMainScreen(canvas, menu, back, rateUs);
  buildModeSelection(canvas, menu);
  buildEnvironmentSelection(e, canvas, menu);
  coinCounter(canvas);
  menu.SettingDialogueBox = &buildSettingsDialog(canvas, sound);
  buildToast(e);
}

// Gives callers outside this file the same settings dialog on a canvas of their own. The options
// and keys dialogs are added to that canvas too, and the dialog comes back hidden.
SceneObject& settingsDialog(SceneObject& canvas, GPSoundSettings& sound) { return buildSettingsDialog(canvas, sound); }

// [Section] Dialog templates

namespace {

// A dialog on its own canvas above the menus: title, one line of text, a secondary
// button on the left and the amber confirm on the right. Focus starts on the left one,
// which leaves things as they are; with `backSaysNo` a back press presses it too.
template <class Handler>
SceneObject& twoButtonDialog(engine::Engine& e, SceneObject* parent, const char* rootName, const char* title,
                             const char* line, const char* noName, const char* noCaption, const char* yesName,
                             const char* yesCaption, void (Handler::*no)() noexcept,
                             void (Handler::*yes)() noexcept, const std::function<void(SceneObject&)>& art,
                             bool backSaysNo, void (*afterYes)(Handler&) = nullptr) {
  // Order 50 puts the dialog above the menu canvas, which has order 0.
  SceneObject& root = ui::canvas(e, rootName, 50, parent);
  auto& handler = root.addComponent<Handler>();
  SceneObject& card = ui::dialogCard(root, {720, 400}, title);
  art(card);
  ui::label(card, "Text", line, type::Body, false, anchor::Center, {0, -14}, {640, 44});
  // The buttons are 300 wide and centred at -166 and 166, so they cover -316 to -16 and 16 to 316,
  // with 32 between them.
  auto& noButton = ui::button(card, noName, noCaption, ButtonStyle::Secondary, anchor::Bottom, {-166, 40},
                              {300, 104}, bind(handler, [no](Handler& h) { (h.*no)(); }));
  ui::primaryControl(root, noButton);
  if (backSaysNo) ui::backControl(root, noButton);
  ui::button(card, yesName, yesCaption, ButtonStyle::Primary, anchor::Bottom, {166, 40}, {300, 104},
             bind(handler, [yes, afterYes](Handler& h) {
               (h.*yes)();
               // Runs after `yes`, so it can report what the press has done. It uses the same
               // handler again, which means `yes` must leave that handler alive until the press is
               // over.
               if (afterYes) afterYes(h);
             }));
  // Returned active, unlike the settings dialogs, because it is built at the moment it is needed.
  return root;
}

}  // namespace

// Nothing is built here. The template's function makes a new dialog under the given parent each
// time it is called.
engine::Template exitDialogTemplate() {
  return {"ExitDialog", [](engine::Engine& e, SceneObject* parent) -> SceneObject& {
            return twoButtonDialog<ExitDialogButtonHandler>(
                e, parent, "ExitDialog", "Leave the game?", "Your progress and coins are saved.", "ExitNoButton",
                "STAY", "ExitYesButton", "QUIT", &ExitDialogButtonHandler::ExitNoPressed,
                &ExitDialogButtonHandler::ExitYesPressed,
                [](SceneObject& card) { ui::icon(card, "Icon", Icon::Power, 56, colors::Muted, {0, 48}); },
                // Back on the main menu asks again, one dialog over the other.
                false);
          }};
}

// Differs from the exit dialog in two ways: a back press counts as LATER, and after RATE NOW a
// toast tells whether the link could be opened.
engine::Template rateUsDialogTemplate() {
  return {"RateUsDialog", [](engine::Engine& e, SceneObject* parent) -> SceneObject& {
            return twoButtonDialog<RateUsButtonsHandler>(
                e, parent, "RateUsDialog", "Enjoying the ride?", "Tell us with five stars on the store.",
                "RateUsNoButton", "LATER", "RateUsYesButton", "RATE NOW", &RateUsButtonsHandler::RateUsNoPressed,
                &RateUsButtonsHandler::RateUsYesPressed, [](SceneObject& card) {
                  // The stars stand at -120, -60, 0, 60 and 120; at 48 wide they are 12 apart.
                  for (int i = 0; i < 5; ++i)
                    ui::icon(card, "Star", Icon::Star, 48, colors::Amber, {(static_cast<float>(i) - 2) * 60, 48});
                },
                true, [](RateUsButtonsHandler& h) { linkToast(h, "the store page"); });
          }};
}

}  // namespace offroad
