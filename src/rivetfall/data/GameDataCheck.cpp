#include "rivetfall/data/GameDataCheck.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "rivetfall/data/StoreItem.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/data/pool/PoolData.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::data {

using tindrel::data::StaticDataAttributes;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataManager;

namespace {

/// Adds one file's records of each attribute to the report; on the first error the file stops.
void addFile(const std::string& contentDir, const std::string& path, const std::vector<StaticDataAttributes>& kinds,
             GameDataCheck::Result& result)
{
    GameDataCheck::File file{path, {}};
    try {
        // One attribute at a time, so that each name is filed with its class.
        for (const auto& kind : kinds)
            for (const auto& name : tindrel::data::DataFile::add(
                     contentDir + "/" + path, tindrel::data::parser::StaticDataJSONParser::parserClass(), {kind}))
                file.records.push_back({name, kind.type.textForm()});
    } catch (const platform::runtime::Error& e) {
        result.errors.push_back(e.what());
    }
    result.files.push_back(std::move(file));
}

} // namespace

GameDataCheck::Result GameDataCheck::load(const std::string& contentDir)
{
    Result result;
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
    for (const auto& f : files)
        addFile(contentDir, f.path, {{f.attribute, f.type}}, result);

    auto& store = StaticDataManager::instance();
    const auto plain = StaticDataClass::of<tindrel::data::StaticData>();
    if (!store.hasStaticData(plain, "worldFiles")) {
        result.errors.push_back("The data file [" + contentDir + "/data/worlds/worlds.json] has no record [worldFiles].");
        return result;
    }
    const auto worldFiles = store.getStaticData(plain, "worldFiles")->data().get("dataFiles");
    for (std::size_t i = 0; i < worldFiles.size(); ++i)
        addFile(contentDir, worldFiles.at(i).toString(),
                {{"worlds", StaticDataClass::of<WorldData>()}, {"missions", StaticDataClass::of<MissionData>()}},
                result);
    return result;
}

std::vector<std::string> GameDataCheck::draws(std::uint64_t seed, int count, std::int32_t playerLevel, Result& result)
{
    std::vector<std::string> lines;
    tindrel::utils::Random random(seed);
    const auto missions = StaticDataManager::instance().getAllAsArray<MissionData>();
    if (!missions)
        return lines;
    for (const auto& mission : *missions) {
        for (std::size_t s = 0; s < mission->steps().size(); ++s) {
            const MissionStep& step = mission->steps()[s];
            const std::string where = mission->key() + " step " + std::to_string(s + 1);
            for (int i = 0; i < count; ++i) {
                try {
                    const auto agent = step.pickAgent(playerLevel, random);
                    const auto level = step.pickLevel(playerLevel, random);
                    lines.push_back(where + ": agent " + agent->key() + " level " + std::to_string(level));
                } catch (const platform::runtime::Error& e) {
                    result.errors.push_back(where + ": " + e.what());
                    break;
                }
            }
        }
    }
    return lines;
}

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
    out += std::to_string(result.errors.size()) + (result.errors.size() == 1 ? " error\n" : " errors\n");
    for (const auto& error : result.errors)
        out += error + "\n";
    return out;
}

} // namespace rivetfall::data
