#pragma once
// How the simulated ad networks behave: how fast they answer, how often they fill or
// fail, how long their full-screen ads run, and the seed of their draws. Read at start
// from "ads.json" in the data directory, then from the OFFROAD_ADS environment variable
// (JSON text, or the path of a JSON file), each overriding what came before:
//
//   {"seed": 7, "fill": 0.5, "secondary": {"latency": 2}}
//
// Keys at the top apply to both networks; "primary" and "secondary" hold keys for one:
//   "initLatency"          seconds until initialisation completes        (0.3)
//   "latency"              seconds until a load is answered              (0.5)
//   "fill"                 share of loads that get an ad, 0..1           (1)
//   "error"                share that fail with a network error instead  (0)
//   "empty"                share answered with neither ad nor error      (0)
//   "initFails"            initialisation fails (secondary)              (false)
//   "interstitialSeconds"  length of an interstitial before it can close (5)
//   "rewardedSeconds"      length of a rewarded video                    (10)
// Top level only: "seed" (1) and "callbacks": "frame" (the default: the callback thread
// finishes its work at the start of each frame, so runs repeat exactly) or "free" (it
// runs whenever work arrives, as a real network would).
//
// A source that cannot be read or parsed, or holds an unknown key or a value out of
// range, is reported in the log and left out as a whole.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Log;
}

namespace engine::ads {

struct SimulatedNetworkSettings {
  double initLatencySec = 0.3;
  double loadLatencySec = 0.5;
  double fillRate = 1.0;
  double errorRate = 0.0;
  double emptyRate = 0.0;
  bool initFails = false;
  double interstitialSec = 5.0;
  double rewardedSec = 10.0;
};

enum class CallbackTiming {
  Frame,  // the callback thread's work is done before the frame goes on
  Free,   // the callback thread runs as soon as work arrives
};

struct SimulatedAdSettings {
  uint32_t seed = 1;
  CallbackTiming callbacks = CallbackTiming::Frame;
  SimulatedNetworkSettings primary;
  SimulatedNetworkSettings secondary;
};

inline constexpr const char* AdSettingsFileName = "ads.json";
inline constexpr const char* AdSettingsVariable = "OFFROAD_ADS";

// Applies the JSON text over `settings`. On any problem returns its description and
// leaves `settings` as it was.
std::optional<std::string> applyAdSettings(const std::string& json, SimulatedAdSettings& settings);

// Defaults, then <dataDir>/ads.json when it exists, then `variable` (the environment
// variable's value, or null when unset). Problems are logged at error level.
SimulatedAdSettings loadAdSettings(const std::string& dataDir, const char* variable, Log& log);

}  // namespace engine::ads
