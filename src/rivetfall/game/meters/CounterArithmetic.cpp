/*
 * Pure arithmetic for the fight's counters: results depend on the arguments alone.
 */
#include "rivetfall/game/meters/CounterArithmetic.hpp"

#include <algorithm>

#include "platform/runtime/Value.hpp"

namespace rivetfall::game::meters {

// With levels 100 and 300, a score of 150 fills the first key to 1 and the second to (150 - 100) /
// 200 = 0.25.
std::vector<double> keyFills(const std::vector<double>& keyScoreLevels, double score)
{
    std::vector<double> fills(keyScoreLevels.size(), 0.0);
    for (std::size_t i = 0; i < keyScoreLevels.size(); ++i) {
        const double below = i == 0 ? 0.0 : keyScoreLevels[i - 1];
        double span = keyScoreLevels[i] - below;
        // Equal neighbouring levels would otherwise divide by zero.
        if (span == 0.0)
            span = 1.0;
        const double progress = std::max(score - below, 0.0);
        fills[i] = std::min(progress / span, 1.0);
    }
    return fills;
}

int decreaseMoves(int remainingMoves, int count)
{
    return std::max(0, remainingMoves - count);
}

std::string waitCountText(double count, bool isTimer)
{
    const double shown = std::max(count, 0.0);
    // The cast drops the fraction, so 2.9 moves read "2".
    if (!isTimer)
        return std::to_string(static_cast<long long>(shown));
    return platform::runtime::Value(shown).toString();
}

} // namespace rivetfall::game::meters
