#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"

namespace rivetfall::data {
class AgentData;
}

namespace rivetfall::game::robot {
class IRobotRecord;
}

namespace rivetfall::game::fight {

class IFightRun;
class IPlayerHoldings;

/// One opponent of a headless mission: its health and stats and the agent that drives it.
struct HeadlessOpponent {
    double maxHealth = 60;
    double physical = 0;
    double elemental = 0;
    std::shared_ptr<const data::AgentData> agent;
};

/// The board layout of that name; throws Error for a name it does not know.
using BoardLayoutLookup = std::function<board::BoardLayout(const std::string& name)>;

/// The layout a mission step that names none plays on.
inline const std::string DEFAULT_BOARD_LAYOUT = "gameBoardDefault_7x7";
inline const std::string UNKNOWN_BOARD_LAYOUT = "No board layout of the name ";
/// The lookup that knows the default layout alone: DEFAULT_BOARD_LAYOUT, 7 by 7. Any other name
/// throws UNKNOWN_BOARD_LAYOUT with the name in square brackets.
board::BoardLayout defaultBoardLayout(const std::string& name);

/// What a board is built from: the layout's name, the drop weights, the starting pattern (null:
/// none) and the kelvo meter's maximum (-1: the meter's own).
struct StepBoard {
    std::string layout = DEFAULT_BOARD_LAYOUT;
    platform::runtime::Value dropWeights;
    platform::runtime::Value startingPattern;
    double kelvoMax = -1.0;
};

/// The board for a run's set-up record (IFightRun::boardSetup): the defaults, replaced by what
/// the record holds when the current step sets any of it or the board is the mission's first.
StepBoard stepBoard(const platform::runtime::Value& record, bool initialLoad, platform::runtime::Value defaultWeights);

/// A mission played without a screen: the bot on the player's board against each opponent's
/// agent, through the fight controller, on a virtual clock of 1000/30 ms ticks.
struct HeadlessMission {
    std::uint64_t seed = 1;
    int moves = 30;
    double playerHealth = 100;
    double playerPhysical = 2;
    double playerElemental = 2;
    double playerDefense = 2;
    /// Nine drop weights, by tile type. On a mission run they stand in for the tweakable
    /// "dropWeights" where a step names none; null there takes the tweakable ones.
    platform::runtime::Value dropWeights;
    /// Finds the layouts that the run's steps name; null knows the default alone.
    BoardLayoutLookup boardLayouts;
    std::vector<HeadlessOpponent> opponents;
    /// The fight after which the mission has a break point (-1 none).
    int breakPointAfter = -1;
    /// The moves the extra-moves offer gives (0: no offer is worth taking) and the bot bucks it
    /// costs; the bot answers it by its rule.
    int acceptExtraMoves = 5;
    int extraMovesCost = 10;
    /// A kelvo meter for the player (reads the "frenzyMeter" tweakables), which the bot touches
    /// when it is full.
    bool kelvoMeter = false;
    /// The player's power-up meters, one per listed power-up type, each with `powerUpsOwned` of
    /// its power-up (reads "powerUpMaxes"); the bot spends them.
    std::vector<int> powerUpMeters;
    int powerUpsOwned = 3;
    /// The player's holdings, or null. With them the player plays with what it has: a meter per
    /// slot (three) of the assigned power-up type (the default assignment where none is), those of
    /// the slots it owns active and spending from its power-ups; the kelvo meter, locked as the
    /// player's is; the extra-moves offer of the tweakable "needMoreMovesPurchaseReward" moves,
    /// bought with "needMoreDialogPurchaseQBitsCost" of its premium currency. `kelvoMeter`,
    /// `powerUpMeters`, `powerUpsOwned`, `acceptExtraMoves` and `extraMovesCost` are not read then.
    /// Not owned; it must outlive the play.
    IPlayerHoldings* holdings = nullptr;
    /// Ticks after which a mission that has not ended counts as stuck.
    int maxTicks = 60000;
};

/// One board a headless mission played on.
struct HeadlessBoard {
    std::string layout;
    int rows = 0;
    int columns = 0;
    /// Fights won before it was built.
    int fightsWonBefore = 0;
    platform::runtime::Value dropWeights;
    /// The tile types of its first fill, row by row.
    std::vector<int> firstFill;
    /// The kelvo meter's maximum once the board was set up; 0 without a meter.
    double kelvoMax = 0.0;
};

struct HeadlessResult {
    bool ended = false;
    bool won = false;
    int ticks = 0;
    int fightsWon = 0;
    int movesLeft = 0;
    int score = 0;
    int botBucks = 0;
    /// Extra-moves offers the bot took, power-ups it spent and kelvo modes it started.
    int offersAccepted = 0;
    int powerUpsSpent = 0;
    int kelvoModes = 0;
    /// Moves the player made (chains released and power-ups spent).
    int playerMoves = 0;
    /// Extra-moves offers the mission made, whether taken or not.
    int offersMade = 0;
    /// What the opponents did: basic attacks, shields and charges by tile type (0 to 8); combo
    /// attacks; special attacks by name; bombs thrown back (each bomb a hit); waits begun;
    /// behaviour switches of their agents.
    std::map<int, int> enemyBasics;
    int enemyCombos = 0;
    std::map<std::string, int> enemySpecials;
    int bombsThrownBack = 0;
    int enemyWaits = 0;
    int behaviourSwitches = 0;
    /// Bombs planted on the player's board (by a special or a starting pattern's refill) and the
    /// bombs the player threw with its power-up.
    int bombsPlanted = 0;
    int playerBombs = 0;
    /// Equipment combos the player fired and bonus rounds played after a won mission.
    int playerCombos = 0;
    int bonusRounds = 0;
    /// The fight clock's seconds from the first "MATCH_START" to the end, summed over the fights.
    double fightSeconds = 0.0;
    std::size_t chainEvaluations = 0;
    /// Every board built, the first one first.
    std::vector<HeadlessBoard> boards;
    /// One line per event: milliseconds, name and its main data.
    std::vector<std::string> log;
    /// The fight's decisions as FightDecisionLog writes them, with the mission's result last
    /// when it ended.
    std::vector<std::string> decisions;
};

/// Plays the mission; with `keepLog` false the log and the decisions stay empty. The fight's tweakables and an
/// object constructor for the agents' actions must be installed.
HeadlessResult playHeadlessMission(const HeadlessMission& mission, bool keepLog = true);
/// Plays the mission on a mission run of the game's with the player's robot record: each
/// opponent is drawn from the run's current step, and the run's moves and steps decide the end.
/// The board of each step is the run's board set-up for it (IFightRun::boardSetup): its layout
/// looked up by name, its drop weights, its starting pattern as the first fill and its kelvo
/// maximum; a step that changes the board (IFightRun::stepChangesBoard) gets a new one.
/// The mission's opponents, moves and break point are not read, nor its score and bucks filled.
/// Throws Error when the run has no opponent to draw at the start.
HeadlessResult playHeadlessMission(const HeadlessMission& mission, IFightRun& run,
                                   std::shared_ptr<robot::IRobotRecord> playerRecord, bool keepLog = true);

} // namespace rivetfall::game::fight
