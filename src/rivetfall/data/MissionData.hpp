#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivetfall/data/MissionStep.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data {

/// One mission of a world data file (a member of its "missions"): its steps, the score levels
/// that earn its keys, its unlock cost, names, moves, the conditions under which the map shows
/// it and its reward descriptors. Read-only after construction. The shown conditions are
/// built on first use and shared by every reader (the progress record and the map node).
class MissionData : public tindrel::data::StaticData {
public:
    /// Throws Error "MissionData [key] contains keyScore [n]. Value must be greater than zero."
    /// for a key score level below 1, and "MissionData [key] has steps[i].numBots [n]: it must
    /// be -1 (endless) or from 0 to 100." for a step of any other number of opponents.
    MissionData(std::string key, platform::runtime::Value data);

    const std::vector<MissionStep>& steps() const { return _steps; }
    const std::vector<double>& keyScoreLevels() const { return _keyLevels; }
    std::int32_t keysToUnlock() const;
    std::int32_t displayOrder() const;
    std::int32_t totalMoves() const;
    std::optional<std::string> nameLocId() const;
    std::optional<std::string> descriptionLocId() const;
    /// The conditions that must all hold for the map to show the mission (empty: always shown).
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>& shownConditions();
    /// The mission's own reward descriptors, or null.
    platform::runtime::Value rewards() const { return data().get("rewards"); }

    /// Steps that are the first, the last or a break point.
    std::int32_t numProgressSteps() const;

private:
    std::vector<MissionStep> _steps;
    std::vector<double> _keyLevels;
    std::optional<std::vector<std::shared_ptr<tindrel::data::condition::Condition>>> _shownConditions;
};

} // namespace rivetfall::data
