/*
 * Passes a table of strings to Application::openUrl and checks which ones reach the URL handler.
 * The handler records the string instead of opening a browser, and each case has its own log and
 * application, so counts start from zero. The handler, the list of opened links and the log must
 * agree: a link is handed over and listed once, or refused with a log line.
 */
#include "platform/scene/application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"

namespace {

TEST(Application, OpensWebLinksOnly) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://store.example.com/details?id=com.offroad.game", true},
      {"http://example.com/", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"steam://run/1", false},
      {"/usr/bin/xterm", false},
      {"--help", false},
      {"https://", false},
      {"https//example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--flag", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    engine::Log log;
    auto sink = std::make_shared<engine::MemorySink>();
    log.addSink(sink);
    engine::Application app(log);
    std::vector<std::string> handed;
    app.setUrlHandler([&](const std::string& url) {
      handed.push_back(url);
      return true;
    });
    app.openUrl(c.url);
    EXPECT_EQ(handed.size(), c.opens ? 1u : 0u);
    EXPECT_EQ(app.openedUrls().size(), c.opens ? 1u : 0u);
    EXPECT_EQ(sink->contains("app: refused to open"), !c.opens);
  }
}

}  // namespace
