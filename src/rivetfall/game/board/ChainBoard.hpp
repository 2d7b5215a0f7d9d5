#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/events/ChainReactionEntry.hpp"
#include "rivetfall/game/board/ComboSignature.hpp"
#include "rivetfall/game/fight/FightClock.hpp"

namespace rivetfall::events {
class SelectionCompleteEvent;
}

namespace rivetfall::game::fight {
class FightContext;
struct FightEvent;
} // namespace rivetfall::game::fight

namespace rivetfall::game::board {

class GameTile;
class IBoardRobot;
class TileCombo;

/// The keys of a board's layout item that the rules read: the grid size and the look of the
/// selection line's strength cursor. Missing keys read as 0 or "".
struct BoardLayout {
    /// The most rows or columns a board has.
    static constexpr int MAX_SIDE = 32;
    static inline const std::string INVALID_ROWS =
        "Board layout rows must be from 1 to " + std::to_string(MAX_SIDE) + ": ";
    static inline const std::string INVALID_COLUMNS =
        "Board layout columns must be from 1 to " + std::to_string(MAX_SIDE) + ": ";

    int rows = 0;
    int columns = 0;
    double minScale = 0.0;
    double maxScale = 0.0;
    std::string attackEffectImageSet;

    /// Rows or columns that are not from 1 to MAX_SIDE (a missing key reads as 0) throw
    /// INVALID_ROWS or INVALID_COLUMNS with the value in square brackets.
    static BoardLayout fromData(const platform::runtime::Value& item);
    /// Throws as fromData does for a size out of range.
    static void checkSize(std::int64_t rows, std::int64_t columns);
};

/// One cell text of a starting pattern, read.
struct StartingTile {
    int type = -1;
    bool fixed = false;
    bool locked = false;
    int powerUpType = -1;
    double powerUpStrength = 0.0;
};

/// One tile's fall in a fill, for the screen to animate: from a height to its cell, after a
/// delay; `endTime` is when it lands (delay plus distance / DROP_RATE; 0 for a closed tile,
/// which jumps). Heights are the tile's top edge in board units.
struct TileDrop {
    std::shared_ptr<GameTile> tile;
    double fromY = 0.0;
    double toY = 0.0;
    double delay = 0.0;
    double endTime = 0.0;
    bool isNew = false;
};

/// What one fill or refill did, in the order it did it: the falls, the times (from the call) at
/// which the drop sound plays, and when the fill's completion runs (0: it ran before the call returned).
struct FillReport {
    std::vector<TileDrop> drops;
    std::vector<double> dropSoundTimes;
    double completionTime = 0.0;
};

/// The phase of a touch on the board's touch surface.
enum class TouchPhase { Began, Moved, Ended, Other };

/// One tile's removal effect at a release, for the screen to play: when (seconds from the
/// release), which effect ("" the plain break, "failedAttack", "coin", "chainReaction"), its
/// score text (-1 none) and whether it plays the coin sound.
struct TileRemoval {
    std::shared_ptr<GameTile> tile;
    double delay = 0.0;
    std::string effect;
    int score = -1;
    bool coinSound = false;
};

/// A cell of the board: {column, row}.
struct BoardCell {
    int column = -1;
    int row = -1;
    bool operator==(const BoardCell&) const = default;
};

/// One entry of the drop queue: tiles of a type waiting for a refill, and the power-up kinds
/// queued with them (a stack: the last pushed is placed first).
struct DropQueueEntry {
    int value = 0;
    std::vector<int> powerUpTypes;
};

/// The player's chain board as the rules see it: a grid of rows x columns cells in row-major
/// order (row 0 at the top), each empty or holding a tile; its fill from a starting pattern or
/// from weighted draws, its refill by gravity, the legal-move guarantee, the drop queue, the
/// input-block counter, the board-wide dim and tutor masks, and the operations the battle runs
/// on it from outside a chain (freezing, bombs, bonus-round tiles). It owns its tiles while
/// they are on the grid (events and effects may share them longer); it does not own its robots
/// or the fight context, which must outlive it. Made with std::make_shared: its delayed calls
/// hold it weakly. Timed calls run on the board's own tween list of the fight's clocks.
/// Its definitions are split by concern: ChainBoardFill.cpp (fill, refill, freezing, bombs,
/// bonus tiles), ChainBoardChains.cpp (the chain rule, touches, strength and previews),
/// ChainBoardReactions.cpp (chain reactions) and ChainBoardRelease.cpp (release and removal);
/// ChainBoard.cpp holds the rest.
class ChainBoard : public platform::runtime::Object {
  public:
    using TilePtr = std::shared_ptr<GameTile>;
    using TileList = std::vector<TilePtr>;
    using ReactionList = std::vector<events::ChainReactionEntry>;

    static constexpr int MIN_SELECTION_LENGTH = 2;
    static constexpr double COLUMN_WIDTH = 90.0;
    static constexpr double ROW_HEIGHT = 90.0;
    static constexpr double CASCADE_DELAY = 0.0;
    static constexpr double CASCADE_EFFECT_TIME = 0.033;
    static constexpr double CHAIN_HIGHLIGHT_DELAY = 0.03;
    /// Extra start delay of a falling tile per row counted from below the board.
    static constexpr double DROP_ROW_DELAY = 0.06;
    static constexpr double DROP_SOUND_INTERVAL = 0.125;
    /// Half the time a tile's conversion takes: its kind changes at the midpoint.
    static constexpr double CONVERSION_HALF_TIME = 0.25;
    static constexpr double CONVERSION_MAX_DELAY = 0.5;

    static inline const std::string TWEEN_LIST = "gameBoard";
    static inline const std::string DROP_SOUND = "sounds/tile_drop.mp3";
    static inline const std::string BOMBS_CLEARED_TEXT = "textEffect_bombsCleared";
    /// Sent on the fight's bus for a text effect the board plays: {name, x, y}.
    static inline const std::string TEXT_EFFECT = "BOARD_TEXT_EFFECT";
    static inline const std::string BOMB_ADDED = "BOMB_ADDED";
    static inline const std::string ADD_POWERUP_TO_BOARD = "ADD_POWERUP_TO_BOARD";

    static inline const std::string SELECTION_PREVIEW_CHANGED = "SELECTION_PREVIEW_CHANGED";
    static inline const std::string FUSION_CREATED = "FUSION_CREATED";
    static inline const std::string COMBO_CREATED = "COMBO_CREATED";
    static inline const std::string MAKING_SELECTION = "MAKING_SELECTION";
    /// Sent on the fight's bus when the board starts or ends a feedback: {name, active}.
    static inline const std::string FEEDBACK = "BOARD_FEEDBACK";
    /// Sent on the fight's bus for the owner robot's animation while a chain is drawn: {name}.
    static inline const std::string OWNER_ANIMATION = "BOARD_OWNER_ANIMATION";
    static inline const std::string VALID_ATTACK_TEXT = "textEffect_validAttack";
    /// The text of a chain's type or combo; the event also carries {type, strength, sound}.
    static inline const std::string SELECTION_TEXT = "selectionText";
    /// Seconds from a released attack's text to its event.
    static constexpr double ATTACK_EVENT_DELAY = 0.5;
    /// The strip around the grid, in pixels, in which a touch counts as on the nearest tile.
    static constexpr double TOUCH_GRACE = 50.0;

    static inline const std::string INVALID_TILE_TYPE = "Invalid tile type selected";
    static inline const std::string INVALID_STRENGTH = "Invalid value used for strength in tile starting pattern.";
    static inline const std::string WRONG_ROW_COUNT =
        "Starting pattern does not contain the correct number of rows for the specified board size.";
    static inline const std::string WRONG_COLUMN_COUNT =
        "Starting pattern does not contain the correct number of columns for the specified board size.";
    static inline const std::string INCOMPLETE_PATTERN = "Starting pattern needs a conditions list and a pattern list.";
    static inline const std::string INVALID_PATTERN_CELL = "Invalid tile in starting pattern: ";
    static inline const std::string INVALID_BOMB_TYPE = "addBombs needs a bomb kind, not ";

    /// A board of the layout's size, all cells empty, the nine queue entries empty. A size out
    /// of range throws as BoardLayout::fromData does.
    ChainBoard(fight::FightContext& context, const BoardLayout& layout);

    /// The cell size: 90 divided by the fight's content scale factor.
    double columnWidth() const;
    double rowHeight() const;
    int rows() const { return _rows; }
    int columns() const { return _columns; }
    int maxTiles() const { return _maxTiles; }
    /// The grid rectangle, to which the tiles are clipped: columns x cell by rows x cell.
    double width() const { return columnWidth() * _columns; }
    double height() const { return rowHeight() * _rows; }
    double x() const { return _x; }
    double y() const { return _y; }
    int playerId() const { return _playerId; }
    int attackThreshold() const { return _attackThreshold; }

    /// The tile in a cell, or null when the cell is empty or outside the grid.
    TilePtr tileAt(int row, int column) const;
    /// Every cell in order; null for an empty cell.
    const TileList& tiles() const { return _tiles; }
    /// Puts a tile into a cell (or empties it with null), setting its row and position; the
    /// tile's column must be the cell's. Used by the board itself and by scripted boards.
    void setTileAt(int row, int column, TilePtr tile);
    /// The top-left corner of a cell in the tile container: (column x cell, row x cell).
    std::pair<double, double> calculateTilePosition(int column, int row) const;

    /// Binds the board to its player and its robots and fills it: moves the board by the offset,
    /// reads the tuning, blocks input twice (one block goes when the first fill lands, the other
    /// at the match start), checks the starting pattern and runs the first fill with it. The
    /// robots must outlive the board.
    FillReport setupForPlayer(int playerId, IBoardRobot* ownerBot, IBoardRobot* enemyBot,
                              const platform::runtime::Value& dropWeights,
                              const platform::runtime::Value& startingPatternData, double offsetX = 0.0,
                              double offsetY = 0.0);
    /// The fight's events the board follows once it is set up: "MATCH_START", "MATCH_END",
    /// "BLOCK_INPUT", "ACTIVATE_FRENZY", "DEACTIVATE_FRENZY", "SHIELD_CHANGED", "HEALTH_CHANGED"
    /// and "ADD_POWERUP_TO_BOARD".
    static const std::vector<std::string>& listenedEvents();
    void onFightEvent(const fight::FightEvent& event);
    /// Ends all listening.
    void dispose();
    /// A new opponent on screen: its armour rating becomes the attack threshold.
    void setEnemyBot(IBoardRobot* enemyBot);
    /// The match has started: one input block goes.
    void onMatchStart();

    /// Gravity, fill and the legal-move guarantee. When every tile has landed, the callback
    /// runs, or the board's own drop completion when none is given. Weights that cannot be drawn
    /// from throw INVALID_TILE_TYPE before anything moves.
    FillReport populateBoard(std::function<void()> onCompleteCallback = {}, bool showDropMessage = false,
                             const platform::runtime::Value& startingPatternData = {});
    /// Draws one tile type: a queued tile with the chance the queue rule gives when
    /// `spacesRemaining` (the cells still to fill, this one included) is above 0, else by weight.
    int getRandomTileType(int spacesRemaining = -1);
    /// Adds `count` tiles of a type to the queue, and the kind `count` times when it is not -1.
    void addTileToDropQueue(int tileType, int count, int powerUpType = -1);
    const std::array<DropQueueEntry, 9>& dropQueue() const { return _tilesToPlace; }
    /// "ADD_POWERUP_TO_BOARD" {playerId, count, type}: queues power-up tiles of the board's player.
    void onPowerUpAdd(const platform::runtime::Value& event);

    /// The cell text of (row, column) of a pattern: type, flags, kind and strength. A type name
    /// that is none of the nine, or a power-up without a kind, throws INVALID_PATTERN_CELL and
    /// the text; a bad strength flag throws INVALID_STRENGTH.
    static StartingTile getStartingTileType(const platform::runtime::Value& pattern, int column, int row);
    /// Whether a starting pattern is used: true for none; false when a condition does not hold;
    /// otherwise its size is checked (every row) and true. A pattern without its two lists
    /// throws INCOMPLETE_PATTERN.
    bool verifyStartingPatternData(const platform::runtime::Value& data) const;

    /// The chain rule: whether `tile` may be appended to `chain`. The chain is not changed, and
    /// nothing is allocated once the board has tested a chain of that length.
    bool canChain(std::span<const TilePtr> chain, const TilePtr& tile) const;
    bool canChain(const TileList& chain, const TilePtr& tile) const { return canChain(std::span(chain), tile); }
    /// The same rule for a chain whose signature (TileCombo::calculateSignature) the caller
    /// keeps as it extends the chain.
    bool canChain(std::span<const TilePtr> chain, ComboSignature chainSignature, const TilePtr& tile) const;
    /// The up to eight tiles around a tile, column by column from the left, top to bottom
    /// within a column; empty cells, cells off the grid and closed tiles left out.
    TileList getSurroundingTiles(const GameTile& tile) const;
    /// The same tiles as getSurroundingTiles, in the same order, as pointers to the board's
    /// cells, without allocating; they hold while the grid is not changed.
    class Surrounding {
      public:
        const TilePtr* const* begin() const { return _cells.data(); }
        const TilePtr* const* end() const { return _cells.data() + _count; }
        std::size_t size() const { return _count; }

      private:
        friend class ChainBoard;
        std::array<const TilePtr*, 8> _cells{};
        std::size_t _count = 0;
    };
    Surrounding surroundingTiles(const GameTile& tile) const;
    /// Whether a chain of at least two tiles with a run type can be drawn from some tile a chain
    /// can start on. Tiles that freeze when they land count as frozen.
    bool hasLegalMove() const;

    void blockInput(bool dimBoard = false);
    /// Never below 0; the last block restores a dimmed board.
    void unblockInput();
    int blockInputCount() const { return _blockInputCount; }
    void darkenAllTiles();
    void unDarkenAllTiles();
    bool darkened() const { return _darkened; }
    /// Dims and pins every tile, then unpins and lights the tiles of the listed cells
    /// ({column, row} pairs; empty cells skipped).
    void setupTilesForSelectionTutor(const std::vector<std::pair<int, int>>& tileLocations);
    void resetTilesForSelectionTutor();

    /// A column's cells from the top, empty ones included (as null).
    TileList getTilesInColumn(int column) const;
    int getNumEmptySpacesInColumn(int column) const;
    TileList getLockedTiles() const;

    /// Seconds since the last refill landed.
    double moveTime() const { return _moveTime; }
    /// One frame of `millis` milliseconds.
    void update(double millis) { _moveTime += millis / 1000.0; }

    // Freezing, bombs and bonus-round tiles.
    /// Freezes min(count, eligible) tiles chosen at random (not frozen, not in the chain, not closed).
    void lockTilesRandomly(int count);
    void lockTilesOuterEdge();
    /// The two diagonals from the top corners: (r, r) and (r, columns - 1 - r).
    void lockTilesX();
    void updateLockedCount();
    int lockedTileCount() const { return _lockedTileCount; }
    /// The bomb tiles in cell order; with `activeOnly` only those whose countdown is above 0.
    TileList getBombs(bool activeOnly = false) const;
    /// Turns up to `count` random tiles of a type (tileType -1: any plain tile, never a power-up
    /// or fusion tile) into bombs of a kind and countdown. Each turns at its conversion's
    /// midpoint, 0.25 s after a random delay under 0.5 s; "BOMB_ADDED" goes out at once for
    /// each. When the last has turned, the legal-move guarantee runs again. A kind that is no
    /// bomb kind throws INVALID_BOMB_TYPE and the number.
    void addBombs(int count, int tileType, int bombPowerUpType, double strength);
    /// Picks min(numTiles, eligible) random tiles (not closed, no arrow) into the chain list,
    /// each with a random arrow.
    void placeAndSelectBonusTiles(int numTiles);
    /// Takes the picked tiles and the reaction list's tiles off the grid, recounts the frozen
    /// tiles and sends the bonus hit as a "SELECTION_COMPLETE"; both lists are emptied.
    void removeSelectedBonusTiles(int bonusRound);

    const TileList& selection() const { return _selection; }
    const ReactionList& chainReactionSelection() const { return _chainReactionSelection; }
    void setChainReactionSelection(ReactionList reactions) { _chainReactionSelection = std::move(reactions); }
    void setPreviousBombCount(int count) { _previousBombCount = count; }

    // Touches and the chain being drawn.
    /// A touch in board coordinates. Ignored while input is blocked, except that a release
    /// then ends a chain being drawn as a cancel.
    void handleTouch(TouchPhase phase, double x, double y);
    /// A touch event that holds no touch of the board's surface: the chain ends as on a release.
    void handleTouchLost();
    /// Whether the tutorial asks for input to be blocked; read on every touch. None: never.
    void setTutorialInputBlock(std::function<bool()> blocked) { _tutorialBlocksInput = std::move(blocked); }
    /// The score text of a removed tile of a valid attack: (chain position, tile type, fusion
    /// tiles up to it). None: no score texts.
    void setTileScorer(std::function<int(int, int, int)> scorer) { _tileScorer = std::move(scorer); }
    /// Told of every fill and refill as it is made, before its completion can run (a screen
    /// animates the falls). None: nobody is told.
    void setOnFill(std::function<void(const FillReport&)> onFill) { _onFill = std::move(onFill); }
    /// The tile under a point in board coordinates, with the grace strip around the grid:
    /// squares while no chain is drawn, inscribed circles during one.
    TilePtr hitTest(double x, double y) const;
    void cancelSelection();
    void onMatchEnd();
    /// "BLOCK_INPUT" {block, dim}.
    void onBlockInput(const platform::runtime::Value& event);
    /// Kelvo mode of a player switched on or off; only the board's own player counts.
    void setFrenzyActive(int playerId, bool active);
    bool frenzyActive() const { return _frenzyActive; }
    /// Whether any cell holds a tile of the type.
    bool hasTileTypeOnBoard(int tileType) const;
    /// Lights (or restores) the tiles of the listed types and dims every other tile.
    void highlightTilesByType(bool highlight, const std::vector<int>& tileTypes);
    /// Starts the conversion of every tile of one type to another.
    void convertTiles(int fromType, int toType);
    void highlightChainableTiles(const TilePtr& endTile);
    void clearHighlightTiles();
    void buildLockedTileSelection();
    /// "SHIELD_CHANGED" or "HEALTH_CHANGED": the previews are sent again.
    void onMeterChanged();

    // The chain's data.
    /// The strength of a chain: tile strengths, elemental modifier, combo effects, length
    /// bonus, fusion and kelvo multipliers, one per reaction tile; rounded, halves up.
    double calculateSelectionStrength(const TileList& selection, const ReactionList* reactions, const TileCombo* combo,
                                      const IBoardRobot* ownerBot, const IBoardRobot* enemyBot,
                                      bool frenzyActive) const;
    void calculateSelectionData(bool lengthIncreasing);
    void updatePreviews(int selectionLength);
    void updatePowerUpStrengthPreview(GameTile& tile) const;
    double selectionStrength() const { return _selectionStrength; }
    int selectionType() const { return _selectionType; }
    const std::shared_ptr<TileCombo>& selectedCombo() const { return _selectedCombo; }
    bool selectionValid() const { return _selectionValid; }
    bool isAttack() const { return _isAttack; }
    bool attackValid() const { return _attackValid; }
    bool attackAlreadyValidated() const { return _attackAlreadyValidated; }
    bool selectionWillConvert() const { return _selectionWillConvert; }
    /// The arrow spots by chain position; an absent spot has column -1.
    const std::vector<BoardCell>& newChainTileLocations() const { return _newChainTileLocations; }
    const std::array<int, 9>& selectedTileCounts() const { return _selectedTileCounts; }
    const TileList& highlights() const { return _highlights; }
    const TileList& lockedTileSelection() const { return _lockedTileSelection; }
    int chainTileCount() const { return _chainTileCount; }
    bool makingSelection() const { return _makingSelection; }

    // Chain reactions.
    void buildChainReactionSelection();
    /// Schedules the lighting of the newly hit tiles; the delay after the last one.
    double highlightChainReactionTiles();
    static bool isInChainSelection(const GameTile& tile, const ReactionList& selection);
    TilePtr getTileAtLocation(int row, int column) const { return tileAt(row, column); }
    TileList getTilesInRow(int row) const;
    static int countReactionTiles(const TileList& tiles, const TilePtr& startingTile);

    // Release.
    void endSelection();
    void clearSelection(bool selectionCanceled);
    void applySelectionEffects(const events::SelectionCompleteEvent& event);
    /// Takes the chain and its reaction tiles off the grid, then recounts the frozen tiles.
    void removeSelectionsFromBoard();
    void removeTileFromBoard(const TilePtr& tile);
    /// Empties the cell of every listed tile on the grid, whatever its kind, and recounts the
    /// frozen tiles.
    void removeTilesFromBoard(const TileList& tiles);
    double doRemoveEffect(const TileList& tiles, const std::string& removalEffectName, bool forceRemove, bool isAttack,
                          bool attackValid);
    double doChainReactionRemoveEffect(const ReactionList& chainSelection, double delay, bool bonusSelection = false);
    /// The removal effects of the last release or bonus hit, in order.
    const std::vector<TileRemoval>& removals() const { return _removals; }

    const platform::runtime::Value& dropWeights() const { return _dropWeights; }
    int fusionThreshold() const { return _fusionThreshold; }
    int bonusPowerupThreshold() const { return _bonusPowerupThreshold; }
    const std::vector<int>& chainReactionThresholds() const { return _chainReactionThresholds; }

  protected:
    void onDropComplete();
    /// The legal-move guarantee over the tiles a fill made, repaired until it holds.
    void verifySelectability(const TileList& newTiles);
    bool canMakeSelection(const TilePtr& testTile, bool countPendingLocks) const;
    /// One repair step; false when it found nothing to change.
    bool makeSelectable(const TileList& newTiles);
    void lockTiles(const TileList& tilesToLock, int element);
    /// The legal-move guarantee once bombs have turned, mending the tiles around them first.
    void verifySelectabilityAroundBombs(const std::vector<std::weak_ptr<GameTile>>& bombs);

  private:
    void startSelection(const TilePtr& tile);
    /// No attack, not valid, not yet validated.
    void clearAttackState();
    void offerTile(const TilePtr& tile);
    void doSelectionEffects(const TilePtr& tile, bool lengthIncreasing, bool selectionValidated,
                            bool selectionInvalidated, bool comboCreated, bool attackValidated, bool attackInvalidated);
    void addReactionTilesForTile(const TilePtr& tile, ReactionList& chainSelection, double delay);
    void cancelReactionHighlights();
    void setFeedback(bool active);
    /// Makes the tiles a release earns and puts them into the cells the chain frees.
    void placeNewTiles();
    void sendPreview(const platform::runtime::Value& preview);
    /// The chain rule for `tile` after `chain` followed by `_chainTail`, whose signature is given.
    bool canChainImpl(std::span<const TilePtr> chain, ComboSignature signature, const TilePtr& tile,
                      bool countPendingLocks) const;
    /// Starts one question of the chain rule about a chain with `chainFusions` fusion tiles: the
    /// look-ahead forgets the tiles it walked from for the last question.
    void beginLookAhead(std::span<const TilePtr> chain, int chainFusions) const;
    /// Whether the look-ahead walks on from a tile with `fusionCount` fusion tiles in the chain
    /// for the first time in this question; marks it walked.
    bool firstLookAheadVisit(const GameTile& tile, int fusionCount) const;
    /// The cell's tile, or a null pointer for a cell off the grid.
    const TilePtr& cellAt(int row, int column) const;
    const TilePtr& stand_in(const TilePtr& tile) const;
    bool frozen(const GameTile& tile, bool countPendingLocks) const;
    bool canStartChain(const GameTile& tile, bool countPendingLocks) const;
    bool inSelection(const GameTile& tile) const;
    /// Throws INVALID_TILE_TYPE unless the weights are nine numbers.
    void checkDropWeights() const;
    int indexOf(int row, int column) const { return row * _columns + column; }
    fight::FightClock::CallId later(double delay, std::function<void(ChainBoard&)> call);
    fight::FightClock& clock();
    int ownerElement() const;

    fight::FightContext& _context;
    double _lengthBonusModifier = 0.0;
    // The length bonus before it is cut to a whole number, by chain length, for the usual lengths
    // (any length to the power 0 is 1).
    std::array<double, 16> _lengthBonuses = [] {
        std::array<double, 16> ones{};
        ones.fill(1.0);
        return ones;
    }();
    double _frenzyBonusMultiplier = 0.0;
    int _rows = -1;
    int _columns = -1;
    int _maxTiles = -1;
    IBoardRobot* _ownerBot = nullptr;
    IBoardRobot* _enemyBot = nullptr;
    int _fusionThreshold = -1;
    int _attackThreshold = 0;
    int _playerId = -1;
    double _powerupStrengthBonusAmount = 0.0;
    int _bonusPowerupThreshold = 0;
    std::vector<int> _chainReactionThresholds;
    int _lockedTileCount = 0;
    int _blockInputCount = 0;
    int _previousBombCount = 0;
    bool _darkened = false;
    double _moveTime = 0.0;
    bool _showDropMessage = false;
    platform::runtime::Value _dropWeights;
    std::array<DropQueueEntry, 9> _tilesToPlace;
    TileList _tiles;
    TileList _selection;
    ReactionList _chainReactionSelection;
    double _x = 0.0;
    double _y = 0.0;
    std::function<bool()> _tutorialBlocksInput;
    std::function<int(int, int, int)> _tileScorer;
    std::function<void(const FillReport&)> _onFill;
    int _chainTileCount = 0;
    std::shared_ptr<TileCombo> _selectedCombo;
    int _selectionType = -1;
    double _selectionStrength = 0.0;
    bool _selectionValid = false;
    bool _attackValid = false;
    bool _attackAlreadyValidated = false;
    bool _isAttack = false;
    bool _selectionWillConvert = false;
    bool _frenzyActive = false;
    bool _makingSelection = false;
    TileList _highlights;
    std::vector<fight::FightClock::CallId> _chainReactionTweens;
    std::array<int, 9> _selectedTileCounts{};
    TileList _lockedTileSelection;
    std::vector<BoardCell> _newChainTileLocations;
    std::vector<TileRemoval> _removals;
    // Plain tiles that stand in for bombs in the chain rule, by counted type.
    mutable std::array<TilePtr, 9> _bombStandIns;
    // The chain rule's working lists, kept so that testing a chain allocates nothing: the tiles
    // its look-ahead appends to the chain under test (the candidate's caller or the board's cells
    // hold them while they are listed), and the chain with them as a combo test reads it.
    mutable std::vector<const TilePtr*> _chainTail;
    mutable TileList _comboScratch;
    // The look-ahead's walked tiles: by cell and by fusion tiles passed on the way, the number of
    // the question that last walked from there.
    mutable std::vector<std::uint32_t> _lookAheadSeen;
    mutable std::uint32_t _lookAheadPass = 0;
    mutable int _lookAheadChainFusions = 0;
    mutable int _lookAheadFusionSlots = 1;
};

} // namespace rivetfall::game::board
