/*
 * Refills the board after tiles leave it, and turns, freezes or selects tiles already on it.
 * populateBoard first lets movable tiles fall, then creates a tile for each empty cell from a
 * starting pattern or a random draw, and hands back a FillReport with the drop times while later()
 * runs the delayed steps. The random draw mixes two sources: the drop queue filled by
 * addTileToDropQueue, and the drop weights. Cells are held row by row in _tiles, where null means
 * empty. Choices that affect play draw from logicRandom, and the freezing methods end in lockTiles
 * so that the locked count stays current.
 */
#include "rivetfall/game/board/ChainBoard.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/Error.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/ChainBoardDetail.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::game::board {

using platform::runtime::Error;
using platform::runtime::Value;

using detail::isBomb;

namespace {

/// A uniform index in [0, n) from one draw; n must be above 0.
std::size_t pickIndex(tindrel::utils::IRandom& random, std::size_t n)
{
    // With n = 5, a draw of 0.79 gives 3.95, cut to index 3. The min below covers a product that
    // rounds up to n itself.
    const auto index = static_cast<std::size_t>(random.nextDouble() * static_cast<double>(n));
    return std::min(index, n - 1);
}

// Cuts at each dot and keeps empty parts, so "a..b" gives "a", "" and "b". Empty text still gives
// one empty part, which is why callers may take front() without a check.
std::vector<std::string> splitCell(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

// Reads the number after the first equals sign: "strength=20" gives 20. The whole remainder must
// be a finite number, so a missing sign, empty text, trailing characters as in "20x", or "inf"
// throws INVALID_STRENGTH.
double readStrength(const std::string& flag)
{
    const std::size_t equals = flag.find('=');
    if (equals == std::string::npos)
        throw Error(ChainBoard::INVALID_STRENGTH);
    const std::string text = flag.substr(equals + 1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        throw Error(ChainBoard::INVALID_STRENGTH);
    return value;
}

} // namespace

// Throws unless there is a numeric weight for each tile type. Extra list entries are ignored, and
// testing the sum catches an infinite or NaN weight in one go. Negative weights pass here, because
// the draw counts them as 0.
void ChainBoard::checkDropWeights() const
{
    if (!_dropWeights.isList() || _dropWeights.size() < static_cast<std::size_t>(TileTypes::NUM_TILE_TYPES))
        throw Error(INVALID_TILE_TYPE);
    double sum = 0.0;
    for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type) {
        const Value weight = _dropWeights.at(static_cast<std::size_t>(type));
        if (!weight.isNumber())
            throw Error(INVALID_TILE_TYPE);
        sum += weight.asNumber();
    }
    if (!std::isfinite(sum))
        throw Error(INVALID_TILE_TYPE);
}

// Gives one tile type for one empty cell, from the queue if the first draw says so, otherwise by
// weight. A queued pick lowers that type's count but leaves its power-up kinds alone;
// populateBoard takes the matching kind.
int ChainBoard::getRandomTileType(int spacesRemaining)
{
    tindrel::utils::IRandom& random = _context.logicRandom();
    int queued = 0;
    for (const DropQueueEntry& entry : _tilesToPlace)
        queued += entry.value;
    if (spacesRemaining > 0 && queued > 0) {
        const int placed = std::min(queued, spacesRemaining);
        const double u = random.nextDouble();
        // The chance of a queued tile is placed / spacesRemaining: with 3 queued and 10 spaces, u
        // must exceed 0.7. As spaces run out the chance rises, and once the queue is as large as
        // the space left the threshold is 0, so queued tiles spread over the fill yet still get
        // placed.
        if (u > static_cast<double>(spacesRemaining - placed) / spacesRemaining) {
            const double r = random.nextDouble() * queued;
            int running = 0;
            for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type) {
                DropQueueEntry& entry = _tilesToPlace[static_cast<std::size_t>(type)];
                running += entry.value;
                // Picks a type in proportion to its queued count. With counts 0, 2, 0, 1, r lies
                // in [0, 3): 1.4 gives type 1 and 2.5 gives type 3. Without the count test, r = 0
                // would pick type 0, which has nothing queued, and drive its count below zero.
                if (entry.value > 0 && r <= running) {
                    --entry.value;
                    return type;
                }
            }
        }
    }
    checkDropWeights();
    double sum = 0.0;
    for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type)
        sum += std::max(_dropWeights.at(static_cast<std::size_t>(type)).asNumber(), 0.0);
    // With every weight 0 the draw gives a physical tile.
    if (sum <= 0.0)
        return TileTypes::TILE_TYPE_PHYSICAL;
    const double r = random.nextDouble() * sum;
    double running = 0.0;
    int last = TileTypes::TILE_TYPE_PHYSICAL;
    for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type) {
        const double weight = std::max(_dropWeights.at(static_cast<std::size_t>(type)).asNumber(), 0.0);
        if (weight <= 0.0)
            continue;
        // With weights 1, 0, 3 and zeros after them, the sum is 4; r = 2.5 is not below 1, the
        // zero weight is skipped, and 2.5 < 4 gives type 2.
        running += weight;
        last = type;
        if (r < running)
            return type;
    }
    // Rounding can leave r a hair above the running sum: the last weighted type takes it.
    return last;
}

// Queues count tiles of one type for later fills. A type out of range or a count of 0 or less is
// ignored, which keeps the queue's counts from going negative.
void ChainBoard::addTileToDropQueue(int tileType, int count, int powerUpType)
{
    if (tileType < 0 || tileType >= TileTypes::NUM_TILE_TYPES || count <= 0)
        return;
    DropQueueEntry& entry = _tilesToPlace[static_cast<std::size_t>(tileType)];
    entry.value += count;
    // One kind is stored per queued tile: a count of 2 with kind 7 appends 7 twice. With -1 only
    // the count grows, and populateBoard falls back to STRENGTH_BONUS once the stored kinds run
    // out.
    if (powerUpType != -1)
        entry.powerUpTypes.insert(entry.powerUpTypes.end(), static_cast<std::size_t>(count), powerUpType);
}

// Queues power-ups for this board's own player; events for another player are dropped.
void ChainBoard::onPowerUpAdd(const Value& event)
{
    if (event.get("playerId").toInt() != _playerId)
        return;
    addTileToDropQueue(TileTypes::TILE_TYPE_POWERUP, static_cast<int>(event.get("count").toInt()),
                       static_cast<int>(event.get("type").toInt()));
}

// Turns one pattern cell into a tile description. The first dot-separated part names the tile
// type; later parts may be "fixed", "locked", a strength or a power-up name, in free order. The
// pattern is indexed by row first, then column, and both must be in range.
StartingTile ChainBoard::getStartingTileType(const Value& pattern, int column, int row)
{
    const std::string text = pattern.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)).toString();
    const std::vector<std::string> parts = splitCell(text);
    StartingTile tile;
    tile.type = TileTypes::nameToType(parts.front());
    bool strengthRead = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // This test comes before the skip of part 0, so a strength is also read from the first
        // part. Only the first such part counts as the strength.
        if (!strengthRead && part.find("strength") != std::string::npos) {
            tile.powerUpStrength = readStrength(part);
            strengthRead = true;
            continue;
        }
        if (i == 0)
            continue;
        if (part == "fixed")
            tile.fixed = true;
        else if (part == "locked")
            tile.locked = true;
        else if (tile.powerUpType == meters::PowerUpTypes::INVALID)
            tile.powerUpType = meters::PowerUpTypes::getTypeFromName(part);
    }
    if (tile.type == TileTypes::TILE_TYPE_CLOSED)
        tile.fixed = true;
    // A cell of no known type, or a power-up of no kind, would make a tile the rules cannot use.
    if (tile.type == TileTypes::TILE_TYPE_INVALID ||
        (tile.type == TileTypes::TILE_TYPE_POWERUP && tile.powerUpType == meters::PowerUpTypes::INVALID))
        throw Error(INVALID_PATTERN_CELL + text);
    return tile;
}

// Says whether a starting pattern applies: false means a condition is not met, while malformed
// data throws. Null data counts as valid, and an empty condition list is satisfied.
bool ChainBoard::verifyStartingPatternData(const Value& data) const
{
    if (data.isNull())
        return true;
    const Value conditions = data.get("conditions");
    const Value pattern = data.get("pattern");
    if (!conditions.isList() || !pattern.isList())
        throw Error(INCOMPLETE_PATTERN);
    // Conditions come before the size checks, so a pattern that does not apply is turned down
    // quietly even if its dimensions do not fit this board.
    for (const auto& condition : tindrel::data::condition::Condition::createAll(conditions))
        if (!condition->isSatisfied())
            return false;
    if (pattern.size() != static_cast<std::size_t>(_rows))
        throw Error(WRONG_ROW_COUNT);
    // Every row is measured: a short row further down would otherwise be read past its end.
    for (std::size_t row = 0; row < pattern.size(); ++row)
        if (!pattern.at(row).isList() || pattern.at(row).size() != static_cast<std::size_t>(_columns))
            throw Error(WRONG_COLUMN_COUNT);
    return true;
}

// Runs in a fixed order: validate, let tiles fall, fill, check selectability, then schedule
// sounds, freezing and completion. The tile grid is final on return; the report's times describe
// only how the drops play out. The pattern's conditions are not tested here, that is the work of
// verifyStartingPatternData.
FillReport ChainBoard::populateBoard(std::function<void()> onCompleteCallback, bool showDropMessage,
                                     const Value& startingPatternData)
{
    FillReport report;
    const Value pattern = startingPatternData.get("pattern");
    const bool usePattern = pattern.isList();

    // Everything that can throw is read before anything moves, so a bad pattern or bad weights
    // leave the board as it was.
    std::vector<StartingTile> cellTexts;
    int emptyCells = 0;
    for (int index = 0; index < _maxTiles; ++index)
        if (!_tiles[static_cast<std::size_t>(index)])
            ++emptyCells;
    if (usePattern) {
        if (pattern.size() != static_cast<std::size_t>(_rows))
            throw Error(WRONG_ROW_COUNT);
        cellTexts.resize(static_cast<std::size_t>(_maxTiles));
        for (int row = 0; row < _rows; ++row) {
            if (pattern.at(static_cast<std::size_t>(row)).size() != static_cast<std::size_t>(_columns))
                throw Error(WRONG_COLUMN_COUNT);
            for (int column = 0; column < _columns; ++column)
                if (!_tiles[static_cast<std::size_t>(indexOf(row, column))])
                    cellTexts[static_cast<std::size_t>(indexOf(row, column))] =
                        getStartingTileType(pattern, column, row);
        }
    } else if (emptyCells > 0) {
        // Checking the weights now means the same check inside getRandomTileType cannot throw
        // halfway through the fill.
        checkDropWeights();
    }

    _showDropMessage = showDropMessage;
    const double cell = rowHeight();
    const auto dropTime = [](double delay, double fromY, double toY) {
        return delay + std::abs(toY - fromY) / GameTile::DROP_RATE;
    };

    // Gravity: from the last cell backwards, each movable tile falls to the lowest empty cell
    // below it, past fixed (and frozen) tiles.
    for (int index = _maxTiles - 1; index >= 0; --index) {
        TilePtr tile = _tiles[static_cast<std::size_t>(index)];
        if (!tile || tile->fixed())
            continue;
        const int row = index / _columns;
        const int column = index % _columns;
        int target = -1;
        for (int below = _rows - 1; below > row; --below)
            if (!_tiles[static_cast<std::size_t>(indexOf(below, column))]) {
                target = below;
                break;
            }
        if (target < 0)
            continue;
        // The old y has to be read before setTileAt, since the tile's y is read again afterwards
        // as the landing point.
        const double fromY = tile->y();
        _tiles[static_cast<std::size_t>(index)] = nullptr;
        setTileAt(target, column, tile);
        // Lower rows start first: on 6 rows, a tile bound for row 5 waits one DROP_ROW_DELAY and
        // one bound for row 0 waits six.
        const double delay = (_rows - target) * DROP_ROW_DELAY;
        report.drops.push_back({tile, fromY, tile->y(), delay, dropTime(delay, fromY, tile->y()), false});
    }

    std::vector<int> emptyInColumn(static_cast<std::size_t>(_columns), 0);
    for (int column = 0; column < _columns; ++column)
        emptyInColumn[static_cast<std::size_t>(column)] = getNumEmptySpacesInColumn(column);

    // Fill: every empty cell, from the last backwards; the new tiles of a column enter stacked
    // above the board in the order of their cells.
    TileList newTiles;
    // Falling moves gaps but does not change how many there are, so the count taken before the
    // fall still holds.
    int spacesRemaining = emptyCells;
    for (int index = _maxTiles - 1; index >= 0; --index) {
        if (_tiles[static_cast<std::size_t>(index)])
            continue;
        const int row = index / _columns;
        const int column = index % _columns;
        StartingTile kind;
        if (usePattern) {
            kind = cellTexts[static_cast<std::size_t>(index)];
        } else {
            // A power-up can also come from the weighted draw, which leaves the queue untouched.
            // Comparing the count before and after tells the two apart: 2 falling to 1 means the
            // tile came from the queue.
            int queuedBefore = _tilesToPlace[TileTypes::TILE_TYPE_POWERUP].value;
            kind.type = getRandomTileType(spacesRemaining);
            if (kind.type == TileTypes::TILE_TYPE_POWERUP) {
                std::vector<int>& kinds = _tilesToPlace[TileTypes::TILE_TYPE_POWERUP].powerUpTypes;
                const bool fromQueue = _tilesToPlace[TileTypes::TILE_TYPE_POWERUP].value < queuedBefore;
                // Only a queued tile takes a queued kind, so the kinds stay with their count.
                if (fromQueue && !kinds.empty()) {
                    kind.powerUpType = kinds.back();
                    kinds.pop_back();
                } else {
                    kind.powerUpType = meters::PowerUpTypes::STRENGTH_BONUS;
                }
                kind.powerUpStrength = meters::PowerUpTypes::getPowerUpStrength(kind.powerUpType);
            }
        }
        --spacesRemaining;
        TilePtr tile =
            _context.makeTile(kind.type, column, row, ownerElement(), kind.powerUpType, kind.powerUpStrength);
        setTileAt(row, column, tile);
        if (_darkened)
            tile->darken();
        tile->setFixed(kind.fixed || kind.type == TileTypes::TILE_TYPE_CLOSED);
        if (kind.locked)
            tile->setLockAfterDropComplete(true);
        // In a column without fixed tiles and with 3 gaps, rows 0, 1 and 2 start at -3, -2 and -1
        // cells, so each falls the same distance and the stack keeps its spacing.
        const double fromY = (row - emptyInColumn[static_cast<std::size_t>(column)]) * cell;
        const double delay = (_rows - row) * DROP_ROW_DELAY;
        // An end time of 0 marks a closed tile as not falling; the timing loop below skips it, so
        // it neither sounds nor delays completion.
        const double end = kind.type == TileTypes::TILE_TYPE_CLOSED ? 0.0 : dropTime(delay, fromY, tile->y());
        report.drops.push_back({tile, fromY, tile->y(), delay, end, true});
        newTiles.push_back(tile);
    }

    // Runs once the grid is full, and offers only the tiles just created, not those that were
    // already on the board.
    verifySelectability(newTiles);

    double earliest = 0.0;
    double latest = 0.0;
    bool anyFall = false;
    for (const TileDrop& drop : report.drops) {
        if (drop.endTime <= 0.0)
            continue;
        earliest = anyFall ? std::min(earliest, drop.endTime) : drop.endTime;
        latest = anyFall ? std::max(latest, drop.endTime) : drop.endTime;
        anyFall = true;
    }
    // Sounds repeat from the first landing up to, but not including, the last. With landings from
    // 0.5 to 1.0 and an interval of 0.25, the times are 0.5 and 0.75. If all tiles land together
    // the list stays empty.
    if (anyFall && earliest != latest)
        for (int k = 0; earliest + k * DROP_SOUND_INTERVAL < latest; ++k)
            report.dropSoundTimes.push_back(earliest + k * DROP_SOUND_INTERVAL);

    // Tiles of a locked cell freeze when they land.
    for (const TileDrop& drop : report.drops) {
        if (!drop.tile->lockAfterDropComplete())
            continue;
        // The weak pointer lets a tile that is gone before its landing time stay gone. The flag is
        // tested again on landing, so clearing it in the meantime cancels the freeze.
        std::weak_ptr<GameTile> weakTile = drop.tile;
        const auto land = [weakTile](ChainBoard&) {
            if (const auto tile = weakTile.lock(); tile && tile->lockAfterDropComplete()) {
                tile->setLockAfterDropComplete(false);
                tile->setLocked(true);
            }
        };
        if (drop.endTime > 0.0)
            later(drop.endTime, land);
        else
            land(*this);
    }

    report.completionTime = latest;
    // The listener gets the report before completion can run, which matters when nothing falls and
    // completion happens inside this call.
    if (_onFill)
        _onFill(report);
    // A given callback replaces onDropComplete altogether, so the caller then takes on unblocking
    // input and resetting the move time.
    auto complete = [callback = std::move(onCompleteCallback)](ChainBoard& board) {
        if (callback)
            callback();
        else
            board.onDropComplete();
    };
    if (latest > 0.0)
        later(latest, std::move(complete));
    else
        complete(*this);
    return report;
}

// Ends a fill by giving input back to the player. The bombs-cleared text appears only if the fill
// asked for it, no bombs remain and there were some before; the flag is cleared first so one
// request shows it at most once.
void ChainBoard::onDropComplete()
{
    if (_showDropMessage) {
        _showDropMessage = false;
        if (getBombs().empty() && _previousBombCount > 0)
            _context.events().dispatchEventWith(
                TEXT_EFFECT, Value::map({{"name", BOMBS_CLEARED_TEXT}, {"x", width() / 2.0}, {"y", height() / 2.0}}));
    }
    unblockInput();
    _moveTime = 0.0;
}

// Keeps nulls for empty cells, so the position in the list equals the row.
ChainBoard::TileList ChainBoard::getTilesInColumn(int column) const
{
    TileList cells;
    for (int row = 0; row < _rows; ++row)
        cells.push_back(tileAt(row, column));
    return cells;
}

int ChainBoard::getNumEmptySpacesInColumn(int column) const
{
    int empty = 0;
    for (int row = 0; row < _rows; ++row)
        if (!tileAt(row, column))
            ++empty;
    return empty;
}

ChainBoard::TileList ChainBoard::getLockedTiles() const
{
    TileList locked;
    for (const TilePtr& tile : _tiles)
        if (tile && tile->locked())
            locked.push_back(tile);
    return locked;
}

// Skips null, already locked and closed tiles, so callers may pass such entries or duplicates. The
// count is then rebuilt from the board, not adjusted.
void ChainBoard::lockTiles(const TileList& tilesToLock, int)
{
    for (const TilePtr& tile : tilesToLock)
        if (tile && !tile->locked() && tile->type() != TileTypes::TILE_TYPE_CLOSED)
            tile->setLocked(true);
    updateLockedCount();
}

// Draws cells without putting them back, so the loop ends even when fewer than count tiles are
// eligible. Closed tiles are filtered here as well as in lockTiles, since otherwise they would use
// up part of the count and fewer tiles would freeze.
void ChainBoard::lockTilesRandomly(int count)
{
    std::vector<int> candidates(static_cast<std::size_t>(_maxTiles));
    for (int index = 0; index < _maxTiles; ++index)
        candidates[static_cast<std::size_t>(index)] = index;
    TileList taken;
    while (static_cast<int>(taken.size()) < count && !candidates.empty()) {
        const std::size_t pick = pickIndex(_context.logicRandom(), candidates.size());
        const TilePtr tile = _tiles[static_cast<std::size_t>(candidates[pick])];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        if (tile && !tile->locked() && tile->state() != GameTile::TILE_STATE_SELECTED &&
            tile->type() != TileTypes::TILE_TYPE_CLOSED)
            taken.push_back(tile);
    }
    lockTiles(taken, -1);
}

void ChainBoard::lockTilesOuterEdge()
{
    TileList taken;
    for (int row = 0; row < _rows; ++row)
        for (int column = 0; column < _columns; ++column) {
            if (row != 0 && row != _rows - 1 && column != 0 && column != _columns - 1)
                continue;
            const TilePtr tile = tileAt(row, column);
            if (tile && !tile->locked() && tile->state() != GameTile::TILE_STATE_SELECTED)
                taken.push_back(tile);
        }
    lockTiles(taken, -1);
}

void ChainBoard::lockTilesX()
{
    TileList taken;
    // The two diagonals can meet: on a 5 by 5 board both reach row 2, column 2. Nothing is locked
    // until the end, so the locked test cannot catch the repeat and the search through taken does.
    const auto take = [&](int row, int column) {
        const TilePtr tile = tileAt(row, column);
        if (tile && !tile->locked() && tile->state() != GameTile::TILE_STATE_SELECTED &&
            std::find(taken.begin(), taken.end(), tile) == taken.end())
            taken.push_back(tile);
    };
    for (int row = 0; row < _rows; ++row) {
        take(row, row);
        take(row, _columns - 1 - row);
    }
    lockTiles(taken, -1);
}

void ChainBoard::updateLockedCount()
{
    _lockedTileCount = static_cast<int>(getLockedTiles().size());
}

ChainBoard::TileList ChainBoard::getBombs(bool activeOnly) const
{
    TileList bombs;
    for (const TilePtr& tile : _tiles)
        if (tile && isBomb(*tile) && (!activeOnly || tile->powerUpStrength() > 0.0))
            bombs.push_back(tile);
    return bombs;
}

// Turns up to count randomly chosen tiles into bombs of the given kind. The conversion starts at
// once, but each tile completes it at its own delayed midpoint. A kind that is not a bomb throws
// before any tile is touched; too few candidates simply gives fewer bombs.
void ChainBoard::addBombs(int count, int tileType, int bombPowerUpType, double strength)
{
    if (!meters::PowerUpTypes::isBombType(bombPowerUpType))
        throw Error(INVALID_BOMB_TYPE + std::to_string(bombPowerUpType));
    TileList candidates;
    for (const TilePtr& tile : _tiles) {
        if (!tile || tile->locked() || tile->type() == TileTypes::TILE_TYPE_CLOSED || tile->conversionPending())
            continue;
        // Any type means any plain tile: a power-up or fusion tile is never turned into a bomb.
        const bool matches = tileType == -1 ? !tile->isPowerUp() && tile->type() != TileTypes::TILE_TYPE_FUSION
                                            : tile->type() == tileType;
        if (matches)
            candidates.push_back(tile);
    }
    const int n = std::min(count, static_cast<int>(candidates.size()));
    // The bombs turn after the turn's legal-move check: when the last has turned the board is
    // checked again.
    auto bombs = std::make_shared<std::vector<std::weak_ptr<GameTile>>>();
    // The callbacks share this counter because random delays let them finish in any order. With 3
    // bombs it goes 3, 2, 1, 0, and only the last one checks the board.
    auto turning = std::make_shared<int>(n);
    for (int i = 0; i < n; ++i) {
        const std::size_t pick = pickIndex(_context.logicRandom(), candidates.size());
        const TilePtr tile = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        if (tile->canChainReact())
            tile->setChainReactionType(GameTile::REACTION_TYPE_INVALID);
        tile->convert(TileTypes::TILE_TYPE_POWERUP, bombPowerUpType, strength);
        bombs->push_back(tile);
        // The delay uses the cosmetic generator, so this timing does not shift the sequence of
        // draws that decides play.
        const double midpoint = _context.cosmeticRandom().nextDouble() * CONVERSION_MAX_DELAY + CONVERSION_HALF_TIME;
        std::weak_ptr<GameTile> weakTile = tile;
        later(midpoint, [weakTile, bombs, turning](ChainBoard& board) {
            if (const auto converted = weakTile.lock())
                converted->completeConversion();
            // The count drops even if the tile no longer exists; otherwise one lost bomb would
            // keep the final check from ever running.
            if (--*turning == 0)
                board.verifySelectabilityAroundBombs(*bombs);
        });
        _context.events().dispatchEventWith(BOMB_ADDED);
    }
}

// Does nothing while a legal move exists. Otherwise it collects the tiles that may be changed to
// create one, and leaves the change itself to verifySelectability.
void ChainBoard::verifySelectabilityAroundBombs(const std::vector<std::weak_ptr<GameTile>>& bombs)
{
    if (hasLegalMove())
        return;
    TileList placed;
    // A bomb may have been removed since it was placed, so only those still standing in their own
    // cell count.
    for (const std::weak_ptr<GameTile>& weakBomb : bombs)
        if (const TilePtr bomb = weakBomb.lock(); bomb && tileAt(bomb->row(), bomb->column()) == bomb)
            placed.push_back(bomb);
    // The mend takes the tiles around the bombs first, in cell order, so that the bombs stay;
    // the tiles of a chain being drawn are left alone.
    TileList mendable;
    for (const TilePtr& tile : _tiles) {
        if (!tile || tile->isPowerUp() || !canStartChain(*tile, true) || inSelection(*tile))
            continue;
        // Beside means a row and column difference of at most 1, so diagonal neighbours count too.
        const bool besideABomb = std::any_of(placed.begin(), placed.end(), [&tile](const TilePtr& bomb) {
            return std::abs(bomb->row() - tile->row()) <= 1 && std::abs(bomb->column() - tile->column()) <= 1;
        });
        if (besideABomb)
            mendable.push_back(tile);
    }
    for (const TilePtr& bomb : placed)
        if (!inSelection(*bomb))
            mendable.push_back(bomb);
    verifySelectability(mendable);
}

// Starts a fresh selection and gives each chosen tile a horizontal or vertical reaction with equal
// chance. Closed tiles and tiles that already have an override reaction are passed over without
// using up numTiles.
void ChainBoard::placeAndSelectBonusTiles(int numTiles)
{
    _selection.clear();
    std::vector<int> candidates(static_cast<std::size_t>(_maxTiles));
    for (int index = 0; index < _maxTiles; ++index)
        candidates[static_cast<std::size_t>(index)] = index;
    // Drawing without putting back gives the same uniform pick in draw order as drawing again,
    // and ends when the board has fewer eligible tiles than asked for.
    while (numTiles > 0 && !candidates.empty()) {
        const std::size_t pick = pickIndex(_context.logicRandom(), candidates.size());
        const TilePtr tile = _tiles[static_cast<std::size_t>(candidates[pick])];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        if (!tile || tile->type() == TileTypes::TILE_TYPE_CLOSED ||
            tile->overrideChainReactionType() != GameTile::REACTION_TYPE_INVALID)
            continue;
        tile->setChainReactionType(_context.logicRandom().nextDouble() < 0.5 ? GameTile::REACTION_TYPE_HORIZONTAL
                                                                             : GameTile::REACTION_TYPE_VERTICAL);
        _selection.push_back(tile);
        --numTiles;
    }
}

void ChainBoard::removeSelectedBonusTiles(int bonusRound)
{
    _removals.clear();
    // The highlight comes first because its return value sets the stagger passed to the remove
    // effect further down.
    const double stagger = highlightChainReactionTiles();
    for (const events::ChainReactionEntry& entry : _chainReactionSelection)
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && tileAt(tile->row(), tile->column()) == tile)
                setTileAt(tile->row(), tile->column(), nullptr);
    // Locked tiles may be among those removed, so the count is taken again once the cells are
    // empty.
    updateLockedCount();
    doChainReactionRemoveEffect(_chainReactionSelection, stagger, true);
    auto event = std::make_shared<events::SelectionCompleteEvent>(_playerId, &_selection, &_chainReactionSelection, 0.0,
                                                                  TileTypes::TILE_TYPE_PHYSICAL, nullptr, false,
                                                                  std::nullopt, Value(), true, bonusRound);
    _selection.clear();
    _chainReactionSelection.clear();
    _context.events().dispatchEventWith(events::SelectionCompleteEvent::SELECTION_COMPLETE, Value(event));
}

} // namespace rivetfall::game::board
