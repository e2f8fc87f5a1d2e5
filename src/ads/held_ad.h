#pragma once
// An ad or banner view a network client holds. Destroying it keeps it in its field
// (the clients read the field later) but marks it, so a destroyed ad is never ready,
// never shown and never destroyed a second time, and hiding a destroyed view does
// nothing.

#include <memory>

namespace offroad {

template <class Ad>
class HeldAd {
 public:
  HeldAd() = default;
  explicit HeldAd(std::shared_ptr<Ad> ad) : m_ad(std::move(ad)) {}

  // Something is held, destroyed or not.
  explicit operator bool() const noexcept { return m_ad != nullptr; }
  bool destroyed() const noexcept { return m_destroyed; }
  // The ad while it is held and not destroyed, else null.
  Ad* live() const noexcept { return m_destroyed ? nullptr : m_ad.get(); }
  const std::shared_ptr<Ad>& shared() const noexcept { return m_ad; }

  // Destroys a live ad; does nothing for a destroyed one or none.
  void destroy() {
    if (Ad* ad = live()) {
      m_destroyed = true;
      ad->destroy();
    }
  }
  void reset() {
    m_ad.reset();
    m_destroyed = false;
  }

 private:
  std::shared_ptr<Ad> m_ad;
  bool m_destroyed = false;
};

}  // namespace offroad
