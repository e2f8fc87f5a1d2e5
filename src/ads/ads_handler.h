#pragma once
// The ad placement policy as the screens reach it: one persistent service behind
// `AdsHandler::Instance`.
//
// PLACEHOLDER of the local simulated ad layer: the operations below only log, so the
// scene flow can call them today. The real decisions (which network serves, readiness,
// fallbacks, reloads) replace these bodies; the calls and their names stay.

#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class AdsHandler : public engine::Component {
  ENGINE_COMPONENT(AdsHandler)
 public:
  // The countdown dialog shown before some interstitials (scene data; may be empty).
  engine::Ref<engine::SceneObject> AdCountdownDialog;

  inline static engine::Ref<AdsHandler> Instance;

  void primaryonly();
  void PrimaryThenSecondary();
  void SecondaryInterstitial();
  void ShowBannerOnTop();
  void ShowLargeBanner();
  void HideLargeBanner();

 protected:
  // Registers the first one and keeps it across scene loads; a later copy removes itself.
  void onCreated() noexcept override;
};

}  // namespace offroad
