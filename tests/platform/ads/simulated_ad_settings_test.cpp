// Reading the simulated networks' settings: the file in the data directory, the
// environment variable over it, and sources that are left out with a reason.
#include "platform/ads/simulated_ad_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/log/log.h"
#include "support/temp_dir.h"

namespace engine::ads {
namespace {

// Top-level keys reach both networks, and a "primary" or "secondary" object overrides them for its
// own network. The secondary's latency of 2 stands before the shared 0.1 in the text and still
// holds.
TEST(SimulatedAdSettings, SharedKeysApplyToBothNetworksAndEachNetworkOverrides) {
  SimulatedAdSettings s;
  // The result is the problem found, if there is one, so a false value means the settings were
  // accepted.
  ASSERT_FALSE(applyAdSettings(
      R"({"secondary": {"latency": 2}, "latency": 0.1, "fill": 0.5, "seed": 7, "callbacks": "free",
          "primary": {"rewardedSeconds": 3, "empty": 0.25}, "initFails": true})",
      s));
  EXPECT_EQ(s.seed, 7u);
  EXPECT_EQ(s.callbacks, CallbackTiming::Free);
  EXPECT_DOUBLE_EQ(s.primary.loadLatencySec, 0.1);
  EXPECT_DOUBLE_EQ(s.secondary.loadLatencySec, 2) << "the network's own key wins whatever the order";
  EXPECT_DOUBLE_EQ(s.primary.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(s.secondary.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(s.primary.rewardedSec, 3);
  // No key here sets this one, so the secondary keeps its default of 10 while the primary gets 3.
  EXPECT_DOUBLE_EQ(s.secondary.rewardedSec, 10);
  EXPECT_DOUBLE_EQ(s.primary.emptyRate, 0.25);
  EXPECT_TRUE(s.secondary.initFails);
}

// Reasons are compared word for word, and a problem inside a network's object is prefixed with
// that network's name.
TEST(SimulatedAdSettings, BadSettingsAreRefusedWholeWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[1]", "the settings must be a JSON object"},
      {R"({"fill": 1.5})", "\"fill\" must be from 0 to 1"},
      {R"({"latency": -1})", "\"latency\" must be from 0 to 600"},
      {R"({"fill": "all"})", "\"fill\" must be a number"},
      {R"({"seed": -3})", "\"seed\" must be a whole number from 0 to 4294967295"},
      {R"({"callbacks": "sometimes"})", "\"callbacks\" must be \"frame\" or \"free\""},
      {R"({"primary": {"colour": 1}})", "primary: unknown key \"colour\""},
      {R"({"secondary": 3})", "\"secondary\" must be an object"},
      {R"({"latency": 1, "initFails": "yes"})", "\"initFails\" must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    SimulatedAdSettings s;
    auto problem = applyAdSettings(c.json, s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, c.reason);
    // The last case matters most here: its latency of 1 is valid and comes before the bad
    // "initFails", yet must not reach the settings.
    EXPECT_DOUBLE_EQ(s.primary.loadLatencySec, SimulatedNetworkSettings{}.loadLatencySec) << "nothing half applied";
  }
}

TEST(SimulatedAdSettings, FileFirstThenTheVariableAsTextOrPath) {
  testsupport::TempDir dir;
  std::ofstream(dir.path() / AdSettingsFileName) << R"({"fill": 0.25, "latency": 3})";
  std::ofstream(dir.path() / "other.json") << R"({"latency": 4})";
  Log log;
  auto sink = std::make_shared<MemorySink>();
  log.addSink(sink);

  // The variable replaces only the keys it names: latency goes from the file's 3 to 2, while fill
  // stays at the file's 0.25. The leading space does not turn the text into a path.
  SimulatedAdSettings s = loadAdSettings(dir.path().string(), R"( {"latency": 2})", log);
  EXPECT_DOUBLE_EQ(s.primary.fillRate, 0.25);
  EXPECT_DOUBLE_EQ(s.primary.loadLatencySec, 2);
  s = loadAdSettings(dir.path().string(), (dir.path() / "other.json").string().c_str(), log);
  EXPECT_DOUBLE_EQ(s.primary.loadLatencySec, 4);
  // Both good loads must log nothing, so the messages checked below come from the bad sources.
  EXPECT_TRUE(sink->entries().empty());

  s = loadAdSettings(dir.path().string(), "/no/such/file.json", log);
  EXPECT_DOUBLE_EQ(s.primary.loadLatencySec, 3) << "an unreadable variable leaves the file's settings";
  EXPECT_TRUE(sink->contains("ads: OFFROAD_ADS: cannot read \"/no/such/file.json\"; left out"));
  // Reopening the stream truncates the file, so the bad fill is all it holds. With no variable
  // either, fill falls back to its default of 1.
  std::ofstream(dir.path() / AdSettingsFileName) << R"({"fill": 2})";
  s = loadAdSettings(dir.path().string(), nullptr, log);
  EXPECT_DOUBLE_EQ(s.primary.fillRate, 1);
  EXPECT_TRUE(sink->contains("\"fill\" must be from 0 to 1; left out"));
}

}  // namespace
}  // namespace engine::ads
