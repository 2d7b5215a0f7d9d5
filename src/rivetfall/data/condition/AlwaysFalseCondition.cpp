/*
 * Gives a condition that answers false whatever its params hold and whether or not there is a
 * player; the params are only handed to the base class.
 */
#include "rivetfall/data/condition/AlwaysFalseCondition.hpp"

#include <algorithm>
#include <optional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;

namespace rivetfall::data::condition {

AlwaysFalseCondition::AlwaysFalseCondition(Value params) : Condition(std::move(params)) {}

bool AlwaysFalseCondition::isSatisfied() { return false; }

} // namespace rivetfall::data::condition
