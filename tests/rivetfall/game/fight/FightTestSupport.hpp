#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/agent/BasicAttackAgentAction.hpp"
#include "rivetfall/game/agent/ComboAttackAgentAction.hpp"
#include "rivetfall/game/agent/SpecialAttackAgentAction.hpp"
#include "rivetfall/game/agent/WaitAgentAction.hpp"
#include "rivetfall/game/board/ComboTestSupport.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/PlainRobotRecord.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/game/robot/IRobotRecord.hpp"
#include "rivetfall/game/robot/IRobotView.hpp"
#include "rivetfall/game/robot/ShieldCombo.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ClassType.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

namespace rivetfall::testing {

/// The robots' records of the tests are the plain records of headless fights.
using FakeRecord = game::fight::PlainRobotRecord;

/// Notes what the robot asked its view to show.
struct RecordingView : game::robot::IRobotView {
    void playAnimation(const std::string& name, bool) override { log.push_back("play " + name); }
    void queueAnimation(const std::string& name) override { log.push_back("queue " + name); }
    void playSound(const std::string& path) override { log.push_back("sound " + path); }
    void launchReflection(double amount, int type, double seconds) override
    {
        log.push_back("reflect " + std::to_string(static_cast<int>(amount)) + " type " + std::to_string(type) +
                      " for " + std::to_string(seconds));
    }
    std::vector<std::string> log;
};

/// One event of the fight as a short line: its name, then its members in order (numbers in
/// shortest form); a move as "SELECTION_COMPLETE p<id> type <t> strength <s> tiles <n>".
inline std::string describe(const std::string& type, const platform::runtime::Value& data)
{
    if (const auto move = data.asObject<events::SelectionCompleteEvent>()) {
        std::string line = type + " p" + std::to_string(move->playerId) + " type " + std::to_string(move->tileType) +
                           " strength " + platform::runtime::Value(move->strength).toString() + " tiles " +
                           std::to_string(move->selection.size());
        if (move->combo)
            line += " combo";
        if (move->specialAttackName)
            line += " special " + *move->specialAttackName;
        return line;
    }
    std::string line = type;
    if (data.isMap())
        for (const auto& key : {"playerId", "delta", "shieldType", "typeChanged", "block", "dim"})
            if (data.has(key))
                line += std::string(" ") + key + "=" + data.get(key).toString();
    if (data.isMap() && data.has("action"))
        line += " action";
    return line;
}

/// Keeps a line for every event of the fight.
inline void recordEvents(game::fight::FightContext& fight, std::vector<std::string>& log)
{
    fight.events().setRelay(
        [&log](const std::string& type, const platform::runtime::Value& data) { log.push_back(describe(type, data)); });
}

/// Installs an object constructor for combos, bonus effects, agent actions and FixedCondition.
inline void installAgentConstructor()
{
    using platform::runtime::Value;
    using tindrel::core::ClassType;
    namespace agent = game::agent;
    struct ThrowingCondition : tindrel::data::condition::Condition {
        explicit ThrowingCondition(Value params) : Condition(std::move(params)) {}
        bool isSatisfied() override
        {
            throw platform::runtime::Error("Invalid comparison data in AgentHealthCondition.");
        }
    };
    struct Constructor : tindrel::core::ObjectConstructor {
        Constructor()
        {
            registerClassType(ClassType::of<game::board::BonusStrength>(
                game::board::BonusStrength::PACKAGE + "::BonusStrength",
                ClassType::constructor<game::board::BonusStrength, Value, Value, Value, Value>({Value(), Value()})));
            registerClassType(ClassType::of<game::board::TileCombo>(
                game::board::TileCombo::PACKAGE + "::TileCombo",
                ClassType::constructor<game::board::TileCombo, Value, Value, Value, Value, Value, Value, Value>(
                    {Value(), Value(), Value(), Value(), Value(), Value()})));
            registerClassType(ClassType::of<game::robot::ShieldCombo>(
                game::board::TileCombo::PACKAGE + "::ShieldCombo",
                ClassType::constructor<game::robot::ShieldCombo, Value, Value, Value, Value, Value>(
                    {Value(), Value(), Value(), Value()})));
            registerClassType(ClassType::of<agent::BasicAttackAgentAction>(
                agent::AgentAction::PACKAGE + "::BasicAttackAgentAction",
                ClassType::constructor<agent::BasicAttackAgentAction, Value, double, double, double>()));
            registerClassType(ClassType::of<agent::ComboAttackAgentAction>(
                agent::AgentAction::PACKAGE + "::ComboAttackAgentAction",
                ClassType::constructor<agent::ComboAttackAgentAction, Value, double, double, double>()));
            registerClassType(ClassType::of<agent::SpecialAttackAgentAction>(
                agent::AgentAction::PACKAGE + "::SpecialAttackAgentAction",
                ClassType::constructor<agent::SpecialAttackAgentAction, Value, Value, double, double, double>()));
            registerClassType(ClassType::of<agent::WaitAgentAction>(
                agent::AgentAction::PACKAGE + "::WaitAgentAction",
                ClassType::constructor<agent::WaitAgentAction, double, Value>({Value()})));
            registerClassType(ClassType::of<FixedCondition>("com.quorvane.test::FixedCondition",
                                                            ClassType::constructor<FixedCondition, Value>()));
            registerClassType(ClassType::of<ThrowingCondition>("com.quorvane.test::ThrowingCondition",
                                                               ClassType::constructor<ThrowingCondition, Value>()));
        }
    };
    tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
}

/// The tuning the robots read: a stat point adds 0.5 to a tile; a hit above 20 is big.
inline void addFightTweakables()
{
    addRecord<data::TweakableData>("tweakables", R"({"upgradePointValue": 0.5, "actionEffectThreshold_Super": 20})");
}

/// A fixture base that files the fight's tweakables and the object constructor before the
/// fixture's members (a FightContext reads the tuning when it is made).
struct FightDataInstalled {
    FightDataInstalled()
    {
        addFightTweakables();
        installAgentConstructor();
    }
};

/// A record of the agents file with the given behaviours and point distribution (JSON texts).
inline std::shared_ptr<const data::AgentData> agentData(const std::string& behaviours,
                                                        const std::string& distribution =
                                                            R"({"chanceOfPhysical": 1, "chanceOfElemental": 0,
                                                                "chanceOfDefense": 0, "chanceOfShieldCapacity": 0})")
{
    return std::make_shared<data::AgentData>(
        "testAgent", platform::runtime::Value::parse(R"({"behaviours": )" + behaviours + R"(, "pointDistribution": )" +
                                                     distribution + "}"));
}

/// A descriptor text of an agent action of that class with its arguments (a JSON list text).
inline std::string action(const std::string& kind, const std::string& args)
{
    return R"({"classType": "com.quorvane.rivetfall.game.agent.)" + kind + R"(", "args": )" + args + "}";
}

} // namespace rivetfall::testing
