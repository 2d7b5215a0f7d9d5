#include "rivetfall/game/board/ChainBoard.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/game/robot/ShieldCombo.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::game::board {

using platform::runtime::Error;
using platform::runtime::Value;

namespace {

/// A uniform index in [0, n) from one draw; n must be above 0.
std::size_t pickIndex(tindrel::utils::IRandom& random, std::size_t n)
{
    const auto index = static_cast<std::size_t>(random.nextDouble() * static_cast<double>(n));
    return std::min(index, n - 1);
}

bool isBomb(const GameTile& tile)
{
    return tile.isPowerUp() && meters::PowerUpTypes::isBombType(tile.powerUpType());
}

/// The tile types a chain may run in alone: physical, elemental, defense, energy and coin.
bool isRunType(int type)
{
    return type == TileTypes::TILE_TYPE_PHYSICAL || type == TileTypes::TILE_TYPE_ELEMENTAL ||
           type == TileTypes::TILE_TYPE_DEFENSE || type == TileTypes::TILE_TYPE_ENERGY ||
           type == TileTypes::TILE_TYPE_COIN;
}

constexpr std::uint32_t RUN_TYPE_BITS = (1u << TileTypes::TILE_TYPE_PHYSICAL) | (1u << TileTypes::TILE_TYPE_ELEMENTAL) |
                                        (1u << TileTypes::TILE_TYPE_DEFENSE) | (1u << TileTypes::TILE_TYPE_ENERGY) |
                                        (1u << TileTypes::TILE_TYPE_COIN);

bool isSingleRunBit(std::uint32_t signature)
{
    for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type)
        if (signature == (1u << static_cast<unsigned>(type)))
            return isRunType(type);
    return false;
}

ComboSignature signatureOf(std::span<const std::shared_ptr<GameTile>> tiles)
{
    ComboSignature signature;
    for (const auto& tile : tiles)
        if (tile)
            TileCombo::addToSignature(signature, *tile);
    return signature;
}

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
    BoardLayout::checkSize(_rows, _columns);
    _maxTiles = _rows * _columns;
    _tiles.assign(static_cast<std::size_t>(_maxTiles), nullptr);
}

double ChainBoard::columnWidth() const
{
    return _context.metrics()->cellSize();
}

double ChainBoard::rowHeight() const
{
    return _context.metrics()->cellSize();
}

ChainBoard::TilePtr ChainBoard::tileAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return nullptr;
    return _tiles[static_cast<std::size_t>(indexOf(row, column))];
}

void ChainBoard::setTileAt(int row, int column, TilePtr tile)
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

std::pair<double, double> ChainBoard::calculateTilePosition(int column, int row) const
{
    return {column * columnWidth(), row * rowHeight()};
}

fight::FightClock& ChainBoard::clock()
{
    return _context.clocks().tweens(TWEEN_LIST);
}

fight::FightClock::CallId ChainBoard::later(double delay, std::function<void(ChainBoard&)> call)
{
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
    setEnemyBot(enemyBot);
    _dropWeights = dropWeights;

    const fight::FightTuning& tuning = _context.tuning();
    _fusionThreshold = static_cast<int>(tuning.fusionThreshold);
    _lengthBonusModifier = tuning.lengthBonusModifier;
    for (std::size_t length = 0; length < _lengthBonuses.size(); ++length)
        _lengthBonuses[length] = std::pow(static_cast<double>(length) / 2.0, _lengthBonusModifier);
    _powerupStrengthBonusAmount = tuning.powerupStrengthBonusAmount;
    _bonusPowerupThreshold = static_cast<int>(tuning.bonusPowerupThreshold);
    _chainReactionThresholds.clear();
    const Value thresholds = data::TweakableData::getArray("chainReactionThresholds");
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        _chainReactionThresholds.push_back(static_cast<int>(thresholds.at(i).toInt()));
    // Required: through the store's path walk a missing step is its error, not a multiplier of 0
    // that would make every chain of kelvo mode worth nothing.
    _frenzyBonusMultiplier = data::TweakableData::getNumberData("frenzyMeter.bonusMultiplier");

    blockInput();
    blockInput();
    for (const std::string& type : listenedEvents())
        _context.events().addEventListener(type,
                                           fight::FightEventBus::Listener::member(this, &ChainBoard::onFightEvent));

    const Value pattern = verifyStartingPatternData(startingPatternData) ? startingPatternData : Value();
    return populateBoard({}, false, pattern);
}

const std::vector<std::string>& ChainBoard::listenedEvents()
{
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
    cancelReactionHighlights();
    _ownerBot = nullptr;
    _enemyBot = nullptr;
}

void ChainBoard::setEnemyBot(IBoardRobot* enemyBot)
{
    _enemyBot = enemyBot;
    _attackThreshold = _enemyBot ? _enemyBot->armourRating() : 0;
}

void ChainBoard::onMatchStart()
{
    unblockInput();
}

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

int ChainBoard::getRandomTileType(int spacesRemaining)
{
    tindrel::utils::IRandom& random = _context.logicRandom();
    int queued = 0;
    for (const DropQueueEntry& entry : _tilesToPlace)
        queued += entry.value;
    if (spacesRemaining > 0 && queued > 0) {
        const int placed = std::min(queued, spacesRemaining);
        const double u = random.nextDouble();
        if (u > static_cast<double>(spacesRemaining - placed) / spacesRemaining) {
            const double r = random.nextDouble() * queued;
            int running = 0;
            for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type) {
                DropQueueEntry& entry = _tilesToPlace[static_cast<std::size_t>(type)];
                running += entry.value;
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
        running += weight;
        last = type;
        if (r < running)
            return type;
    }
    // Rounding can leave r a hair above the running sum: the last weighted type takes it.
    return last;
}

void ChainBoard::addTileToDropQueue(int tileType, int count, int powerUpType)
{
    if (tileType < 0 || tileType >= TileTypes::NUM_TILE_TYPES || count <= 0)
        return;
    DropQueueEntry& entry = _tilesToPlace[static_cast<std::size_t>(tileType)];
    entry.value += count;
    if (powerUpType != -1)
        entry.powerUpTypes.insert(entry.powerUpTypes.end(), static_cast<std::size_t>(count), powerUpType);
}

void ChainBoard::onPowerUpAdd(const Value& event)
{
    if (event.get("playerId").toInt() != _playerId)
        return;
    addTileToDropQueue(TileTypes::TILE_TYPE_POWERUP, static_cast<int>(event.get("count").toInt()),
                       static_cast<int>(event.get("type").toInt()));
}

StartingTile ChainBoard::getStartingTileType(const Value& pattern, int column, int row)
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

bool ChainBoard::verifyStartingPatternData(const Value& data) const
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
        const double fromY = tile->y();
        _tiles[static_cast<std::size_t>(index)] = nullptr;
        setTileAt(target, column, tile);
        const double delay = (_rows - target) * DROP_ROW_DELAY;
        report.drops.push_back({tile, fromY, tile->y(), delay, dropTime(delay, fromY, tile->y()), false});
    }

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
        const double fromY = (row - emptyInColumn[static_cast<std::size_t>(column)]) * cell;
        const double delay = (_rows - row) * DROP_ROW_DELAY;
        const double end = kind.type == TileTypes::TILE_TYPE_CLOSED ? 0.0 : dropTime(delay, fromY, tile->y());
        report.drops.push_back({tile, fromY, tile->y(), delay, end, true});
        newTiles.push_back(tile);
    }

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
    if (anyFall && earliest != latest)
        for (int k = 0; earliest + k * DROP_SOUND_INTERVAL < latest; ++k)
            report.dropSoundTimes.push_back(earliest + k * DROP_SOUND_INTERVAL);

    // Tiles of a locked cell freeze when they land.
    for (const TileDrop& drop : report.drops) {
        if (!drop.tile->lockAfterDropComplete())
            continue;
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

bool ChainBoard::frozen(const GameTile& tile, bool countPendingLocks) const
{
    return tile.locked() || (countPendingLocks && tile.lockAfterDropComplete());
}

bool ChainBoard::canStartChain(const GameTile& tile, bool countPendingLocks) const
{
    return !frozen(tile, countPendingLocks) && tile.type() != TileTypes::TILE_TYPE_CLOSED &&
           tile.type() != TileTypes::TILE_TYPE_FUSION;
}

bool ChainBoard::inSelection(const GameTile& tile) const
{
    return std::any_of(_selection.begin(), _selection.end(), [&tile](const TilePtr& t) { return t.get() == &tile; });
}

const ChainBoard::TilePtr& ChainBoard::stand_in(const TilePtr& tile) const
{
    const int counted = meters::PowerUpTypes::tileTypeForBombType(tile->powerUpType());
    TilePtr& standIn = _bombStandIns[static_cast<std::size_t>(counted)];
    if (!standIn)
        standIn = fight::FightContext::makeDataTile(counted);
    return standIn;
}

const ChainBoard::TilePtr& ChainBoard::cellAt(int row, int column) const
{
    static const TilePtr none;
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return none;
    return _tiles[static_cast<std::size_t>(indexOf(row, column))];
}

ChainBoard::Surrounding ChainBoard::surroundingTiles(const GameTile& tile) const
{
    Surrounding around;
    const int c = tile.column();
    const int r = tile.row();
    for (int column = c - 1; column <= c + 1; ++column)
        for (int row = r - 1; row <= r + 1; ++row) {
            if (column == c && row == r)
                continue;
            const TilePtr& neighbour = cellAt(row, column);
            if (neighbour && neighbour->type() != TileTypes::TILE_TYPE_CLOSED)
                around._cells[around._count++] = &neighbour;
        }
    return around;
}

ChainBoard::TileList ChainBoard::getSurroundingTiles(const GameTile& tile) const
{
    TileList around;
    for (const TilePtr* neighbour : surroundingTiles(tile))
        around.push_back(*neighbour);
    return around;
}

bool ChainBoard::canChain(std::span<const TilePtr> chain, const TilePtr& tile) const
{
    return canChain(chain, signatureOf(chain), tile);
}

bool ChainBoard::canChain(std::span<const TilePtr> chain, ComboSignature chainSignature, const TilePtr& tile) const
{
    beginLookAhead(chain, chainSignature.fusionCount);
    const bool accepted = canChainImpl(chain, chainSignature, tile, false);
    _comboScratch.clear();
    return accepted;
}

void ChainBoard::beginLookAhead(std::span<const TilePtr> chain, int chainFusions) const
{
    _chainTail.clear();
    _comboScratch.assign(chain.begin(), chain.end());
    _lookAheadChainFusions = chainFusions;
    _lookAheadFusionSlots = std::max(_ownerBot ? _ownerBot->maxFusions() : 0, 0) + 1;
    const std::size_t cells = static_cast<std::size_t>(_maxTiles) * static_cast<std::size_t>(_lookAheadFusionSlots);
    if (_lookAheadSeen.size() < cells)
        _lookAheadSeen.resize(cells, 0);
    if (++_lookAheadPass == 0) {
        std::fill(_lookAheadSeen.begin(), _lookAheadSeen.end(), 0);
        _lookAheadPass = 1;
    }
}

bool ChainBoard::firstLookAheadVisit(const GameTile& tile, int fusionCount) const
{
    const int passed = fusionCount - _lookAheadChainFusions;
    // A walk never passes more fusion tiles than the owner's combos hold.
    if (passed < 0 || passed >= _lookAheadFusionSlots)
        return false;
    // Only the candidate the caller names can lie off the grid; the walk goes on through cells.
    if (tile.row() < 0 || tile.column() < 0 || tile.row() >= _rows || tile.column() >= _columns)
        return true;
    std::uint32_t& seen = _lookAheadSeen[static_cast<std::size_t>(indexOf(tile.row(), tile.column())) *
                                             static_cast<std::size_t>(_lookAheadFusionSlots) +
                                         static_cast<std::size_t>(passed)];
    if (seen == _lookAheadPass)
        return false;
    seen = _lookAheadPass;
    return true;
}

bool ChainBoard::canChainImpl(std::span<const TilePtr> chain, ComboSignature signature, const TilePtr& tile,
                              bool countPendingLocks) const
{
    if (!tile)
        return false;
    const GameTile& candidate = *tile;
    if (candidate.type() == TileTypes::TILE_TYPE_CLOSED || candidate.state() == GameTile::TILE_STATE_SELECTED ||
        frozen(candidate, countPendingLocks))
        return false;
    if (std::any_of(chain.begin(), chain.end(), [&candidate](const TilePtr& held) { return held.get() == &candidate; }))
        return false;

    const bool candidateIsBomb = isBomb(candidate);
    // A bomb counts as a plain tile of the type it counts down on, so it is no power-up here.
    const bool candidatePowerUp = candidate.isPowerUp() && !candidateIsBomb;
    const TilePtr* last = !_chainTail.empty() ? _chainTail.back() : !chain.empty() ? &chain.back() : nullptr;
    const bool lastIsFusion = last && (*last)->type() == TileTypes::TILE_TYPE_FUSION;
    TileCombo::addToSignature(signature, candidate);

    // The look-ahead through fusion and power-up tiles walks on from the candidate to the cells
    // around it. What a walk can still reach from a tile depends only on the tile and on the
    // fusion tiles passed on the way (the power-ups in between add no type, and a combo skips
    // them), so a question walks on from each (tile, fusion tiles passed) once: a tile met again
    // with as many fusion tiles behind it has given its answer already, or is giving it further
    // up the walk, and a field of power-ups costs its size instead of every way through it.
    const auto walkOn = [&]() {
        const int c = candidate.column();
        const int r = candidate.row();
        for (int column = c - 1; column <= c + 1; ++column)
            for (int row = r - 1; row <= r + 1; ++row) {
                if (column == c && row == r)
                    continue;
                const TilePtr& neighbour = cellAt(row, column);
                if (neighbour && canChainImpl(chain, signature, neighbour, countPendingLocks))
                    return true;
            }
        return false;
    };
    const auto completesCombo = [&]() {
        if (!_ownerBot)
            return false;
        // The combo reads the chain as the walk made it, the tile before the candidate and the
        // candidate standing in for bombs.
        TileList& scored = _comboScratch;
        const std::size_t end = scored.size();
        const TilePtr before = end >= 2 ? scored[end - 2] : nullptr;
        if (before && isBomb(*before))
            scored[end - 2] = stand_in(before);
        if (candidateIsBomb)
            scored[end - 1] = stand_in(tile);
        bool complete = false;
        for (const auto& combo : _ownerBot->combos())
            if (combo && combo->isCompleteMatch(signature.signature, signature.fusionCount, scored)) {
                complete = true;
                break;
            }
        if (before)
            scored[end - 2] = before;
        scored[end - 1] = tile;
        return complete;
    };

    _chainTail.push_back(&tile);
    _comboScratch.push_back(tile);
    bool accepted = false;
    if (candidate.type() == TileTypes::TILE_TYPE_FUSION) {
        const int maxFusions = _ownerBot ? _ownerBot->maxFusions() : 0;
        accepted = !lastIsFusion && signature.fusionCount <= maxFusions &&
                   firstLookAheadVisit(candidate, signature.fusionCount) && walkOn();
    } else if (signature.fusionCount > 0 && signature.signature != 0) {
        if (!candidatePowerUp)
            accepted = completesCombo();
        else
            accepted = firstLookAheadVisit(candidate, signature.fusionCount) && (walkOn() || completesCombo());
    } else if (isSingleRunBit(signature.signature)) {
        accepted = true;
    } else if (signature.fusionCount == 0 && candidatePowerUp) {
        accepted = true;
    }
    _comboScratch.pop_back();
    _chainTail.pop_back();
    return accepted;
}

bool ChainBoard::canMakeSelection(const TilePtr& testTile, bool countPendingLocks) const
{
    if (!testTile || !canStartChain(*testTile, countPendingLocks))
        return false;
    const std::span<const TilePtr> start(&testTile, 1);
    const ComboSignature startSignature = signatureOf(start);
    for (const TilePtr* neighbour : surroundingTiles(*testTile)) {
        beginLookAhead(start, startSignature.fusionCount);
        const bool follows = canChainImpl(start, startSignature, *neighbour, countPendingLocks);
        _comboScratch.clear();
        if (!follows)
            continue;
        // Two power-ups make no chain with a run type; a fusion tile is accepted only when a tile
        // after it would complete a combo.
        ComboSignature pair = startSignature;
        TileCombo::addToSignature(pair, **neighbour);
        if ((*neighbour)->type() == TileTypes::TILE_TYPE_FUSION || (pair.signature & RUN_TYPE_BITS) != 0)
            return true;
    }
    return false;
}

bool ChainBoard::hasLegalMove() const
{
    for (const TilePtr& tile : _tiles)
        if (canMakeSelection(tile, true))
            return true;
    return false;
}

bool ChainBoard::makeSelectable(const TileList& newTiles)
{
    for (const TilePtr& tile : newTiles) {
        if (!canStartChain(*tile, true))
            continue;
        for (const TilePtr& neighbour : getSurroundingTiles(*tile)) {
            if (frozen(*neighbour, true) || !isRunType(neighbour->type()))
                continue;
            tile->changeType(neighbour->type(), neighbour->element());
            tile->setPowerUpType(meters::PowerUpTypes::INVALID);
            tile->setPowerUpStrength(0.0);
            return true;
        }
    }
    return false;
}

void ChainBoard::verifySelectability(const TileList& newTiles)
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
                tile->setPowerUpType(meters::PowerUpTypes::INVALID);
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
        tile.setPowerUpType(meters::PowerUpTypes::INVALID);
        tile.setPowerUpStrength(0.0);
    };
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

void ChainBoard::blockInput(bool dimBoard)
{
    ++_blockInputCount;
    if (dimBoard)
        darkenAllTiles();
}

void ChainBoard::unblockInput()
{
    if (_blockInputCount == 0)
        return;
    --_blockInputCount;
    if (_blockInputCount == 0 && _darkened)
        unDarkenAllTiles();
}

void ChainBoard::darkenAllTiles()
{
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

void ChainBoard::resetTilesForSelectionTutor()
{
    for (const TilePtr& tile : _tiles)
        if (tile) {
            tile->setForceDarken(false);
            tile->setForceUnselectable(false);
            tile->deselect();
        }
}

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

void ChainBoard::lockTiles(const TileList& tilesToLock, int)
{
    for (const TilePtr& tile : tilesToLock)
        if (tile && !tile->locked() && tile->type() != TileTypes::TILE_TYPE_CLOSED)
            tile->setLocked(true);
    updateLockedCount();
}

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
    auto turning = std::make_shared<int>(n);
    for (int i = 0; i < n; ++i) {
        const std::size_t pick = pickIndex(_context.logicRandom(), candidates.size());
        const TilePtr tile = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        if (tile->canChainReact())
            tile->setChainReactionType(GameTile::REACTION_TYPE_INVALID);
        tile->convert(TileTypes::TILE_TYPE_POWERUP, bombPowerUpType, strength);
        bombs->push_back(tile);
        const double midpoint = _context.cosmeticRandom().nextDouble() * CONVERSION_MAX_DELAY + CONVERSION_HALF_TIME;
        std::weak_ptr<GameTile> weakTile = tile;
        later(midpoint, [weakTile, bombs, turning](ChainBoard& board) {
            if (const auto converted = weakTile.lock())
                converted->completeConversion();
            if (--*turning == 0)
                board.verifySelectabilityAroundBombs(*bombs);
        });
        _context.events().dispatchEventWith(BOMB_ADDED);
    }
}

void ChainBoard::verifySelectabilityAroundBombs(const std::vector<std::weak_ptr<GameTile>>& bombs)
{
    if (hasLegalMove())
        return;
    TileList placed;
    for (const std::weak_ptr<GameTile>& weakBomb : bombs)
        if (const TilePtr bomb = weakBomb.lock(); bomb && tileAt(bomb->row(), bomb->column()) == bomb)
            placed.push_back(bomb);
    // The mend takes the tiles around the bombs first, in cell order, so that the bombs stay;
    // the tiles of a chain being drawn are left alone.
    TileList mendable;
    for (const TilePtr& tile : _tiles) {
        if (!tile || tile->isPowerUp() || !canStartChain(*tile, true) || inSelection(*tile))
            continue;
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
    const double stagger = highlightChainReactionTiles();
    for (const events::ChainReactionEntry& entry : _chainReactionSelection)
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && tileAt(tile->row(), tile->column()) == tile)
                setTileAt(tile->row(), tile->column(), nullptr);
    updateLockedCount();
    doChainReactionRemoveEffect(_chainReactionSelection, stagger, true);
    auto event = std::make_shared<events::SelectionCompleteEvent>(_playerId, &_selection, &_chainReactionSelection, 0.0,
                                                                  TileTypes::TILE_TYPE_PHYSICAL, nullptr, false,
                                                                  std::nullopt, Value(), true, bonusRound);
    _selection.clear();
    _chainReactionSelection.clear();
    _context.events().dispatchEventWith(events::SelectionCompleteEvent::SELECTION_COMPLETE, Value(event));
}

// Touches and the chain being drawn.

void ChainBoard::handleTouch(TouchPhase phase, double x, double y)
{
    if (_blockInputCount > 0 || (_tutorialBlocksInput && _tutorialBlocksInput())) {
        // A release is never lost: a chain drawn when input became blocked ends as a cancel,
        // so no chain and no "MAKING_SELECTION" outlive the finger.
        if (phase == TouchPhase::Ended && (!_selection.empty() || _makingSelection)) {
            cancelSelection();
            if (_darkened)
                darkenAllTiles();
        }
        return;
    }
    const TilePtr tile = hitTest(x, y);
    switch (phase) {
    case TouchPhase::Began:
        if (tile && !tile->locked() && _selection.empty() && !tile->forceUnselectable())
            startSelection(tile);
        break;
    case TouchPhase::Moved:
        if (tile && !tile->forceUnselectable())
            offerTile(tile);
        break;
    case TouchPhase::Ended:
        endSelection();
        break;
    case TouchPhase::Other:
        break;
    }
}

void ChainBoard::handleTouchLost()
{
    if (_blockInputCount > 0 || (_tutorialBlocksInput && _tutorialBlocksInput()))
        return;
    endSelection();
}

ChainBoard::TilePtr ChainBoard::hitTest(double x, double y) const
{
    const double r = _context.metrics()->tileRadius();
    const auto grace = [r](double v, double extent) {
        if (v > -TOUCH_GRACE && v <= 0.0)
            return r * 0.5;
        if (v >= extent && v < extent + TOUCH_GRACE)
            return extent - r * 0.5;
        return v;
    };
    // The strip follows the grid's own extent.
    const double px = grace(x, width());
    const double py = grace(y, height());
    const bool useRect = _selection.empty();
    for (const TilePtr& tile : _tiles)
        if (tile && tile->containsPoint(px, py, useRect))
            return tile;
    return nullptr;
}

void ChainBoard::setFeedback(bool active)
{
    if (_makingSelection == active)
        return;
    _makingSelection = active;
    _context.events().dispatchEventWith(FEEDBACK, Value::map({{"name", MAKING_SELECTION}, {"active", active}}));
}

void ChainBoard::startSelection(const TilePtr& tile)
{
    setFeedback(true);
    if (tile->type() == TileTypes::TILE_TYPE_FUSION) {
        darkenAllTiles();
        return;
    }
    if (tile->type() == TileTypes::TILE_TYPE_CLOSED)
        return;
    tile->select();
    _selection = {tile};
    clearAttackState();
    if (!tile->isPowerUp()) {
        _selectionType = tile->type();
    } else {
        const int kind = tile->powerUpType();
        _selectionValid = kind == meters::PowerUpTypes::HEALTH || kind == meters::PowerUpTypes::BOMB ||
                          kind == meters::PowerUpTypes::CONVERTER;
    }
    _selectedTileCounts.fill(0);
    _newChainTileLocations.clear();
    buildChainReactionSelection();
    buildLockedTileSelection();
    highlightChainableTiles(tile);
    highlightChainReactionTiles();
    updatePreviews(1);
}

void ChainBoard::offerTile(const TilePtr& tile)
{
    if (_selection.empty())
        return;
    const bool validBefore = _selectionValid;
    const bool comboBefore = _selectedCombo != nullptr;
    const bool attackBefore = _attackValid;
    bool lengthIncreasing = false;
    const auto at = std::find(_selection.begin(), _selection.end(), tile);
    if (at != _selection.end()) {
        if (at + 1 == _selection.end())
            return;
        for (auto it = at + 1; it != _selection.end(); ++it)
            (*it)->deselect();
        _selection.erase(at + 1, _selection.end());
    } else if (std::find(_highlights.begin(), _highlights.end(), tile) != _highlights.end()) {
        tile->select();
        _selection.push_back(tile);
        lengthIncreasing = true;
    } else {
        return;
    }
    calculateSelectionData(lengthIncreasing);
    doSelectionEffects(tile, lengthIncreasing, !validBefore && _selectionValid, validBefore && !_selectionValid,
                       !comboBefore && _selectedCombo != nullptr, !attackBefore && _attackValid,
                       attackBefore && !_attackValid);
}

void ChainBoard::doSelectionEffects(const TilePtr& tile, bool lengthIncreasing, bool, bool, bool comboCreated,
                                    bool attackValidated, bool)
{
    _context.events().dispatchEventWith(OWNER_ANIMATION, Value::map({{"name", _attackValid ? "windUp" : "idle"}}));
    const TilePtr& last = _selection.back();
    const double cx = last->centerX();
    const double cy = last->centerY();
    if (attackValidated && !_attackAlreadyValidated)
        _context.events().dispatchEventWith(
            TEXT_EFFECT, Value::map({{"name", VALID_ATTACK_TEXT}, {"x", cx}, {"y", cy}, {"sound", true}}));
    else if (lengthIncreasing && ((!_isAttack && _selection.size() == 2) || comboCreated))
        _context.events().dispatchEventWith(TEXT_EFFECT, Value::map({{"name", SELECTION_TEXT},
                                                                     {"type", _selectionType},
                                                                     {"strength", _selectionStrength},
                                                                     {"x", cx},
                                                                     {"y", cy},
                                                                     {"sound", true}}));
    highlightChainableTiles(_selection.back());
    highlightChainReactionTiles();
    updatePreviews(static_cast<int>(_selection.size()));
    (void)tile;
}

void ChainBoard::clearAttackState()
{
    _isAttack = false;
    _attackValid = false;
    _attackAlreadyValidated = false;
}

void ChainBoard::cancelSelection()
{
    setFeedback(false);
    for (const TilePtr& tile : _selection)
        tile->deselect();
    for (const TilePtr& tile : _tiles)
        if (tile && tile->canChainReact())
            tile->resetChainReactionType();
    _selectionStrength = 0.0;
    _selectionType = -1;
    _selectedCombo = nullptr;
    _selectionValid = false;
    // A dropped attack reaches no one: a lone tap after it is no attack, the next attack gets its
    // cue, and the meters lose the forecast.
    clearAttackState();
    _selection.clear();
    clearHighlightTiles();
    sendPreview(Value::map({{"targetPlayerId", 0}, {"show", false}}));
    sendPreview(Value::map({{"targetPlayerId", 1}, {"show", false}}));
}

void ChainBoard::onMatchEnd()
{
    cancelSelection();
    blockInput();
}

void ChainBoard::onBlockInput(const Value& event)
{
    if (event.get("block").toBool())
        blockInput(event.get("dim").toBool());
    else
        unblockInput();
}

void ChainBoard::setFrenzyActive(int playerId, bool active)
{
    if (playerId == _playerId)
        _frenzyActive = active;
}

bool ChainBoard::hasTileTypeOnBoard(int tileType) const
{
    return std::any_of(_tiles.begin(), _tiles.end(),
                       [tileType](const TilePtr& t) { return t && t->type() == tileType; });
}

void ChainBoard::highlightTilesByType(bool highlight, const std::vector<int>& tileTypes)
{
    for (const TilePtr& tile : _tiles) {
        if (!tile)
            continue;
        if (std::find(tileTypes.begin(), tileTypes.end(), tile->type()) == tileTypes.end())
            tile->darken();
        else if (highlight)
            tile->highlight();
        else
            tile->deselect();
    }
}

void ChainBoard::convertTiles(int fromType, int toType)
{
    for (const TilePtr& tile : _tiles) {
        if (!tile || tile->type() != fromType)
            continue;
        tile->convert(toType);
        const double midpoint = _context.cosmeticRandom().nextDouble() * CONVERSION_MAX_DELAY + CONVERSION_HALF_TIME;
        std::weak_ptr<GameTile> weakTile = tile;
        later(midpoint, [weakTile](ChainBoard&) {
            if (const auto converted = weakTile.lock())
                converted->completeConversion();
        });
    }
}

void ChainBoard::clearHighlightTiles()
{
    for (const TilePtr& tile : _tiles)
        if (tile &&
            (tile->state() == GameTile::TILE_STATE_HIGHLIGHTED || tile->state() == GameTile::TILE_STATE_DIMMED) &&
            !isInChainSelection(*tile, _chainReactionSelection))
            tile->deselect();
    _highlights.clear();
}

void ChainBoard::highlightChainableTiles(const TilePtr& endTile)
{
    clearHighlightTiles();
    int dimType = -1;
    for (const TilePtr& tile : _selection) {
        if (tile->type() == TileTypes::TILE_TYPE_FUSION)
            dimType = -1;
        else if (isBomb(*tile))
            dimType = meters::PowerUpTypes::tileTypeForBombType(tile->powerUpType());
        else if (!tile->isPowerUp())
            dimType = tile->type();
    }
    if (endTile) {
        for (const TilePtr* neighbour : surroundingTiles(*endTile))
            if (canChain(_selection, *neighbour)) {
                _highlights.push_back(*neighbour);
                (*neighbour)->highlight();
            }
    }
    for (const TilePtr& tile : _tiles) {
        if (!tile)
            continue;
        const bool lit = std::find(_highlights.begin(), _highlights.end(), tile) != _highlights.end();
        const bool chained = std::find(_selection.begin(), _selection.end(), tile) != _selection.end();
        const bool plainPowerUp = tile->isPowerUp() && !isBomb(*tile);
        const bool ofDimType = isBomb(*tile) ? meters::PowerUpTypes::tileTypeForBombType(tile->powerUpType()) == dimType
                                             : tile->type() == dimType;
        if (tile->locked() ||
            (!lit && !chained && !ofDimType && !isInChainSelection(*tile, _chainReactionSelection) && !plainPowerUp))
            tile->darken();
    }
}

void ChainBoard::buildLockedTileSelection()
{
    _lockedTileSelection.clear();
    for (const TilePtr& tile : _selection) {
        const BoardCell sides[] = {{tile->column(), tile->row() - 1},
                                   {tile->column() + 1, tile->row()},
                                   {tile->column(), tile->row() + 1},
                                   {tile->column() - 1, tile->row()}};
        for (const BoardCell& side : sides) {
            const TilePtr neighbour = tileAt(side.row, side.column);
            if (neighbour && neighbour->locked() &&
                std::find(_lockedTileSelection.begin(), _lockedTileSelection.end(), neighbour) ==
                    _lockedTileSelection.end())
                _lockedTileSelection.push_back(neighbour);
        }
    }
}

void ChainBoard::onMeterChanged()
{
    updatePreviews(static_cast<int>(_selection.size()));
}

// The chain's data.

double ChainBoard::calculateSelectionStrength(const TileList& selection, const ReactionList* reactions,
                                              const TileCombo* combo, const IBoardRobot* ownerBot,
                                              const IBoardRobot* enemyBot, bool frenzyActive) const
{
    double s = 0.0;
    int fusions = 0;
    bool elemental = false;
    bool defense = false;
    for (const TilePtr& tile : selection) {
        if (tile->type() == TileTypes::TILE_TYPE_FUSION) {
            ++fusions;
        } else if (tile->isPowerUp()) {
            if (tile->powerUpType() == meters::PowerUpTypes::STRENGTH_BONUS)
                s += tile->powerUpStrength();
        } else {
            s += ownerBot ? ownerBot->strengthForTileType(tile->type()) : 1.0;
            elemental = elemental || tile->type() == TileTypes::TILE_TYPE_ELEMENTAL;
            defense = defense || tile->type() == TileTypes::TILE_TYPE_DEFENSE;
        }
    }
    // A robot without an element (-1) has no row or column in the modifier table.
    if (elemental && !defense && ownerBot && enemyBot && ownerBot->element() >= 0 && enemyBot->element() >= 0)
        s *= data::TweakableData::getElementalModifer(ownerBot->element(), enemyBot->element());
    if (combo)
        s = combo->applyBonusEffectsToStrength(const_cast<IBoardRobot*>(ownerBot), const_cast<IBoardRobot*>(enemyBot),
                                               s);
    const double lengthBonus = selection.size() < _lengthBonuses.size()
                                   ? _lengthBonuses[selection.size()]
                                   : std::pow(static_cast<double>(selection.size()) / 2.0, _lengthBonusModifier);
    s += static_cast<double>(static_cast<std::int32_t>(std::trunc(lengthBonus)));
    if (fusions == 1)
        s *= data::TweakableData::getNumberData("fusionBonusMultiplier_1");
    else if (fusions >= 2)
        s *= data::TweakableData::getNumberData("fusionBonusMultiplier_2");
    if (frenzyActive)
        s *= _frenzyBonusMultiplier;
    if (reactions)
        for (const events::ChainReactionEntry& entry : *reactions)
            for (const TilePtr& hit : {entry.tileA, entry.tileB})
                if (hit && std::find(selection.begin(), selection.end(), hit) == selection.end())
                    s += 1.0;
    return std::floor(s + 0.5);
}

void ChainBoard::calculateSelectionData(bool lengthIncreasing)
{
    _selectedCombo = nullptr;
    const ComboSignature signature = TileCombo::calculateSignature(_selection);
    if (_ownerBot)
        for (const auto& combo : _ownerBot->combos())
            if (combo && combo->isCompleteMatch(signature.signature, signature.fusionCount, _selection)) {
                _selectedCombo = combo;
                break;
            }
    _selectionType = -1;
    _selectedTileCounts.fill(0);
    bool holdsArrow = false;
    for (const TilePtr& tile : _selection) {
        if (!tile->isPowerUp())
            _selectionType = tile->type();
        if (tile->type() >= 0 && tile->type() < TileTypes::NUM_TILE_TYPES)
            ++_selectedTileCounts[static_cast<std::size_t>(tile->type())];
        holdsArrow = holdsArrow || tile->canChainReact();
    }
    buildChainReactionSelection();
    buildLockedTileSelection();
    _selectionStrength = calculateSelectionStrength(_selection, &_chainReactionSelection, _selectedCombo.get(),
                                                    _ownerBot, _enemyBot, _frenzyActive);
    const int length = static_cast<int>(_selection.size());
    _selectionWillConvert = false;
    if (!_selectedCombo) {
        if (_selectionType == TileTypes::TILE_TYPE_FUSION)
            _selectionType = -1;
        const int maxFusions = _ownerBot ? _ownerBot->maxFusions() : 0;
        _selectionWillConvert =
            (_selectionType == TileTypes::TILE_TYPE_ENERGY &&
             _selectedTileCounts[TileTypes::TILE_TYPE_ENERGY] >= _fusionThreshold && maxFusions > 0) ||
            length >= _bonusPowerupThreshold;
        _newChainTileLocations.clear();
        if (!holdsArrow)
            for (const int k : _chainReactionThresholds) {
                if (k < 0 || k >= length)
                    continue;
                const TilePtr& tile = _selection[static_cast<std::size_t>(k)];
                if (isBomb(*tile) || !tile->consumable())
                    continue;
                if (_newChainTileLocations.size() <= static_cast<std::size_t>(k))
                    _newChainTileLocations.resize(static_cast<std::size_t>(k) + 1);
                _newChainTileLocations[static_cast<std::size_t>(k)] = {tile->column(), tile->row()};
            }
    } else {
        _selectionType = -1;
    }
    _selectionValid = length >= MIN_SELECTION_LENGTH && (_selectionType != -1 || _selectedCombo) &&
                      _selection.back()->type() != TileTypes::TILE_TYPE_FUSION;
    if (lengthIncreasing && !_attackAlreadyValidated)
        _attackAlreadyValidated = _attackValid;
    _isAttack = _selectionType == TileTypes::TILE_TYPE_PHYSICAL || _selectionType == TileTypes::TILE_TYPE_ELEMENTAL ||
                (_selectedCombo && !std::dynamic_pointer_cast<robot::ShieldCombo>(_selectedCombo));
    _attackValid = _isAttack && length + _chainTileCount >= _attackThreshold && length >= MIN_SELECTION_LENGTH;
    if (!lengthIncreasing && !_attackValid)
        _attackAlreadyValidated = false;
}

void ChainBoard::sendPreview(const Value& preview)
{
    _context.events().dispatchEventWith(SELECTION_PREVIEW_CHANGED, preview);
}

void ChainBoard::updatePreviews(int selectionLength)
{
    const bool shieldCombo = _selectedCombo && std::dynamic_pointer_cast<robot::ShieldCombo>(_selectedCombo);
    if (_selectionType == TileTypes::TILE_TYPE_DEFENSE || shieldCombo) {
        sendPreview(Value::map({{"targetPlayerId", _playerId},
                                {"type", 2},
                                {"delta", _selectionStrength},
                                {"show", selectionLength >= 2}}));
    } else if (_attackValid && _enemyBot) {
        const double shield = _enemyBot->shieldAmount();
        // Written as 0 - x, so that nothing reads as a negative zero.
        const double delta = 0.0 - std::max(_selectionStrength - shield, 0.0);
        const double shieldDelta =
            _selectedCombo
                ? 0.0 - _selectedCombo->calculateShieldDamage(shield, _enemyBot->shieldType(), _selectionStrength)
                            .shieldDamage
                : 0.0 - _selectionStrength - delta;
        sendPreview(Value::map({{"targetPlayerId", _enemyBot->playerId()},
                                {"type", _selectionType},
                                {"delta", delta},
                                {"shieldDelta", shieldDelta},
                                {"show", true}}));
    } else if (_selectionType == TileTypes::TILE_TYPE_ENERGY) {
        sendPreview(Value::map({{"targetPlayerId", _ownerBot ? _ownerBot->playerId() : _playerId},
                                {"type", 3},
                                {"delta", _selectionStrength},
                                {"shieldDelta", 0.0},
                                {"show", selectionLength >= 2}}));
    } else {
        sendPreview(Value::map({{"targetPlayerId", 0}, {"show", false}}));
        sendPreview(Value::map({{"targetPlayerId", 1}, {"show", false}}));
    }
    for (const TilePtr& tile : _selection)
        updatePowerUpStrengthPreview(*tile);
    for (const events::ChainReactionEntry& entry : _chainReactionSelection)
        for (const TilePtr& hit : {entry.tileA, entry.tileB})
            if (hit)
                updatePowerUpStrengthPreview(*hit);
}

void ChainBoard::updatePowerUpStrengthPreview(GameTile& tile) const
{
    if (!tile.isPowerUp())
        return;
    const int counted = meters::PowerUpTypes::tileTypeForBombType(tile.powerUpType());
    tile.setPowerUpStrengthPreview(counted == -1 ? tile.powerUpStrength()
                                                 : tile.powerUpStrength() -
                                                       _selectedTileCounts[static_cast<std::size_t>(counted)]);
}

// Chain reactions.

void ChainBoard::cancelReactionHighlights()
{
    for (const fight::FightClock::CallId id : _chainReactionTweens)
        clock().removeCall(id);
    _chainReactionTweens.clear();
}

bool ChainBoard::isInChainSelection(const GameTile& tile, const ReactionList& selection)
{
    return std::any_of(selection.begin(), selection.end(), [&tile](const events::ChainReactionEntry& entry) {
        return entry.tileA.get() == &tile || entry.tileB.get() == &tile;
    });
}

void ChainBoard::buildChainReactionSelection()
{
    cancelReactionHighlights();
    const ReactionList old = std::move(_chainReactionSelection);
    _chainReactionSelection.clear();
    double delay = 0.0;
    for (const TilePtr& tile : _selection) {
        if (tile->canChainReact()) {
            _chainReactionSelection.push_back({tile, nullptr, delay, false});
            delay += CASCADE_DELAY;
            addReactionTilesForTile(tile, _chainReactionSelection, delay);
        } else {
            delay += CASCADE_DELAY;
        }
    }
    for (const events::ChainReactionEntry& entry : old)
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && tile->canChainReact() && !isInChainSelection(*tile, _chainReactionSelection) &&
                !inSelection(*tile))
                tile->resetChainReactionType();
    _chainTileCount = 0;
    for (events::ChainReactionEntry& entry : _chainReactionSelection) {
        entry.highlight = (entry.tileA && !isInChainSelection(*entry.tileA, old)) ||
                          (entry.tileB && !isInChainSelection(*entry.tileB, old));
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && !inSelection(*tile))
                ++_chainTileCount;
    }
}

void ChainBoard::addReactionTilesForTile(const TilePtr& tile, ReactionList& chainSelection, double delay)
{
    const int direction = tile->overrideChainReactionType();
    const int reach = direction == GameTile::REACTION_TYPE_HORIZONTAL ? _columns : _rows;
    const int row = tile->row();
    const int column = tile->column();
    for (int n = 1; n < reach; ++n) {
        TilePtr a = direction == GameTile::REACTION_TYPE_HORIZONTAL ? getTileAtLocation(row, column - n)
                                                                    : getTileAtLocation(row - n, column);
        TilePtr b = direction == GameTile::REACTION_TYPE_HORIZONTAL ? getTileAtLocation(row, column + n)
                                                                    : getTileAtLocation(row + n, column);
        if (!a && !b)
            break;
        const auto keep = [&](const TilePtr& hit) -> TilePtr {
            if (!hit || !hit->consumable() || isInChainSelection(*hit, chainSelection) || inSelection(*hit))
                return nullptr;
            return hit;
        };
        a = keep(a);
        b = keep(b);
        chainSelection.push_back({a, b, delay, false});
        delay += CASCADE_DELAY;
        for (const TilePtr& hit : {a, b}) {
            if (!hit)
                continue;
            if (hit->type() >= 0 && hit->type() < TileTypes::NUM_TILE_TYPES)
                ++_selectedTileCounts[static_cast<std::size_t>(hit->type())];
            if (hit->canChainReact()) {
                if (hit->overrideChainReactionType() == direction)
                    hit->setOverrideChainReactionType(direction == GameTile::REACTION_TYPE_HORIZONTAL
                                                          ? GameTile::REACTION_TYPE_VERTICAL
                                                          : GameTile::REACTION_TYPE_HORIZONTAL);
                addReactionTilesForTile(hit, chainSelection, delay);
            }
        }
    }
}

double ChainBoard::highlightChainReactionTiles()
{
    double delay = 0.0;
    for (const events::ChainReactionEntry& entry : _chainReactionSelection) {
        if (!entry.highlight)
            continue;
        for (const TilePtr& tile : {entry.tileA, entry.tileB}) {
            if (!tile)
                continue;
            std::weak_ptr<GameTile> weakTile = tile;
            _chainReactionTweens.push_back(later(delay, [weakTile](ChainBoard& board) {
                const auto lit = weakTile.lock();
                if (lit && !board.inSelection(*lit))
                    lit->highlight();
            }));
        }
        delay += CHAIN_HIGHLIGHT_DELAY;
    }
    return delay;
}

ChainBoard::TileList ChainBoard::getTilesInRow(int row) const
{
    TileList cells;
    for (int column = 0; column < _columns; ++column)
        cells.push_back(tileAt(row, column));
    return cells;
}

int ChainBoard::countReactionTiles(const TileList& tiles, const TilePtr& startingTile)
{
    return static_cast<int>(std::count_if(tiles.begin(), tiles.end(), [&startingTile](const TilePtr& t) {
        return t && t != startingTile && t->canChainReact();
    }));
}

// Release.

void ChainBoard::placeNewTiles()
{
    // The cells the release frees: those of chain tiles that leave the grid. A new tile is only
    // ever written into such a cell, never over a tile that stays (an armed bomb, a fixed fusion
    // tile) or over another new tile.
    std::vector<BoardCell> freed;
    for (const TilePtr& tile : _selection) {
        if (tileAt(tile->row(), tile->column()) != tile)
            continue;
        const bool leaves =
            isBomb(*tile)
                ? tile->powerUpStrength() - _selectedTileCounts[static_cast<std::size_t>(
                                                meters::PowerUpTypes::tileTypeForBombType(tile->powerUpType()))] <=
                      0.0
                : tile->consumable();
        if (leaves)
            freed.push_back({tile->column(), tile->row()});
    }
    std::vector<BoardCell> claimed;
    const auto isFree = [&](const BoardCell& cell) {
        return std::find(freed.begin(), freed.end(), cell) != freed.end() &&
               std::find(claimed.begin(), claimed.end(), cell) == claimed.end();
    };
    const auto place = [&](const BoardCell& cell, TilePtr tile) {
        claimed.push_back(cell);
        setTileAt(cell.row, cell.column, std::move(tile));
    };

    const TilePtr& last = _selection.back();
    bool fusionMade = false;
    if (_selectionWillConvert) {
        // The convert tile belongs in the last cell; when that cell stays taken it goes to the
        // free cell of the chain nearest its end, and is not made when the chain frees none.
        std::optional<BoardCell> target;
        for (auto it = _selection.rbegin(); it != _selection.rend() && !target; ++it)
            if (isFree({(*it)->column(), (*it)->row()}))
                target = BoardCell{(*it)->column(), (*it)->row()};
        if (target) {
            const int maxFusions = _ownerBot ? _ownerBot->maxFusions() : 0;
            if (_selectionType == TileTypes::TILE_TYPE_ENERGY && maxFusions > 0) {
                TilePtr fusion = _context.makeTile(TileTypes::TILE_TYPE_FUSION, target->column, target->row);
                fusion->setFixed(true);
                place(*target, fusion);
                fusionMade = true;
                _context.events().dispatchEventWith(FUSION_CREATED);
            } else {
                place(*target,
                      _context.makeTile(TileTypes::TILE_TYPE_POWERUP, target->column, target->row, ownerElement(),
                                        meters::PowerUpTypes::STRENGTH_BONUS, _powerupStrengthBonusAmount));
            }
        }
    }
    for (const BoardCell& spot : _newChainTileLocations) {
        if (spot.column < 0)
            continue;
        if (fusionMade && (spot.row == last->row() || spot.column == last->column()))
            continue;
        if (!isFree(spot))
            continue;
        const int type = getRandomTileType();
        const int direction = static_cast<int>(_context.logicRandom().nextDouble() * 2.0);
        const int kind =
            type == TileTypes::TILE_TYPE_POWERUP ? meters::PowerUpTypes::STRENGTH_BONUS : meters::PowerUpTypes::INVALID;
        const double strength =
            kind == meters::PowerUpTypes::INVALID ? 0.0 : meters::PowerUpTypes::getPowerUpStrength(kind);
        place(spot, _context.makeTile(type, spot.column, spot.row, ownerElement(), kind, strength, direction));
    }
}

void ChainBoard::endSelection()
{
    setFeedback(false);
    if (!_selectionValid || _selection.empty()) {
        for (const TilePtr& tile : _selection)
            tile->deselect();
        clearSelection(true);
        return;
    }
    _removals.clear();
    placeNewTiles();
    blockInput();
    auto event = std::make_shared<events::SelectionCompleteEvent>(_playerId, &_selection, &_chainReactionSelection,
                                                                  _selectionStrength, _selectionType, _selectedCombo,
                                                                  _attackValid);
    if (_selectedCombo)
        _context.events().dispatchEventWith(COMBO_CREATED);
    _previousBombCount = static_cast<int>(getBombs().size());
    applySelectionEffects(*event);
    removeSelectionsFromBoard();
    const int type = _selectionType;
    const double strength = _selectionStrength;
    const double cx = _selection.back()->centerX();
    const double cy = _selection.back()->centerY();
    const bool attack = _isAttack;
    const bool attackValid = _attackValid;
    clearSelection(false);
    double removalTime = doRemoveEffect(event->selection, "", false, attack, attackValid);
    if (!event->chainReactionSelection.empty())
        removalTime = doChainReactionRemoveEffect(event->chainReactionSelection, 0.0);
    later(removalTime, [=](ChainBoard& board) {
        if (!attack || attackValid)
            board._context.events().dispatchEventWith(TEXT_EFFECT, Value::map({{"name", SELECTION_TEXT},
                                                                               {"type", type},
                                                                               {"strength", strength},
                                                                               {"x", cx},
                                                                               {"y", cy},
                                                                               {"sound", false}}));
        board.later(attack ? ATTACK_EVENT_DELAY : 0.0, [event](ChainBoard& b) {
            b._context.events().dispatchEventWith(events::SelectionCompleteEvent::SELECTION_COMPLETE, Value(event));
        });
    });
}

void ChainBoard::clearSelection(bool selectionCanceled)
{
    _selectionStrength = 0.0;
    _selectionType = -1;
    _selectedCombo = nullptr;
    _selectionValid = false;
    _attackValid = false;
    _attackAlreadyValidated = false;
    _isAttack = false;
    _selectionWillConvert = false;
    _selection.clear();
    for (const TilePtr& tile : _tiles) {
        if (!tile)
            continue;
        if (tile->canChainReact() && (selectionCanceled || !isInChainSelection(*tile, _chainReactionSelection)))
            tile->resetChainReactionType();
        tile->deselect();
    }
    cancelReactionHighlights();
    _chainReactionSelection.clear();
    sendPreview(Value::map({{"targetPlayerId", _playerId == 0 ? 1 : 0}, {"show", false}}));
    clearHighlightTiles();
}

void ChainBoard::applySelectionEffects(const events::SelectionCompleteEvent& event)
{
    TileList bombs;
    for (const TilePtr& tile : event.selection)
        if (isBomb(*tile))
            bombs.push_back(tile);
    for (const events::ChainReactionEntry& entry : event.chainReactionSelection)
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && isBomb(*tile))
                bombs.push_back(tile);
    for (const TilePtr& bomb : bombs) {
        const int counted = meters::PowerUpTypes::tileTypeForBombType(bomb->powerUpType());
        bomb->setPowerUpStrength(bomb->powerUpStrength() - _selectedTileCounts[static_cast<std::size_t>(counted)]);
    }
    for (const TilePtr& tile : _lockedTileSelection)
        tile->setLocked(false);
    updateLockedCount();
}

void ChainBoard::removeTileFromBoard(const TilePtr& tile)
{
    if (!tile || tileAt(tile->row(), tile->column()) != tile)
        return;
    const bool leaves = isBomb(*tile) ? tile->powerUpStrength() <= 0.0 : tile->consumable();
    if (leaves)
        setTileAt(tile->row(), tile->column(), nullptr);
}

void ChainBoard::removeSelectionsFromBoard()
{
    for (const TilePtr& tile : TileList(_selection))
        removeTileFromBoard(tile);
    for (const events::ChainReactionEntry& entry : ReactionList(_chainReactionSelection)) {
        removeTileFromBoard(entry.tileA);
        removeTileFromBoard(entry.tileB);
    }
    // Beams take frozen tiles too; the count caps the enemy's next freeze.
    updateLockedCount();
}

void ChainBoard::removeTilesFromBoard(const TileList& tiles)
{
    for (const TilePtr& tile : tiles)
        if (tile && tileAt(tile->row(), tile->column()) == tile)
            setTileAt(tile->row(), tile->column(), nullptr);
    updateLockedCount();
}

double ChainBoard::doRemoveEffect(const TileList& tiles, const std::string& removalEffectName, bool forceRemove,
                                  bool isAttack, bool attackValid)
{
    double t = 0.0;
    int fusions = 0;
    bool coinSoundPlayed = false;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TilePtr& tile = tiles[i];
        if (tile->type() == TileTypes::TILE_TYPE_FUSION)
            ++fusions;
        const bool armedBomb = isBomb(*tile) && tile->powerUpStrength() > 0.0;
        if (forceRemove || (!tile->canChainReact() && !armedBomb && tile->consumable())) {
            TileRemoval removal{tile, t, removalEffectName, -1, false};
            if (tile->type() == TileTypes::TILE_TYPE_COIN) {
                removal.effect = "coin";
                removal.coinSound = !coinSoundPlayed;
                coinSoundPlayed = true;
            } else if (tile->type() == TileTypes::TILE_TYPE_FUSION || isBomb(*tile)) {
                removal.effect = "";
            } else if (isAttack && !attackValid) {
                removal.effect = "failedAttack";
            }
            if (attackValid && _tileScorer)
                removal.score = _tileScorer(static_cast<int>(i), tile->type(), fusions);
            _removals.push_back(removal);
        }
        t += CASCADE_DELAY;
    }
    return t;
}

double ChainBoard::doChainReactionRemoveEffect(const ReactionList& chainSelection, double delay, bool bonusSelection)
{
    double result = delay;
    for (const events::ChainReactionEntry& entry : chainSelection) {
        result = entry.delay + delay;
        for (const TilePtr& tile : {entry.tileA, entry.tileB}) {
            if (!tile)
                continue;
            if (!bonusSelection && isBomb(*tile) && tile->powerUpStrength() > 0.0)
                continue;
            _removals.push_back({tile, result, tile->canChainReact() ? "chainReaction" : "coin", -1, false});
        }
    }
    return result;
}

} // namespace rivetfall::game::board
