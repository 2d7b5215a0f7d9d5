#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::data {

/// One enemy of data/agents.json: the robot types it may fight with, its name, how it spends
/// its robot's stat points and the behaviours that drive its moves. Random reads draw anew
/// from the source they are given.
class AgentData : public tindrel::data::StaticData {
public:
    /// Throws Error "AgentData [key] does not contain any behaviours!" when "behaviours" is
    /// missing, no list or empty: such an enemy could not fight.
    AgentData(std::string key, platform::runtime::Value data);

    /// One entry of "avaiableBotTypes" drawn uniformly, or none when the list is empty or absent.
    std::optional<std::string> randomBotKey(tindrel::utils::IRandom& random) const;
    /// The translated "botName", or else a random translated name of the group "robotNameGroup".
    std::string botName(tindrel::utils::IRandom& random) const;
    /// Enemies own no power-up slots.
    int numPowerUpSlots() const { return 0; }

    double extraUnspentPoints() const;
    /// The caps; -1 stands for the robot type's own maximum.
    double maxPhysical() const;
    double maxElemental() const;
    double maxDefense() const;
    double maxShieldCapacity() const;
    double physicalSpendWeight() const;
    double elementalSpendWeight() const;
    double defenseSpendWeight() const;
    double shieldCapacitySpendWeight() const;

    /// The behaviour records, in order (shared with the record).
    platform::runtime::Value behaviours() const { return data().get("behaviours"); }

    /// One new behaviour per record, in order, each made as Behaviour(record, owner); the
    /// battle passes its behaviour state class and the enemy robot.
    template <class Behaviour, class Owner>
    std::vector<std::shared_ptr<Behaviour>> createBehaviours(const Owner& owner) const
    {
        std::vector<std::shared_ptr<Behaviour>> out;
        const platform::runtime::Value records = behaviours();
        for (std::size_t i = 0; i < records.size(); ++i)
            out.push_back(std::make_shared<Behaviour>(records.at(i), owner));
        return out;
    }

private:
    double distribution(const char* key, double absent) const;
};

} // namespace rivetfall::data
