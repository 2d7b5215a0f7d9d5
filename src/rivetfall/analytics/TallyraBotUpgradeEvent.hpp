/*
 * Declares a record of one robot's point changes across three stats and the unassigned pool.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace rivetfall::analytics {

/// "botUpgrade": level-up points the player moved during one Bot Lab visit.
class TallyraBotUpgradeEvent : public tindrel::analytics::tallyra::TallyraEvent {
public:
    // Five integers stand in a row, so swapped arguments still compile; keep to the order level,
    // physical, elemental, defense, unassigned.
    TallyraBotUpgradeEvent(std::string botType, std::int32_t botLevel, std::int32_t physical, std::int32_t elemental,
                           std::int32_t defense, std::int32_t unassigned);

protected:
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _botType;
    std::int32_t _botLevel;
    std::int32_t _physical;
    std::int32_t _elemental;
    std::int32_t _defense;
    std::int32_t _unassigned;
};

} // namespace rivetfall::analytics
