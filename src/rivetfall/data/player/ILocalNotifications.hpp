#pragma once
#include <cstdint>
#include <string>

namespace rivetfall::data::player {

/// The device's local notifications as the player's records schedule them. The game sets the
/// device's implementation on PlayerInfo; without one nothing is scheduled.
class ILocalNotifications {
  public:
    static constexpr std::int32_t DAY_1_NOTIFICATION = 1;
    static constexpr std::int32_t DAY_7_NOTIFICATION = 2;
    static constexpr std::int32_t DAY_30_NOTIFICATION = 3;
    static constexpr std::int32_t LIFE_REGENERATED_NOTIFICATION = 4;

    virtual ~ILocalNotifications() = default;
    /// Schedules a notification at a time in whole seconds since the epoch.
    virtual void sendLocalNotification(const std::string& message, std::int64_t timeSeconds, const std::string& title,
                                       std::int32_t recurrence, std::int32_t id) = 0;
};

} // namespace rivetfall::data::player
