// The chain board's fills: one first fill of an empty 7 x 7 board, and refills per second of a
// 7 x 7 board after ten tiles are taken off it. Prints figures; it asserts nothing.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using platform::runtime::Value;
using rivetfall::game::board::BoardLayout;
using rivetfall::game::board::ChainBoard;
using rivetfall::game::fight::FightContext;

// Measures board filling with two benchmarks that share fixed rules, drop weights and board size.
// This stub robot answers the board's questions with constants, so that no real fighter is needed;
// its combo list stays empty and is a member because combos() returns a reference to it. Each
// benchmark installs the tuning record, builds a fight context with fixed seeds and then lets the
// library repeat its loop. Both clear the board's tween list after every fill.
struct BenchRobot : rivetfall::game::board::IBoardRobot {
    int playerId() const override { return 0; }
    double strengthForTileType(int) const override { return 2.0; }
    double shieldAmount() const override { return 0.0; }
    int shieldType() const override { return -1; }
    int element() const override { return 1; }
    int armourRating() const override { return 3; }
    int maxFusions() const override { return 1; }
    const std::vector<std::shared_ptr<rivetfall::game::board::TileCombo>>& combos() const override { return none; }
    void setGameboard(ChainBoard*) override {}
    std::vector<std::shared_ptr<rivetfall::game::board::TileCombo>> none;
};

// The library may call a benchmark function several times while it settles on an iteration count,
// and both benchmarks call this, so a static flag lets the record be added just once per process.
void installTweakables()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    auto record = std::make_shared<rivetfall::data::TweakableData>(
        rivetfall::data::TweakableData::RECORD_KEY,
        Value::parse(R"({"powerupStrengthBonusAmount": 3, "fusionThreshold": 6, "bonusPowerupThreshold": 8})"));
    tindrel::data::StaticDataManager::instance().addParsedStaticData(
        tindrel::data::StaticDataClass::of<rivetfall::data::TweakableData>(), record);
}

// Parsed on the first call and kept, so later calls inside the timed loop cost only a reference.
const Value& dropWeights()
{
    static const Value weights = Value::parse("[1, 1, 1, 1, 0.15, 0, 0.2, 0.1, 0]");
    return weights;
}

BoardLayout sevenBySeven()
{
    BoardLayout layout;
    layout.rows = 7;
    layout.columns = 7;
    return layout;
}

void BM_FirstFillOfA7x7Board(benchmark::State& state)
{
    installTweakables();
    FightContext context(FightContext::Seeds{11, 12});
    BenchRobot owner;
    BenchRobot enemy;
    // Building the board and destroying it at the end of the pass both fall inside the timed loop,
    // so the figure is for a whole new board, not for the fill alone.
    for (auto _ : state) {
        auto board = std::make_shared<ChainBoard>(context, sevenBySeven());
        benchmark::DoNotOptimize(board->setupForPlayer(0, &owner, &enemy, dropWeights(), Value()));
        // Nothing here advances the context's clocks, so tweens left on this list by a fill would
        // pile up from one iteration to the next.
        context.clocks().tweens(ChainBoard::TWEEN_LIST).clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstFillOfA7x7Board);

void BM_RefillsOfTenTilesOnA7x7Board(benchmark::State& state)
{
    installTweakables();
    FightContext context(FightContext::Seeds{21, 22});
    tindrel::utils::Random dice(5);
    BenchRobot owner;
    BenchRobot enemy;
    auto board = std::make_shared<ChainBoard>(context, sevenBySeven());
    board->setupForPlayer(0, &owner, &enemy, dropWeights(), Value());
    for (auto _ : state) {
        // The counter moves only when a tile was really there, so a cell drawn twice is skipped
        // and exactly ten tiles go. Index 23 means row 23 / 7 = 3, column 23 % 7 = 2. The draws
        // and removals are timed along with the refill.
        for (int removed = 0; removed < 10;) {
            const int index = static_cast<int>(dice.nextDouble() * 49);
            if (board->tiles()[static_cast<std::size_t>(index)]) {
                board->setTileAt(index / 7, index % 7, nullptr);
                ++removed;
            }
        }
        // The board is reused, so this fill also restores the tiles that the next iteration will
        // take off.
        benchmark::DoNotOptimize(board->populateBoard([] {}));
        context.clocks().tweens(ChainBoard::TWEEN_LIST).clear();
    }
    // Counts one refill per iteration, not ten tiles; the rate flag makes the library divide that
    // count by the elapsed time.
    state.counters["refills/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefillsOfTenTilesOnA7x7Board);

} // namespace
