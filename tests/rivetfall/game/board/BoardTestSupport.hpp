#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

namespace rivetfall::testing {

/// A robot with the values a board reads; it remembers the board it was bound to.
struct BoardRobot : game::board::IBoardRobot {
    explicit BoardRobot(int id = 0) : id(id) {}
    int id;
    std::array<double, 9> strengths{1, 1, 1, 1, 1, 1, 1, 1, 1};
    double shield = 0.0;
    int shieldKind = -1;
    int elementValue = -1;
    int armour = 0;
    int fusions = 0;
    std::vector<std::shared_ptr<game::board::TileCombo>> comboList;
    game::board::ChainBoard* board = nullptr;

    int playerId() const override { return id; }
    double strengthForTileType(int type) const override
    {
        return type >= 0 && type < 9 ? strengths[static_cast<std::size_t>(type)] : 0.0;
    }
    double shieldAmount() const override { return shield; }
    int shieldType() const override { return shieldKind; }
    int element() const override { return elementValue; }
    int armourRating() const override { return armour; }
    int maxFusions() const override { return fusions; }
    const std::vector<std::shared_ptr<game::board::TileCombo>>& combos() const override { return comboList; }
    void setGameboard(game::board::ChainBoard* b) override { board = b; }
};

/// Nine drop weights.
inline platform::runtime::Value weights(std::initializer_list<double> values)
{
    auto list = platform::runtime::Value::list();
    for (const double v : values)
        list.push(v);
    return list;
}

/// Weights that draw only the one type.
inline platform::runtime::Value onlyType(int type)
{
    auto list = platform::runtime::Value::list();
    for (int t = 0; t < 9; ++t)
        list.push(t == type ? 1.0 : 0.0);
    return list;
}

/// The tweakables a board reads, with the given drop weights.
inline void addBoardTweakables(const std::string& extra = "")
{
    addRecord<data::TweakableData>("tweakables", R"({
        "powerupStrengthBonusAmount": 3, "powerupHealthAmount": 20, "powerupBombAmount": 15,
        "powerupConverterAmount": 4, "fusionThreshold": 6, "lengthBonusModifier": 0.5,
        "bonusPowerupThreshold": 8, "chainReactionThresholds": [5, 8, 11],
        "frenzyMeter": {"bonusMultiplier": 1.5})" + extra +
                                                     "}");
}

/// One tile of a scripted board, by letter: P physical, E elemental, D defense, N energy,
/// F fusion, K blocker, C coin, S a strength bonus, H health, B a physical bomb of countdown 3,
/// # closed, . empty. A lower-case letter is the same tile frozen; a trailing "!" is fixed.
inline std::shared_ptr<game::board::GameTile> scriptedTile(game::fight::FightContext& context, char letter, int column,
                                                           int row)
{
    const bool frozen = letter >= 'a' && letter <= 'z';
    const char upper = frozen ? static_cast<char>(letter - 'a' + 'A') : letter;
    int type = -1;
    int kind = -1;
    double strength = 0.0;
    switch (upper) {
    case 'P':
        type = 0;
        break;
    case 'E':
        type = 1;
        break;
    case 'D':
        type = 2;
        break;
    case 'N':
        type = 3;
        break;
    case 'F':
        type = 4;
        break;
    case 'K':
        type = 5;
        break;
    case 'C':
        type = 6;
        break;
    case 'S':
        type = 7;
        kind = game::meters::PowerUpTypes::STRENGTH_BONUS;
        strength = 3;
        break;
    case 'H':
        type = 7;
        kind = game::meters::PowerUpTypes::HEALTH;
        strength = 20;
        break;
    case 'B':
        type = 7;
        kind = game::meters::PowerUpTypes::BOMB_PHYSICAL;
        strength = 3;
        break;
    case '#':
        type = 8;
        break;
    default:
        return nullptr;
    }
    auto tile = context.makeTile(type, column, row, -1, kind, strength);
    if (frozen)
        tile->setLocked(true);
    return tile;
}

/// Fills a board's cells from rows of letters (see scriptedTile); "!" after a letter fixes the tile.
inline void script(game::fight::FightContext& context, game::board::ChainBoard& board,
                   const std::vector<std::string>& rows)
{
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        int column = 0;
        const std::string& text = rows[static_cast<std::size_t>(row)];
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '!' || text[i] == ' ')
                continue;
            auto tile = scriptedTile(context, text[i], column, row);
            if (tile && i + 1 < text.size() && text[i + 1] == '!')
                tile->setFixed(true);
            board.setTileAt(row, column, tile);
            ++column;
        }
    }
}

/// The board's cells as letters, one row per text (closed '#', empty '.'; power-ups by kind).
inline std::vector<std::string> letters(const game::board::ChainBoard& board)
{
    std::vector<std::string> rows;
    for (int row = 0; row < board.rows(); ++row) {
        std::string text;
        for (int column = 0; column < board.columns(); ++column) {
            const auto tile = board.tileAt(row, column);
            char c = '.';
            if (tile) {
                static const char kinds[] = "PEDNFKC?#";
                c = tile->type() >= 0 && tile->type() < 9 ? kinds[tile->type()] : '?';
                if (tile->isPowerUp())
                    c = tile->powerUpType() == game::meters::PowerUpTypes::STRENGTH_BONUS ? 'S'
                        : tile->powerUpType() == game::meters::PowerUpTypes::HEALTH       ? 'H'
                        : game::meters::PowerUpTypes::isBombType(tile->powerUpType())     ? 'B'
                                                                                          : 'U';
                if (tile->locked())
                    c = static_cast<char>(c - 'A' + 'a');
            }
            text += c;
        }
        rows.push_back(text);
    }
    return rows;
}

} // namespace rivetfall::testing
