/*
 * Runs one player's tile grid: fills it, decides which tiles may join a chain, and locks, bombs or
 * bonus-marks tiles. setupForPlayer binds robots and tuning and calls populateBoard, which drops
 * the tiles, fills the gaps, has verifySelectability keep a move possible and schedules the
 * landing. Timed steps go through later and lapse when the board is gone. Input blocking is a
 * count, so each block needs its own unblock. Gameplay draws come from the logic random, so their
 * number and order decide the outcome for a given seed.
 */
#include "rivetfall/game/GameBoard.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/FightContext.hpp"
#include "rivetfall/game/GameTile.hpp"
#include "rivetfall/game/IBoardRobot.hpp"
#include "rivetfall/game/PowerUpTypes.hpp"
#include "rivetfall/game/TileCombo.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::game {

using platform::runtime::Error;
using platform::runtime::Value;

namespace {

/// A uniform index in [0, n) from one draw; n must be above 0.
std::size_t pickIndex(tindrel::utils::IRandom& random, std::size_t n)
{
    // The clamp keeps the index valid even if the product reaches n. With n at 0, n - 1 would wrap
    // around, hence the precondition.
    const auto index = static_cast<std::size_t>(random.nextDouble() * static_cast<double>(n));
    return std::min(index, n - 1);
}

// A bomb is stored as a power-up tile of a bomb kind, so a test of isPowerUp alone takes in bombs
// too.
bool isBomb(const GameTile& tile)
{
    return tile.isPowerUp() && PowerUpTypes::isBombType(tile.powerUpType());
}

/// The tile types a chain may run in alone: physical, elemental, defense, energy and coin.
bool isRunType(int type)
{
    return type == TileTypes::TILE_TYPE_PHYSICAL || type == TileTypes::TILE_TYPE_ELEMENTAL ||
           type == TileTypes::TILE_TYPE_DEFENSE || type == TileTypes::TILE_TYPE_ENERGY ||
           type == TileTypes::TILE_TYPE_COIN;
}

// The five types of isRunType as bits, each at its type's number; the two lists must change
// together.
constexpr std::uint32_t RUN_TYPE_BITS = (1u << TileTypes::TILE_TYPE_PHYSICAL) | (1u << TileTypes::TILE_TYPE_ELEMENTAL) |
                                        (1u << TileTypes::TILE_TYPE_DEFENSE) | (1u << TileTypes::TILE_TYPE_ENERGY) |
                                        (1u << TileTypes::TILE_TYPE_COIN);

// True when the signature is exactly one bit and that bit is a run type's. A signature of 0 or of
// two types equals no single bit and gives false.
bool isSingleRunBit(std::uint32_t signature)
{
    for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type)
        if (signature == (1u << static_cast<unsigned>(type)))
            return isRunType(type);
    return false;
}

// Splits at each dot and keeps empty parts: "a..b" gives "a", "" and "b", and an empty text gives
// one empty part. The result thus has at least one entry, which getStartingTileType needs for
// parts.front().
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

// The whole text after the first '=' must be one finite number: "strength=12" gives 12, while
// "strength", "strength=" and "strength=12x" throw. The isfinite test is needed because from_chars
// also reads "inf" and "nan".
double readStrength(const std::string& flag)
{
    const std::size_t equals = flag.find('=');
    if (equals == std::string::npos)
        throw Error(GameBoard::INVALID_STRENGTH);
    const std::string text = flag.substr(equals + 1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        throw Error(GameBoard::INVALID_STRENGTH);
    return value;
}

} // namespace

// An absent scale reads as 0. Rows and columns are taken as they come; the GameBoard constructor
// raises negative ones to 0.
BoardLayout BoardLayout::fromData(const Value& item)
{
    BoardLayout layout;
    layout.rows = static_cast<int>(item.get("rows").toInt());
    layout.columns = static_cast<int>(item.get("columns").toInt());
    layout.minScale = item.has("minScale") ? item.get("minScale").toNumber() : 0.0;
    layout.maxScale = item.has("maxScale") ? item.get("maxScale").toNumber() : 0.0;
    if (item.get("attackEffectImageSet").isString())
        layout.attackEffectImageSet = item.get("attackEffectImageSet").asString();
    return layout;
}

GameBoard::GameBoard(FightContext& context, const BoardLayout& layout)
    : _context(context), _rows(std::max(layout.rows, 0)), _columns(std::max(layout.columns, 0))
{
    _maxTiles = _rows * _columns;
    // Cells are stored row by row, so index / _columns is the row and index % _columns the column,
    // as populateBoard uses them. A null entry is an empty cell.
    _tiles.assign(static_cast<std::size_t>(_maxTiles), nullptr);
}

double GameBoard::columnWidth() const
{
    return _context.metrics()->cellSize();
}

double GameBoard::rowHeight() const
{
    return _context.metrics()->cellSize();
}

// A place outside the grid gives null like an empty cell, so callers that look at neighbours need
// no edge tests of their own.
GameBoard::TilePtr GameBoard::tileAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return nullptr;
    return _tiles[static_cast<std::size_t>(indexOf(row, column))];
}

// Keeps a tile's row and position in step with its cell. The tile's own column is not set, so it
// must already be right: gravity moves tiles within their column, and makeTile is given the
// column. A null tile empties the cell, and a place outside the grid is ignored.
void GameBoard::setTileAt(int row, int column, TilePtr tile)
{
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return;
    if (tile) {
        tile->setRow(row);
        const auto [px, py] = calculateTilePosition(column, row);
        tile->setPosition(px, py);
    }
    _tiles[static_cast<std::size_t>(indexOf(row, column))] = std::move(tile);
}

// Takes the column first, while tileAt and setTileAt take the row first.
std::pair<double, double> GameBoard::calculateTilePosition(int column, int row) const
{
    return {column * columnWidth(), row * rowHeight()};
}

FightClock& GameBoard::clock()
{
    return _context.clocks().tweens(TWEEN_LIST);
}

// Holds only a weak reference while the call waits, so a pending call neither keeps the board
// alive nor runs after its end. The board has to be owned by a shared_ptr; otherwise the reference
// is empty and the call does nothing.
void GameBoard::later(double delay, std::function<void(GameBoard&)> call)
{
    std::weak_ptr<platform::runtime::Object> self = weak_from_this();
    clock().delayCall(delay, [self, call = std::move(call)] {
        if (const auto board = self.lock())
            call(static_cast<GameBoard&>(*board));
    });
}

int GameBoard::ownerElement() const
{
    return _ownerBot ? _ownerBot->element() : GameTile::ELEMENT_INVALID;
}

FillReport GameBoard::setupForPlayer(int playerId, IBoardRobot* ownerBot, IBoardRobot* enemyBot,
                                     const Value& dropWeights, const Value& startingPatternData, double offsetX,
                                     double offsetY)
{
    // The offsets are added to the present place, so a second setup moves the board again.
    _x += offsetX;
    _y += offsetY;
    _playerId = playerId;
    _ownerBot = ownerBot;
    if (_ownerBot)
        _ownerBot->setGameboard(this);
    setEnemyBot(enemyBot);
    _dropWeights = dropWeights;

    const FightTuning& tuning = _context.tuning();
    _fusionThreshold = static_cast<int>(tuning.fusionThreshold);
    _lengthBonusModifier = tuning.lengthBonusModifier;
    _powerupStrengthBonusAmount = tuning.powerupStrengthBonusAmount;
    _bonusPowerupThreshold = static_cast<int>(tuning.bonusPowerupThreshold);
    // Cleared first, or a repeated setup would append a second set of thresholds.
    _chainReactionThresholds.clear();
    const Value thresholds = data::TweakableData::getArray("chainReactionThresholds");
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        _chainReactionThresholds.push_back(static_cast<int>(thresholds.at(i).toInt()));
    _frenzyBonusMultiplier = data::TweakableData::getObject("frenzyMeter").get("bonusMultiplier").toNumber();
    // A multiplier that does not read as a number is stored as 0, so that no NaN reaches later
    // sums.
    if (std::isnan(_frenzyBonusMultiplier))
        _frenzyBonusMultiplier = 0.0;

    // Two blocks with two separate releases: onDropComplete lifts one when the tiles have landed,
    // onMatchStart the other. Input opens after both, in whichever order they come.
    blockInput();
    blockInput();

    // An unmet condition is no error: the pattern is dropped and the board fills from the queue
    // and the weights.
    const Value pattern = verifyStartingPatternData(startingPatternData) ? startingPatternData : Value();
    return populateBoard({}, false, pattern);
}

void GameBoard::setEnemyBot(IBoardRobot* enemyBot)
{
    _enemyBot = enemyBot;
    // The rating is copied here, so a change of the robot's armour does not reach this value by
    // itself.
    _attackThreshold = _enemyBot ? _enemyBot->armourRating() : 0;
}

void GameBoard::onMatchStart()
{
    unblockInput();
}

// Demands a number for each tile type, so the draw can index the list without tests. A NaN or
// infinite weight shows in the sum. Negative weights pass; getRandomTileType counts them as 0.
void GameBoard::checkDropWeights() const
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

// Picks the type for one empty cell in two stages: first whether a queued tile goes here and
// which, then, if none does, a draw by the drop weights. spacesRemaining counts this cell too. The
// number of logic draws differs with the path taken.
int GameBoard::getRandomTileType(int spacesRemaining)
{
    tindrel::utils::IRandom& random = _context.logicRandom();
    int queued = 0;
    for (const DropQueueEntry& entry : _tilesToPlace)
        queued += entry.value;
    if (spacesRemaining > 0 && queued > 0) {
        const int placed = std::min(queued, spacesRemaining);
        const double u = random.nextDouble();
        // The cell takes a queued tile with the chance placed / spacesRemaining: with 2 queued and
        // 8 spaces left, u has to pass 0.75. Once the queue is as long as the spaces left, the
        // limit is 0 and a draw above 0 suffices, which works the queue off within the fill.
        if (u > static_cast<double>(spacesRemaining - placed) / spacesRemaining) {
            const double r = random.nextDouble() * queued;
            int running = 0;
            for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type) {
                DropQueueEntry& entry = _tilesToPlace[static_cast<std::size_t>(type)];
                running += entry.value;
                // The counts form consecutive ranges: with 2 of one type and 3 of a later one, r
                // up to 2 takes the first and a higher r the later. Taking one lowers the count,
                // which populateBoard uses to see where a tile came from.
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
    // Weights of 1 and 3 add up to 4; a draw of 0.5 gives r = 2, which passes the first range and
    // falls in the second.
    const double r = random.nextDouble() * sum;
    double running = 0.0;
    int last = TileTypes::TILE_TYPE_PHYSICAL;
    for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type) {
        const double weight = std::max(_dropWeights.at(static_cast<std::size_t>(type)).asNumber(), 0.0);
        if (weight <= 0.0)
            continue;
        running += weight;
        last = type;
        if (r < running)
            return type;
    }
    // Rounding can leave r a hair above the running sum: the last weighted type takes it.
    return last;
}

// Adds to the count and, when a kind is given, one kind entry per tile. With -1 only the count
// grows, and populateBoard falls back to STRENGTH_BONUS for power-ups once the kinds have run out.
// Unknown types and counts below 1 are ignored.
void GameBoard::addTileToDropQueue(int tileType, int count, int powerUpType)
{
    if (tileType < 0 || tileType >= TileTypes::NUM_TILE_TYPES || count <= 0)
        return;
    DropQueueEntry& entry = _tilesToPlace[static_cast<std::size_t>(tileType)];
    entry.value += count;
    if (powerUpType != -1)
        entry.powerUpTypes.insert(entry.powerUpTypes.end(), static_cast<std::size_t>(count), powerUpType);
}

void GameBoard::onPowerUpAdd(const Value& event)
{
    if (event.get("playerId").toInt() != _playerId)
        return;
    addTileToDropQueue(TileTypes::TILE_TYPE_POWERUP, static_cast<int>(event.get("count").toInt()),
                       static_cast<int>(event.get("type").toInt()));
}

// Reads a cell as a type name followed by dot-separated flags. "fixed", "locked" and the strength
// may stand in any order, and another part is tried as the power-up kind until one is recognised.
// Only the first part holding "strength" is read as a strength.
StartingTile GameBoard::getStartingTileType(const Value& pattern, int column, int row)
{
    const std::string text = pattern.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)).toString();
    const std::vector<std::string> parts = splitCell(text);
    StartingTile tile;
    tile.type = TileTypes::nameToType(parts.front());
    bool strengthRead = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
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
        else if (tile.powerUpType == PowerUpTypes::INVALID)
            tile.powerUpType = PowerUpTypes::getTypeFromName(part);
    }
    // Keeps gravity from moving a closed cell.
    if (tile.type == TileTypes::TILE_TYPE_CLOSED)
        tile.fixed = true;
    // A cell of no known type, or a power-up of no kind, would make a tile the rules cannot use.
    if (tile.type == TileTypes::TILE_TYPE_INVALID ||
        (tile.type == TileTypes::TILE_TYPE_POWERUP && tile.powerUpType == PowerUpTypes::INVALID))
        throw Error(INVALID_PATTERN_CELL + text);
    return tile;
}

// Returning false means that the pattern does not apply now, while malformed data throws. The
// conditions are tested before the size, so a pattern that does not apply is not measured against
// this board.
bool GameBoard::verifyStartingPatternData(const Value& data) const
{
    if (data.isNull())
        return true;
    const Value conditions = data.get("conditions");
    const Value pattern = data.get("pattern");
    if (!conditions.isList() || !pattern.isList())
        throw Error(INCOMPLETE_PATTERN);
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

// Works in a fixed order: read and check, let old tiles fall, fill the gaps, repair, then
// schedule. The grid holds its final tiles when this returns; the report describes the falls, and
// pending locks and the completion wait for the clock. When nothing has to fall, the completion
// runs before the return.
FillReport GameBoard::populateBoard(std::function<void()> onCompleteCallback, bool showDropMessage,
                                    const Value& startingPatternData)
{
    FillReport report;
    const Value pattern = startingPatternData.get("pattern");
    const bool usePattern = pattern.isList();

    // Everything that can throw is read before anything moves, so a bad pattern or bad weights
    // leave the board as it was.
    std::vector<StartingTile> cellTexts;
    // Gravity moves tiles without adding or removing one, so this count still holds for the fill
    // further down.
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
        checkDropWeights();
    }

    _showDropMessage = showDropMessage;
    const double cell = rowHeight();
    // Landing time is the start delay plus the distance at constant speed.
    const auto dropTime = [](double delay, double fromY, double toY) {
        return delay + std::abs(toY - fromY) / GameTile::DROP_RATE;
    };

    // Gravity: from the last cell backwards, each movable tile falls to the lowest empty cell
    // below it, past fixed (and frozen) tiles.
    for (int index = _maxTiles - 1; index >= 0; --index) {
        // Going backwards settles the lower rows first, so one pass is enough: once a movable tile
        // has been handled, no empty cell is left below it, and movable tiles keep their order in
        // the column.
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
        // Read before setTileAt, which overwrites the position.
        const double fromY = tile->y();
        _tiles[static_cast<std::size_t>(index)] = nullptr;
        setTileAt(target, column, tile);
        // Lower rows start first: on 6 rows, row 5 waits one DROP_ROW_DELAY and row 0 waits six.
        const double delay = (_rows - target) * DROP_ROW_DELAY;
        report.drops.push_back({tile, fromY, tile->y(), delay, dropTime(delay, fromY, tile->y()), false});
    }

    // Counted after gravity and before the fill, since the start heights need the full number of
    // gaps while the fill closes them one by one.
    std::vector<int> emptyInColumn(static_cast<std::size_t>(_columns), 0);
    for (int column = 0; column < _columns; ++column)
        emptyInColumn[static_cast<std::size_t>(column)] = getNumEmptySpacesInColumn(column);

    // Fill: every empty cell, from the last backwards; the new tiles of a column enter stacked
    // above the board in the order of their cells.
    TileList newTiles;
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
            // A power-up may come from the queue or from the weights. Only the queue path lowers
            // the count, so comparing it before and after the draw tells the two apart.
            int queuedBefore = _tilesToPlace[TileTypes::TILE_TYPE_POWERUP].value;
            kind.type = getRandomTileType(spacesRemaining);
            if (kind.type == TileTypes::TILE_TYPE_POWERUP) {
                std::vector<int>& kinds = _tilesToPlace[TileTypes::TILE_TYPE_POWERUP].powerUpTypes;
                const bool fromQueue = _tilesToPlace[TileTypes::TILE_TYPE_POWERUP].value < queuedBefore;
                // Only a queued tile takes a queued kind, so the kinds stay with their count.
                if (fromQueue && !kinds.empty()) {
                    // Taken from the back, so the kind queued last is placed first.
                    kind.powerUpType = kinds.back();
                    kinds.pop_back();
                } else {
                    kind.powerUpType = PowerUpTypes::STRENGTH_BONUS;
                }
                kind.powerUpStrength = PowerUpTypes::getPowerUpStrength(kind.powerUpType);
            }
        }
        // Has to drop with each cell: getRandomTileType derives the chance of a queued tile from
        // it, and that chance grows as the spaces run out.
        --spacesRemaining;
        TilePtr tile = _context.makeTile(kind.type, column, row, ownerElement(), kind.powerUpType, kind.powerUpStrength);
        setTileAt(row, column, tile);
        // A tile that arrives on a dimmed board has to match the others; unDarkenAllTiles
        // brightens it along with them.
        if (_darkened)
            tile->darken();
        tile->setFixed(kind.fixed || kind.type == TileTypes::TILE_TYPE_CLOSED);
        if (kind.locked)
            tile->setLockAfterDropComplete(true);
        // With 3 gaps in the column, the tile for row 2 starts at row -1 and the one for row 0 at
        // row -3, so each falls 3 cells and none overtakes another.
        const double fromY = (row - emptyInColumn[static_cast<std::size_t>(column)]) * cell;
        const double delay = (_rows - row) * DROP_ROW_DELAY;
        // Closed cells do not fall. Their end time of 0 leaves them out of the landing sounds and
        // the completion time.
        const double end = kind.type == TileTypes::TILE_TYPE_CLOSED ? 0.0 : dropTime(delay, fromY, tile->y());
        report.drops.push_back({tile, fromY, tile->y(), delay, end, true});
        newTiles.push_back(tile);
    }

    // Needs the full grid, as a move depends on neighbours. It runs before pending locks take
    // effect, so its tests count those locks as set.
    verifySelectability(newTiles);

    double earliest = 0.0;
    double latest = 0.0;
    bool anyFall = false;
    for (const TileDrop& drop : report.drops) {
        if (drop.endTime <= 0.0)
            continue;
        // The first fall sets both limits, so the initial 0 is not taken for the earliest landing.
        earliest = anyFall ? std::min(earliest, drop.endTime) : drop.endTime;
        latest = anyFall ? std::max(latest, drop.endTime) : drop.endTime;
        anyFall = true;
    }
    // Sounds repeat from the first landing up to, but not including, the last. When the tiles land
    // together there are none.
    if (anyFall && earliest != latest)
        for (int k = 0; earliest + k * DROP_SOUND_INTERVAL < latest; ++k)
            report.dropSoundTimes.push_back(earliest + k * DROP_SOUND_INTERVAL);

    // Tiles of a locked cell freeze when they land.
    for (const TileDrop& drop : report.drops) {
        if (!drop.tile->lockAfterDropComplete())
            continue;
        // The waiting call does not keep the tile alive; one removed while it falls is left alone.
        std::weak_ptr<GameTile> weakTile = drop.tile;
        const auto land = [weakTile](GameBoard&) {
            // Tested again at landing, as a repair during a later fill may have cleared the flag
            // meanwhile.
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
    // A callback replaces onDropComplete, so whoever passes one has to see to unblocking input
    // itself.
    auto complete = [callback = std::move(onCompleteCallback)](GameBoard& board) {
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

void GameBoard::onDropComplete()
{
    if (_showDropMessage) {
        _showDropMessage = false;
        // The message needs both a fill that asked for it and a change from some bombs to none.
        // The flag is cleared first, so one request gives at most one message.
        if (getBombs().empty() && _previousBombCount > 0)
            _context.events().dispatchEventWith(
                TEXT_EFFECT, Value::map({{"name", BOMBS_CLEARED_TEXT}, {"x", width() / 2.0}, {"y", height() / 2.0}}));
    }
    unblockInput();
    _moveTime = 0.0;
}

// countPendingLocks treats a tile that will freeze on landing as frozen already. The checks made
// during a fill pass true; canChain passes false and goes by the present state.
bool GameBoard::frozen(const GameTile& tile, bool countPendingLocks) const
{
    return tile.locked() || (countPendingLocks && tile.lockAfterDropComplete());
}

// A fusion tile may join a chain but not open one.
bool GameBoard::canStartChain(const GameTile& tile, bool countPendingLocks) const
{
    return !frozen(tile, countPendingLocks) && tile.type() != TileTypes::TILE_TYPE_CLOSED &&
           tile.type() != TileTypes::TILE_TYPE_FUSION;
}

bool GameBoard::inSelection(const GameTile& tile) const
{
    return std::any_of(_selection.begin(), _selection.end(), [&tile](const TilePtr& t) { return t.get() == &tile; });
}

// Gives the plain data tile that takes a bomb's place in combo matching. One is made per counted
// type on first use and then reused. The tile must be a bomb, since its counted type is the index.
const GameBoard::TilePtr& GameBoard::stand_in(const TilePtr& tile) const
{
    const int counted = PowerUpTypes::tileTypeForBombType(tile->powerUpType());
    TilePtr& standIn = _bombStandIns[static_cast<std::size_t>(counted)];
    if (!standIn)
        standIn = FightContext::makeDataTile(counted);
    return standIn;
}

// Collects up to eight neighbours, column by column from the left and each from the top, without
// empty and closed cells. makeSelectable takes the first that fits, so this order affects the
// repair.
GameBoard::TileList GameBoard::getSurroundingTiles(const GameTile& tile) const
{
    TileList around;
    const int c = tile.column();
    const int r = tile.row();
    for (int column = c - 1; column <= c + 1; ++column)
        for (int row = r - 1; row <= r + 1; ++row) {
            if (column == c && row == r)
                continue;
            TilePtr neighbour = tileAt(row, column);
            if (neighbour && neighbour->type() != TileTypes::TILE_TYPE_CLOSED)
                around.push_back(std::move(neighbour));
        }
    return around;
}

bool GameBoard::canChain(const TileList& chain, const TilePtr& tile) const
{
    // canChainImpl pushes and pops on its list, so the caller's chain is copied first.
    TileList scratch = chain;
    return canChainImpl(scratch, tile, false);
}

// Tests by trial: the candidate is pushed, the signature of the longer chain is judged, and the
// candidate is popped again, so scratch leaves as it came. The look-ahead calls this method again
// for neighbours. It ends because a tile already held is refused and the board is finite.
bool GameBoard::canChainImpl(TileList& scratch, const TilePtr& tile, bool countPendingLocks) const
{
    if (!tile)
        return false;
    const GameTile& candidate = *tile;
    if (candidate.type() == TileTypes::TILE_TYPE_CLOSED || candidate.state() == GameTile::TILE_STATE_SELECTED ||
        frozen(candidate, countPendingLocks))
        return false;
    for (const TilePtr& held : scratch)
        if (held.get() == &candidate)
            return false;

    const bool candidateIsBomb = isBomb(candidate);
    // A bomb counts as a plain tile of the type it counts down on, so it is no power-up here.
    const bool candidatePowerUp = candidate.isPowerUp() && !candidateIsBomb;
    const bool lastIsFusion = !scratch.empty() && scratch.back()->type() == TileTypes::TILE_TYPE_FUSION;
    scratch.push_back(tile);
    const ComboSignature signature = TileCombo::calculateSignature(scratch);

    // Looks one tile further with the candidate in place, so that a chain is not led onto a tile
    // from which it cannot go on.
    const auto anyNeighbourFollows = [&]() {
        const int c = candidate.column();
        const int r = candidate.row();
        for (int column = c - 1; column <= c + 1; ++column)
            for (int row = r - 1; row <= r + 1; ++row) {
                if (column == c && row == r)
                    continue;
                const TilePtr neighbour = tileAt(row, column);
                if (neighbour && canChainImpl(scratch, neighbour, countPendingLocks))
                    return true;
            }
        return false;
    };

    bool accepted = false;
    if (candidate.type() == TileTypes::TILE_TYPE_FUSION) {
        const int maxFusions = _ownerBot ? _ownerBot->maxFusions() : 0;
        // The count includes the candidate. Without an owner robot the limit is 0, so a fusion
        // tile is refused. Two in a row are refused as well, and one needs a tile that can follow
        // it.
        accepted = !lastIsFusion && signature.fusionCount <= maxFusions && anyNeighbourFollows();
    } else if (signature.fusionCount > 0 && signature.signature != 0) {
        // After a fusion, a power-up passes when the chain can go on from it. Otherwise the chain,
        // candidate included, has to complete one of the owner's combos.
        if (candidatePowerUp && anyNeighbourFollows()) {
            accepted = true;
        } else if (_ownerBot) {
            TileList scored = scratch;
            if (scored.size() >= 2 && isBomb(*scored[scored.size() - 2]))
                scored[scored.size() - 2] = stand_in(scored[scored.size() - 2]);
            if (candidateIsBomb)
                scored.back() = stand_in(scored.back());
            for (const auto& combo : _ownerBot->combos())
                if (combo && combo->isCompleteMatch(signature.signature, signature.fusionCount, scored)) {
                    accepted = true;
                    break;
                }
        }
    } else if (isSingleRunBit(signature.signature)) {
        // The signature takes in the candidate, so a single bit means that the longer chain still
        // holds one run type.
        accepted = true;
    } else if (signature.fusionCount == 0 && candidatePowerUp) {
        accepted = true;
    }
    // Each path after the push has to reach this line, or the trial tile would stay in the
    // caller's list.
    scratch.pop_back();
    return accepted;
}

// A tile counts as a start when one neighbour can follow it. Two tiles are enough for the answer;
// canChainImpl looks further only for fusion tiles and for power-ups after a fusion.
bool GameBoard::canMakeSelection(const TilePtr& testTile, bool countPendingLocks) const
{
    if (!testTile || !canStartChain(*testTile, countPendingLocks))
        return false;
    TileList scratch{testTile};
    for (const TilePtr& neighbour : getSurroundingTiles(*testTile)) {
        if (!canChainImpl(scratch, neighbour, countPendingLocks))
            continue;
        // Two power-ups make no chain with a run type; a fusion tile is accepted only when a tile
        // after it would complete a combo.
        if (neighbour->type() == TileTypes::TILE_TYPE_FUSION ||
            (TileCombo::calculateSignature({testTile, neighbour}).signature & RUN_TYPE_BITS) != 0)
            return true;
    }
    return false;
}

bool GameBoard::hasLegalMove() const
{
    // Pending locks count as set, or a fill could be passed as playable and lose its last move
    // when the locked tiles land.
    for (const TilePtr& tile : _tiles)
        if (canMakeSelection(tile, true))
            return true;
    return false;
}

// Gives the first new tile with a usable neighbour that neighbour's type and element and strips
// its power-up data, which makes the two a plain pair. Returns false when no new tile has such a
// neighbour, which ends the caller's attempts.
bool GameBoard::makeSelectable(const TileList& newTiles)
{
    for (const TilePtr& tile : newTiles) {
        if (!canStartChain(*tile, true))
            continue;
        for (const TilePtr& neighbour : getSurroundingTiles(*tile)) {
            if (frozen(*neighbour, true) || !isRunType(neighbour->type()))
                continue;
            tile->changeType(neighbour->type(), neighbour->element());
            tile->setPowerUpType(PowerUpTypes::INVALID);
            tile->setPowerUpStrength(0.0);
            return true;
        }
    }
    return false;
}

// Repairs in growing steps and stops as soon as a move exists: first copy a neighbour's type, then
// make the new tiles physical, and last turn a pair plain, even if that unfreezes a tile.
void GameBoard::verifySelectability(const TileList& newTiles)
{
    if (hasLegalMove())
        return;
    // Each repair makes one new tile match a neighbour a chain can use; the test runs again after
    // each, at most once per new tile.
    for (std::size_t attempt = 0; attempt < newTiles.size(); ++attempt) {
        if (!makeSelectable(newTiles))
            break;
        if (hasLegalMove())
            return;
    }
    if (!newTiles.empty()) {
        for (const TilePtr& tile : newTiles)
            if (tile->type() != TileTypes::TILE_TYPE_CLOSED) {
                tile->changeType(TileTypes::TILE_TYPE_PHYSICAL, GameTile::ELEMENT_INVALID);
                tile->setPowerUpType(PowerUpTypes::INVALID);
                tile->setPowerUpStrength(0.0);
            }
        if (hasLegalMove())
            return;
    }
    // Last resort, so that no board is left without a move: a tile (a new one first) and a
    // neighbour (frozen, fused or a power-up) become two plain physical tiles a chain can run through.
    const auto makePlain = [](GameTile& tile) {
        if (tile.locked())
            tile.setLocked(false);
        tile.setLockAfterDropComplete(false);
        tile.changeType(TileTypes::TILE_TYPE_PHYSICAL, GameTile::ELEMENT_INVALID);
        tile.setPowerUpType(PowerUpTypes::INVALID);
        tile.setPowerUpStrength(0.0);
    };
    // New tiles are tried before the whole board. Pass 0 spares fusion tiles and pass 1 takes them
    // as well. A pair made plain stays so even when it brings no move and the search goes on.
    for (const TileList* starts : std::array<const TileList*, 2>{&newTiles, &_tiles})
        for (int pass = 0; pass < 2; ++pass)
            for (const TilePtr& tile : *starts) {
                if (!tile || tile->type() == TileTypes::TILE_TYPE_CLOSED ||
                    (pass == 0 && tile->type() == TileTypes::TILE_TYPE_FUSION))
                    continue;
                for (const TilePtr& neighbour : getSurroundingTiles(*tile)) {
                    if (pass == 0 && neighbour->type() == TileTypes::TILE_TYPE_FUSION)
                        continue;
                    makePlain(*tile);
                    makePlain(*neighbour);
                    if (hasLegalMove())
                        return;
                }
            }
}

// Blocks nest, and each needs its own unblockInput. A dimmed board stays dim until the last block
// is lifted, even if the block that dimmed it goes earlier.
void GameBoard::blockInput(bool dimBoard)
{
    ++_blockInputCount;
    if (dimBoard)
        darkenAllTiles();
}

void GameBoard::unblockInput()
{
    // A surplus call is ignored; a count below 0 would cancel a later block.
    if (_blockInputCount == 0)
        return;
    --_blockInputCount;
    if (_blockInputCount == 0 && _darkened)
        unDarkenAllTiles();
}

void GameBoard::darkenAllTiles()
{
    // Remembered so that populateBoard can darken tiles added while the board is dim.
    _darkened = true;
    for (const TilePtr& tile : _tiles)
        if (tile)
            tile->darken();
}

void GameBoard::unDarkenAllTiles()
{
    _darkened = false;
    for (const TilePtr& tile : _tiles)
        if (tile)
            tile->deselect();
}

// Bars each tile first, then frees the listed ones, so a tile outside the list cannot be chosen.
// Locations are column and row, in that order; empty cells and places off the grid are skipped.
void GameBoard::setupTilesForSelectionTutor(const std::vector<std::pair<int, int>>& tileLocations)
{
    for (const TilePtr& tile : _tiles)
        if (tile) {
            tile->darken();
            tile->setForceDarken(true);
            tile->setForceUnselectable(true);
        }
    for (const auto& [column, row] : tileLocations)
        if (const TilePtr tile = tileAt(row, column)) {
            tile->setForceDarken(false);
            tile->setForceUnselectable(false);
            tile->highlight();
        }
}

void GameBoard::resetTilesForSelectionTutor()
{
    for (const TilePtr& tile : _tiles)
        if (tile) {
            tile->setForceDarken(false);
            tile->setForceUnselectable(false);
            tile->deselect();
        }
}

// Empty cells stay in the list as null, so an entry's index is its row.
GameBoard::TileList GameBoard::getTilesInColumn(int column) const
{
    TileList cells;
    for (int row = 0; row < _rows; ++row)
        cells.push_back(tileAt(row, column));
    return cells;
}

int GameBoard::getNumEmptySpacesInColumn(int column) const
{
    int empty = 0;
    for (int row = 0; row < _rows; ++row)
        if (!tileAt(row, column))
            ++empty;
    return empty;
}

GameBoard::TileList GameBoard::getLockedTiles() const
{
    TileList locked;
    for (const TilePtr& tile : _tiles)
        if (tile && tile->locked())
            locked.push_back(tile);
    return locked;
}

// The other lock methods hand their lists to this one. It leaves out null, locked and closed
// tiles, so callers need not, and refreshes the count once at the end.
void GameBoard::lockTiles(const TileList& tilesToLock, int)
{
    for (const TilePtr& tile : tilesToLock)
        if (tile && !tile->locked() && tile->type() != TileTypes::TILE_TYPE_CLOSED)
            tile->setLocked(true);
    updateLockedCount();
}

// Draws cells without putting them back and uses one logic draw for each, fit or not. It ends
// after at most _maxTiles draws and locks fewer tiles than asked when too few qualify.
void GameBoard::lockTilesRandomly(int count)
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

void GameBoard::lockTilesOuterEdge()
{
    TileList taken;
    for (int row = 0; row < _rows; ++row)
        for (int column = 0; column < _columns; ++column) {
            // Skips inner cells. Closed tiles on the edge are not tested here; lockTiles drops
            // them.
            if (row != 0 && row != _rows - 1 && column != 0 && column != _columns - 1)
                continue;
            const TilePtr tile = tileAt(row, column);
            if (tile && !tile->locked() && tile->state() != GameTile::TILE_STATE_SELECTED)
                taken.push_back(tile);
        }
    lockTiles(taken, -1);
}

void GameBoard::lockTilesX()
{
    TileList taken;
    const auto take = [&](int row, int column) {
        const TilePtr tile = tileAt(row, column);
        // The diagonals can meet: with 5 columns, row 2 gives column 2 twice, and the search keeps
        // that tile from being listed again.
        if (tile && !tile->locked() && tile->state() != GameTile::TILE_STATE_SELECTED &&
            std::find(taken.begin(), taken.end(), tile) == taken.end())
            taken.push_back(tile);
    };
    // On a board with more rows than columns, the later rows give columns off the grid, for which
    // tileAt returns null.
    for (int row = 0; row < _rows; ++row) {
        take(row, row);
        take(row, _columns - 1 - row);
    }
    lockTiles(taken, -1);
}

void GameBoard::updateLockedCount()
{
    // Counted afresh from the grid, so it is as current as the last call.
    _lockedTileCount = static_cast<int>(getLockedTiles().size());
}

GameBoard::TileList GameBoard::getBombs(bool activeOnly) const
{
    TileList bombs;
    for (const TilePtr& tile : _tiles)
        if (tile && isBomb(*tile) && (!activeOnly || tile->powerUpStrength() > 0.0))
            bombs.push_back(tile);
    return bombs;
}

void GameBoard::addBombs(int count, int tileType, int bombPowerUpType, double strength)
{
    // Refused before a tile is touched, so a wrong kind leaves the board as it was.
    if (!PowerUpTypes::isBombType(bombPowerUpType))
        throw Error(INVALID_BOMB_TYPE + std::to_string(bombPowerUpType));
    TileList candidates;
    for (const TilePtr& tile : _tiles) {
        // A tile whose conversion is still pending is left out, so overlapping calls do not pick
        // it twice.
        if (!tile || tile->locked() || tile->type() == TileTypes::TILE_TYPE_CLOSED || tile->conversionPending())
            continue;
        // Any type means any plain tile: a power-up or fusion tile is never turned into a bomb.
        const bool matches = tileType == -1 ? !tile->isPowerUp() && tile->type() != TileTypes::TILE_TYPE_FUSION
                                            : tile->type() == tileType;
        if (matches)
            candidates.push_back(tile);
    }
    // Fewer candidates than asked for give fewer bombs; a negative count gives none.
    const int n = std::min(count, static_cast<int>(candidates.size()));
    for (int i = 0; i < n; ++i) {
        const std::size_t pick = pickIndex(_context.logicRandom(), candidates.size());
        const TilePtr tile = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        // A tile with a chain reaction loses it before it becomes a bomb.
        if (tile->canChainReact())
            tile->setChainReactionType(GameTile::REACTION_TYPE_INVALID);
        tile->convert(TileTypes::TILE_TYPE_POWERUP, bombPowerUpType, strength);
        // The conversion completes between CONVERSION_HALF_TIME and CONVERSION_MAX_DELAY later
        // than that. The spread comes from the cosmetic random, so it does not shift the logic
        // draws.
        const double midpoint =
            _context.cosmeticRandom().nextDouble() * CONVERSION_MAX_DELAY + CONVERSION_HALF_TIME;
        std::weak_ptr<GameTile> weakTile = tile;
        later(midpoint, [weakTile](GameBoard&) {
            if (const auto converted = weakTile.lock())
                converted->completeConversion();
        });
        // Sent once per bomb when its conversion is set going, not when it completes.
        _context.events().dispatchEventWith(BOMB_ADDED);
    }
}

// Gives up to numTiles random tiles a horizontal or vertical reaction with equal chance and leaves
// them in _selection for removeSelectedBonusTiles to send. A rejected cell costs one logic draw,
// an accepted one two.
void GameBoard::placeAndSelectBonusTiles(int numTiles)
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

void GameBoard::removeSelectedBonusTiles(int bonusRound)
{
    // The comparison empties a cell only while it still holds this very tile. A tile named by two
    // entries is therefore removed once, and a different tile that has taken the place stays.
    for (const events::ChainReactionEntry& entry : _chainReactionSelection)
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && tileAt(tile->row(), tile->column()) == tile)
                setTileAt(tile->row(), tile->column(), nullptr);
    // Built while the lists are still filled, as the event copies them. They are cleared before
    // the dispatch, so a listener that calls back into the board finds no old selection.
    auto event = std::make_shared<events::SelectionCompleteEvent>(_playerId, &_selection, &_chainReactionSelection,
                                                                  0.0, TileTypes::TILE_TYPE_PHYSICAL, nullptr, false,
                                                                  std::nullopt, Value(), true, bonusRound);
    _selection.clear();
    _chainReactionSelection.clear();
    _context.events().dispatchEventWith(events::SelectionCompleteEvent::SELECTION_COMPLETE, Value(event));
}

} // namespace rivetfall::game
