/*
 * Pays a rewarded video's coins into the engine's preferences, directly or through a callback that
 * needs a live instance.
 */
#include "ads/rewards_script.h"

#include "state/progress.h"

namespace offroad {

void RewardsScript::GiveReward() { payRewardedAd(engine().prefs()); }

void RewardsScript::GiveReward_Secondary() { payRewardedAd(engine().prefs()); }

std::function<void()> RewardsScript::giveRewardCallback() {
  return [] {
    if (RewardsScript* rewards = Instance()) rewards->GiveReward();
  };
}

}  // namespace offroad
