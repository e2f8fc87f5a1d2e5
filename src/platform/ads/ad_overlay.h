#pragma once
// What the simulated networks put on the screen, drawn by the game's own renderer over
// every canvas of the game: banners (the primary network's strip at the top and medium
// rectangle at the bottom right, the secondary network's strip wherever it is placed)
// and one full-screen ad at a time, with its countdown, a progress bar and a close
// button. While a full-screen ad is up its backdrop takes every pointer press and it
// holds the keys and controller buttons (back closes it); the game itself runs on
// behind it.
//
// Object names scripts can use: "AdBanners/<banner name>", "AdFullScreen",
// "AdCloseButton", "AdCountdownText", "AdRewardText".

#include <functional>
#include <string>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {
class Engine;
class SceneObject;
class Text;
class Image;
class Button;
}  // namespace engine

namespace engine::ads {

// Where an ad sits on the screen.
enum class ScreenAnchor { TopLeft, Top, TopRight, BottomLeft, Bottom, BottomRight, Center };

// What an ad shows: made up by the simulated network.
struct Creative {
  std::string headline;
  std::string body;
  Vec4 top{1, 1, 1, 1};     // gradient colours
  Vec4 bottom{1, 1, 1, 1};
  bool test = false;        // labelled as a test ad
};

enum class FullScreenKind {
  Interstitial,  // closes once its time has run
  Rewarded,      // closes at any time; the reward is earned when its time has run
};

struct FullScreenShow {
  FullScreenKind kind = FullScreenKind::Interstitial;
  double seconds = 5;
  Creative creative;
  std::function<void()> onRewardEarned;         // rewarded, when its time has run
  std::function<void(bool watchedToEnd)> onClosed;  // the viewer closed it
};

class AdOverlay : public Component {
  ENGINE_COMPONENT(AdOverlay)
 public:
  // Banner points to canvas units: the design resolution shows a phone screen at this density.
  static constexpr float PointScale = 1.25f;

  // The overlay of `engine`, made on first use on an object kept across scene loads.
  static AdOverlay& of(Engine& engine);

  // A banner of `widthPt` x `heightPt` points; shown at once. Returns its object.
  SceneObject& addBanner(const std::string& name, int widthPt, int heightPt, ScreenAnchor anchor,
                         const Creative& creative);
  static void placeBanner(SceneObject& banner, ScreenAnchor anchor);

  // Puts a full-screen ad up; false (nothing changes) when one is up already.
  bool showFullScreen(FullScreenShow show);
  bool fullScreenUp() const noexcept { return m_showing; }
  // What the close button does: closes the ad when it may close now.
  void pressClose();

 protected:
  void onUpdate() noexcept override;

 private:
  void build();
  void refreshFullScreen();
  void closeFullScreen(bool watchedToEnd);
  bool timeUp() const;
  void checkEarned();
  void answerKeys();

  Ref<SceneObject> m_banners;
  Ref<SceneObject> m_fullScreen;
  Ref<Image> m_card;
  Ref<Text> m_badge, m_headline, m_body, m_countdown, m_reward, m_closeLabel;
  Ref<Image> m_progress;
  Ref<Button> m_close;

  bool m_showing = false;
  FullScreenShow m_show;
  double m_shownAtSec = 0;  // real time
  bool m_earned = false;
  int m_countdownShown = -1;  // the whole seconds the texts show now
};

}  // namespace engine::ads
