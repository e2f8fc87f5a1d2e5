#pragma once
// Small value types shared by the ad network interfaces: requests, sizes, positions,
// errors, rewards and paid events. A phone build fills the interfaces with the real
// networks; these types are what the game sees of them.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ads {

// Banner size in density-independent points.
struct AdSize {
  int width = 320;
  int height = 50;
  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize mediumRectangle() { return {300, 250}; }
};

// Where a banner view sits on the screen.
enum class AdPosition {
  Top,          // centred along the top edge
  Bottom,       // centred along the bottom edge
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Center,
};

// One ad request: a fresh one per load.
struct AdRequest {
  std::vector<std::string> keywords;
};

enum class ChildDirectedTreatment {
  Unspecified,  // the app does not say
  Yes,
  No,
};

struct RequestConfiguration {
  ChildDirectedTreatment childDirectedTreatment = ChildDirectedTreatment::Unspecified;
  std::vector<std::string> testDeviceIds;
};

// Why a load, a show or the inspector failed.
struct AdError {
  int code = 0;
  std::string message;
  // The whole error as one line: code and message.
  std::string text() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};

// What a rewarded ad grants when the viewer has watched it.
struct Reward {
  std::string type;
  double amount = 0;
  std::string text() const;
};

// Revenue reported for one impression; `valueMicros` is in millionths of the currency.
struct AdValue {
  std::string currencyCode;
  int64_t valueMicros = 0;
};

// The network's answer to initialisation (the game does not read it).
struct InitializationStatus {
  bool ready = true;
};

// The application seen from the network: visible or not.
enum class AppState {
  Foreground,
  Background,
};

const char* appStateName(AppState state) noexcept;

}  // namespace engine::ads
