#pragma once
// Pays the coins of a rewarded video. One instance per run, found or created on first
// use; the ad policy holds one of its operations as the reward callback.

#include <functional>

#include "state/persistent_singleton.h"

namespace offroad {

class RewardsScript : public PersistentSingleton<RewardsScript> {
  ENGINE_COMPONENT(RewardsScript)
 public:
  void GiveReward();            // "TotalCoins" plus 500
  void GiveReward_Secondary();  // the same, for the secondary network's videos
  void PreLoadRewardedAd() {}   // nothing to preload: the clients keep their own ads loaded

  // `GiveReward` of the run's instance as a callback for AdsHandler::AssingRewardedforAd.
  // It looks the instance up when it runs, so it stays valid across scene loads.
  static std::function<void()> giveRewardCallback();
};

}  // namespace offroad
