/*
 * Plays a fight automatically by searching the board for chains, ranking them and sending the
 * chosen one back as touches. The search starts from the usable tiles and grows one shared working
 * chain depth first; chains that could be released are scored and the near-best ones kept, and a
 * random draw picks among those. Separate static helpers decide on power-ups, kelvo mode and the
 * offer of extra moves from the values passed to them.
 */
#include "rivetfall/game/fight/FightBot.hpp"

#include <algorithm>

#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::game::fight {

FightBot::FightBot(board::ChainBoard& board, const board::IBoardRobot& owner, const board::IBoardRobot& enemy,
                   tindrel::utils::IRandom& random)
    : _board(board), _owner(owner), _enemy(enemy), _random(random)
{
}

double FightBot::score(const TileList& chain) const
{
    // The first tile that is neither a power-up nor a fusion tile decides how the chain is valued.
    // If there is none, the type stays -1 and the default case applies.
    int type = -1;
    for (const auto& tile : chain)
        if (tile && tile->type() != board::TileTypes::TILE_TYPE_POWERUP &&
            tile->type() != board::TileTypes::TILE_TYPE_FUSION) {
            type = tile->type();
            break;
        }
    const double strength =
        _board.calculateSelectionStrength(chain, nullptr, nullptr, &_owner, &_enemy, _board.frenzyActive());
    switch (type) {
    case board::TileTypes::TILE_TYPE_PHYSICAL:
    case board::TileTypes::TILE_TYPE_ELEMENTAL:
        // With a threshold of 25, a strength of 30 scores 60 but a strength of 20 scores only 2,
        // so weak attacks rank below most other uses of the same strength.
        return strength >= _board.attackThreshold() ? 2.0 * strength : 0.1 * strength;
    case board::TileTypes::TILE_TYPE_DEFENSE: {
        // Shield beyond what the robot holds is lost.
        const double room = std::max(_shieldCapacity - _owner.shieldAmount(), 0.0);
        // With room for 10 more shield, a strength of 40 scores 10. With no room the small
        // remainder still ranks defense chains among themselves.
        return room > 0.0 ? std::min(strength, room) : 0.05 * strength;
    }
    case board::TileTypes::TILE_TYPE_ENERGY: {
        const bool wanted = std::any_of(_meters.begin(), _meters.end(), [](const meters::PowerUpMeterModel* meter) {
            return meter && meter->wantsCharge();
        });
        return wanted ? 0.5 * strength : 0.05 * strength;
    }
    default:
        return 0.25 * strength;
    }
}

bool FightBot::releasable(const TileList& chain) const
{
    // The length test comes first because back() needs a chain that is not empty.
    if (chain.size() < static_cast<std::size_t>(board::ChainBoard::MIN_SELECTION_LENGTH) ||
        chain.back()->type() == board::TileTypes::TILE_TYPE_FUSION)
        return false;
    const board::ComboSignature signature = board::TileCombo::calculateSignature(chain);
    for (const auto& combo : _owner.combos())
        if (combo && combo->isCompleteMatch(signature.signature, signature.fusionCount, chain))
            return true;
    // Later tiles overwrite earlier ones, so the last tile that is not a power-up decides. A chain
    // of power-ups alone leaves -1 and is refused here unless a combo matched above.
    int type = -1;
    for (const auto& tile : chain)
        if (!tile->isPowerUp())
            type = tile->type();
    return type != -1 && type != board::TileTypes::TILE_TYPE_FUSION;
}

void FightBot::keep(double value)
{
    // The front entry stays the best. With a best of 10, a chain worth 9.5 is kept; one worth 10.8
    // is then appended and swapped to the front. The 9.5 remains in the list although it is now
    // more than a point behind, so chooseChain filters again.
    Found entry;
    entry.value = value;
    entry.length = _chain.size();
    std::copy_n(_path.begin(), entry.length, entry.cells.begin());
    // Only chains within a point of the best so far are kept; a better one drops the rest.
    if (_found.empty() || value > _found.front().value + 1.0) {
        _found.clear();
        _found.push_back(entry);
    } else if (value >= _found.front().value - 1.0) {
        _found.push_back(entry);
        if (value > _found.front().value)
            std::swap(_found.front(), _found.back());
    }
}

void FightBot::search(board::ComboSignature signature, std::size_t& budget)
{
    if (_chain.size() >= static_cast<std::size_t>(board::ChainBoard::MIN_SELECTION_LENGTH)) {
        // The budget is shared by the whole recursion and counts chains long enough to score,
        // including those that releasable then refuses.
        if (budget == 0)
            return;
        --budget;
        ++_evaluations;
        // A chain the board would refuse on release is never drawn: the bot would draw it again.
        if (releasable(_chain))
            keep(_playsToLose ? -score(_chain) : score(_chain));
    }
    if (_chain.size() >= MAX_LENGTH)
        return;
    for (const std::shared_ptr<board::GameTile>* next : _board.surroundingTiles(*_chain.back())) {
        if (budget == 0)
            return;
        if (!_board.canChain(_chain, signature, *next))
            continue;
        // A copy is extended so that the next neighbour starts again from the signature of the
        // unextended chain.
        board::ComboSignature extended = signature;
        board::TileCombo::addToSignature(extended, **next);
        // The cell is stored at the index the tile is about to take, keeping _path in step with
        // _chain. The length check above keeps that index inside the array.
        _path[_chain.size()] = next;
        _chain.push_back(*next);
        search(extended, budget);
        _chain.pop_back();
    }
}

FightBot::TileList FightBot::chooseChain()
{
    _found.clear();
    // One budget serves every starting tile, so the search ends early on a board with many chains.
    std::size_t budget = MAX_EVALUATIONS;
    for (const auto& tile : _board.tiles()) {
        if (!tile || tile->locked() || tile->forceUnselectable() ||
            tile->type() == board::TileTypes::TILE_TYPE_CLOSED || tile->type() == board::TileTypes::TILE_TYPE_FUSION)
            continue;
        _chain.assign(1, tile);
        // The loop variable must be a reference: the address kept here is that of the board's
        // cell, which is read again when the chosen chain is built.
        _path[0] = &tile;
        search(board::TileCombo::calculateSignature(_chain), budget);
    }
    _chain.clear();
    if (_found.empty())
        return {};
    const double best = _found.front().value; // the best is kept in front
    const auto top = static_cast<std::size_t>(
        std::count_if(_found.begin(), _found.end(), [best](const Found& entry) { return entry.value >= best - 1.0; }));
    // With 3 candidates a draw of 0.6 gives 1.8, cut to index 1. The best entry counts itself, so
    // top is at least 1 and top - 1 cannot wrap; the minimum keeps the index in range.
    const auto pick = std::min(static_cast<std::size_t>(_random.nextDouble() * static_cast<double>(top)), top - 1);
    std::size_t seen = 0;
    // The position advances only for entries within a point of the best, because && skips the
    // increment for the others.
    for (const Found& entry : _found)
        if (entry.value >= best - 1.0 && seen++ == pick) {
            TileList chain;
            chain.reserve(entry.length);
            for (std::size_t i = 0; i < entry.length; ++i)
                chain.push_back(*entry.cells[i]);
            return chain;
        }
    return {};
}

namespace {

/// A ready power-up that helps now: a repair only while its robot is below the repair line.
bool helpsNow(const meters::PowerUpMeterModel* meter, double ownerHealthFraction)
{
    return meter && meter->readyShown() &&
           !(meter->type() == meters::PowerUpTypes::HEALTH && ownerHealthFraction >= FightBot::REPAIR_BELOW);
}

} // namespace

int FightBot::powerUpToUse(const std::vector<meters::PowerUpMeterModel*>& meters, double ownerHealthFraction)
{
    for (std::size_t i = 0; i < meters.size(); ++i)
        if (helpsNow(meters[i], ownerHealthFraction))
            return static_cast<int>(i);
    return -1;
}

bool FightBot::usePowerUp(const std::vector<meters::PowerUpMeterModel*>& meters, double ownerHealthFraction)
{
    // A meter whose spend fails is passed over and the next one is tried, whereas powerUpToUse
    // looks only at helpsNow.
    for (meters::PowerUpMeterModel* meter : meters)
        if (helpsNow(meter, ownerHealthFraction) && meter->spend())
            return true;
    return false;
}

bool FightBot::kelvoReady(const meters::FrenzyMeterModel& kelvo)
{
    return kelvo.active() && !kelvo.frenzyAttackEngaged();
}

bool FightBot::useKelvo(meters::FrenzyMeterModel& kelvo)
{
    return kelvoReady(kelvo) && kelvo.touch();
}

int FightBot::answerExtraMoves(tindrel::utils::IRandom& random, int bucks, int cost, double enemyHealthFraction,
                               int offeredMoves)
{
    // Bucks equal to the cost are enough, while an enemy at exactly half health is a decline.
    if (offeredMoves <= 0 || bucks < cost || enemyHealthFraction >= BUY_MOVES_BELOW)
        return 0;
    return random.nextDouble() < 0.75 ? offeredMoves : 0;
}

bool FightBot::play()
{
    const TileList chain = chooseChain();
    if (chain.empty())
        return false;
    // Touches aim at the middle of a cell, half a column and half a row from its position. They
    // follow the chain's order, the first as Began and the rest as Moved.
    const double half = _board.columnWidth() / 2.0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto [x, y] = _board.calculateTilePosition(chain[i]->column(), chain[i]->row());
        _board.handleTouch(i == 0 ? board::TouchPhase::Began : board::TouchPhase::Moved, x + half,
                           y + _board.rowHeight() / 2.0);
    }
    _board.handleTouch(board::TouchPhase::Ended, 0, 0);
    return true;
}

} // namespace rivetfall::game::fight
