// Whole headless missions per second on one core (the bot against the agents through the
// fight controller on a virtual clock of 1000/30 ms ticks, three opponents each), and the chain
// evaluations per second of the bot's search within them. Prints figures; it asserts nothing.
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/runtime/Value.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/fight/HeadlessFight.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace {

using platform::runtime::Value;

// Plays a fixed series of missions one after another and divides the summed results by the elapsed
// time. main first calls installData, which puts the tuning record and the object constructor into
// process-wide state, then builds one agent that all missions share. Each pass of the loop makes a
// mission description from its seed, plays it to the end and adds its counts to the totals.
void installData()
{
    auto record = std::make_shared<rivetfall::data::TweakableData>(rivetfall::data::TweakableData::RECORD_KEY,
                                                                   Value::parse(R"({
        "upgradePointValue": 0.5, "actionEffectThreshold_Super": 20, "countdownStepTime": 0.5,
        "coinsPerTileDefault": 1, "coinsPerTileFrenzy": 2, "bonusRoundTileCost": 3,
        "bonusRoundTileCostIncrease": 2, "bonusRoundMinTiles": 2, "bonusRoundMaxTiles": 6,
        "powerupStrengthBonusAmount": 3, "powerupHealthAmount": 20, "powerupBombAmount": 15,
        "powerupConverterAmount": 4, "fusionThreshold": 6, "lengthBonusModifier": 0.5,
        "bonusPowerupThreshold": 8, "chainReactionThresholds": [5, 8, 11],
        "frenzyMeter": {"bonusMultiplier": 1.5},
        "elementalModifiers": [[1, 1, 1, 1], [1, 1, 1.5, 0.5], [1, 0.5, 1, 1.5], [1, 1.5, 0.5, 1]]})"));
    tindrel::data::StaticDataManager::instance().addParsedStaticData(
        tindrel::data::StaticDataClass::of<rivetfall::data::TweakableData>(), record);
    tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
}

// Only the seed differs between missions, so a change in the figures does not come from a
// different mix of opponents or weights.
rivetfall::game::fight::HeadlessMission mission(std::uint64_t seed,
                                                const std::shared_ptr<const rivetfall::data::AgentData>& agent)
{
    rivetfall::game::fight::HeadlessMission m;
    m.seed = seed;
    m.moves = 35;
    auto weights = Value::list();
    // Each weight is identified by its position, so the zeros must stay: removing one would shift
    // the 8.0 to another index.
    for (const double w : {30.0, 25.0, 20.0, 10.0, 0.0, 0.0, 8.0, 0.0, 0.0})
        weights.push(w);
    m.dropWeights = weights;
    // main counts three fights per mission through its factor 3.0, which has to follow the length
    // of this list.
    m.opponents = {{40, 0, 0, agent}, {50, 1, 1, agent}, {60, 2, 2, agent}};
    m.breakPointAfter = 0;
    return m;
}

} // namespace

int main()
{
    installData();
    // Built once before the clock starts, so parsing this JSON is not part of the measured time.
    const auto agent = std::make_shared<rivetfall::data::AgentData>("benchAgent", Value::parse(R"({
        "behaviours": [{"actions": [
            {"classType": "com.quorvane.rivetfall.game.agent.WaitAgentAction", "args": [2]},
            {"classType": "com.quorvane.rivetfall.game.agent.BasicAttackAgentAction",
             "args": ["physical", 10, 18, 0.5]}]}],
        "pointDistribution": {"chanceOfPhysical": 1, "chanceOfElemental": 0, "chanceOfDefense": 0,
                              "chanceOfShieldCapacity": 0}})"));
    constexpr int MISSIONS = 2000;
    std::size_t evaluations = 0;
    long long ticks = 0;
    int won = 0;
    const auto start = std::chrono::steady_clock::now();
    // The seeds are 1 to 2000 in every run, which keeps the set of missions the same from one run
    // to the next.
    for (int i = 1; i <= MISSIONS; ++i) {
        const auto result = rivetfall::game::fight::playHeadlessMission(mission(static_cast<std::uint64_t>(i), agent),
                                                                       false);
        evaluations += result.chainEvaluations;
        ticks += result.ticks;
        won += result.won ? 1 : 0;
    }
    // Taken before any printing, so console output is not timed. With 2000 missions, 8 s gives 250
    // missions and 750 fights per second; the printed target of 1000 fights corresponds to 6 s.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("headless missions: %d in %.3f s, %.0f missions per second (%.0f fights per second, target 1000), "
                "%d won\n",
                MISSIONS, seconds, MISSIONS / seconds, 3.0 * MISSIONS / seconds, won);
    // Thirty ticks make one second of game time, so 30,000 ticks per second means the fights run
    // 1000 times faster than real time.
    std::printf("ticks of 1000/30 ms: %lld, %.0f per second\n", ticks, static_cast<double>(ticks) / seconds);
    // The divisor is the whole mission time, not the time spent searching, so the search's own
    // rate is higher than this figure.
    std::printf("bot chain evaluations: %zu, %.0f per second of whole missions\n", evaluations,
                static_cast<double>(evaluations) / seconds);
    return 0;
}
