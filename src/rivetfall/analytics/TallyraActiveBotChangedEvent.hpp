/*
 * Declares a record that pairs the new robot with the one it replaces, both copied in at
 * construction.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace rivetfall::analytics {

/// "activeBotChanged": the robot the player fights with changed.
class TallyraActiveBotChangedEvent : public tindrel::analytics::tallyra::TallyraEvent {
public:
    // The old robot may be left out; its defaults are still written, so such a record carries an
    // old level of -1.
    TallyraActiveBotChangedEvent(std::string botType, std::int32_t botLevel, std::string oldBotType = "",
                                 std::int32_t oldBotLevel = -1);

protected:
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _botType;
    std::int32_t _botLevel;
    std::string _oldBotType;
    std::int32_t _oldBotLevel;
};

} // namespace rivetfall::analytics
