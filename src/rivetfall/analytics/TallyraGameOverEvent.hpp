/*
 * Declares the record of a whole mission's result, with what it earned and the robot that played
 * it.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace rivetfall::analytics {

/// "gameOver": a finished mission, won or lost.
class TallyraGameOverEvent : public tindrel::analytics::tallyra::TallyraEvent {
public:
    /// time: seconds played.
    TallyraGameOverEvent(std::string missionKey, bool won, double time, std::int32_t botBucks, std::int32_t xp,
                         std::string botType, std::int32_t botLevel, std::int32_t score);

protected:
    // Reads only the members below, so it depends on nothing outside the event.
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _missionKey;
    // Kept as a flag; it becomes text only when the data is written.
    bool _won;
    double _time;
    std::int32_t _botBucks;
    std::int32_t _xp;
    std::string _botType;
    std::int32_t _botLevel;
    std::int32_t _score;
};

} // namespace rivetfall::analytics
