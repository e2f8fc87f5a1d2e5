#include "platform/scene/application.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/log/log.h"

namespace engine {

namespace {

// Web links only: the system's handler would also open file:, mailto: or a custom
// scheme that starts another program, which no button of the game means to do.
bool isWebLink(std::string_view url) {
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon + 3 == url.size()) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  // A space or a control character is no part of a link, and may split it in two.
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

}  // namespace

void Application::openUrl(const std::string& url) {
  if (!isWebLink(url)) {
    m_log.warning("app: refused to open \"" + url + "\" (only http and https links open)");
    m_lastUrlOpened = false;
    return;
  }
  m_urls.push_back(url);
  m_lastUrlOpened = !m_urlHandler || m_urlHandler(url);
  if (!m_lastUrlOpened) m_log.warning("app: could not open " + url);
}

void Application::setSleepTimeout(SleepTimeout s) {
  m_sleep = s;
  if (m_sleepHandler) m_sleepHandler(s);
}

void Application::setQualityLevel(int level, bool /*applyExpensiveChanges*/) {
  m_quality = level < 0 ? 0 : (level > 2 ? 2 : level);
}

}  // namespace engine
