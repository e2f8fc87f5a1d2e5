#pragma once
// Local notifications as the game reaches them: send one after a delay, cancel every
// pending one. A phone build hands them to the device's notification service; desktop
// runs keep them in a small store in the data directory (notification_store.h), where
// `offroad --notifications` lists them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/engine.h"

namespace engine::notifications {

// The small icons of the notification set, numbered as the game names them.
enum class NotificationIcon { Bell = 0, Clock = 1, Event = 2, Heart = 3, Message = 4, Star = 5 };

struct NotificationRequest {
  int64_t delaySec = 0;  // from now; negative counts as now
  std::string title;
  std::string message;
  Vec4 smallIconColor{1, 1, 1, 1};
  NotificationIcon smallIcon = NotificationIcon::Bell;
  std::string largeIcon = "app_icon";  // the application's own icon
};

struct ScheduledNotification {
  std::string id;       // random, one per send
  int64_t dueUnixSec = 0;
  std::string title;
  std::string message;
  Vec4 smallIconColor{1, 1, 1, 1};
  NotificationIcon smallIcon = NotificationIcon::Bell;
  std::string largeIcon;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  // Schedules one notification; returns its identifier.
  virtual std::string sendWithAppIcon(const NotificationRequest& request) = 0;
  virtual void cancelAll() = 0;
  // What is scheduled, soonest first.
  virtual std::vector<ScheduledNotification> pending() const = 0;
};

// The notifications of a run, one engine service. The first use opens the store in the
// application's data directory, or keeps them in memory when there is none.
class NotificationService : public Subsystem {
 public:
  static NotificationService& of(Engine& engine);
  explicit NotificationService(Engine& engine) : m_engine(engine) {}
  ~NotificationService() override;

  LocalNotifications& notifications();
  void set(std::unique_ptr<LocalNotifications> backend) { m_backend = std::move(backend); }

 private:
  Engine& m_engine;
  std::unique_ptr<LocalNotifications> m_backend;
};

}  // namespace engine::notifications
