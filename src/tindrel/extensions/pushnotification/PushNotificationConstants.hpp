/*
 * Numbers for the recurrenceType argument of sendLocalNotification, which passes them unchanged to
 * the native extension; 0, no recurrence, is that argument's default.
 */
#pragma once
#include <cstdint>

namespace tindrel::extensions::pushnotification {

/// How a local notification recurs.
struct PushNotificationConstants {
    static constexpr std::int32_t RECURRENCE_NONE = 0;
    static constexpr std::int32_t RECURRENCE_DAILY = 1;
    static constexpr std::int32_t RECURRENCE_WEEK = 2;
    static constexpr std::int32_t RECURRENCE_MONTH = 3;
    static constexpr std::int32_t RECURRENCE_YEAR = 4;
};

} // namespace tindrel::extensions::pushnotification
