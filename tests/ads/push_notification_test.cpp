// The call-back notifications: cleared once at launch, two more on every pause and
// resume, and the whole cycle across restarts of the game itself.
#include "ads/push_notification.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "platform/notifications/notification_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace offroad {
namespace {

namespace notifications = engine::notifications;

constexpr int64_t Now = 1'800'000'000;

class PushNotificationTest : public testing::GameTest {
 protected:
  PushNotificationTest() {
    // The store asks this lambda for the time, so a test moves the clock by changing the member
    // now.
    auto owned = std::make_unique<notifications::NotificationStore>("", nullptr, [this] { return now; });
    // The pointer is taken before ownership moves to the service. It does not own the store and is
    // good only while the service keeps it.
    store = owned.get();
    notifications::NotificationService::of(engine()).set(std::move(owned));
  }
  // The frame lets the component start, and starting clears the pending list. Whatever a test
  // wants to find afterwards must be sent after this call.
  PushNotification& build() {
    auto& c = world().createObject("PushNotification").addComponent<PushNotification>();
    runFrames(1);
    return c;
  }
  void setPaused(bool paused) {
    engine().app().setPaused(paused);
    runFrames(1);
  }

  int64_t now = Now;
  notifications::NotificationStore* store = nullptr;
};

TEST_F(PushNotificationTest, LaunchClearsWhatAnEarlierRunLeft) {
  // Sent before build(), so it stands for a notification left from an earlier run.
  store->sendWithAppIcon({100, "old", "from the last run"});
  PushNotification& c = build();
  EXPECT_TRUE(store->pending().empty());
  // The object has to outlive scene changes, or later pauses would schedule nothing.
  EXPECT_TRUE(c.object().isPersistent());
}

TEST_F(PushNotificationTest, EveryPauseAndResumeSchedulesTheTwoCallBacks) {
  build();
  // Set after the component has started, so the title must be read when the notification is
  // scheduled.
  engine().app().productName = "Offroad Trails";
  setPaused(true);
  auto pending = store->pending();
  ASSERT_EQ(pending.size(), 2u);
  // 86400 s is one day and the 172800 s below is two, both counted from the moment of the pause.
  EXPECT_EQ(pending[0].dueUnixSec, Now + 86400);
  EXPECT_EQ(pending[0].message, "New Vehicles Have Been Added! Go Check Out!");
  EXPECT_EQ(pending[1].dueUnixSec, Now + 172800);
  EXPECT_EQ(pending[1].message, "Did You check out the New Levels!");
  for (const auto& n : pending) {
    EXPECT_EQ(n.title, "Offroad Trails");
    EXPECT_EQ(n.smallIcon, notifications::NotificationIcon::Star);
    EXPECT_FLOAT_EQ(n.smallIconColor.x, 0.0f);
    EXPECT_FLOAT_EQ(n.smallIconColor.y, 0.6f);
    EXPECT_FLOAT_EQ(n.smallIconColor.z, 1.0f);
    EXPECT_FLOAT_EQ(n.smallIconColor.w, 1.0f);
    EXPECT_EQ(n.largeIcon, "app_icon");
  }
  // An hour passes before the resume, which gives the second pair due times of its own.
  now += 3600;
  setPaused(false);
  pending = store->pending();
  ASSERT_EQ(pending.size(), 4u) << "earlier ones are not replaced";
  // The list is in order of due time. The resume's first notification is due at Now + 90000, ahead
  // of the pause's second at Now + 172800, and so comes second.
  EXPECT_EQ(pending[1].dueUnixSec, Now + 3600 + 86400);
}

TEST_F(PushNotificationTest, NormalNotificationTakesItsOwnTitleAndDelay) {
  PushNotification& c = build();
  c.ScheduleNormalNotif(0, "Garage", "Come back");
  // Without the lower limit this one would be due 30 seconds before Now.
  c.ScheduleNormalNotif(-30, "Garage", "Not in the past");
  const auto pending = store->pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].dueUnixSec, Now) << "a delay of 0 is due at once";
  EXPECT_EQ(pending[1].dueUnixSec, Now) << "a negative delay counts as none";
  EXPECT_EQ(pending[0].title, "Garage");
  c.CancelAllNotif();
  EXPECT_TRUE(store->pending().empty());
}

// [Section] The game itself, across restarts

std::string runGame(const std::string& args, int& status) {
  std::string output;
  // The single quotes keep a path with spaces in one piece. Error output is dropped so that only
  // what the game prints is compared.
  FILE* pipe = ::popen((std::string("'") + OFFROAD_EXE + "' " + args + " 2>/dev/null").c_str(), "r");
  // If the pipe cannot be opened, status is left as it was. The caller therefore starts it at -1,
  // so that its check for 0 fails.
  if (!pipe) return output;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) output.append(buf.data(), n);
  const int raw = ::pclose(pipe);
  // A run ended by a signal has no exit code and is reported as -1.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Moving on by one character also counts overlapping matches: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PushNotificationRuns, ScheduledInOneRunListedAfterItAndClearedByTheNextLaunch) {
  testsupport::TempDir dir;
  const std::string script = dir / "leave.txt";
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before the game reads it.
  std::ofstream(script) << "wait 1.5\npause\nwait 0.5\nresume\nwait 0.5\nquit\n";
  // The runs share one data directory, which is what carries the notifications from one process to
  // the next.
  const std::string run = "--headless --renderer null --data-dir '" + (dir / "data") + "' --script '" + script + "'";
  int status = -1;
  runGame(run, status);
  ASSERT_EQ(status, 0);
  const std::string listed = runGame("--notifications --data-dir '" + (dir / "data") + "'", status);
  EXPECT_EQ(status, 0);
  // One pause and one resume schedule two notifications each, and the listing has a line for each
  // of the four.
  EXPECT_EQ(countOf(listed, "\n"), 4u) << listed;
  EXPECT_EQ(countOf(listed, " UTC\toffroad\tNew Vehicles Have Been Added! Go Check Out!\n"), 2u) << listed;
  EXPECT_EQ(countOf(listed, " UTC\toffroad\tDid You check out the New Levels!\n"), 2u) << listed;

  // Opening the file again replaces the first script. With no pause in this run nothing new is
  // scheduled, so an empty listing afterwards shows that the launch cleared the old ones.
  std::ofstream(script) << "wait 1.5\nquit\n";
  runGame(run, status);
  EXPECT_EQ(runGame("--notifications --data-dir '" + (dir / "data") + "'", status), "no notifications\n");
}

}  // namespace
}  // namespace offroad
