#pragma once
// The primary ad network client as the screens reach it: found or created on first use.
//
// PLACEHOLDER of the local simulated ad layer: requests only log and no banner view is
// ever held, so "hide the large banner when one exists" finds none. The real client
// replaces these bodies; the calls and their names stay.

#include <memory>

#include "state/persistent_singleton.h"

namespace offroad {

// A banner the network has placed on screen.
class BannerView {
 public:
  void Hide() noexcept { m_visible = false; }
  bool visible() const noexcept { return m_visible; }

 private:
  bool m_visible = true;
};

class PrimaryAds : public PersistentSingleton<PrimaryAds> {
  ENGINE_COMPONENT(PrimaryAds)
 public:
  // The large banner, when one is held.
  std::shared_ptr<BannerView> LargebannerView;

  void RequestBannerAd();
  void RequestLargeBannerAd();
};

}  // namespace offroad
