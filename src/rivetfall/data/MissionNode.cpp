/*
 * Links a place on the world map to a mission by key alone. Selection asks the installed lookup
 * for the player's record and sends it out as an event, and the node's conditions are completed
 * from the static data store when first asked for.
 */
#include "rivetfall/data/MissionNode.hpp"

#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::data {

using platform::runtime::Value;
using tindrel::data::condition::Condition;

void MissionNode::setMissionInfoLookup(MissionInfoLookup lookup)
{
    s_missionInfoLookup = std::move(lookup);
}

MissionNode::MissionNode(std::string missionKey, const Value& conditions) : _missionKey(std::move(missionKey))
{
    // A value that is no list adds nothing, and an object that is no Condition fails the cast and
    // is skipped.
    for (std::size_t i = 0; i < conditions.size() && conditions.isList(); ++i)
        if (auto condition = std::dynamic_pointer_cast<Condition>(tindrel::Engine::createObject(conditions.at(i))))
            _conditions.push_back(std::move(condition));
}

Value MissionNode::missionInfo() const
{
    return s_missionInfoLookup ? s_missionInfoLookup(_missionKey) : Value();
}

void MissionNode::performSelectionAction(bool robotOnNode)
{
    tindrel::events::GlobalEventBus::dispatchEventWith(events::RivetfallEvents::MISSION_SELECTED, false,
                                                       Value::map({{"mission", missionInfo()}, {"botOnNode", robotOnNode}}));
}

const std::vector<std::shared_ptr<Condition>>* MissionNode::conditions()
{
    // The mission may load after the world that names it, so its conditions join on first read.
    if (!_shownConditionsAdded) {
        // The flag is set before the store is asked, so the first read decides for good: the
        // mission must be loaded by then for its conditions to join. The insert copies shared
        // pointers, so the node and the mission hold the same condition objects.
        _shownConditionsAdded = true;
        auto& store = tindrel::data::StaticDataManager::instance();
        if (store.hasStaticData<MissionData>(_missionKey)) {
            const auto& shown = store.getStaticData<MissionData>(_missionKey)->shownConditions();
            _conditions.insert(_conditions.end(), shown.begin(), shown.end());
        }
    }
    return &_conditions;
}

} // namespace rivetfall::data
