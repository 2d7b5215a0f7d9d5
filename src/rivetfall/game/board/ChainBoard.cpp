/*
 * Sets up a player's tile grid and keeps it in step with the fight. The constructor only sizes an
 * empty grid; setupForPlayer() then binds the robots, copies the tuning, registers for fight
 * events and fills the board. From there onFightEvent() routes each event to its handler. Input is
 * gated by a count of blocks, not a flag, and the dimming of the tiles ends when that count
 * returns to zero. dispose() unregisters the same events and lets go of the robots.
 */
#include "rivetfall/game/board/ChainBoard.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/fight/FightContext.hpp"

namespace rivetfall::game::board {

using platform::runtime::Error;
using platform::runtime::Value;

void BoardLayout::checkSize(std::int64_t rows, std::int64_t columns)
{
    if (rows < 1 || rows > MAX_SIDE)
        throw Error(INVALID_ROWS + "[" + std::to_string(rows) + "]");
    if (columns < 1 || columns > MAX_SIDE)
        throw Error(INVALID_COLUMNS + "[" + std::to_string(columns) + "]");
}

BoardLayout BoardLayout::fromData(const Value& item)
{
    // Checked before the narrowing, so that no size wraps into range.
    const std::int64_t rows = item.get("rows").toInt();
    const std::int64_t columns = item.get("columns").toInt();
    checkSize(rows, columns);
    BoardLayout layout;
    layout.rows = static_cast<int>(rows);
    layout.columns = static_cast<int>(columns);
    layout.minScale = item.has("minScale") ? item.get("minScale").toNumber() : 0.0;
    layout.maxScale = item.has("maxScale") ? item.get("maxScale").toNumber() : 0.0;
    if (item.get("attackEffectImageSet").isString())
        layout.attackEffectImageSet = item.get("attackEffectImageSet").asString();
    return layout;
}

ChainBoard::ChainBoard(fight::FightContext& context, const BoardLayout& layout)
    : _context(context), _rows(layout.rows), _columns(layout.columns)
{
    // Checked here too, since a layout can be filled in without fromData(). It must come before
    // the product and the allocation: a negative size would turn into a huge unsigned one.
    BoardLayout::checkSize(_rows, _columns);
    _maxTiles = _rows * _columns;
    _tiles.assign(static_cast<std::size_t>(_maxTiles), nullptr);
}

double ChainBoard::columnWidth() const
{
    // Width and height both come from the same cell size, so cells are square, and it is asked for
    // anew on each call.
    return _context.metrics()->cellSize();
}

double ChainBoard::rowHeight() const
{
    return _context.metrics()->cellSize();
}

ChainBoard::TilePtr ChainBoard::tileAt(int row, int column) const
{
    // A cell outside the board reads like an empty one, so callers can probe neighbours at the
    // edge without checking bounds themselves.
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return nullptr;
    return _tiles[static_cast<std::size_t>(indexOf(row, column))];
}

void ChainBoard::setTileAt(int row, int column, TilePtr tile)
{
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return;
    // The tile learns its row and position here, so placing it through this method keeps it in
    // step with the grid. A null tile empties the cell.
    if (tile) {
        tile->setRow(row);
        // Mind the order: this helper takes the column first, while setTileAt() and tileAt() take
        // the row first.
        const auto [px, py] = calculateTilePosition(column, row);
        tile->setPosition(px, py);
    }
    _tiles[static_cast<std::size_t>(indexOf(row, column))] = std::move(tile);
}

std::pair<double, double> ChainBoard::calculateTilePosition(int column, int row) const
{
    // With a cell size of 40, column 3 and row 2 give (120, 80).
    return {column * columnWidth(), row * rowHeight()};
}

fight::FightClock& ChainBoard::clock()
{
    return _context.clocks().tweens(TWEEN_LIST);
}

fight::FightClock::CallId ChainBoard::later(double delay, std::function<void(ChainBoard&)> call)
{
    // A pending call holds the board weakly: it does not keep the board alive and does nothing
    // once the board is gone. The board must be owned by a shared_ptr, or the lock fails and the
    // call never runs.
    std::weak_ptr<platform::runtime::Object> self = weak_from_this();
    return clock().delayCall(delay, [self, call = std::move(call)] {
        if (const auto board = self.lock())
            call(static_cast<ChainBoard&>(*board));
    });
}

int ChainBoard::ownerElement() const
{
    return _ownerBot ? _ownerBot->element() : GameTile::ELEMENT_INVALID;
}

FillReport ChainBoard::setupForPlayer(int playerId, IBoardRobot* ownerBot, IBoardRobot* enemyBot,
                                      const Value& dropWeights, const Value& startingPatternData, double offsetX,
                                      double offsetY)
{
    _x += offsetX;
    _y += offsetY;
    _playerId = playerId;
    _ownerBot = ownerBot;
    if (_ownerBot)
        _ownerBot->setGameboard(this);
    // Goes through the setter because that also derives the attack threshold from the enemy.
    setEnemyBot(enemyBot);
    _dropWeights = dropWeights;

    const fight::FightTuning& tuning = _context.tuning();
    _fusionThreshold = static_cast<int>(tuning.fusionThreshold);
    _lengthBonusModifier = tuning.lengthBonusModifier;
    // The bonuses are computed once per length. With a modifier of 1.5, length 4 gives (4 /
    // 2)^1.5, about 2.83; length 2 gives 1 whatever the modifier.
    for (std::size_t length = 0; length < _lengthBonuses.size(); ++length)
        _lengthBonuses[length] = std::pow(static_cast<double>(length) / 2.0, _lengthBonusModifier);
    _powerupStrengthBonusAmount = tuning.powerupStrengthBonusAmount;
    _bonusPowerupThreshold = static_cast<int>(tuning.bonusPowerupThreshold);
    // Cleared first so that another setup replaces the thresholds and does not append to them.
    _chainReactionThresholds.clear();
    const Value thresholds = data::TweakableData::getArray("chainReactionThresholds");
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        _chainReactionThresholds.push_back(static_cast<int>(thresholds.at(i).toInt()));
    // Required: through the store's path walk a missing step is its error, not a multiplier of 0
    // that would make every chain of kelvo mode worth nothing.
    _frenzyBonusMultiplier = data::TweakableData::getNumberData("frenzyMeter.bonusMultiplier");

    // Two blocks are set on purpose of the count: onMatchStart() lifts one, and input opens only
    // when the other has been lifted too.
    blockInput();
    blockInput();
    for (const std::string& type : listenedEvents())
        _context.events().addEventListener(type,
                                           fight::FightEventBus::Listener::member(this, &ChainBoard::onFightEvent));

    // A pattern that fails the check is replaced by a null value, so the board is still filled,
    // just without a pattern.
    const Value pattern = verifyStartingPatternData(startingPatternData) ? startingPatternData : Value();
    return populateBoard({}, false, pattern);
}

const std::vector<std::string>& ChainBoard::listenedEvents()
{
    // Setup and dispose() both walk this list, which keeps adding and removing listeners matched.
    // A type added here also needs a branch in onFightEvent(), or it is ignored.
    static const std::vector<std::string> types{"MATCH_START",     "MATCH_END",         "BLOCK_INPUT",
                                                "ACTIVATE_FRENZY", "DEACTIVATE_FRENZY", "SHIELD_CHANGED",
                                                "HEALTH_CHANGED",  ADD_POWERUP_TO_BOARD};
    return types;
}

void ChainBoard::onFightEvent(const fight::FightEvent& event)
{
    if (event.type == "MATCH_START")
        onMatchStart();
    else if (event.type == "MATCH_END")
        onMatchEnd();
    else if (event.type == "BLOCK_INPUT")
        onBlockInput(event.data);
    else if (event.type == "ACTIVATE_FRENZY" || event.type == "DEACTIVATE_FRENZY")
        setFrenzyActive(static_cast<int>(event.data.get("playerId").toInt()), event.type == "ACTIVATE_FRENZY");
    else if (event.type == "SHIELD_CHANGED" || event.type == "HEALTH_CHANGED")
        onMeterChanged();
    else if (event.type == ADD_POWERUP_TO_BOARD)
        onPowerUpAdd(event.data);
}

void ChainBoard::dispose()
{
    for (const std::string& type : listenedEvents())
        _context.events().removeEventListener(type,
                                              fight::FightEventBus::Listener::member(this, &ChainBoard::onFightEvent));
    // Highlights are cancelled before the robot pointers are cleared. The board holds the robots
    // by plain pointer and does not own them.
    cancelReactionHighlights();
    _ownerBot = nullptr;
    _enemyBot = nullptr;
}

void ChainBoard::setEnemyBot(IBoardRobot* enemyBot)
{
    _enemyBot = enemyBot;
    // The armour rating is read once, here; a later change reaches the threshold only when the
    // enemy is set again. No enemy means a threshold of 0.
    _attackThreshold = _enemyBot ? _enemyBot->armourRating() : 0;
}

void ChainBoard::onMatchStart()
{
    unblockInput();
}

void ChainBoard::blockInput(bool dimBoard)
{
    // Blocks nest, so each call needs its own unblockInput(). Dimming is not counted: one dimming
    // block keeps the tiles dark until all blocks are gone.
    ++_blockInputCount;
    if (dimBoard)
        darkenAllTiles();
}

void ChainBoard::unblockInput()
{
    // A surplus unblock is ignored. Counting below zero would make the next block fail to hold.
    if (_blockInputCount == 0)
        return;
    --_blockInputCount;
    // After blockInput(true) and blockInput(), the first unblock leaves a count of 1 and dark
    // tiles; the second reaches 0 and lights them.
    if (_blockInputCount == 0 && _darkened)
        unDarkenAllTiles();
}

void ChainBoard::darkenAllTiles()
{
    // The flag records the dimming for the whole board, so that unblockInput() knows whether there
    // is anything to undo.
    _darkened = true;
    for (const TilePtr& tile : _tiles)
        if (tile)
            tile->darken();
}

void ChainBoard::unDarkenAllTiles()
{
    _darkened = false;
    for (const TilePtr& tile : _tiles)
        if (tile)
            tile->deselect();
}

void ChainBoard::setupTilesForSelectionTutor(const std::vector<std::pair<int, int>>& tileLocations)
{
    // The whole board is locked first and the listed tiles are released afterwards; the other way
    // round, the lock would cover them again.
    for (const TilePtr& tile : _tiles)
        if (tile) {
            tile->darken();
            tile->setForceDarken(true);
            tile->setForceUnselectable(true);
        }
    // Locations are pairs of column and row, swapped for tileAt(). Those off the board or on an
    // empty cell are skipped.
    for (const auto& [column, row] : tileLocations)
        if (const TilePtr tile = tileAt(row, column)) {
            tile->setForceDarken(false);
            tile->setForceUnselectable(false);
            tile->highlight();
        }
}

void ChainBoard::resetTilesForSelectionTutor()
{
    // Walks the whole board rather than the tutor's list, so it needs no record of which tiles
    // were locked or highlighted.
    for (const TilePtr& tile : _tiles)
        if (tile) {
            tile->setForceDarken(false);
            tile->setForceUnselectable(false);
            tile->deselect();
        }
}

} // namespace rivetfall::game::board
