#include "platform/scene/application.h"

#include "platform/log/log.h"

namespace engine {

void Application::openUrl(const std::string& url) {
  m_urls.push_back(url);
  if (m_urlHandler && !m_urlHandler(url)) m_log.warning("app: could not open " + url);
}

void Application::setSleepTimeout(SleepTimeout s) {
  m_sleep = s;
  if (m_sleepHandler) m_sleepHandler(s);
}

void Application::setQualityLevel(int level, bool /*applyExpensiveChanges*/) {
  m_quality = level < 0 ? 0 : (level > 2 ? 2 : level);
}

}  // namespace engine
