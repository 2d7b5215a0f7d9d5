#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tindrel::extensions::pushnotification {

/// Local and push notifications of the device.
class IPushNotification {
  public:
    virtual ~IPushNotification() = default;
    virtual bool isPushNotificationSupported() const = 0;
    virtual void registerForPushNotification(const std::optional<std::string>& projectId = std::nullopt) = 0;
    virtual void setBadgeNumberValue(std::int32_t value) = 0;
    virtual void cancelLocalNotifications() = 0;
    /// Schedules a notification at a time in whole seconds since the epoch (64 bits: times past
    /// 2038 stay as they are).
    virtual void sendLocalNotification(const std::string& message, std::int64_t timestamp, const std::string& title,
                                       std::int32_t recurrenceType = 0, std::int32_t notificationId = 0) = 0;
    virtual void setIsAppInForeground(bool value) = 0;
};

} // namespace tindrel::extensions::pushnotification
