/*
 * Builds the simulated networks' settings by laying JSON sources over the built-in defaults.
 * loadAdSettings fetches the text of each source and passes it to applyAdSettings, which works on
 * a copy and hands it back only when the whole text was accepted. Inside, applyTop separates
 * shared keys from per-network ones, and applyNetworkKey checks and stores a single value.
 * Problems travel upwards as a returned description, with nullopt meaning success, and end as a
 * log line naming the source.
 */
#include "platform/ads/simulated_ad_settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/value_text.h"
#include "platform/log/log.h"

namespace engine::ads {

namespace {

using nlohmann::json;

// An inclusive range: both ends are accepted.
struct Limits {
  double low;
  double high;
};

std::optional<std::string> readNumber(const json& value, const std::string& key, Limits limits, double& out) {
  if (!value.is_number()) return "\"" + key + "\" must be a number";
  const double v = value.get<double>();
  // The negated test also refuses a NaN, since comparisons with it are false. `out` is written
  // only after the check passes.
  if (!(v >= limits.low && v <= limits.high))
    return "\"" + key + "\" must be from " + toText(limits.low) + " to " + toText(limits.high);
  out = v;
  return std::nullopt;
}

// Writes straight into `n`, so keys accepted before a bad one stay applied there. The caller has
// to pass settings it can throw away.
std::optional<std::string> applyNetworkKey(const std::string& key, const json& value, SimulatedNetworkSettings& n) {
  constexpr Limits Seconds{0, 600};
  constexpr Limits Share{0, 1};
  if (key == "initLatency") return readNumber(value, key, Seconds, n.initLatencySec);
  if (key == "latency") return readNumber(value, key, Seconds, n.loadLatencySec);
  if (key == "fill") return readNumber(value, key, Share, n.fillRate);
  if (key == "error") return readNumber(value, key, Share, n.errorRate);
  if (key == "empty") return readNumber(value, key, Share, n.emptyRate);
  if (key == "interstitialSeconds") return readNumber(value, key, Seconds, n.interstitialSec);
  if (key == "rewardedSeconds") return readNumber(value, key, Seconds, n.rewardedSec);
  if (key == "initFails") {
    if (!value.is_boolean()) return "\"initFails\" must be true or false";
    n.initFails = value.get<bool>();
    return std::nullopt;
  }
  return "unknown key \"" + key + "\"";
}

std::optional<std::string> applyNetwork(const json& object, const std::string& name, SimulatedNetworkSettings& n) {
  if (!object.is_object()) return "\"" + name + "\" must be an object";
  for (const auto& [key, value] : object.items())
    if (auto problem = applyNetworkKey(key, value, n)) return name + ": " + *problem;
  return std::nullopt;
}

std::optional<std::string> applyTop(const json& root, SimulatedAdSettings& s) {
  if (!root.is_object()) return "the settings must be a JSON object";
  // Shared keys first, so a network's own object overrides them whatever the order.
  for (const auto& [key, value] : root.items()) {
    if (key == "primary" || key == "secondary") continue;
    if (key == "seed") {
      // The size is compared as 64 bits before the cast, so 4294967296 is refused instead of
      // wrapping to 0. Negative numbers and decimals such as 7.0 are not unsigned integers and
      // fail the first test.
      if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX)
        return "\"seed\" must be a whole number from 0 to 4294967295";
      s.seed = static_cast<uint32_t>(value.get<uint64_t>());
    } else if (key == "callbacks") {
      const std::string timing = value.is_string() ? value.get<std::string>() : "";
      if (timing == "frame") {
        s.callbacks = CallbackTiming::Frame;
      } else if (timing == "free") {
        s.callbacks = CallbackTiming::Free;
      } else {
        return "\"callbacks\" must be \"frame\" or \"free\"";
      }
    } else {
      if (auto problem = applyNetworkKey(key, value, s.primary)) return problem;
      // The result can be dropped: the same key and value were just accepted for the primary
      // network, and the checks do not depend on the target.
      applyNetworkKey(key, value, s.secondary);
    }
  }
  // With {"fill": 0.5, "secondary": {"fill": 1}}, both networks hold 0.5 by now, and the secondary
  // one is then raised to 1.
  if (root.contains("primary"))
    if (auto problem = applyNetwork(root["primary"], "primary", s.primary)) return problem;
  if (root.contains("secondary"))
    if (auto problem = applyNetwork(root["secondary"], "secondary", s.secondary)) return problem;
  return std::nullopt;
}

// A missing path or a directory gives false without throwing. An empty file reads successfully and
// is turned down later as invalid JSON.
bool readTextFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return static_cast<bool>(in) || in.eof();
}

void applySource(const std::string& json, const std::string& source, SimulatedAdSettings& s, Log& log) {
  if (auto problem = applyAdSettings(json, s)) log.error("ads: " + source + ": " + *problem + "; left out");
}

}  // namespace

std::optional<std::string> applyAdSettings(const std::string& text, SimulatedAdSettings& settings) {
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return "not valid JSON";
  // Keys are applied one by one, so a copy keeps a failure halfway through from leaving a mixture
  // in the caller's settings.
  SimulatedAdSettings candidate = settings;
  if (auto problem = applyTop(root, candidate)) return problem;
  settings = candidate;
  return std::nullopt;
}

SimulatedAdSettings loadAdSettings(const std::string& dataDir, const char* variable, Log& log) {
  SimulatedAdSettings settings;
  if (!dataDir.empty()) {
    const std::string path = (std::filesystem::path(dataDir) / AdSettingsFileName).string();
    std::error_code ec;
    // A missing file is normal and stays silent; one that exists but cannot be read is logged.
    if (std::filesystem::exists(path, ec)) {
      std::string text;
      if (readTextFile(path, text)) {
        applySource(text, path, settings, log);
      } else {
        log.error("ads: cannot read " + path + "; left out");
      }
    }
  }
  if (variable && *variable) {
    std::string value(variable);
    const size_t first = value.find_first_not_of(" \t\r\n");
    // Text whose first non-blank character is an opening brace is taken as JSON, and anything else
    // as a path, which is used untrimmed.
    if (first != std::string::npos && value[first] == '{') {
      applySource(value, AdSettingsVariable, settings, log);
    } else {
      std::string text;
      if (readTextFile(value, text)) {
        applySource(text, std::string(AdSettingsVariable) + " file " + value, settings, log);
      } else {
        log.error(std::string("ads: ") + AdSettingsVariable + ": cannot read \"" + value + "\"; left out");
      }
    }
  }
  return settings;
}

}  // namespace engine::ads
