/*
 * Keeps the score, currency, XP and statistics of one mission run and settles them when it ends.
 * Figures of a running match gather in a separate match record, and finishing the match adds them
 * to the run's totals and drops the record. Ending the mission reads those totals to pay out XP,
 * currency and keys and to wear down equipment, so the last match has to be finished first. The
 * total score is worked out from counters when asked for, and a saved run restores its progress
 * through the mission info.
 */
#include "rivetfall/data/GameInfo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/Error.hpp"
#include "rivetfall/analytics/MissionBeginEvent.hpp"
#include "rivetfall/analytics/MissionEndEvent.hpp"
#include "rivetfall/analytics/TallyraGameOverEvent.hpp"
#include "rivetfall/analytics/TallyraMatchEndEvent.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::player::RobotInfo;
using tindrel::analytics::AnalyticEventList;
using tindrel::analytics::AnalyticsManager;

namespace rivetfall::data {

namespace {

// Wraps the number so that wholeNumber's rules apply to scores too: 2.9 gives 2, NaN gives 0, and
// values beyond 32 bits stop at the limits.
std::int32_t cut(double value)
{
    return DataValues::wholeNumber(Value(value));
}

/// Scores add up to the limits of their whole numbers and stay there, never wrapping round.
std::int32_t sum(std::int32_t a, std::int32_t b, std::int32_t c = 0, std::int32_t d = 0)
{
    // A double holds the sum of four 32-bit numbers exactly, so nothing is lost before cut applies
    // the limits: 2147483647 + 5 gives 2147483647.
    return cut(static_cast<double>(a) + static_cast<double>(b) + static_cast<double>(c) + static_cast<double>(d));
}

std::shared_ptr<RobotInfo> activeRobot()
{
    const PlayerInfo* player = PlayerInfo::current();
    return player ? player->activeRobot() : nullptr;
}

// A missing robot, or one without data, gives empty text, so the analytics events can be built
// without a test at each call.
std::string robotKey(const std::shared_ptr<RobotInfo>& robot)
{
    return robot && robot->data() ? robot->data()->key() : "";
}

void append(AnalyticEventList& to, const AnalyticEventList& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

Value MissionCompleteInfo::toValue() const
{
    // Equipment is written as the key of its data, or null without data, rather than as the whole
    // record.
    Value items = Value::list();
    for (const auto& item : itemsDegraded)
        items.push(Value::map({{"attachPoint", item.attachPoint},
                               {"equipmentData", item.equipmentData ? Value(item.equipmentData->key()) : Value()},
                               {"durabilityDecrease", item.durabilityDecrease},
                               {"didBreak", item.didBreak}}));
    Value out = Value::map({{"keysUnlocked", keysUnlocked},
                            {"startLevel", startLevel},
                            {"startXP", startXP},
                            {"endLevel", endLevel},
                            {"endXP", endXP},
                            {"totalXPEarned", totalXPEarned},
                            {"itemsDegraded", items}});
    // The member is left out when unset, so a reader can tell "not stated" from a stated value.
    if (outOfMoves)
        out.set("outOfMoves", *outOfMoves);
    return out;
}

// Keeps a pointer to missionInfo, which must therefore outlive this object.
GameInfo::GameInfo(player::MissionInfo& missionInfo)
    : _missionInfo(&missionInfo), _tileScores(TweakableData::getArray("baseScoreFormula.tileScores")),
      _fusionScores(TweakableData::getArray("baseScoreFormula.fusionTileScoreBonus"))
{
    _missionInfo->setupRewards();
    // A resumed run restores its progress instead of counting as another play, so neither the play
    // count nor the begin event is repeated.
    if (_missionInfo->hasSave()) {
        loadScoreFromMissionInfo();
    } else {
        ++_missionInfo->numTimePlayed;
        const auto& data = _missionInfo->missionData();
        AnalyticsManager::instance().sendAnalytic(
            std::make_shared<analytics::MissionBeginEvent>(data->key(), data->displayOrder()));
    }
}

void GameInfo::setBotBucksEarned(std::int32_t value)
{
    // The event carries the change, not the total: going from 50 to 80 sends 30. The field is set
    // before the dispatch, so listeners that ask for the total get the new one. Setting the same
    // value still sends an event, with 0.
    const std::int32_t delta = value - _botBucksEarned;
    _botBucksEarned = value;
    tindrel::events::GlobalEventBus::dispatchEventWith(events::RivetfallEvents::BOT_BUCKS_COLLECTED, false,
                                                       Value::map({{"delta", delta}}));
}

void GameInfo::startMatch(std::shared_ptr<RobotInfo> player, std::shared_ptr<RobotInfo> opponent,
                          std::shared_ptr<AgentData> agent)
{
    // Replaces a match still running; its unsettled figures are dropped without reaching the
    // totals.
    _match = std::make_unique<MatchInfo>();
    _match->player = std::move(player);
    _match->opponent = std::move(opponent);
    _match->agent = std::move(agent);
}

std::int32_t GameInfo::addSelectionScore(const std::vector<std::shared_ptr<game::board::GameTile>>& selection,
                                         double multiplier)
{
    const std::int32_t score = calculateSelectionScore(selection, multiplier);
    // The selection's score joins the run at once, while its length waits in the match as a chain
    // until finishMatch.
    selectionScore = sum(selectionScore, score);
    recordChain(static_cast<std::int32_t>(selection.size()));
    return score;
}

std::int32_t GameInfo::calculateSelectionScore(const std::vector<std::shared_ptr<game::board::GameTile>>& selection,
                                               double multiplier) const
{
    std::int32_t total = 0;
    std::int32_t fusionCount = 0;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        // An empty tile gets type -1 and is scored by its position like an ordinary tile.
        const int type = selection[i] ? selection[i]->type() : -1;
        // Counted before the lookup, so the first fusion tile reads entry 1 of the fusion list and
        // the second reads entry 2. Fusion tiles also take up a position, which moves later
        // ordinary tiles to a higher index.
        if (type == game::board::TileTypes::TILE_TYPE_FUSION)
            ++fusionCount;
        total = sum(total, cut(getTileScore(static_cast<std::int32_t>(i), type, fusionCount)));
    }
    // The multiplier applies to the finished sum, so the fraction is cut once: 7 times 1.5 gives
    // 10.
    return cut(total * multiplier);
}

double GameInfo::getTileScore(std::int32_t index, std::int32_t type, std::int32_t fusionCount) const
{
    if (type == game::board::TileTypes::TILE_TYPE_FUSION) {
        // A fusion count past the end of the list scores 0 rather than repeating the last entry.
        if (fusionCount < 0 || !_fusionScores.isList() || static_cast<std::size_t>(fusionCount) >= _fusionScores.size())
            return 0;
        return cut(DataValues::number(_fusionScores.at(static_cast<std::size_t>(fusionCount))));
    }
    // The first bracket whose maxIndex reaches the position wins, so brackets must be listed in
    // rising order. With maxIndex 2 and then 5, position 3 takes the second bracket and position 6
    // scores 0.
    for (std::size_t i = 0; _tileScores.isList() && i < _tileScores.size(); ++i) {
        const Value bracket = _tileScores.at(i);
        if (DataValues::number(bracket.get("maxIndex")) >= index)
            return cut(DataValues::number(bracket.get("score")));
    }
    return 0;
}

std::int32_t GameInfo::getChainScore(std::int32_t otherChainLength) const
{
    // longestChain covers finished matches; the argument lets a running match count as well.
    const std::int32_t length = std::max(otherChainLength, longestChain);
    if (length < 2)
        return 0;
    // The first two tiles earn nothing: a chain of 5 with a multiplier of 10 gives 30, and a chain
    // of 2 gives 0.
    return cut((length - 2) * TweakableData::getNumberData("baseScoreFormula.chainMultiplier"));
}

std::int32_t GameInfo::botsBeatScore() const
{
    return cut(botsBeat * TweakableData::getNumberData("baseScoreFormula.botsBeatMultiplier"));
}

std::int32_t GameInfo::totalScore() const
{
    return sum(botsBeatScore(), selectionScore, getChainScore(), kelvoModeScore);
}

std::int32_t GameInfo::currentGameScore() const
{
    if (!_match)
        return totalScore();
    // Adds the running match's longest chain, which totalScore leaves out until the match is
    // finished.
    return sum(botsBeatScore(), selectionScore, getChainScore(_match->longestChain), kelvoModeScore);
}

void GameInfo::recordChain(std::int32_t length)
{
    // Without a match the chain is ignored. The same holds for the hit streak and the match's
    // currency and XP below.
    if (_match)
        _match->longestChain = std::max(_match->longestChain, length);
}

void GameInfo::recordHitStreak(std::int32_t streak)
{
    if (_match)
        _match->hitStreak = std::max(_match->hitStreak, streak);
}

void GameInfo::addMatchBotBucks(std::int32_t amount)
{
    if (_match)
        _match->botBucksEarned += amount;
}

void GameInfo::addMatchXP(std::int32_t amount)
{
    if (_match)
        _match->xpGained += amount;
}

void GameInfo::addIconUsed(std::int32_t num, std::int32_t type, std::int32_t subType)
{
    // Type and subtype form one key, such as "2::1", and a first use starts from 0.
    _iconsUsed[std::to_string(type) + "::" + std::to_string(subType)] += num;
}

void GameInfo::addEquipmentComboUsed(const std::string& attachmentPoint)
{
    // These counts decide which equipment can lose durability at the end of the mission.
    ++_attachPointsUsed[attachmentPoint];
}

void GameInfo::finishMatch()
{
    if (!_match)
        throw platform::runtime::Error(NO_MATCH);
    MatchInfo& match = *_match;
    // A win depends on the opponent being dead; a match without an opponent counts as not won.
    const bool won = match.opponent && match.opponent->isDead();
    millisPlayed += match.millisPlayed;
    // Goes through the setter so that the collected event is sent for the match's currency.
    setBotBucksEarned(_botBucksEarned + match.botBucksEarned);
    xpEarned += match.xpGained;

    AnalyticEventList events;
    if (won) {
        ++botsBeat;
        bestBotBeatLevel = std::max(bestBotBeatLevel, match.opponent->level());
        // Rewards are those of the step current at this moment, so the mission must not move to
        // its next step before this call.
        for (const auto& reward : _missionInfo->getStepRewards(_missionInfo->currentStep()))
            append(events, reward->giveReward());
        const std::int32_t playerLevel = match.player ? match.player->level() : 0;
        // The level lead counts as at least 1, so beating a weaker robot still gives XP. With a
        // multiplier of 10, level 5 against the player's 3 gives 20, and level 2 against 3 gives
        // 10.
        xpEarned +=
            cut(std::max(match.opponent->level() - playerLevel, 1) * TweakableData::getNumberData("xpGainMultiplier"));
    }

    auto matchEnd = std::make_shared<analytics::TallyraMatchEndEvent>(
        _missionInfo->uniqueMissionStepName(), match.millisPlayed / 1000, _missionInfo->remainingMoves(),
        match.botBucksEarned, 0, robotKey(match.player), match.player ? match.player->level() : 0,
        match.player ? cut(match.player->health()) : 0, match.agent ? match.agent->key() : "", robotKey(match.opponent),
        match.opponent ? match.opponent->level() : 0, match.opponent ? cut(match.opponent->health()) : 0, won);

    damageDealt += match.damageDealt;
    damageTaken += match.damageTaken;
    // Chains and streaks keep the best match, while damage adds up over the run.
    longestChain = std::max(longestChain, match.longestChain);
    hitStreak = std::max(hitStreak, match.hitStreak);
    if (match.firstBlood)
        ++numFirstBlood;
    if (match.damageTaken <= 0)
        ++matchesWithNoDamage;

    events.push_back(matchEnd);
    // Ends the life of the object `match` refers to, so everything read from it has to come before
    // this line.
    _match.reset();
    AnalyticsManager::instance().sendBatchAnalytic(events);
}

MissionCompleteInfo GameInfo::finishMission(bool playerWon)
{
    PlayerInfo* player = PlayerInfo::current();
    const auto robot = activeRobot();
    MissionCompleteInfo info;
    // Start and end begin equal, so a lost mission, or one without a robot, shows no progress.
    info.startLevel = info.endLevel = robot ? robot->level() : 0;
    info.startXP = info.endXP = robot ? robot->xp() : 0;

    AnalyticEventList events;
    std::int32_t keysReached = 0;
    if (playerWon) {
        ++_missionInfo->numTimesBeat;
        for (const auto& reward : _missionInfo->rewards())
            append(events, reward->giveReward());
        const std::int32_t score = totalScore();
        // Stops at the first level not reached, which relies on rising levels: with 100, 200 and
        // 300, a score of 250 reaches two keys.
        for (const double level : _missionInfo->missionData()->keyScoreLevels()) {
            if (score < cut(level))
                break;
            ++keysReached;
        }
        if (player)
            player->setBotBucks(player->botBucks() + _botBucksEarned);
        // Keys attained in earlier runs are not given again: reaching 3 with 1 attained unlocks 2.
        info.keysUnlocked = keysReached - _missionInfo->keysAttained;
        if (robot) {
            robot->addXP(xpEarned);
            info.endLevel = robot->level();
            info.endXP = robot->xp();
        }
    } else if (player) {
        player->decreaseLife();
    }
    info.totalXPEarned = xpEarned;

    const auto& key = _missionInfo->missionData()->key();
    auto gameOver =
        std::make_shared<analytics::TallyraGameOverEvent>(key, playerWon, secondsPlayed(), _botBucksEarned, xpEarned,
                                                          robotKey(robot), robot ? robot->level() : 0, totalScore());
    // Guards the stored count as well as the payout: a replay that reaches fewer keys than before
    // must not lower keysAttained.
    if (info.keysUnlocked > 0) {
        if (player)
            player->setKeys(player->keys() + info.keysUnlocked);
        _missionInfo->keysAttained = keysReached;
        gameOver->addCurrencyIn("keys", info.keysUnlocked, "MatchEnd", key);
    }
    // Follows addXP, so after a win the loss is looked up by the level the robot has just reached.
    info.itemsDegraded = doDurabilityDecrease(playerWon);

    events.push_back(gameOver);
    events.push_back(
        std::make_shared<analytics::MissionEndEvent>(key, _missionInfo->missionData()->displayOrder(), playerWon));
    AnalyticsManager::instance().sendBatchAnalytic(events);
    return info;
}

std::int32_t GameInfo::durabilityLossForLevel(std::int32_t level)
{
    const Value table = TweakableData::getObject("durabilityLossByBotLevel");
    std::optional<double> bestKey;
    std::int32_t loss = 0;
    if (!table.isMap())
        return 0;
    for (const auto& key : table.asMap().keys()) {
        char* end = nullptr;
        const double threshold = std::strtod(key.c_str(), &end);
        // Skips keys that are not wholly a number and thresholds above the robot's level. strtod
        // leaves `end` at the start when it reads nothing, and before the end of the text when
        // something follows the number.
        if (end == key.c_str() || *end != '\0' || threshold > level)
            continue;
        // Keeps the highest threshold that fits, whatever the order of the keys. With 1, 5 and 10
        // in the table, level 7 takes the loss of 5; a level below them all loses 0.
        if (!bestKey || threshold > *bestKey) {
            bestKey = threshold;
            loss = DataValues::wholeNumber(table.get(key));
        }
    }
    return loss;
}

std::vector<DegradedItem> GameInfo::doDurabilityDecrease(bool playerWon)
{
    const auto robot = activeRobot();
    if (!robot)
        return {};
    std::int32_t loss = durabilityLossForLevel(robot->level());
    if (!playerWon)
        loss = cut(loss * TweakableData::getNumberData("durabilityLossDefeatMultiplier"));

    struct Candidate {
        std::shared_ptr<player::BotEquipmentInfo> item;
        std::string point;
    };
    std::vector<Candidate> candidates;
    for (const auto& item : robot->getAllEquipmentWithDurability()) {
        const auto point = robot->getAttachPointForEquipment(item);
        if (!point)
            continue;
        // Equipment wears only if its attach point was used in a combo during the run.
        const auto used = _attachPointsUsed.find(*point);
        if (used != _attachPointsUsed.end() && used->second > 0)
            candidates.push_back({item, *point});
    }

    std::vector<DegradedItem> entries;
    // Holds positions in `entries` rather than pointers, because push_back may move the elements.
    std::map<const player::BotEquipmentInfo*, std::size_t> entryOf;
    // Hands out the loss one point at a time to a randomly picked item, so a loss of 3 over two
    // items may fall as 2 and 1. It ends when the loss is used up or no item is left; what remains
    // then is dropped.
    while (loss > 0 && !candidates.empty()) {
        const auto pick = static_cast<std::size_t>(MissionRandom::index(static_cast<std::int32_t>(candidates.size())));
        Candidate& candidate = candidates[pick];
        --candidate.item->curDurability;
        --loss;
        auto found = entryOf.find(candidate.item.get());
        if (found == entryOf.end()) {
            found = entryOf.emplace(candidate.item.get(), entries.size()).first;
            entries.push_back({candidate.point, candidate.item->data(), 1, false});
        } else {
            ++entries[found->second].durabilityDecrease;
        }
        if (candidate.item->curDurability <= 0) {
            candidate.item->curDurability = 0;
            entries[found->second].didBreak = true;
            // A broken item leaves the draw so that later points fall on the others. The erase
            // comes last, since it invalidates the `candidate` reference.
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    return entries;
}

bool GameInfo::submitScore()
{
    const std::int32_t score = totalScore();
    // The mission's best score is kept even without a current player, in which case the result is
    // false.
    _missionInfo->bestScore = std::max(_missionInfo->bestScore, score);
    PlayerInfo* player = PlayerInfo::current();
    return player && player->submitScore(score, botsBeat);
}

void GameInfo::writeScoreToMissionInfo()
{
    _missionInfo->populateSaveProgress(*this);
}

void GameInfo::loadScoreFromMissionInfo()
{
    // Called from the constructor for a saved run, after the rewards are set up; the mission info
    // does the restoring into this object.
    _missionInfo->loadSaveProgress(*this);
}

} // namespace rivetfall::data
