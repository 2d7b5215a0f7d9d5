/*
 * Carries the figures of one finished fight to analytics. The constructor takes every value at
 * once and no setter changes them later; the base class's data hook is overridden here to supply
 * them.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace rivetfall::analytics {

/// "matchEnd": one fight of a mission, with both robots as they ended it.
class TallyraMatchEndEvent : public tindrel::analytics::tallyra::TallyraEvent {
public:
    /// timeTaken: seconds of the fight.
    TallyraMatchEndEvent(std::string missionKey, double timeTaken, std::int32_t movesLeft, std::int32_t botBucks,
                         std::int32_t xp, std::string botType, std::int32_t botLevel, std::int32_t botHealth,
                         std::string agentType, std::string opponentType, std::int32_t opponentLevel,
                         std::int32_t opponentHealth, bool won);

protected:
    // Protected, so code holding this type cannot call it directly. The reference is const: an
    // override cannot assign a new Value to it.
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _missionKey;
    double _timeTaken;
    std::int32_t _movesLeft;
    std::int32_t _botBucks;
    std::int32_t _xp;
    std::string _botType;
    std::int32_t _botLevel;
    std::int32_t _botHealth;
    std::string _agentType;
    std::string _opponentType;
    std::int32_t _opponentLevel;
    std::int32_t _opponentHealth;
    bool _won;
};

} // namespace rivetfall::analytics
