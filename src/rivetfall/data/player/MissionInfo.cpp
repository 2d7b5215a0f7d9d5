/*
 * Leads one mission from step to step and keeps what the player has achieved in it. Beaten
 * opponents advance a cursor over the steps of the mission data, and the progress, naming, reward
 * and board queries work from that cursor or from a step pointer. The run's counters are copied in
 * at a save and copied back on resuming, and the cursor is written out only together with them.
 * Steps are identified by address, so callers must pass pointers into the same mission data.
 */
#include "rivetfall/data/player/MissionInfo.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/GameInfo.hpp"

using platform::runtime::Value;

namespace rivetfall::data::player {

// Only setSavedProgress walks this list; populateSaveProgress and loadSaveProgress spell out the
// same names, so a new counter has to be added there as well.
const std::array<std::string, 13> MissionInfo::SAVED_PROGRESS_KEYS{
    "xpEarned",         "botBucksEarned", "millisPlayed",        "botsBeat",  "damageDealt",
    "damageTaken",      "longestChain",   "hitStreak",           "bestBotBeatLevel", "numFirstBlood",
    "matchesWithNoDamage", "iconsUsed",   "selectionScore"};

// The moves are read from _missionData, not from data, which is already moved from at that point.
// Rewards stay unbuilt until setupRewards runs.
MissionInfo::MissionInfo(std::shared_ptr<MissionData> data)
    : _missionData(std::move(data)), _movesRemaining(_missionData->totalMoves())
{
}

void MissionInfo::setupRewards()
{
    _missionRewards.clear();
    const Value descriptors = _missionData->rewards();
    for (std::size_t i = 0; descriptors.isList() && i < descriptors.size(); ++i) {
        _missionRewards.push_back(reward::MissionReward::create(descriptors.at(i)));
    }
    // One entry per step, even an empty one, so that getStepRewards can use a step's index
    // directly.
    _stepRewards.clear();
    for (const auto& step : _missionData->steps())
        _stepRewards.push_back(step.createRewards());
}

std::vector<std::shared_ptr<reward::MissionReward>> MissionInfo::rewards() const
{
    std::vector<std::shared_ptr<reward::MissionReward>> out;
    for (const auto& reward : _missionRewards)
        if (reward->isAvailable())
            out.push_back(reward);
    return out;
}

std::vector<std::shared_ptr<reward::MissionReward>> MissionInfo::getStepRewards(const MissionStep* step) const
{
    const std::int32_t index = getStepIndex(step);
    // The size check also covers a call made before setupRewards, when no step has an entry yet.
    if (index < 0 || static_cast<std::size_t>(index) >= _stepRewards.size())
        return {};
    return _stepRewards[static_cast<std::size_t>(index)];
}

bool MissionInfo::unlocked() const { return _unlocked || _missionData->keysToUnlock() == 0; }

bool MissionInfo::shown() const
{
    for (const auto& condition : _missionData->shownConditions())
        if (!condition->isSatisfied())
            return false;
    return true;
}

const MissionStep* MissionInfo::currentStep() const
{
    const auto& steps = _missionData->steps();
    if (_currentStep < 0 || static_cast<std::size_t>(_currentStep) >= steps.size())
        return nullptr;
    return &steps[static_cast<std::size_t>(_currentStep)];
}

// With 3 opponents in a step, the third call moves the cursor on and sets the count back to 0; an
// endless step, marked by -1, never finishes. The result is null once the last step is done.
const MissionStep* MissionInfo::advance()
{
    const MissionStep* step = currentStep();
    if (!step)
        return nullptr;
    ++_botsDefeatedThisStep;
    if (step->numBots() != -1 && step->numBots() <= _botsDefeatedThisStep) {
        ++_currentStep;
        _botsDefeatedThisStep = 0;
    }
    return currentStep();
}

// Repeats the test of advance with one opponent more and changes nothing, so the two conditions
// have to stay alike.
const MissionStep* MissionInfo::nextStep() const
{
    const MissionStep* step = currentStep();
    if (!step)
        return nullptr;
    if (step->numBots() != -1 && step->numBots() <= _botsDefeatedThisStep + 1) {
        const auto& steps = _missionData->steps();
        const auto next = static_cast<std::size_t>(_currentStep) + 1;
        return next < steps.size() ? &steps[next] : nullptr;
    }
    return step;
}

std::int32_t MissionInfo::fightsRemaining() const
{
    const MissionStep* step = currentStep();
    if (!step)
        return 0;
    // With steps of 3, 2 and 1 opponents and one beaten in the first, this gives 2 + 2 + 1 = 5.
    std::int32_t total = step->numBots() - _botsDefeatedThisStep;
    const auto& steps = _missionData->steps();
    for (std::size_t i = static_cast<std::size_t>(_currentStep) + 1; i < steps.size(); ++i)
        total += steps[i].numBots();
    return total;
}

// Compares addresses, so a copy of a step is not found and gives -1.
std::int32_t MissionInfo::getStepIndex(const MissionStep* step) const
{
    const auto& steps = _missionData->steps();
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (&steps[i] == step)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Best score, keys, unlock flag and play counts survive, since only the current attempt starts
// over.
void MissionInfo::resetMission()
{
    _botsDefeatedThisStep = 0;
    _currentStep = 0;
    _savedProgress.reset();
    _movesRemaining = _missionData->totalMoves();
    setupRewards();
}

std::int32_t MissionInfo::currentProgressStep() const
{
    const auto& steps = _missionData->steps();
    const auto count = static_cast<std::int32_t>(steps.size());
    std::int32_t progress = 0;
    // Five steps with a break point at index 2: cursor 3 gives 2 (indexes 0 and 2), and cursor 5
    // gives 4 (indexes 0, 2 and 4, plus one for the finished mission).
    for (std::int32_t i = 0; i < std::min(_currentStep, count); ++i)
        if (i == 0 || i == count - 1 || steps[static_cast<std::size_t>(i)].isBreakPoint())
            ++progress;
    if (_currentStep >= count)
        ++progress;
    return progress;
}

double MissionInfo::getProgressAtStep(std::int32_t step) const
{
    const auto count = _missionData->steps().size();
    // A single step would divide by zero below. With five steps, step 2 gives 2 / 4 = 0.5.
    if (count <= 1)
        return 0.0;
    return std::min(static_cast<double>(step) / static_cast<double>(count - 1), 1.0);
}

std::string MissionInfo::uniqueMissionStepName() const
{
    if (_missionData->steps().size() <= 1)
        return _missionData->key();
    // Letters run on past "E" as columns are named: "Z" is followed by "AA".
    std::string letters;
    // Base 26 without a zero digit, hence the n - 1: progress 0 gives n = 1 and "A"; progress 26
    // gives n = 27, which yields "A", then n = 1 and another "A".
    for (std::int32_t n = std::max(currentProgressStep(), 0) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return _missionData->key() + letters;
}

std::int32_t MissionInfo::nextKeyScore() const
{
    const auto& levels = _missionData->keyScoreLevels();
    std::int32_t next = -1;
    // Relies on levels in ascending order. With 100, 200 and 300 and a best score of 150 it walks
    // down over 300 and 200, stops at 100 and returns 200; a score equal to a level has reached
    // it.
    for (auto it = levels.rbegin(); it != levels.rend() && bestScore < *it; ++it)
        next = static_cast<std::int32_t>(*it);
    return next;
}

Value MissionInfo::getGameboardDataForStep(const MissionStep* step) const
{
    Value out = Value::map();
    // Layout, drop weights and starting pattern carry over from earlier steps until a later one
    // replaces them, so the walk starts at the first step. The meter maximum and the flag are
    // written at each step and thus describe the last one visited.
    for (const auto& each : _missionData->steps()) {
        bool flag = false;
        if (each.gameBoardLayout()) {
            flag = true;
            out.set("gameBoardLayout", *each.gameBoardLayout());
        }
        if (!each.dropWeights().isNull()) {
            flag = true;
            out.set("dropWeights", each.dropWeights());
        }
        if (each.frenzyMeterMax() != -1)
            flag = true;
        out.set("frenzyMeterMax", each.frenzyMeterMax());
        if (!each.startingPattern().isNull()) {
            flag = true;
            out.set("startingPattern", each.startingPattern());
        }
        out.set("dataForCurrentStep", flag);
        if (&each == step)
            break;
    }
    return out;
}

void MissionInfo::setSavedProgress(const Value& progress)
{
    Value kept = Value::map();
    for (const auto& key : SAVED_PROGRESS_KEYS) {
        if (key == "iconsUsed") {
            const Value icons = progress.get(key);
            // A clone keeps the saved icons apart from the caller's record.
            kept.set(key, icons.isMap() ? icons.clone() : Value::map());
        } else {
            kept.set(key, DataValues::wholeNumber(progress.get(key)));
        }
    }
    _savedProgress = kept;
}

void MissionInfo::populateSaveProgress(const GameInfo& run)
{
    Value icons = Value::map();
    for (const auto& [key, count] : run.iconsUsed())
        icons.set(key, count);
    _savedProgress = Value::map({{"xpEarned", run.xpEarned},
                                 {"botBucksEarned", run.botBucksEarned()},
                                 {"millisPlayed", run.millisPlayed},
                                 {"botsBeat", run.botsBeat},
                                 {"damageDealt", run.damageDealt},
                                 {"damageTaken", run.damageTaken},
                                 {"longestChain", run.longestChain},
                                 {"hitStreak", run.hitStreak},
                                 {"bestBotBeatLevel", run.bestBotBeatLevel},
                                 {"numFirstBlood", run.numFirstBlood},
                                 {"matchesWithNoDamage", run.matchesWithNoDamage},
                                 {"iconsUsed", icons},
                                 {"selectionScore", run.selectionScore}});
}

// Assigns and does not add, so counts the run already had are overwritten.
void MissionInfo::loadSaveProgress(GameInfo& run) const
{
    if (!_savedProgress)
        return;
    const Value& saved = *_savedProgress;
    const auto whole = [&saved](const char* key) { return DataValues::wholeNumber(saved.get(key)); };
    run.xpEarned = whole("xpEarned");
    run.setBotBucksEarned(whole("botBucksEarned"));
    run.millisPlayed = whole("millisPlayed");
    run.botsBeat = whole("botsBeat");
    run.damageDealt = whole("damageDealt");
    run.damageTaken = whole("damageTaken");
    run.longestChain = whole("longestChain");
    run.hitStreak = whole("hitStreak");
    run.bestBotBeatLevel = whole("bestBotBeatLevel");
    run.numFirstBlood = whole("numFirstBlood");
    run.matchesWithNoDamage = whole("matchesWithNoDamage");
    std::map<std::string, std::int32_t> icons;
    const Value savedIcons = saved.get("iconsUsed");
    if (savedIcons.isMap())
        for (const auto& key : savedIcons.asMap().keys())
            icons[key] = DataValues::wholeNumber(savedIcons.get(key));
    run.setIconsUsed(std::move(icons));
    run.selectionScore = whole("selectionScore");
}

Value MissionInfo::serialize() const
{
    // Stores the raw flag; unlocked() would also report missions that need no keys and so fix that
    // in the save.
    Value out = Value::map({{"bestScore", bestScore},
                            {"keysAttained", keysAttained},
                            {"unlocked", _unlocked},
                            {"numTimesBeat", numTimesBeat},
                            {"numTimePlayed", numTimePlayed},
                            {"key", _missionData->key()}});
    if (_savedProgress) {
        out.set("savedProgress", *_savedProgress);
        // A resumed attempt goes on from the step it was saved at, not from the first.
        out.set("stepCursor", Value::map({{"currentStep", _currentStep},
                                          {"botsDefeatedThisStep", _botsDefeatedThisStep},
                                          {"movesRemaining", _movesRemaining}}));
    }
    Value shown = Value::list();
    // Null holds the place of a condition without info, because reading matches entries to
    // conditions by position.
    for (const auto& condition : _missionData->shownConditions()) {
        auto info = condition->conditionInfo();
        shown.push(info ? info->serialize() : Value());
    }
    out.set("shownConditions", shown);
    return out;
}

void MissionInfo::deserialize(const Value& data)
{
    _unlocked = DataValues::flag(data.get("unlocked"));
    bestScore = DataValues::wholeNumber(data.get("bestScore"));
    numTimePlayed = DataValues::wholeNumber(data.get("numTimePlayed"));
    numTimesBeat = DataValues::wholeNumber(data.get("numTimesBeat"));
    keysAttained = DataValues::wholeNumber(data.get("keysAttained"));
    // The cursor is read only along with saved counters; without them the current one stays.
    if (data.has("savedProgress") && data.get("savedProgress").isMap()) {
        setSavedProgress(data.get("savedProgress"));
        const Value cursor = data.get("stepCursor");
        if (cursor.isMap()) {
            const auto count = static_cast<std::int32_t>(_missionData->steps().size());
            // A cursor equal to the step count is valid and means the last step is done.
            _currentStep = std::clamp(DataValues::wholeNumber(cursor.get("currentStep")), 0, count);
            _botsDefeatedThisStep = std::max(DataValues::wholeNumber(cursor.get("botsDefeatedThisStep")), 0);
            _movesRemaining = DataValues::wholeNumber(cursor.get("movesRemaining"), _missionData->totalMoves());
        }
    }
    const Value shown = data.get("shownConditions");
    if (shown.isList()) {
        const auto& conditions = _missionData->shownConditions();
        // Stops at the shorter list, so a save made with more or fewer conditions can still be
        // read.
        for (std::size_t i = 0; i < shown.size() && i < conditions.size(); ++i) {
            if (shown.at(i).isNull())
                continue;
            if (auto info = conditions[i]->conditionInfo())
                info->deserialize(shown.at(i));
        }
    }
}

} // namespace rivetfall::data::player
