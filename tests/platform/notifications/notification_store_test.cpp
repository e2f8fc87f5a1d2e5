// The notification store: what is scheduled survives a restart, cancelling clears it,
// an unreadable file is moved aside, and the command-line listing.
#include "platform/notifications/notification_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "support/temp_dir.h"

namespace engine::notifications {
namespace {

constexpr int64_t Now = 1'800'000'000;  // 2027-01-15 08:00:00 UTC

// The delay is passed on as given, so tests can ask for zero or a negative one.
NotificationRequest request(int64_t delaySec, const std::string& title, const std::string& message) {
  NotificationRequest r;
  r.delaySec = delaySec;
  r.title = title;
  r.message = message;
  r.smallIcon = NotificationIcon::Star;
  r.smallIconColor = {0, 0.6f, 1, 1};
  return r;
}

class NotificationStoreTest : public ::testing::Test {
 protected:
  NotificationStoreTest() { log.addSink(sink); }
  // Each call builds a new store on the same file with the clock fixed at Now. Destroying one
  // store and opening another therefore stands for a restart of the game.
  std::unique_ptr<NotificationStore> open() {
    return std::make_unique<NotificationStore>(dir / NotificationsFileName, &log, [] { return Now; });
  }
  // Joins normal and error output so a test can search both at once. The listing takes the
  // directory, while the store takes the full file path.
  std::string listing(int* status = nullptr) {
    std::ostringstream out, err;
    const int rc = listNotifications(dir.str(), out, err);
    if (status) *status = rc;
    return out.str() + err.str();
  }

  testsupport::TempDir dir;
  Log log;
  // Declared after log yet ready for the constructor body, because member initialisers run before
  // it.
  std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
};

TEST_F(NotificationStoreTest, ScheduledNotificationsOutliveTheRunSoonestFirst) {
  {
    auto store = open();
    ASSERT_TRUE(store->persistent());
    // The later one is sent first, so the order checked below cannot be plain insertion order.
    const std::string a = store->sendWithAppIcon(request(172800, "offroad", "later"));
    const std::string b = store->sendWithAppIcon(request(86400, "offroad", "sooner"));
    EXPECT_NE(a, b) << "each send has its own identifier";
  }
  // The first store is gone by now, so what this one returns was read from the file.
  auto store = open();
  const auto pending = store->pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].message, "sooner");
  EXPECT_EQ(pending[0].dueUnixSec, Now + 86400);
  EXPECT_EQ(pending[0].smallIcon, NotificationIcon::Star);
  EXPECT_FLOAT_EQ(pending[0].smallIconColor.y, 0.6f);
  EXPECT_EQ(pending[0].largeIcon, "app_icon");
  EXPECT_EQ(pending[1].dueUnixSec, Now + 172800);
}

TEST_F(NotificationStoreTest, ListingShowsTimeTitleAndTextOneLineEach) {
  int status = -1;
  EXPECT_EQ(listing(&status), "no notifications\n") << "no store yet";
  EXPECT_EQ(status, 0);
  auto store = open();
  store->sendWithAppIcon(request(86400, "offroad", "New Vehicles Have Been Added! Go Check Out!"));
  // A negative delay counts as due now: the listing shows 08:00:00 on the 15th, which is Now
  // itself, and puts it ahead of the notification sent earlier.
  store->sendWithAppIcon(request(-5, "offroad", "Right away"));
  // The store is still open here, so a send must be visible to a separate reader at once.
  EXPECT_EQ(listing(&status),
            "2027-01-15 08:00:00 UTC\toffroad\tRight away\n"
            "2027-01-16 08:00:00 UTC\toffroad\tNew Vehicles Have Been Added! Go Check Out!\n");
  EXPECT_EQ(status, 0);
  store->cancelAll();
  EXPECT_TRUE(store->pending().empty());
  EXPECT_EQ(listing(), "no notifications\n");
}

TEST_F(NotificationStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  std::ofstream(dir / NotificationsFileName) << "this is not a database, just some text that is long enough";
  int status = -1;
  // Must come before open(), which moves the bad file away; the listing only reports it, with
  // status 2.
  const std::string before = listing(&status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(before.find("cannot read"), std::string::npos) << before;
  auto store = open();
  EXPECT_TRUE(store->persistent());
  store->sendWithAppIcon(request(0, "offroad", "fresh"));
  EXPECT_EQ(store->pending().size(), 1u);
  // Searching backwards from position 0 matches only names that begin with the prefix; the rest of
  // the name is left open.
  size_t aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("notifications.db.corrupt-", 0) == 0) ++aside;
  EXPECT_EQ(aside, 1u);
  EXPECT_TRUE(sink->contains("was unreadable"));
}

TEST_F(NotificationStoreTest, StoreThatCannotBeOpenedKeepsNotificationsInMemory) {
  // The parent directories do not exist, so no file can be created there.
  NotificationStore store((dir.path() / "missing" / "deeper" / NotificationsFileName).string(), &log,
                          [] { return Now; });
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(sink->contains("notifications: kept in memory for this run"));
  store.sendWithAppIcon(request(10, "t", "b"));
  store.sendWithAppIcon(request(5, "t", "a"));
  ASSERT_EQ(store.pending().size(), 2u);
  // Order by due time holds in memory too: 5 seconds comes before 10, though it was sent second.
  EXPECT_EQ(store.pending()[0].message, "a");
  store.cancelAll();
  EXPECT_TRUE(store.pending().empty());
}

}  // namespace
}  // namespace engine::notifications
