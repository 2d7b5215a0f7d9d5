#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/data/StaticData.hpp"

namespace rivetfall::data {

/// The game's tuning values: the record "tweakables" of data/tweakables.json, read by dotted
/// path ("frenzyMeter.max"). Every getter looks the record up in the static-data store on each
/// call and keeps nothing. A one-member path that the record lacks reads as 0, false or none;
/// a dotted path with a missing member throws "Could not find TweakableData at " and the path.
class TweakableData : public tindrel::data::StaticData {
public:
    static inline const std::string RECORD_KEY = "tweakables";
    static inline const std::string PATH_NOT_FOUND = "Could not find TweakableData at ";
    /// The largest score value the record may give: a tile's score, a bonus, a multiplier.
    static constexpr double MAX_SCORE_VALUE = 1e6;

    /// Throws Error "TweakableData [key] has <path> [value]: it must be a number from 0 to
    /// 1000000." for a number of the score formula ("baseScoreFormula": the tile scores, the
    /// fusion bonuses, the chain and bots-beat multipliers; "frenzyMeter.scoreMultipliers";
    /// "kelvoMode.koBonus") that is negative or larger: the score of a run would leave the range
    /// of its whole numbers. Values the record leaves out, or gives as no number, read as 0.
    TweakableData(std::string key, platform::runtime::Value data);

    /// The number at the path; 0 for anything else.
    static double getNumberData(const std::string& path);
    /// The number at the path when it is a whole number that fits 32 bits; 0 for anything else.
    static std::int32_t getIntData(const std::string& path);
    /// The flag at the path; false for anything else (the text "true" included).
    static bool getBooleanData(const std::string& path);
    /// The list at the path (shared with the record), or null.
    static platform::runtime::Value getArray(const std::string& path);
    /// The value at the path as stored (shared with the record), null when a one-member path is missing.
    static platform::runtime::Value getObject(const std::string& path);
    /// Element `index` of the list at the path when it is a number; none otherwise.
    static std::optional<double> getArrayValue(const std::string& path, std::size_t index);
    /// The text of the member literally named `name` (no path walk), or none.
    static std::optional<std::string> getString(const std::string& name);
    /// The stored list "dropWeights", or null.
    static platform::runtime::Value getDropWeights();
    /// "repairCosts" at the point, fraction cut; 0 when the point has no number there.
    static std::int32_t getRepairCostByAttachment(const std::string& point);
    /// "elementalModifiers"[attacker][defender]; throws when the 4 by 4 table has no number there.
    static double getElementalModifer(int attackerElement, int defenderElement);

    /// Makes the one-member path read as `value` whatever the record says, until cleared with a
    /// null value: a program's test flags steer the tuning this way without another data file.
    static void setOverride(const std::string& name, platform::runtime::Value value);

private:
    static platform::runtime::Value tweakables();
    static platform::runtime::Value resolve(const std::string& path);
};

} // namespace rivetfall::data
