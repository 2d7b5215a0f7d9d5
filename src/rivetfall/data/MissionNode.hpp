#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/INodeData.hpp"

namespace rivetfall::data {

/// A map node that holds a mission. Selecting it sends "MISSION_SELECTED" with the player's
/// progress record of the mission; it is active when its own conditions and the mission's
/// shown conditions (the mission definition's own objects, added on the first read) all hold.
class MissionNode : public platform::runtime::Object, public INodeData {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data";
    /// How a node finds the player's progress record of a mission key (null when none). The
    /// game installs the player record's lookup; until then every node finds none.
    using MissionInfoLookup = std::function<platform::runtime::Value(const std::string& missionKey)>;
    static void setMissionInfoLookup(MissionInfoLookup lookup);

    /// conditions: a list of condition descriptors, or null; objects of other kinds are dropped.
    explicit MissionNode(std::string missionKey, const platform::runtime::Value& conditions = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::MissionNode"; }

    const std::string& missionKey() const { return _missionKey; }
    /// The player's progress record of the mission, looked up on every read.
    platform::runtime::Value missionInfo() const;

    void performSelectionAction(bool robotOnNode = false) override;
    void performRobotArrivedAction() override {}
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>* conditions() override;

private:
    static inline MissionInfoLookup s_missionInfoLookup;

    std::string _missionKey;
    std::vector<std::shared_ptr<tindrel::data::condition::Condition>> _conditions;
    bool _shownConditionsAdded = false;
};

} // namespace rivetfall::data
