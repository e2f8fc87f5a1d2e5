/*
 * Builds the overlay's objects once and reuses the full-screen part for one ad after another,
 * changing only texts, colours and timing. showFullScreen stores the request and its start time;
 * from then on onUpdate compares the clock with that start, reports the reward, refreshes the
 * countdown and reads the keys. The close button, the keys and outside callers all go through
 * pressClose, which decides whether the ad may close before closeFullScreen takes it down. Banners
 * share none of that state.
 */
#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace engine::ads {

namespace {

// [Section] Look

constexpr int BannerCanvasOrder = 1000;      // over every canvas of the game
constexpr int FullScreenCanvasOrder = 1001;  // over the banners too
constexpr Vec4 Backdrop{0.02f, 0.03f, 0.04f, 0.9f};
constexpr Vec4 Amber{1.0f, 0.69f, 0.125f, 1};
constexpr Vec4 Dark{0.08f, 0.1f, 0.12f, 1};
constexpr Vec4 White{1, 1, 1, 1};
constexpr Vec4 Muted{0.54f, 0.6f, 0.65f, 1};
constexpr float CloseSize = 96;  // a whole touch target
constexpr float EdgeMargin = 40;

// Fractions of the parent with y growing upwards, so the top edge is 1 and the bottom edge 0.
Vec2 anchorPoint(ScreenAnchor anchor) {
  switch (anchor) {
    case ScreenAnchor::TopLeft: return {0, 1};
    case ScreenAnchor::Top: return {0.5f, 1};
    case ScreenAnchor::TopRight: return {1, 1};
    case ScreenAnchor::BottomLeft: return {0, 0};
    case ScreenAnchor::Bottom: return {0.5f, 0};
    case ScreenAnchor::BottomRight: return {1, 0};
    case ScreenAnchor::Center: break;
  }
  return {0.5f, 0.5f};
}

// Anchor and pivot are the same point, so position is the offset between matching corners. At the
// top right {1, 1}, an offset of {-40, -40} moves the object inwards from both edges.
UiRect& place(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size) {
  auto& r = object.addComponent<UiRect>();
  r.anchorMin = r.anchorMax = r.pivot = anchor;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

void stretch(SceneObject& object) {
  auto& r = object.addComponent<UiRect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
}

// Only the backdrop and the close button ask for hits; the other panels are decoration and leave
// presses to what lies behind them.
Image& panel(SceneObject& object, Vec4 color, float cornerRadius, bool takesHits = false) {
  auto& image = object.addComponent<Image>();
  image.color = color;
  image.cornerRadius = cornerRadius;
  image.raycastTarget = takesHits;
  return image;
}

Text& label(World& world, SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
            float fontSize, bool bold, Vec4 color, TextAlign align = TextAlign::Center) {
  auto& object = world.createObject(name, &parent);
  place(object, anchor, position, size);
  auto& text = object.addComponent<Text>();
  text.fontSize = fontSize;
  text.bold = bold;
  text.color = color;
  text.alignment = align;
  return text;
}

Text& badge(World& world, SceneObject& parent, bool test, float scale) {
  auto& object = world.createObject("Badge", &parent);
  // The longer "Test ad" gets a panel 88 wide and "Ad" one of 40, both times the scale.
  place(object, {0, 1}, {8 * scale, -8 * scale}, {(test ? 88.0f : 40.0f) * scale, 22 * scale});
  panel(object, Amber, 4 * scale);
  auto& text = label(world, object, "BadgeText", {0.5f, 0.5f}, {0, 0}, {88 * scale, 22 * scale}, 15 * scale, true, Dark);
  text.text = test ? "Test ad" : "Ad";
  return text;
}

}  // namespace

// [Section] Making the overlay

AdOverlay& AdOverlay::of(Engine& engine) {
  // Looked up in the world rather than held in a static, so each engine gets its own overlay.
  if (auto* overlay = engine.world().findObjectOfType<AdOverlay>()) return *overlay;
  auto& root = engine.world().createObject("AdOverlay");
  engine.world().keepAcrossScenes(root);
  auto& overlay = root.addComponent<AdOverlay>();
  overlay.build();
  return overlay;
}

void AdOverlay::build() {
  World& w = world();
  auto& banners = w.createObject("AdBanners", &object());
  stretch(banners);
  banners.addComponent<Canvas>().sortOrder = BannerCanvasOrder;
  m_banners = &banners;

  auto& screen = w.createObject("AdFullScreen", &object());
  stretch(screen);
  screen.addComponent<Canvas>().sortOrder = FullScreenCanvasOrder;
  m_fullScreen = &screen;

  // The backdrop takes every press, so nothing of the game behind can be touched.
  auto& backdrop = w.createObject("AdBackdrop", &screen);
  stretch(backdrop);
  panel(backdrop, Backdrop, 0, /*takesHits=*/true);

  auto& card = w.createObject("AdCard", &screen);
  place(card, {0.5f, 0.5f}, {0, 0}, {880, 520});
  m_card = &panel(card, White, 16);
  m_card.get()->gradient = true;
  auto& badgeObject = w.createObject("AdBadge", &card);
  place(badgeObject, {0, 1}, {24, -24}, {130, 40});
  panel(badgeObject, Amber, 8);
  m_badge = &label(w, badgeObject, "AdBadgeText", {0.5f, 0.5f}, {0, 0}, {130, 40}, 22, true, Dark);
  m_headline = &label(w, card, "AdHeadline", {0.5f, 0.5f}, {0, 70}, {820, 80}, 56, true, White);
  m_body = &label(w, card, "AdBody", {0.5f, 0.5f}, {0, -10}, {820, 40}, 28, false, White);
  m_reward = &label(w, card, "AdRewardText", {0.5f, 0.5f}, {0, -100}, {820, 40}, 28, true, Amber);
  m_countdown = &label(w, card, "AdCountdownText", {1, 1}, {-24, -24}, {300, 40}, 24, false, White, TextAlign::Right);
  auto& track = w.createObject("AdProgressTrack", &card);
  place(track, {0.5f, 0}, {0, 36}, {820, 12});
  panel(track, {0, 0, 0, 0.35f}, 6);
  auto& fill = w.createObject("AdProgress", &track);
  stretch(fill);
  m_progress = &panel(fill, Amber, 6);
  m_progress.get()->filled = true;
  m_progress.get()->fillMethod = FillMethod::Horizontal;

  auto& close = w.createObject("AdCloseButton", &screen);
  place(close, {1, 1}, {-EdgeMargin, -EdgeMargin}, {CloseSize, CloseSize});
  panel(close, Dark, CloseSize / 2, /*takesHits=*/true);
  m_close = &close.addComponent<Button>();
  // The click handler holds a Ref instead of a bare pointer, so a click that outlives the overlay
  // finds null and does nothing.
  Ref<AdOverlay> self(this);
  m_close.get()->addOnClick([self] {
    if (AdOverlay* overlay = self.get()) overlay->pressClose();
  });
  m_closeLabel = &label(w, close, "AdCloseLabel", {0.5f, 0.5f}, {0, 0}, {CloseSize, CloseSize}, 40, true, White);

  // Hidden until showFullScreen has filled in the texts and colours.
  screen.setActive(false);
}

// [Section] Banners

SceneObject& AdOverlay::addBanner(const std::string& name, int widthPt, int heightPt, ScreenAnchor anchor,
                                  const Creative& creative) {
  World& w = world();
  const Vec2 size{static_cast<float>(widthPt) * PointScale, static_cast<float>(heightPt) * PointScale};
  auto& banner = w.createObject(name, m_banners.get());
  place(banner, anchorPoint(anchor), {0, 0}, size);
  Image& back = panel(banner, creative.top, 4);
  back.gradient = true;
  back.gradientColor = creative.bottom;
  back.outlineColor = {0, 0, 0, 0.35f};
  back.outlineWidth = 2;
  // Text sizes follow the banner's height, so the strip and the rectangle both read well.
  const float scale = std::min(size.y / (50 * PointScale), 1.6f);
  // The scale is 1 for a 50-point strip, which is 62.5 canvas units high. A 250-point rectangle
  // would give 5 and is held at 1.6.
  badge(w, banner, creative.test, scale);
  const bool tall = heightPt >= 100;
  auto& headline = label(w, banner, "Headline", {0.5f, 0.5f}, {0, tall ? 30.0f : 6 * scale},
                         {size.x - 24, 34 * scale}, (tall ? 34.0f : 22.0f), true, White);
  headline.text = creative.headline;
  auto& body = label(w, banner, "Body", {0.5f, 0.5f}, {0, tall ? -30.0f : -16 * scale}, {size.x - 24, 24 * scale},
                     (tall ? 22.0f : 15.0f), false, White);
  body.text = creative.body;
  return banner;
}

void AdOverlay::placeBanner(SceneObject& banner, ScreenAnchor anchor) {
  // Anchors and pivot must move together; the offset stays at the zero set by addBanner, so the
  // banner sits flush with its new edge or corner.
  if (auto* rect = banner.getComponent<UiRect>()) rect->anchorMin = rect->anchorMax = rect->pivot = anchorPoint(anchor);
}

// [Section] Full-screen ads

bool AdOverlay::showFullScreen(FullScreenShow show) {
  // Refused before anything is stored, so the ad already up keeps its callbacks and its start
  // time.
  if (m_showing) return false;
  m_show = std::move(show);
  m_showing = true;
  m_earned = false;
  m_shownAtSec = engine().time().realTime();
  if (Image* card = m_card.get()) {
    card->color = m_show.creative.top;
    card->gradientColor = m_show.creative.bottom;
  }
  if (Text* t = m_badge.get()) t->text = m_show.creative.test ? "Test ad" : "Ad";
  if (Text* t = m_headline.get()) t->text = m_show.creative.headline;
  if (Text* t = m_body.get()) t->text = m_show.creative.body;
  // No countdown ever shows -1, so the refresh below rewrites every text even if the last ad
  // stopped at the same second.
  m_countdownShown = -1;
  refreshFullScreen();
  if (SceneObject* screen = m_fullScreen.get()) screen->setActive(true);
  engine().input().setKeysHeldByOverlay(true);
  return true;
}

bool AdOverlay::timeUp() const {
  // The small tolerance counts a frame that lands a rounding error short of the end as on time.
  return engine().time().realTime() - m_shownAtSec >= m_show.seconds - Time::DueEpsilonSec;
}

void AdOverlay::onUpdate() noexcept {
  if (!m_showing) return;
  // Comes before the keys, so a reward due in this frame is reported before a key press can close
  // the ad.
  checkEarned();
  refreshFullScreen();
  answerKeys();
}

// The keys are the ad's while it is up. Back closes it as its close button would (a
// rewarded video early, for nothing); a confirm key only once the ad has run its time,
// so a player pressing on through the menus does not give up a reward by accident.
void AdOverlay::answerKeys() {
  const Input& in = engine().input();
  bool back = false;
  for (std::string_view k : Input::BackKeys) back = back || in.overlayKeyDown(k);
  bool confirm = false;
  for (std::string_view k : {"Return", "Keypad Enter", "Space", "Gamepad A"}) confirm = confirm || in.overlayKeyDown(k);
  // Back is only a request: pressClose still turns it down for an interstitial whose time has not
  // run.
  if (back || (confirm && timeUp())) pressClose();
}

void AdOverlay::checkEarned() {
  if (m_show.kind != FullScreenKind::Rewarded || m_earned || !timeUp()) return;
  // Set before the callback, which could itself call pressClose and so come back here; the reward
  // is then not reported twice.
  m_earned = true;
  if (m_show.onRewardEarned) m_show.onRewardEarned();
}

void AdOverlay::refreshFullScreen() {
  const double elapsed = engine().time().realTime() - m_shownAtSec;
  // With a 5-second ad, 1.2 seconds in, 3.8 remain: the bar stands at 0.24 and the count, rounded
  // up, reads 4.
  const double remaining = std::max(0.0, m_show.seconds - elapsed);
  const bool up = timeUp();
  const bool rewarded = m_show.kind == FullScreenKind::Rewarded;
  if (Image* progress = m_progress.get())
    progress->setFillAmount(m_show.seconds > 0 ? static_cast<float>(elapsed / m_show.seconds) : 1.0f);
  // Texts change once a second, not every frame.
  const int seconds = up ? 0 : static_cast<int>(std::ceil(remaining - Time::DueEpsilonSec));
  // The return also skips the close button, which is fine because canClose changes only when the
  // time is up, and the count then drops from at least 1 to 0.
  if (seconds == m_countdownShown) return;
  m_countdownShown = seconds;
  if (Text* t = m_countdown.get()) {
    if (up) {
      t->text = rewarded ? "" : "Ad finished";
    } else {
      t->text = (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s";
    }
  }
  if (Text* t = m_reward.get()) t->text = rewarded ? (up ? "Reward earned" : "Watch to the end for the reward") : "";
  const bool canClose = rewarded || up;
  if (Button* close = m_close.get()) close->interactable = canClose;
  // An interstitial's button shows the muted seconds until it may be pressed; a rewarded ad's
  // shows the X from the start.
  if (Text* t = m_closeLabel.get()) {
    t->text = canClose ? "X" : std::to_string(seconds);
    t->color = canClose ? White : Muted;
  }
}

void AdOverlay::pressClose() {
  // A second press after closing ends here, so onClosed runs once per ad.
  if (!m_showing) return;
  // A press in the frame the time runs out counts as watched to the end.
  checkEarned();
  // Keys and outside callers do not pass through the button's interactable flag, so the rule is
  // enforced here too.
  if (m_show.kind == FullScreenKind::Interstitial && !timeUp()) return;
  // An interstitial reaches this line only after its full time, hence true; a rewarded ad closed
  // early reports false.
  closeFullScreen(m_show.kind == FullScreenKind::Rewarded ? m_earned : true);
}

void AdOverlay::closeFullScreen(bool watchedToEnd) {
  // Cleared before the callback, or a showFullScreen call made from onClosed would be refused.
  m_showing = false;
  engine().input().setKeysHeldByOverlay(false);
  if (SceneObject* screen = m_fullScreen.get()) screen->setActive(false);
  // Taken out first: the callback may put the next ad up.
  auto onClosed = std::move(m_show.onClosed);
  // Drops the old ad's remaining callback and what it captured. Done after the call below, it
  // would wipe out an ad that onClosed had just put up.
  m_show = {};
  if (onClosed) onClosed(watchedToEnd);
}

}  // namespace engine::ads
