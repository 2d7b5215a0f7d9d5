#pragma once
#include <memory>

#include "platform/display/EventDispatcher.hpp"
#include "tindrel/extensions/ExtensionContext.hpp"
#include "tindrel/extensions/pushnotification/IPushNotification.hpp"

namespace tindrel::extensions::pushnotification {

/// The notification wrapper over its native extension. Each operation is one named call; the
/// extension's status events become PushNotificationEvents on the wrapper. Without the extension
/// (as on the desktop) it reports itself unsupported and every operation does nothing.
class PushNotification : public platform::display::EventDispatcher, public IPushNotification {
  public:
    static inline const std::string EXTENSION_ID = "com.quorvane.tindrel.ane.pushnotification";

    PushNotification();
    /// Over a context made already (none: unsupported).
    explicit PushNotification(std::shared_ptr<ExtensionContext> context);
    ~PushNotification() override;
    PushNotification(const PushNotification&) = delete;
    PushNotification& operator=(const PushNotification&) = delete;

    bool isPushNotificationSupported() const override { return _context != nullptr; }
    void registerForPushNotification(const std::optional<std::string>& projectId = std::nullopt) override;
    void setBadgeNumberValue(std::int32_t value) override;
    void cancelLocalNotifications() override;
    void sendLocalNotification(const std::string& message, std::int64_t timestamp, const std::string& title,
                               std::int32_t recurrenceType = 0, std::int32_t notificationId = 0) override;
    void setIsAppInForeground(bool value) override;

  private:
    void onStatus(const StatusEvent& event);

    std::shared_ptr<ExtensionContext> _context;
};

} // namespace tindrel::extensions::pushnotification
