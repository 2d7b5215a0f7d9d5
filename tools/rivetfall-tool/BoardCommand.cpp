// rivetfall-tool board: a seeded chain board as text, its changes and its refill.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace {

using platform::runtime::Value;
using rivetfall::game::board::ChainBoard;
using rivetfall::game::board::GameTile;
using rivetfall::game::meters::PowerUpTypes;

// The tuning of a board when no data folder is given: an even mix of the four attack and
// defence kinds with a few fusion, coin and power-up tiles.
const char* const TWEAKABLES = R"({
    "dropWeights": [1, 1, 1, 1, 0.15, 0, 0.2, 0.1, 0],
    "powerupStrengthBonusAmount": 3, "powerupHealthAmount": 20, "powerupBombAmount": 15,
    "powerupConverterAmount": 4, "fusionThreshold": 6, "lengthBonusModifier": 0.5,
    "bonusPowerupThreshold": 8, "chainReactionThresholds": [5, 8, 11],
    "frenzyMeter": {"bonusMultiplier": 1.5}
})";

// Gives the board the two robots it asks for without setting up a fight. The command uses one such
// object as owner and one as enemy, so both report player id 0 and the same constant stats. It
// keeps no link to the board handed to it and offers no combos.
struct ToolRobot : rivetfall::game::board::IBoardRobot {
    int playerId() const override { return 0; }
    double strengthForTileType(int) const override { return 2.0; }
    double shieldAmount() const override { return 0.0; }
    int shieldType() const override { return -1; }
    int element() const override { return 1; }
    int armourRating() const override { return 3; }
    int maxFusions() const override { return 0; }
    // Returned by reference, so the empty list has to be a member that lives as long as the robot;
    // a local vector here would dangle.
    const std::vector<std::shared_ptr<rivetfall::game::board::TileCombo>>& combos() const override { return noCombos; }
    void setGameboard(ChainBoard*) override {}
    std::vector<std::shared_ptr<rivetfall::game::board::TileCombo>> noCombos;
};

// Reads the whole file before parsing it. The word passed as "what" only serves the error text:
// "layout" and "a.json" give "cannot read the layout a.json". Errors in the JSON itself come from
// the parser.
Value readJson(const std::string& path, const char* what)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw std::runtime_error(std::string("cannot read the ") + what + " " + path);
    std::ostringstream text;
    text << f.rdbuf();
    return Value::parse(text.str());
}

/// A cell as text: its kind (P physical, E elemental, D defense, N energy, F fusion, K blocker,
/// C coin, U and the kind's number for a power-up, with ":" and the countdown for a bomb,
/// # closed, . empty), then "*" when frozen, "!" when fixed, "-" or "|" for an arrow.
std::string cellText(const std::shared_ptr<GameTile>& tile)
{
    // The board hands out a null pointer for a cell without a tile, so this test must come before
    // any use of the tile.
    if (!tile)
        return ".";
    // The position in this table is the tile's type number, so the order must follow the type
    // constants: type 4 prints F and type 8 prints #. A number outside 0 to 8 prints "?" instead
    // of reading past the table.
    static const char* const kinds[] = {"P", "E", "D", "N", "F", "K", "C", "U", "#"};
    std::string text = tile->type() >= 0 && tile->type() < 9 ? kinds[tile->type()] : "?";
    if (tile->isPowerUp()) {
        text += std::to_string(tile->powerUpType());
        if (PowerUpTypes::isBombType(tile->powerUpType()))
            text += ":" + tile->strengthText();
    }
    // A tile that is both frozen and fixed shows only "*", as freezing is tested first. A closed
    // cell gets no "!" for being fixed, since its "#" already tells that.
    if (tile->locked())
        text += "*";
    else if (tile->fixed() && tile->type() != GameTile::TILE_TYPE_CLOSED)
        text += "!";
    if (tile->chainReactionType() == GameTile::REACTION_TYPE_HORIZONTAL)
        text += "-";
    else if (tile->chainReactionType() == GameTile::REACTION_TYPE_VERTICAL)
        text += "|";
    return text;
}

// Reads the board without changing it. Tiles still on their way or conversions still running would
// show as they are at that moment, so callers that want a settled board advance the clocks first.
void printBoard(const char* title, const ChainBoard& board)
{
    std::printf("%s\n", title);
    for (int row = 0; row < board.rows(); ++row) {
        std::string line;
        for (int column = 0; column < board.columns(); ++column) {
            std::string cell = cellText(board.tileAt(row, column));
            // Brings each cell to exactly six characters so that the columns line up: "P*" gets
            // four spaces, and a longer text is cut to six.
            cell.resize(6, ' ');
            line += cell;
        }
        // Drops the padding after the last cell. The test for an empty line comes first because
        // back() may not be called on an empty string.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("  %s\n", line.c_str());
    }
    std::printf("  frozen %d, bombs %zu, legal move %s\n", board.lockedTileCount(), board.getBombs().size(),
                board.hasLegalMove() ? "yes" : "no");
}

} // namespace

// Works in stages on one board: fill, optional freezing and bombs, optional removals and refill.
// After a stage that sets tiles moving, the clocks are advanced by hand before printing, so no
// real time passes. An unreadable file or a removal outside the board leaves the function as an
// exception; otherwise the result is 0.
int runBoardCommand(const BoardOptions& options)
{
    const std::uint64_t seed = options.seed;
    const std::string& layoutFile = options.layoutFile;
    const std::string& patternFile = options.patternFile;
    const std::string& freeze = options.freeze;
    const int bombs = options.bombs;

    // The object constructor and the tuning record are process-wide state. They go in before the
    // board is built, because the set-up below reads its drop weights back from the tuning record.
    tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorAndroid>());
    auto tweakables = std::make_shared<rivetfall::data::TweakableData>(rivetfall::data::TweakableData::RECORD_KEY,
                                                                       Value::parse(TWEAKABLES));
    tindrel::data::StaticDataManager::instance().addParsedStaticData(
        tindrel::data::StaticDataClass::of<rivetfall::data::TweakableData>(), tweakables);

    // Seven by seven holds only without a layout file; a file replaces the whole layout, not just
    // its size.
    rivetfall::game::board::BoardLayout layout;
    layout.rows = 7;
    layout.columns = 7;
    if (!layoutFile.empty())
        layout = rivetfall::game::board::BoardLayout::fromData(readJson(layoutFile, "layout"));
    // An empty Value stands for "no pattern" in the set-up call below.
    const Value pattern = patternFile.empty() ? Value() : readJson(patternFile, "pattern");

    // Both seeds come from the one option, so the same seed and options repeat the same board:
    // seed 7 gives 7 and 8. The context also owns the clocks advanced below, and is declared
    // before the board that is built on it.
    rivetfall::game::fight::FightContext context(rivetfall::game::fight::FightContext::Seeds{seed, seed + 1});
    auto board = std::make_shared<ChainBoard>(context, layout);
    ToolRobot owner;
    ToolRobot enemy;
    board->setupForPlayer(0, &owner, &enemy, rivetfall::data::TweakableData::getDropWeights(), pattern);
    // Long enough for every tile to land and every conversion to finish.
    context.clocks().advance(5.0);
    std::printf("board %dx%d seed %llu\n", board->rows(), board->columns(), static_cast<unsigned long long>(seed));
    printBoard("fill", *board);

    // Freezing comes first and the bombs second, then both settle in a single advance and print as
    // one "changed" board. A freeze name other than "ring" and "x" takes the random branch with
    // the given count.
    if (!freeze.empty() || bombs > 0) {
        if (freeze == "ring")
            board->lockTilesOuterEdge();
        else if (freeze == "x")
            board->lockTilesX();
        else if (!freeze.empty())
            board->lockTilesRandomly(options.freezeCount);
        if (bombs > 0)
            board->addBombs(bombs, -1, PowerUpTypes::BOMB_PHYSICAL, 3);
        context.clocks().advance(5.0);
        printBoard("changed", *board);
    }

    if (!options.removals.empty()) {
        // Rows and columns count from 0: on a seven by seven board 6,6 is the last cell and 7,0 is
        // refused. Each pair is checked just before its own removal, so a bad pair stops the
        // command before the refill.
        for (const auto& [row, column] : options.removals) {
            if (row < 0 || column < 0 || row >= board->rows() || column >= board->columns())
                throw std::runtime_error("no cell " + std::to_string(row) + "," + std::to_string(column));
            board->setTileAt(row, column, nullptr);
        }
        // Printed before the refill starts, so that the emptied cells can be seen as ".".
        printBoard("removed", *board);
        // The report is ready as soon as the call returns, but the tiles fall on the context's
        // clocks; without the advance after it, the print would catch them in mid-fall.
        const auto report = board->populateBoard();
        context.clocks().advance(5.0);
        printBoard("refill", *board);
        std::printf("  %zu tiles fell, %zu drop sounds, landed at %.3f s\n", report.drops.size(),
                    report.dropSoundTimes.size(), report.completionTime);
    }
    return 0;
}
