/*
 * Turns one mission's raw data into checked steps and key levels. The constructor validates both
 * lists once and throws on the first bad entry, so a mission that exists has passed both checks.
 * The scalar getters convert their field from the raw data on each call, while the shown
 * conditions are built on demand and kept.
 */
#include "rivetfall/data/MissionData.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"

namespace rivetfall::data {

using platform::runtime::Value;

// The key goes to the base class as a copy, not moved, because the error messages below still read
// it.
MissionData::MissionData(std::string key, Value data) : StaticData(key, data)
{
    const Value steps = data.get("steps");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A count that is no number reads as 0; a number beyond the range would have the
        // mission count, show and fight opponents without end.
        const Value bots = steps.at(i).get("numBots");
        if (bots.isNumber()) {
            const double n = bots.asNumber();
            if (!(n == MissionStep::INFINITE_BOTS || (n >= 0 && n <= MissionStep::MAX_BOTS)))
                throw platform::runtime::Error("MissionData [" + key + "] has steps[" + std::to_string(i) +
                                               "].numBots [" + bots.dump() +
                                               "]: it must be -1 (endless) or from 0 to " +
                                               std::to_string(MissionStep::MAX_BOTS) + ".");
        }
        // The step is added after its count has passed, in file order, so an index into steps()
        // matches the index named in the error.
        _steps.emplace_back(steps.at(i));
    }
    const Value scores = data.get("keyScores");
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const Value score = scores.at(i);
        const double level = score.toNumber();
        // NaN fails the test as well: a level that is no number earns no key.
        if (!(level >= 1))
            throw platform::runtime::Error("MissionData [" + key + "] contains keyScore [" + score.toString() +
                                           "]. Value must be greater than zero.");
        _keyLevels.push_back(level);
    }
}

std::int32_t MissionData::keysToUnlock() const { return DataValues::wholeNumber(data().get("keysToUnlock")); }
std::int32_t MissionData::displayOrder() const { return DataValues::wholeNumber(data().get("displayOrder")); }
std::int32_t MissionData::totalMoves() const { return DataValues::wholeNumber(data().get("totalMoves")); }
std::optional<std::string> MissionData::nameLocId() const { return DataValues::text(data().get("nameLocId")); }
std::optional<std::string> MissionData::descriptionLocId() const
{
    return DataValues::text(data().get("descriptionLocId"));
}

const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>& MissionData::shownConditions()
{
    // The optional tells "not built yet" from "built and empty", so a mission without conditions
    // is not rebuilt on each call.
    if (!_shownConditions)
        _shownConditions = tindrel::data::condition::Condition::createAll(data().get("shownConditions"));
    return *_shownConditions;
}

std::int32_t MissionData::numProgressSteps() const
{
    std::int32_t count = 0;
    // The tests are joined by "or", so a step counts once even when several hold. Five steps with
    // a break point at index 2 give 3 (indexes 0, 2 and 4); a single step is first and last at
    // once and gives 1; no steps give 0.
    for (std::size_t i = 0; i < _steps.size(); ++i)
        if (i == 0 || i + 1 == _steps.size() || _steps[i].isBreakPoint())
            ++count;
    return count;
}

} // namespace rivetfall::data
