/*
 * Drives the preference store against a fake backend that counts writes, so a test can tell a
 * value kept in memory from one that was passed on for saving. Reads go by key and type and fall
 * back to the caller's default. Sets update memory first and foremost: a failed save costs a log
 * entry, not the value. The later tests reach into the fake after handing it to the store, to
 * switch failures on and off between sets.
 */
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/log/log.h"

namespace {

// Remembers writes and fails them while told to.
class FakeBackend : public engine::PrefsBackend {
 public:
  bool failing = false;
  int writes = 0;
  // One key is present from the start, which lets tests check that loaded values are readable and
  // count as already saved.
  std::map<std::string, engine::PrefValue, std::less<>> loadAll() override { return {{"Loaded", 7}}; }
  WriteResult write(const std::string&, const engine::PrefValue&) override {
    ++writes;
    return failing ? WriteResult::Failed : WriteResult::Saved;
  }
  std::string lastError() const override { return "disk full"; }
};

TEST(PreferenceStore, ReadsOfAnotherTypeGiveTheDefault) {
  engine::PreferenceStore prefs;
  prefs.setInt("I", 3);
  prefs.setFloat("F", 0.5f);
  prefs.setString("S", "text");

  EXPECT_EQ(prefs.getFloat("I", 9.5f), 9.5f);
  EXPECT_EQ(prefs.getString("I", "none"), "none");
  EXPECT_EQ(prefs.getInt("F", -4), -4);
  EXPECT_EQ(prefs.getInt("S", -4), -4);
  EXPECT_EQ(prefs.getFloat("S", 2.0f), 2.0f);
  EXPECT_EQ(prefs.getInt("Missing", 11), 11);
  // Keys are case-sensitive.
  EXPECT_EQ(prefs.getInt("i", 11), 11);

  prefs.setString("I", "now text");
  EXPECT_EQ(prefs.getInt("I", -1), -1);
  EXPECT_EQ(prefs.getString("I"), "now text");
}

TEST(PreferenceStore, HasKeyWhateverTheType) {
  engine::PreferenceStore prefs;
  prefs.setInt("I", 0);
  prefs.setFloat("F", 0);
  prefs.setString("S", "");
  EXPECT_TRUE(prefs.hasKey("I"));
  EXPECT_TRUE(prefs.hasKey("F"));
  EXPECT_TRUE(prefs.hasKey("S"));
  EXPECT_FALSE(prefs.hasKey("s"));
  EXPECT_FALSE(prefs.hasKey(""));
}

TEST(PreferenceStore, FailedSavesKeepTheValueAndAreReportedOncePerKey) {
  engine::Log log;
  auto sink = std::make_shared<engine::MemorySink>();
  log.addSink(sink);
  auto backend = std::make_unique<FakeBackend>();
  // The store takes over the backend, so the reference is taken before the move. It is valid only
  // while the store lives.
  FakeBackend& fake = *backend;
  engine::PreferenceStore prefs(std::move(backend), &log);
  EXPECT_EQ(prefs.getInt("Loaded"), 7);

  fake.failing = true;
  for (int i = 0; i < 5; ++i) prefs.setInt("Coins", i);
  prefs.setString("Name", "x");
  EXPECT_EQ(prefs.getInt("Coins"), 4);
  // Five sets of Coins and one of Name all reach the backend; only the logging is limited to one
  // entry per key.
  EXPECT_EQ(fake.writes, 6);
  EXPECT_EQ(sink->count("prefs: could not save \"Coins\" (disk full)"), 1u);
  EXPECT_EQ(sink->count("prefs: could not save \"Name\""), 1u);
  EXPECT_EQ(sink->entries().size(), 2u);

  // Once a key saves again, a later failure is news again.
  fake.failing = false;
  prefs.setInt("Coins", 10);
  fake.failing = true;
  prefs.setInt("Coins", 11);
  EXPECT_EQ(sink->count("prefs: could not save \"Coins\""), 2u);
  for (const auto& e : sink->entries()) EXPECT_EQ(e.level, engine::LogLevel::Error);
}

TEST(PreferenceStore, RewritingTheSameValueSkipsTheDisk) {
  auto backend = std::make_unique<FakeBackend>();
  FakeBackend& fake = *backend;
  engine::PreferenceStore prefs(std::move(backend), nullptr);

  prefs.setInt("A", 1);
  prefs.setInt("A", 1);
  EXPECT_EQ(fake.writes, 1);
  prefs.setFloat("A", 1.0f);  // another type is another value
  EXPECT_EQ(fake.writes, 2);
  prefs.setFloat("Z", 0.0f);
  prefs.setFloat("Z", -0.0f);  // same by ==, not by bits
  // Two writes for A, then one for each sign of zero on Z.
  EXPECT_EQ(fake.writes, 4);
  EXPECT_TRUE(std::signbit(prefs.getFloat("Z", 1.0f)));
  prefs.setString("S", "x");
  prefs.setString("S", "x");
  EXPECT_EQ(fake.writes, 5);
  prefs.setInt("Loaded", 7);  // already stored when the backend opened
  EXPECT_EQ(fake.writes, 5);

  // A value whose save failed is saved again when written again, even unchanged.
  fake.failing = true;
  prefs.setInt("Coins", 3);
  fake.failing = false;
  prefs.setInt("Coins", 3);
  // Five so far, plus the failed save and its repeat, makes seven; the third identical set adds
  // none.
  EXPECT_EQ(fake.writes, 7);
  prefs.setInt("Coins", 3);
  EXPECT_EQ(fake.writes, 7);
}

}  // namespace
