#pragma once
// The secondary ad network as the game reaches it: initialisation, placements that are
// loaded and shown by id with listeners, and one banner. A phone build puts the real
// network behind this interface; desktop runs use the simulated one.
//
// Listeners are held weakly: a listener that is gone is skipped. The network may call
// them on any thread; the simulated one calls them on the main thread.

#include <memory>
#include <string>

namespace engine::ads {

enum class InitializationError {
  Unknown,
  InternalError,
  InvalidArgument,
  AdBlockerDetected,
};

enum class LoadError {
  Unknown,
  InitializeFailed,
  InternalError,
  InvalidArgument,
  NoFill,
  Timeout,
};

enum class ShowError {
  Unknown,
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
  Timeout,
};

// How a show ended.
enum class ShowCompletionState {
  Skipped = 0,    // closed before the end
  Completed = 1,  // watched to the end
  Unknown = 2,    // the network cannot tell
};

// The banner positions, numbered as the game's settings store them.
enum class BannerPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  BottomLeft = 3,
  BottomCenter = 4,
  BottomRight = 5,
  Center = 6,
};

// The error values' names as the network reports them in its texts ("NO_FILL").
const char* errorName(InitializationError error) noexcept;
const char* errorName(LoadError error) noexcept;
const char* errorName(ShowError error) noexcept;

class InitializationListener {
 public:
  virtual ~InitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
 public:
  virtual ~LoadListener() = default;
  virtual void OnSecondaryAdsAdLoaded(const std::string& placementId) = 0;
  virtual void OnSecondaryAdsFailedToLoad(const std::string& placementId, LoadError error,
                                          const std::string& message) = 0;
};

class ShowListener {
 public:
  virtual ~ShowListener() = default;
  virtual void OnSecondaryAdsShowFailure(const std::string& placementId, ShowError error,
                                         const std::string& message) = 0;
  virtual void OnSecondaryAdsShowStart(const std::string& placementId) = 0;
  virtual void OnSecondaryAdsShowClick(const std::string& placementId) = 0;
  virtual void OnSecondaryAdsShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class SecondaryNetwork {
 public:
  virtual ~SecondaryNetwork() = default;
  virtual void initialize(const std::string& gameId, bool testMode, std::weak_ptr<InitializationListener> listener) = 0;
  virtual bool isInitialized() const = 0;
  // Loads a placement; any kind (banner, interstitial, rewarded) goes through this call.
  virtual void load(const std::string& placementId, std::weak_ptr<LoadListener> listener) = 0;
  // Shows a loaded full-screen placement; one that is not loaded fails through the listener.
  virtual void show(const std::string& placementId, std::weak_ptr<ShowListener> listener) = 0;
  virtual void setBannerPosition(BannerPosition position) = 0;
  virtual void showBanner(const std::string& placementId) = 0;
  virtual void hideBanner() = 0;  // keeps the banner for a later show
};

}  // namespace engine::ads
