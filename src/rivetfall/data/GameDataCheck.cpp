/*
 * Loads the content files into the shared static-data store and gathers what was read, and what
 * failed, in one Result. The load step files records under the path they came from, and a second
 * pass then checks the links between records, which needs the store complete. Sample agent and
 * level picks can be drawn from the loaded store afterwards, adding their failures to the same
 * Result, and the report text is made last from both. Failures of single files, records or picks
 * become error lines, so one run can show many of them.
 */
#include "rivetfall/data/GameDataCheck.hpp"

#include <exception>
#include <functional>
#include <set>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "rivetfall/data/StoreItem.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "rivetfall/data/reward/MissionReward.hpp"
#include "rivetfall/game/agent/BehaviourState.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/data/pool/PoolData.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::data {

using platform::runtime::Value;
using tindrel::data::StaticDataAttributes;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataManager;
using tindrel::data::pool::PoolData;

namespace {

// These paths label error lines in RecordCheck. The table in load names the files that are opened,
// so a renamed file has to change in both places.
const char* TWEAKABLES_FILE = "data/tweakables.json";
const char* AGENTS_FILE = "data/agents.json";
const char* POOLS_FILE = "data/agentPools.json";

/// The tuning values the rules read by a dotted path, which throws for a missing member: without
/// one, a fight or a mission run stops. With the form the game reads them in.
const std::pair<const char*, const char*> REQUIRED_TWEAKABLES[] = {
    {"baseScoreFormula.tileScores", "a list"},
    {"baseScoreFormula.fusionTileScoreBonus", "a list"},
    {"baseScoreFormula.chainMultiplier", "a number"},
    {"baseScoreFormula.botsBeatMultiplier", "a number"},
    {"frenzyMeter.max", "a number"},
    {"frenzyMeter.scoreMultipliers", "a list"},
    {"frenzyMeter.iconValue", "a number"},
    {"frenzyMeter.chainLengthModifier", "a number"},
    {"frenzyMeter.activatedNumTurns", "a whole number"},
    {"frenzyMeter.segmentPercentageToRemoveOnHit", "a number"},
    {"frenzyMeter.bonusMultiplier", "a number"},
    {"kelvoMode.koBonus", "a whole number"},
};

/// Adds one file's records of each attribute to the report; on the first error the file stops.
/// Gives whether the file loaded without an error.
bool addFile(const std::string& contentDir, const std::string& path, const std::vector<StaticDataAttributes>& kinds,
             GameDataCheck::Result& result)
{
    // Declared outside the try so that records read before a failure still reach the report. If a
    // world file's worlds load and its missions then throw, the file is listed with its worlds and
    // one error.
    GameDataCheck::File file{path, {}};
    try {
        // One attribute at a time, so that each name is filed with its class.
        for (const auto& kind : kinds)
            for (const auto& name : tindrel::data::DataFile::add(
                     contentDir + "/" + path, tindrel::data::parser::StaticDataJSONParser::parserClass(), {kind}))
                file.records.push_back({name, kind.type.textForm()});
    } catch (const platform::runtime::Error& e) {
        result.errors.push_back(e.what());
        result.files.push_back(std::move(file));
        return false;
    }
    result.files.push_back(std::move(file));
    return true;
}

/// What the records of the game do not check on their own but a fight or a mission run needs,
/// built with the game's own constructors where the game builds something from them (the
/// agents' behaviours, the missions' rewards): the records other records name, the tuning
/// values the rules require, the pools the agent picks draw from. Each failure is one line,
/// "FILE: RECORD.PATH: what is wrong".
class RecordCheck {
public:
    // Keeps a reference, so the Result must outlive the check. Its file list must already be
    // filled, because fileOf searches it to place mission errors.
    explicit RecordCheck(GameDataCheck::Result& result) : _result(result) {}

    void run()
    {
        // Without the tuning record every other build would fail on it.
        if (!has<TweakableData>(TweakableData::RECORD_KEY)) {
            error(TWEAKABLES_FILE, TweakableData::RECORD_KEY, "missing; the game reads its tuning values from it");
            return;
        }
        // checkMissions has to come before checkPools: it collects the pool names and the
        // player-level mark that checkPools works from.
        checkTweakables();
        checkAgents();
        checkMissions();
        checkPools();
    }

private:
    void error(const std::string& file, const std::string& path, const std::string& what)
    {
        _result.errors.push_back(file + ": " + path + ": " + what);
    }

    static StaticDataManager& store() { return StaticDataManager::instance(); }

    template <class T> static bool has(const std::string& key) { return store().hasStaticData<T>(key); }

    /// The file a mission came from.
    std::string fileOf(const std::string& missionKey) const
    {
        // The report holds the record class as text, so the class is compared in that form.
        // Comparing it as well as the key keeps a world with the same key from being taken for the
        // mission. If two files list the mission, the one loaded first is named.
        const std::string type = StaticDataClass::of<MissionData>().textForm();
        for (const auto& file : _result.files)
            for (const auto& record : file.records)
                if (record.key == missionKey && record.recordClass == type)
                    return file.path;
        // A mission that was in the store but not loaded into this Result has no file, and its
        // error lines start with an empty name.
        return "";
    }

    void checkTweakables()
    {
        const Value record = store().getStaticData<TweakableData>(TweakableData::RECORD_KEY)->data();
        bool complete = true;
        for (const auto& [path, kind] : REQUIRED_TWEAKABLES) {
            // Follows the dotted path one map at a time. For "frenzyMeter.max" the first round
            // looks for "frenzyMeter" in the record and the second for "max" inside it. The first
            // absent member ends the walk, so a missing parent gives one error for each required
            // path below it.
            Value v = record;
            bool found = true;
            const std::string_view dotted = path;
            for (std::size_t start = 0; found;) {
                const std::size_t dot = dotted.find('.', start);
                // Without a further dot the length is npos, which makes substr take the rest of
                // the path as the last member.
                const std::string_view member = dotted.substr(start, dot == std::string_view::npos ? dot : dot - start);
                found = v.isMap() && v.has(member);
                v = v.get(member);
                if (dot == std::string_view::npos)
                    break;
                start = dot + 1;
            }
            if (!found) {
                complete = false;
                error(TWEAKABLES_FILE, std::string("tweakables.") + path,
                      std::string("missing; the game reads it as ") + kind);
            }
        }
        // Reading the settings would fail again on a value already reported as missing, so this
        // waits until the whole required list is present. A missing score value therefore holds
        // this check back too.
        if (complete)
            reported(TWEAKABLES_FILE, "tweakables.frenzyMeter",
                     [] { game::meters::FrenzyMeterModel::Settings::read(); });
        // Looks up every ordered pair of elements, since attacker and defender are separate
        // arguments. The loops run inside one call of reported, so the first pair that throws ends
        // them and gives a single error line.
        reported(TWEAKABLES_FILE, "tweakables.elementalModifiers", [] {
            for (int attacker = 0; attacker < RobotData::NUM_ELEMENTS; ++attacker)
                for (int defender = 0; defender < RobotData::NUM_ELEMENTS; ++defender)
                    TweakableData::getElementalModifer(attacker, defender);
        });
    }

    /// Runs what the game would build; what it throws is an error of that place.
    void reported(const std::string& file, const std::string& path, const std::function<void()>& build)
    {
        // Turns an exception into one error line at the given place, which lets the calling loops
        // go on with the next record. What the build produces is dropped; finishing without an
        // exception is the test.
        try {
            build();
        } catch (const std::exception& e) {
            error(file, path, e.what());
        }
    }

    void checkAgents()
    {
        const auto agents = store().getAllAsArray<AgentData>();
        // The store gives no list at all when it has none to offer; an empty list stands in for
        // it, so the check passes over agents without an error.
        for (const auto& agent : agents.value_or(std::vector<std::shared_ptr<AgentData>>{})) {
            const Value types = agent->data().get("avaiableBotTypes");
            // A member that is no list skips the loop and is not reported here. The index in the
            // error counts from zero, as in the data: "KEY.avaiableBotTypes[0]" is the first
            // entry.
            for (std::size_t i = 0; types.isList() && i < types.size(); ++i)
                if (!has<RobotData>(types.at(i).toString()))
                    error(AGENTS_FILE, agent->key() + ".avaiableBotTypes[" + std::to_string(i) + "]",
                          "unknown robot type [" + types.at(i).toString() + "]");
            // Each behaviour as the fight builds it, without a robot to drive.
            const Value behaviours = agent->behaviours();
            for (std::size_t i = 0; i < behaviours.size(); ++i)
                reported(AGENTS_FILE, agent->key() + ".behaviours[" + std::to_string(i) + "]", [&] {
                    game::agent::BehaviourState behaviour(behaviours.at(i), nullptr);
                    // Reached only when the constructor succeeded; a constructor that throws goes
                    // straight to reported.
                    behaviour.dispose();
                });
        }
    }

    void checkRewards(const std::string& file, const std::string& path, const Value& descriptors)
    {
        // Each descriptor is built on its own, so a bad one does not hide those after it. A
        // mission's second reward is reported at "KEY.rewards[1]", and the same reward of its
        // first step at "KEY.steps[0].rewards[1]". A value that is no list counts as no rewards.
        for (std::size_t i = 0; descriptors.isList() && i < descriptors.size(); ++i)
            reported(file, path + ".rewards[" + std::to_string(i) + "]",
                     [&] { reward::MissionReward::create(descriptors.at(i)); });
    }

    void checkMissions()
    {
        const auto missions = store().getAllAsArray<MissionData>();
        for (const auto& mission : missions.value_or(std::vector<std::shared_ptr<MissionData>>{})) {
            const std::string file = fileOf(mission->key());
            checkRewards(file, mission->key(), mission->rewards());
            // The raw list is needed beside the parsed steps because the selection arguments are
            // read from the record itself. Both are read with the same index, so the check relies
            // on their having the same order.
            const Value steps = mission->data().get("steps");
            for (std::size_t s = 0; s < mission->steps().size(); ++s) {
                const MissionStep& step = mission->steps()[s];
                const std::string at = mission->key() + ".steps[" + std::to_string(s) + "]";
                checkRewards(file, at, step.rewardDescriptors());
                const Value args = steps.at(s).get("agentSelectArgs");
                // How a step picks its agent decides which name must exist: a fixed agent, a pool
                // of agents, or a pool found through the player's level.
                if (step.agentSelectFunction() == MissionStep::AGENT_SELECT) {
                    if (!has<AgentData>(args.get("agentKey").toString()))
                        error(file, at + ".agentSelectArgs.agentKey",
                              "unknown agent [" + args.get("agentKey").toString() + "]");
                } else if (step.agentSelectFunction() == MissionStep::AGENT_POOL_SELECT) {
                    // Only pools that exist are collected, so checkPools can fetch them by name
                    // without testing again.
                    if (has<PoolData>(args.get("agentPool").toString()))
                        _agentPools.insert(args.get("agentPool").toString());
                    else
                        error(file, at + ".agentSelectArgs.agentPool",
                              "unknown pool [" + args.get("agentPool").toString() + "]");
                } else {
                    // Any selection function other than the two above lands here, so a new one
                    // needs its own branch or it will be checked as a pick by level.
                    _byPlayerLevel = true;
                }
            }
        }
    }

    /// The pools of the agent picks: a level's pool (agentPoolLevels) names pools, and those,
    /// like a step's own pool, name agents; a draw from a pool without an entry to draw stops.
    void checkPools()
    {
        // Levels are checked only if some step picks by them; otherwise an empty or faulty level
        // list is no error. There are two steps of naming here: a level names a pool, and that
        // pool's entries name the pools that hold agents. The latter join _agentPools and are
        // checked below with the steps' own pools.
        if (_byPlayerLevel) {
            const Value levels = TweakableData::getArray("agentPoolLevels");
            if (levels.size() == 0)
                error(TWEAKABLES_FILE, "tweakables.agentPoolLevels",
                      "empty; a step that picks its agent by the player's level finds no pool");
            for (std::size_t i = 0; i < levels.size(); ++i) {
                const std::string name = levels.at(i).get("poolName").toString();
                if (!has<PoolData>(name)) {
                    error(TWEAKABLES_FILE, "tweakables.agentPoolLevels[" + std::to_string(i) + "].poolName",
                          "unknown pool [" + name + "]");
                    // There are no entries to follow for an unknown pool, and fetching it below
                    // would rely on a record that is not there.
                    continue;
                }
                const auto& entries = store().getStaticData<PoolData>(name)->entries();
                for (std::size_t e = 0; e < entries.size(); ++e) {
                    if (has<PoolData>(entries[e].id()))
                        _agentPools.insert(entries[e].id());
                    else
                        error(POOLS_FILE, name + "[" + std::to_string(e) + "].id",
                              "unknown pool [" + entries[e].id() + "]");
                }
            }
        }
        // Must follow the level check above, which still adds names. As _agentPools is a set, a
        // pool named by several steps or levels is checked once and its bad entries are reported
        // once.
        for (const std::string& name : _agentPools) {
            const auto& entries = store().getStaticData<PoolData>(name)->entries();
            for (std::size_t e = 0; e < entries.size(); ++e)
                if (!has<AgentData>(entries[e].id()))
                    error(POOLS_FILE, name + "[" + std::to_string(e) + "].id",
                          "unknown agent [" + entries[e].id() + "]");
        }
        // Covers all pools in the store, whether or not a mission leads to them.
        const auto pools = store().getAllAsArray<PoolData>();
        for (const auto& pool : pools.value_or(std::vector<std::shared_ptr<PoolData>>{})) {
            // One entry with a weight above zero is enough: weights 0 and 3 pass, while weights 0
            // and 0, or no entries at all, are reported.
            bool drawable = false;
            for (const auto& entry : pool->entries())
                drawable = drawable || entry.weight() > 0;
            if (!drawable)
                error(POOLS_FILE, pool->key(), "no entry to draw; a pick from it stops the fight");
        }
    }

    GameDataCheck::Result& _result;
    std::set<std::string> _agentPools; // the pools whose entries name agents
    bool _byPlayerLevel = false;       // whether a step picks its agent from the level's pool
};

} // namespace

// Fills the process-wide store as a side effect, and the store keeps the records after the return.
// That is what draws reads later, so the caller must not dispose the store in between.
GameDataCheck::Result GameDataCheck::load(const std::string& contentDir)
{
    Result result;
    // The order of the rows is the order in which files load and appear in the report. The world
    // files are not listed, as their names come from the last row's file.
    const struct {
        const char* path;
        const char* attribute;
        StaticDataClass type;
    } files[] = {
        {"data/en-us.json", "", StaticDataClass::of<tindrel::data::LocalizationData>()},
        {"data/robotNames.json", "", StaticDataClass::of<RobotNames>()},
        {"data/tweakables.json", "", StaticDataClass::of<TweakableData>()},
        {"data/robots.json", "robots", StaticDataClass::of<RobotData>()},
        {"data/agents.json", "", StaticDataClass::of<AgentData>()},
        {"data/agentPools.json", "", StaticDataClass::of<tindrel::data::pool::PoolData>()},
        {"data/storeItems.json", "kelvoStore", StaticDataClass::of<StoreItem>()},
        {"data/botEquipment.json", "", StaticDataClass::of<BotEquipmentData>()},
        {"data/worlds/worlds.json", "", StaticDataClass::of<tindrel::data::StaticData>()},
    };
    bool loaded = true;
    // addFile stands on the left of && so that it runs even after an earlier failure. With the
    // operands swapped, the first bad file would stop the rest from loading.
    for (const auto& f : files)
        loaded = addFile(contentDir, f.path, {{f.attribute, f.type}}, result) && loaded;

    auto& store = StaticDataManager::instance();
    const auto plain = StaticDataClass::of<tindrel::data::StaticData>();
    // Without this record the world files are unknown, so the load ends here with the errors so
    // far and the checks between records are left out.
    if (!store.hasStaticData(plain, "worldFiles")) {
        result.errors.push_back("The data file [" + contentDir + "/data/worlds/worlds.json] has no record [worldFiles].");
        return result;
    }
    const auto worldFiles = store.getStaticData(plain, "worldFiles")->data().get("dataFiles");
    // Within a world file the worlds are added before the missions, and the report lists them in
    // that order.
    const std::vector<StaticDataAttributes> worldKinds{{"worlds", StaticDataClass::of<WorldData>()},
                                                       {"missions", StaticDataClass::of<MissionData>()}};
    for (std::size_t i = 0; i < worldFiles.size(); ++i)
        loaded = addFile(contentDir, worldFiles.at(i).toString(), worldKinds, result) && loaded;
    // Records that name others are checked once every file is in: a file that failed would
    // leave each record naming one of its records in error too.
    if (loaded)
        RecordCheck(result).run();
    return result;
}

std::vector<std::string> GameDataCheck::draws(std::uint64_t seed, int count, std::int32_t playerLevel, Result& result)
{
    std::vector<std::string> lines;
    // One generator serves all the picks, so the lines depend on the seed, the count, the player's
    // level and the order of missions and steps. Changing the count for a run also changes the
    // picks of later steps.
    tindrel::utils::Random random(seed);
    const auto missions = StaticDataManager::instance().getAllAsArray<MissionData>();
    if (!missions)
        return lines;
    for (const auto& mission : *missions) {
        for (std::size_t s = 0; s < mission->steps().size(); ++s) {
            const MissionStep& step = mission->steps()[s];
            // Steps count from one here, unlike the zero-based "steps[0]" in the error lines of
            // load.
            const std::string where = mission->key() + " step " + std::to_string(s + 1);
            for (int i = 0; i < count; ++i) {
                try {
                    // The agent is drawn before the level. Both take the same generator, so
                    // swapping them could change the output for a given seed.
                    const auto agent = step.pickAgent(playerLevel, random);
                    const auto level = step.pickLevel(playerLevel, random);
                    lines.push_back(where + ": agent " + agent->key() + " level " + std::to_string(level));
                } catch (const platform::runtime::Error& e) {
                    result.errors.push_back(where + ": " + e.what());
                    // A step that fails is left after its first error, which avoids up to `count`
                    // copies of one line. Lines already drawn for it stay, and the next step goes
                    // on with the generator as it is.
                    break;
                }
            }
        }
    }
    return lines;
}

// Puts the draws between the records and the errors, so the error count and its lines close the
// report. The count includes failed picks if draws was given the same Result.
std::string GameDataCheck::format(const Result& result, const std::vector<std::string>& drawLines)
{
    std::string out;
    for (const auto& file : result.files) {
        out += file.path + "\n";
        for (const auto& record : file.records)
            out += "  " + record.key + " " + record.recordClass + "\n";
    }
    for (const auto& line : drawLines)
        out += line + "\n";
    // Only a count of one takes the singular: "0 errors", "1 error", "2 errors".
    out += std::to_string(result.errors.size()) + (result.errors.size() == 1 ? " error\n" : " errors\n");
    for (const auto& error : result.errors)
        out += error + "\n";
    return out;
}

} // namespace rivetfall::data
