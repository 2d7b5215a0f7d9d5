// Chain evaluations per second on one core: a depth-first search over every chain of up to
// six tiles on seeded 7 x 7 boards, as the fight's bot searches (the neighbours as the board's
// cells, the chain's signature kept as it grows), calling the chain rule for every neighbour it
// tries and the strength for every chain it accepts. Prints figures; it asserts nothing.
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/FightContext.hpp"
#include "rivetfall/game/GameBoard.hpp"
#include "rivetfall/game/GameTile.hpp"
#include "rivetfall/game/IBoardRobot.hpp"
#include "rivetfall/game/TileCombo.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace {

using platform::runtime::Value;
using rivetfall::game::GameBoard;

struct BenchRobot : rivetfall::game::IBoardRobot {
    explicit BenchRobot(int id, int element) : id(id), elementValue(element) {}
    int playerId() const override { return id; }
    double strengthForTileType(int type) const override { return type == 0 ? 2.0 : 1.5; }
    double shieldAmount() const override { return 0.0; }
    int shieldType() const override { return -1; }
    int element() const override { return elementValue; }
    int armourRating() const override { return 3; }
    int maxFusions() const override { return 1; }
    const std::vector<std::shared_ptr<rivetfall::game::TileCombo>>& combos() const override { return none; }
    void setGameboard(GameBoard*) override {}
    int id;
    int elementValue;
    std::vector<std::shared_ptr<rivetfall::game::TileCombo>> none;
};

constexpr std::size_t MAX_LENGTH = 6;

struct Search {
    GameBoard& board;
    const BenchRobot& owner;
    const BenchRobot& enemy;
    long long evaluations = 0;
    long long chains = 0;
    double checksum = 0.0;

    void extend(GameBoard::TileList& chain, rivetfall::game::ComboSignature signature)
    {
        if (chain.size() >= MAX_LENGTH)
            return;
        for (const GameBoard::TilePtr* next : board.surroundingTiles(*chain.back())) {
            ++evaluations;
            if (!board.canChain(chain, signature, *next))
                continue;
            rivetfall::game::ComboSignature extended = signature;
            rivetfall::game::TileCombo::addToSignature(extended, **next);
            chain.push_back(*next);
            ++evaluations;
            ++chains;
            checksum += board.calculateSelectionStrength(chain, nullptr, nullptr, &owner, &enemy, false);
            extend(chain, extended);
            chain.pop_back();
        }
    }
};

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
        rivetfall::game::FightContext context(rivetfall::game::FightContext::Seeds{seed, seed + 1});
        rivetfall::game::BoardLayout layout;
        layout.rows = 7;
        layout.columns = 7;
        auto board = std::make_shared<GameBoard>(context, layout);
        board->setupForPlayer(0, &owner, &enemy, weights, Value());
        const auto start = std::chrono::steady_clock::now();
        Search search{*board, owner, enemy};
        for (const auto& tile : board->tiles()) {
            if (!tile || tile->type() == 4 || tile->type() == 8)
                continue;
            GameBoard::TileList chain{tile};
            search.extend(chain, rivetfall::game::TileCombo::calculateSignature(chain));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        evaluations += search.evaluations;
        chains += search.chains;
        checksum += search.checksum;
    }
    std::printf("chain evaluations: %lld in %.3f s on one core: %.0f per second (strength checksum %.0f)\n",
                evaluations, seconds, static_cast<double>(evaluations) / seconds, checksum);
    std::printf("chains accepted and scored: %lld, %.0f per second\n", chains, static_cast<double>(chains) / seconds);
    return 0;
}
