#pragma once
// Application services the game reaches through the engine: quit, links, identity,
// screen, sleep time-out, graphics quality, master volume and the paused flag.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log;

enum class SleepTimeout {
  SystemSetting,  // the device's own setting
  NeverSleep,     // keep the display on while the game runs
};

class Application {
 public:
  explicit Application(Log& log) : m_log(log) {}

  // Takes effect at the end of the current frame.
  void quit() noexcept { m_quit = true; }
  bool quitRequested() const noexcept { return m_quit; }

  // Hands the address to the system without waiting; headless runs only record it.
  // Only http and https links open; anything else is refused with a warning.
  void openUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const noexcept { return m_urls; }
  // Whether the last openUrl reached the system (headless: was recorded), so a screen
  // can tell the player when a link could not be opened.
  bool lastUrlOpened() const noexcept { return m_lastUrlOpened; }
  // Installed by a windowed backend; returns false on failure.
  void setUrlHandler(std::function<bool(const std::string&)> handler) { m_urlHandler = std::move(handler); }

  std::string productName = "offroad";
  std::string packageIdentifier = "com.offroad.game";
  std::string platform = "LinuxPlayer";
  // Where this run's saves live; empty when there is none (tests, no home directory).
  std::string dataDir;

  int screenWidth() const noexcept { return m_width; }
  int screenHeight() const noexcept { return m_height; }
  void setScreenSize(int w, int h) noexcept {
    m_width = w > 0 ? w : 1;
    m_height = h > 0 ? h : 1;
  }

  SleepTimeout sleepTimeout() const noexcept { return m_sleep; }
  void setSleepTimeout(SleepTimeout s);
  void setSleepHandler(std::function<void(SleepTimeout)> h) { m_sleepHandler = std::move(h); }

  // Graphics quality 0..2 (2 at launch); out-of-range values are clamped. Renderers read
  // it each frame, so a change applies from the next frame with nothing to unsubscribe.
  int qualityLevel() const noexcept { return m_quality; }
  void setQualityLevel(int level, bool applyExpensiveChanges = true);

  // Master volume 0..1, read back exactly as stored; 1 in every run. NaN counts as 0:
  // a broken value should silence the game, not blast it.
  float masterVolume() const noexcept { return m_volume; }
  void setMasterVolume(float v) noexcept { m_volume = v != v ? 0 : (v < 0 ? 0 : (v > 1 ? 1 : v)); }

  // The paused flag (window minimised, phone in the background, script pause).
  bool paused() const noexcept { return m_paused; }
  void setPaused(bool p) noexcept { m_paused = p; }

 private:
  Log& m_log;
  bool m_quit = false;
  std::vector<std::string> m_urls;
  bool m_lastUrlOpened = false;
  std::function<bool(const std::string&)> m_urlHandler;
  int m_width = 1280, m_height = 720;
  SleepTimeout m_sleep = SleepTimeout::SystemSetting;
  std::function<void(SleepTimeout)> m_sleepHandler;
  int m_quality = 2;
  float m_volume = 1;
  bool m_paused = false;
};

}  // namespace engine
