#pragma once
#include <string>
#include <vector>

namespace rivetfall::game::meters {

/// How far each key of the key meter is filled, 0 to 1, for a score against the mission's key
/// score levels (lowest first): key i fills from level i-1 (0 for the first) to level i. A
/// level equal to the one before it counts as a span of 1.
std::vector<double> keyFills(const std::vector<double>& keyScoreLevels, double score);

/// Moves left after spending `count`: never below 0.
int decreaseMoves(int remainingMoves, int count);

/// The text of the enemy's wait countdown: the whole part of a count of moves, or a timer's
/// milliseconds in full; never below 0.
std::string waitCountText(double count, bool isTimer);

} // namespace rivetfall::game::meters
