/*
 * Plays a whole mission without a screen and reports what it paid and logged. It sets up a
 * temporary player, a fixed clock and a seeded random source, then drives GameInfo in the order it
 * needs: start a match, score chains, finish the match, advance, and at the end finish the
 * mission. The rewards and analytics events are gathered as lines of text, so that two runs can be
 * compared.
 */
#include "rivetfall/data/MissionSimulation.hpp"

#include <memory>

#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/reward/MissionItemReward.hpp"
#include "rivetfall/data/reward/MissionPowerUpItemReward.hpp"
#include "rivetfall/data/reward/MissionRewardSelector.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"
#include "tindrel/data/StaticDataManager.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::player::RobotInfo;

namespace rivetfall::data {

namespace {

// Keeps each event as text at the moment it is logged. Batches pass through logEvent one by one,
// so single and batched events share one list in the order of arrival.
struct EventLog : tindrel::analytics::IAnalyticLogger {
    void logEvent(const std::shared_ptr<tindrel::analytics::IAnalyticEvent>& event) override
    {
        lines.push_back(event->eventData().dump());
    }
    void batchLogEvents(const tindrel::analytics::AnalyticEventList& list) override
    {
        for (const auto& event : list)
            logEvent(event);
    }
    std::vector<std::string> lines;
};

// Appends one line for a reward, with extra fields for the kinds that have them. The paid flag is
// read here, so call it after the rewards were given.
void describe(const std::shared_ptr<reward::MissionReward>& reward, const std::string& where, const std::string& indent,
              std::vector<std::string>& out)
{
    std::string line = indent + where + " " + reward->className() + " value " + std::to_string(reward->value()) +
                       (reward->given() ? " paid" : " unpaid");
    if (auto item = std::dynamic_pointer_cast<reward::MissionItemReward>(reward))
        line += " item " + (item->botEquipmentData() ? item->botEquipmentData()->key() : std::string("none"));
    if (auto powerUps = std::dynamic_pointer_cast<reward::MissionPowerUpItemReward>(reward))
        line += " count " + std::to_string(powerUps->numToGive());
    out.push_back(line);
    // A selector's own line is followed by its inner rewards, each level indented by two more
    // spaces.
    if (auto selector = std::dynamic_pointer_cast<reward::MissionRewardSelector>(reward))
        for (const auto& inner : selector->rewards())
            describe(inner, where, indent + "  ", out);
}

/// Restores what a simulated run replaced, also when it throws.
struct Scope {
    // Only the player goes back to its former value. The current run is emptied, the clock gets an
    // empty source and the random source returns to a system seed, whatever was set before.
    ~Scope()
    {
        GameInfo::setCurrent(nullptr);
        PlayerInfo::setCurrent(previousPlayer);
        tindrel::analytics::AnalyticsManager::instance().removeLogger(log);
        platform::runtime::EpochClock::setSource({});
        MissionRandom::set(nullptr);
    }
    // Read when the Scope is created, so the Scope must exist before run() installs its own
    // player.
    PlayerInfo* previousPlayer = PlayerInfo::current();
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
};

} // namespace

std::string MissionSimulation::Result::text() const
{
    // Each section has a fixed place, and reward and event lines are indented by two spaces on top
    // of the indent describe() gave them.
    std::string out = "fights " + std::to_string(fights) + "\nscore " + std::to_string(totalScore) + "\ncomplete " +
                      complete.toValue().dump() + "\nrewards\n";
    for (const auto& line : rewards)
        out += "  " + line + "\n";
    out += "analytics\n";
    for (const auto& line : events)
        out += "  " + line + "\n";
    return out;
}

MissionSimulation::Result MissionSimulation::run(const std::string& missionKey, std::uint64_t seed, bool won)
{
    // Declared first so that it is destroyed last, after the run and the player below.
    Scope scope;
    // Event times would make every replay differ.
    platform::runtime::EpochClock::setSource([] { return std::int64_t{0}; });
    // Seed first, then take the reference: seeding replaces the source object. All draws below
    // share this source, so adding or reordering one changes what a given seed yields.
    MissionRandom::seed(seed);
    tindrel::utils::IRandom& random = MissionRandom::get();
    tindrel::analytics::AnalyticsManager::instance().addLogger(scope.log);

    PlayerInfo player;
    PlayerInfo::setCurrent(&player);
    // A new player with each of these points unlocked keeps the result independent of the progress
    // of the real player.
    for (const auto& point : BotEquipmentData::ATTACHMENT_POINTS)
        player.setAttachPointStatus(point, PlayerInfo::ATTACH_POINT_UNLOCKED);
    player.increaseLife(TweakableData::getIntData("maxLives"), true);
    // The first robot serves as the player's own and as the opponent when an agent names none.
    const auto robots = tindrel::data::StaticDataManager::instance().getAllAsArray<RobotData>();
    if (!robots || robots->empty())
        throw platform::runtime::Error("The game data holds no robot.");
    player.setActiveRobot(player.addRobot("Player", robots->front()));
    const auto robot = player.activeRobot();

    player::MissionInfo* mission = player.getMissionsByKey(missionKey);
    if (!mission)
        throw platform::runtime::Error("No mission [" + missionKey + "] in the game data.");
    // Held here for the whole run: the current-run slot only observes it.
    const auto held = std::make_shared<GameInfo>(*mission);
    GameInfo::setCurrent(held);
    GameInfo& run = *held;

    // An endless step (-1) counts as one fight, so the total stays finite: steps of 2, -1 and 3
    // opponents give 2 + 1 + 3 = 6.
    std::int32_t fightsToWin = 0;
    for (const auto& step : mission->missionData()->steps())
        fightsToWin += step.numBots() == -1 ? 1 : step.numBots();

    Result result;
    bool lost = false;
    // The fight limit is what ends a mission whose current step is endless. A lost run stops after
    // its first fight.
    while (mission->currentStep() && result.fights < fightsToWin && !lost) {
        const MissionStep* step = mission->currentStep();
        const auto agent = step->pickAgent(robot->level(), random);
        const std::int32_t level = step->pickLevel(robot->level(), random);
        std::shared_ptr<RobotData> foeType = robots->front();
        if (const auto key = agent->randomBotKey(random))
            foeType = tindrel::data::StaticDataManager::instance().getStaticData<RobotData>(*key);
        // The number of fights so far gives each opponent its own id: 1000, 1001 and so on.
        auto foe = std::make_shared<RobotInfo>(1000 + result.fights, "", foeType, level);
        run.startMatch(robot, foe, agent);
        for (std::int32_t chain = 0; chain < 3; ++chain) {
            std::vector<std::shared_ptr<game::board::GameTile>> tiles;
            // index(5) answers 0 to 4, so a chain has 3 to 7 tiles.
            const std::int32_t length = 3 + MissionRandom::index(5);
            for (std::int32_t i = 0; i < length; ++i)
                tiles.push_back(std::make_shared<game::board::GameTile>(
                    nullptr, game::board::TileTypes::TILE_TYPE_PHYSICAL, i, 0, 10));
            run.addSelectionScore(tiles, 1.0);
            run.recordHitStreak(chain + 1);
            // Each chain costs one move, so a fight takes three from the mission.
            mission->setRemainingMoves(mission->remainingMoves() - 1);
        }
        // Attach points without an item are skipped. The others are marked as used in every fight,
        // which finishMission needs in order to wear the equipment.
        for (const auto& [point, item] : robot->equipment())
            if (item)
                run.addEquipmentComboUsed(point);
        // The fight's figures must be in place before finishMatch folds them into the run. The
        // 20000 milliseconds count as 20 in secondsPlayed().
        run.match()->millisPlayed = 20000;
        run.match()->damageDealt = static_cast<std::int32_t>(foe->getMaxHealth());
        // The caller's choice decides the outcome, not the damage: the losing side's health is set
        // to 0 before the fight is closed.
        lost = !won;
        if (lost)
            robot->setHealth(0);
        else
            foe->setHealth(0);
        run.finishMatch();
        ++result.fights;
        // Advancing comes after finishMatch, so the step of this fight is still the current one
        // while its rewards are given.
        if (!lost)
            mission->advance();
    }
    // The list paid on a win: what is available before the win changes the conditions.
    const auto missionRewards = mission->rewards();
    result.complete = run.finishMission(won);
    if (won)
        run.submitScore();
    result.totalScore = run.totalScore();

    // Described after finishMission, so the lines show the final paid state. Steps are numbered
    // from 1, and rewards of steps the run did not reach are listed as well.
    for (std::size_t s = 0; s < mission->missionData()->steps().size(); ++s)
        for (const auto& reward : mission->getStepRewards(&mission->missionData()->steps()[s]))
            describe(reward, "step " + std::to_string(s + 1), "", result.rewards);
    for (const auto& reward : missionRewards)
        describe(reward, "mission", "", result.rewards);
    // Copied out before the Scope ends, since the log belongs to it.
    result.events = scope.log->lines;
    return result;
}

} // namespace rivetfall::data
