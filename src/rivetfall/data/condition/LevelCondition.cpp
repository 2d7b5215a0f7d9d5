/*
 * Tests the active robot's level against a level and an operator that are fixed at construction.
 * The player and robot are looked up on each test, so a change of robot counts at the next call.
 * While listeners are added, a finished level-up calls the callback.
 */
#include "rivetfall/data/condition/LevelCondition.hpp"

#include <algorithm>
#include <optional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;
using tindrel::events::GlobalEventBus;

namespace rivetfall::data::condition {

LevelCondition::LevelCondition(Value params) : Condition(std::move(params))
{
    _level = DataValues::wholeNumber(_data.get("level"));
    const Value comparison = _data.get("comparison");
    // A condition without an operator name is refused at construction, before isSatisfied() could
    // call a null _comparison.
    if (!comparison.isString())
        throw platform::runtime::DataError("LevelCondition needs a \"comparison\".");
    _comparison = tindrel::utils::Comparison::getComparisonFromName(comparison.asString());
}

bool LevelCondition::isSatisfied()
{
    const PlayerInfo* player = PlayerInfo::current();
    const auto robot = player ? player->activeRobot() : nullptr;
    // The robot check must come first, as it guards the level read when there is no player or no
    // active robot.
    return robot && _comparison(robot->level(), _level);
}

void LevelCondition::addEventListeners(const ChangeCallback& callback)
{
    _relay = platform::display::EventListener::keyed(this, "recheck", [callback](platform::display::Event&) { callback(); });
    GlobalEventBus::addEventListener(events::RivetfallEvents::ROBOT_LEVEL_UP_COMPLETE, _relay);
}

void LevelCondition::removeEventListeners(const ChangeCallback&)
{
    // Removal uses the listener stored by addEventListeners, not the callback passed in.
    GlobalEventBus::removeEventListener(events::RivetfallEvents::ROBOT_LEVEL_UP_COMPLETE, _relay);
}

} // namespace rivetfall::data::condition
