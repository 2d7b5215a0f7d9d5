// Chain evaluations per second on one core: a depth-first search over every chain of up to
// six tiles on seeded 7 x 7 boards, as the fight's bot searches (the neighbours as the board's
// cells, the chain's signature kept as it grows), calling the chain rule for every neighbour it
// tries and the strength for every chain it accepts. Then the cost of one touch on boards dense
// with strength bonuses and fusion tiles, where the chain rule looks ahead through the power-ups
// behind every fusion tile, and of the legal-move check there. Prints figures; it asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace {

using platform::runtime::Value;
using rivetfall::game::board::ChainBoard;

struct BenchRobot : rivetfall::game::board::IBoardRobot {
    explicit BenchRobot(int id, int element) : id(id), elementValue(element) {}
    int playerId() const override { return id; }
    double strengthForTileType(int type) const override { return type == 0 ? 2.0 : 1.5; }
    double shieldAmount() const override { return 0.0; }
    int shieldType() const override { return -1; }
    int element() const override { return elementValue; }
    int armourRating() const override { return 3; }
    int maxFusions() const override { return fusions; }
    const std::vector<std::shared_ptr<rivetfall::game::board::TileCombo>>& combos() const override { return comboList; }
    void setGameboard(ChainBoard*) override {}
    int id;
    int elementValue;
    int fusions = 1;
    std::vector<std::shared_ptr<rivetfall::game::board::TileCombo>> comboList;
};

constexpr std::size_t MAX_LENGTH = 6;

struct Search {
    ChainBoard& board;
    const BenchRobot& owner;
    const BenchRobot& enemy;
    long long evaluations = 0;
    long long chains = 0;
    double checksum = 0.0;

    void extend(ChainBoard::TileList& chain, rivetfall::game::board::ComboSignature signature)
    {
        if (chain.size() >= MAX_LENGTH)
            return;
        for (const ChainBoard::TilePtr* next : board.surroundingTiles(*chain.back())) {
            ++evaluations;
            if (!board.canChain(chain, signature, *next))
                continue;
            rivetfall::game::board::ComboSignature extended = signature;
            rivetfall::game::board::TileCombo::addToSignature(extended, **next);
            chain.push_back(*next);
            ++evaluations;
            ++chains;
            checksum += board.calculateSelectionStrength(chain, nullptr, nullptr, &owner, &enemy, false);
            extend(chain, extended);
            chain.pop_back();
        }
    }
};

/// A board from rows of letters: P physical, E elemental, F fusion, S a strength bonus.
std::shared_ptr<ChainBoard> denseBoard(rivetfall::game::fight::FightContext& context,
                                       const std::vector<std::string>& rows, BenchRobot& owner, BenchRobot& enemy)
{
    rivetfall::game::board::BoardLayout layout;
    layout.rows = static_cast<int>(rows.size());
    layout.columns = static_cast<int>(rows[0].size());
    auto board = std::make_shared<ChainBoard>(context, layout);
    for (int row = 0; row < layout.rows; ++row)
        for (int column = 0; column < layout.columns; ++column) {
            const char letter = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const int type = letter == 'P' ? 0 : letter == 'E' ? 1 : letter == 'F' ? 4 : 7;
            board->setTileAt(row, column,
                             type == 7 ? context.makeTile(7, column, row, -1,
                                                          rivetfall::game::meters::PowerUpTypes::STRENGTH_BONUS, 3)
                                       : context.makeTile(type, column, row));
        }
    board->setupForPlayer(0, &owner, &enemy, Value::parse("[1, 1, 1, 1, 0, 0, 0, 0, 0]"), Value());
    board->onMatchStart();
    return board;
}

/// Touches on boards dense with power-ups and fusion tiles: a chain from a physical tile through
/// a fusion tile and on over the bonuses, one touch at a time, released and drawn again.
void denseBoardTouches(BenchRobot& owner, BenchRobot& enemy)
{
    // Nothing across the field completes a combo, so every look-ahead walks all of it; and the
    // same field with an elemental tile in the far corner. The fusion tile below the start is the
    // first neighbour the legal-move check tries.
    const std::vector<std::vector<std::string>> boards{
        {"PSSSFSS", "FSSSSSS", "SSSSSFS", "SSSSSSS", "SSFSSSS", "SSSSSFS", "SSSSSSS"},
        {"PSSSFSS", "FSSSSSS", "SSSSSFS", "SSSSSSS", "SSFSSSS", "SSSSSFS", "SSSSSSE"},
    };
    const std::vector<std::pair<int, int>> path{{0, 0}, {1, 0}, {2, 1}, {2, 2}, {3, 3}, {3, 4}, {4, 4}, {4, 5}};
    owner.fusions = 2;
    owner.comboList = {
        std::make_shared<rivetfall::game::board::TileCombo>(Value::parse(R"(["physical", "elemental"])"), Value(),
                                                            Value(), Value(), Value(), Value(), Value::parse("[]")),
        std::make_shared<rivetfall::game::board::TileCombo>(Value::parse(R"(["physical", "elemental", "defense"])"),
                                                            Value(), Value(), Value(), Value(), Value(),
                                                            Value::parse("[]"))};
    for (std::size_t kind = 0; kind < boards.size(); ++kind) {
        rivetfall::game::fight::FightContext context(rivetfall::game::fight::FightContext::Seeds{1, 2});
        auto board = denseBoard(context, boards[kind], owner, enemy);
        constexpr int ROUNDS = 2000;
        long long touches = 0;
        double seconds = 0.0;
        std::vector<double> each;
        const auto touch = [&](rivetfall::game::board::TouchPhase phase, std::pair<int, int> cell) {
            const auto start = std::chrono::steady_clock::now();
            board->handleTouch(phase, cell.second * 90.0 + 45.0, cell.first * 90.0 + 45.0);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += took;
            each.push_back(took);
            ++touches;
        };
        for (int round = 0; round < ROUNDS; ++round) {
            for (std::size_t i = 0; i < path.size(); ++i)
                touch(i == 0 ? rivetfall::game::board::TouchPhase::Began : rivetfall::game::board::TouchPhase::Moved,
                      path[i]);
            // Dropped, not released: a valid chain would leave the board and block its input.
            board->cancelSelection();
        }
        std::sort(each.begin(), each.end());
        const double p99 = each[each.size() * 99 / 100];
        const double slowest = each.back();
        const auto checkStart = std::chrono::steady_clock::now();
        constexpr int CHECKS = 2000;
        int legal = 0;
        for (int i = 0; i < CHECKS; ++i)
            legal += board->hasLegalMove() ? 1 : 0;
        const double checkSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - checkStart).count();
        std::printf("dense board of power-ups and fusion tiles (%s): %.1f us a touch over %lld touches (slowest %.1f "
                    "us, p99 %.1f us, target under 1 ms); legal-move check %.1f us (%d legal)\n",
                    kind == 0 ? "nothing beyond the field" : "a combo across the field", seconds / touches * 1e6,
                    touches, slowest * 1e6, p99 * 1e6, checkSeconds / CHECKS * 1e6, legal);
    }
}

} // namespace

int main()
{
    auto record = std::make_shared<rivetfall::data::TweakableData>(
        rivetfall::data::TweakableData::RECORD_KEY,
        Value::parse(R"({"lengthBonusModifier": 1, "fusionBonusMultiplier_1": 2, "fusionBonusMultiplier_2": 3,
                         "elementalModifiers": [[1, 1, 1, 1], [1, 1, 1.5, 0.5], [1, 0.5, 1, 1.5], [1, 1.5, 0.5, 1]]})"));
    tindrel::data::StaticDataManager::instance().addParsedStaticData(
        tindrel::data::StaticDataClass::of<rivetfall::data::TweakableData>(), record);
    const Value weights = Value::parse("[1, 1, 1, 1, 0.1, 0, 0.2, 0.2, 0]");
    BenchRobot owner(0, 1);
    BenchRobot enemy(1, 2);

    long long evaluations = 0;
    long long chains = 0;
    double checksum = 0.0;
    double seconds = 0.0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        rivetfall::game::fight::FightContext context(rivetfall::game::fight::FightContext::Seeds{seed, seed + 1});
        rivetfall::game::board::BoardLayout layout;
        layout.rows = 7;
        layout.columns = 7;
        auto board = std::make_shared<ChainBoard>(context, layout);
        board->setupForPlayer(0, &owner, &enemy, weights, Value());
        const auto start = std::chrono::steady_clock::now();
        Search search{*board, owner, enemy};
        for (const auto& tile : board->tiles()) {
            if (!tile || tile->type() == 4 || tile->type() == 8)
                continue;
            ChainBoard::TileList chain{tile};
            search.extend(chain, rivetfall::game::board::TileCombo::calculateSignature(chain));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        evaluations += search.evaluations;
        chains += search.chains;
        checksum += search.checksum;
    }
    std::printf("chain evaluations: %lld in %.3f s on one core: %.0f per second (strength checksum %.0f)\n",
                evaluations, seconds, static_cast<double>(evaluations) / seconds, checksum);
    std::printf("chains accepted and scored: %lld, %.0f per second\n", chains, static_cast<double>(chains) / seconds);
    denseBoardTouches(owner, enemy);
    return 0;
}
