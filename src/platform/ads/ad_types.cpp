/*
 * Turns rewards, app states and ad errors into text. The names are string literals, so callers may
 * keep the pointers and must not free them.
 */
#include "platform/ads/ad_types.h"

#include "platform/ads/secondary_network.h"
#include "platform/core/value_text.h"

namespace engine::ads {

// The amount goes through toText, so its number format is decided there.
std::string Reward::text() const { return "Reward(type: " + type + ", amount: " + toText(amount) + ")"; }

const char* appStateName(AppState state) noexcept {
  // Tests for Foreground alone; whatever else comes in reads as "Background".
  return state == AppState::Foreground ? "Foreground" : "Background";
}

const char* errorName(InitializationError error) noexcept {
  switch (error) {
    case InitializationError::InternalError: return "INTERNAL_ERROR";
    case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case InitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    // Unknown leaves the switch and shares the final return with values outside the enum. Without
    // a default label, compilers can warn when a new enumerator has no case here.
    case InitializationError::Unknown: break;
  }
  return "UNKNOWN";
}

const char* errorName(LoadError error) noexcept {
  switch (error) {
    case LoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case LoadError::InternalError: return "INTERNAL_ERROR";
    case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case LoadError::NoFill: return "NO_FILL";
    case LoadError::Timeout: return "TIMEOUT";
    case LoadError::Unknown: break;
  }
  // Reached by Unknown too, while NoFill, for example, has already returned "NO_FILL".
  return "UNKNOWN";
}

const char* errorName(ShowError error) noexcept {
  switch (error) {
    case ShowError::NotInitialized: return "NOT_INITIALIZED";
    case ShowError::NotReady: return "NOT_READY";
    case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case ShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case ShowError::NoConnection: return "NO_CONNECTION";
    case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case ShowError::InternalError: return "INTERNAL_ERROR";
    case ShowError::Timeout: return "TIMEOUT";
    case ShowError::Unknown: break;
  }
  return "UNKNOWN";
}

}  // namespace engine::ads
