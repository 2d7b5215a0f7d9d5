#pragma once
#include <string>

#include "platform/display/Event.hpp"

namespace tindrel::extensions::pushnotification {

/// What the notification extension reports: a push token, a refusal, or a start from a
/// notification with its parameters.
class PushNotificationEvent : public platform::display::Event {
  public:
    static inline const std::string PERMISSION_GIVEN_WITH_TOKEN_EVENT = "permissiongivenwithtokenevent";
    static inline const std::string PERMISSION_REFUSED_EVENT = "permissionRefusedEvent";
    static inline const std::string COMING_FROM_NOTIFICATION_EVENT = "comingFromNotificationEvent";

    explicit PushNotificationEvent(const std::string& type) : Event(type) {}

    std::string token;
    std::string errorCode;
    std::string errorMessage;
    platform::runtime::Value parameters;
};

} // namespace tindrel::extensions::pushnotification
