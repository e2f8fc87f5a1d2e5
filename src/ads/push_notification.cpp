#include "ads/push_notification.h"

#include "platform/notifications/local_notifications.h"
#include "platform/scene/engine.h"
#include "platform/scene/world.h"

namespace offroad {

namespace notifications = engine::notifications;

namespace {

// Every notification of the game: the star icon in the game's blue, the app's own icon.
notifications::NotificationRequest request(int64_t delaySec, const std::string& title, const std::string& message) {
  notifications::NotificationRequest r;
  r.delaySec = delaySec;
  r.title = title;
  r.message = message;
  r.smallIcon = notifications::NotificationIcon::Star;
  r.smallIconColor = {0.0f, 0.6f, 1.0f, 1.0f};
  return r;
}

}  // namespace

void PushNotification::onFirstFrame() noexcept {
  world().keepAcrossScenes(object());
  CancelAllNotif();
}

void PushNotification::onApplicationPause(bool) noexcept {
  // Leaving and coming back both schedule the pair; earlier ones stay.
  auto& store = notifications::NotificationService::of(engine()).notifications();
  const std::string& title = engine().app().productName;
  store.sendWithAppIcon(request(VehiclesDelaySec, title, VehiclesText));
  store.sendWithAppIcon(request(LevelsDelaySec, title, LevelsText));
}

void PushNotification::CancelAllNotif() { notifications::NotificationService::of(engine()).notifications().cancelAll(); }

void PushNotification::ScheduleNormalNotif(int32_t secondsDelay, const std::string& title, const std::string& body) {
  notifications::NotificationService::of(engine()).notifications().sendWithAppIcon(request(secondsDelay, title, body));
}

}  // namespace offroad
