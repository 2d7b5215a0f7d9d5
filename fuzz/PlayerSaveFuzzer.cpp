// libFuzzer target for reading the player's save: arbitrary JSON handed to the player record's
// deserialize against a small set of game definitions, then written back. Every input must be
// read or refused with an engine error; a crash, a sanitizer report or another exception is a
// finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

using platform::runtime::Value;

// Builds a T from a JSON literal and registers it under T's own class token, so the record and the
// class it is filed under cannot disagree. Nothing here catches a parse error, so each literal
// must be valid JSON.
template <class T>
void add(const char* key, const char* json)
{
    tindrel::data::StaticDataManager::instance().addParsedStaticData(tindrel::data::StaticDataClass::of<T>(),
                                                                     std::make_shared<T>(key, Value::parse(json)));
}

void loadDefinitions()
{
    tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
    add<rivetfall::data::TweakableData>("tweakables", R"({"maxLives": 5, "millisBetweenLives": 1000,
        "maxHighScores": 3, "pointsPerLevel": 2, "repairCosts": {"head": 3}})");
    // The head key matches the "helm" record added next, so the robot's base equipment names a
    // definition that exists.
    add<rivetfall::data::RobotData>("bolt", R"({"baseHealth": 46, "healthPerLevel": 4, "baseEquipmentKeys": {"head": "helm"}})");
    add<rivetfall::data::BotEquipmentData>("helm", R"({"attachmentPoints": [{"point": "head"}], "durability": 10})");
    add<rivetfall::data::BotEquipmentData>("sword", R"({"attachmentPoints": [{"point": "weaponLeft"}]})");
    // The second step's numBots of -1 puts a negative count among the definitions too, not only in
    // the saves.
    add<rivetfall::data::MissionData>("m1", R"({"totalMoves": 20, "keyScores": [100], "steps": [{"numBots": 3}, {"numBots": -1}]})");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The static's initializer runs on the first input only, and the comma expression makes its
    // value true. Later inputs reuse the same definitions, so the clean-up at the end must not
    // dispose the static data store.
    static const bool loaded = (loadDefinitions(), true);
    (void)loaded;
    tindrel::utils::Debugger::enabled = false;
    Value save;
    try {
        save = Value::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const platform::runtime::Error&) {
        // Text that is not JSON stops here, before a player is made current, so there is nothing
        // to undo.
        return 0;
    }
    rivetfall::data::player::PlayerInfo player;
    rivetfall::data::player::PlayerInfo::setCurrent(&player);
    try {
        player.deserialize(save);
        // Reached only when deserialize accepted the save; an engine error from either call counts
        // as a refusal.
        player.serialize();
    } catch (const platform::runtime::Error&) {
    }
    // The current player points at a local object, so it is cleared before that object goes out of
    // scope.
    rivetfall::data::player::PlayerInfo::setCurrent(nullptr);
    rivetfall::tutorial::TutorialManager::dispose();
    return 0;
}
