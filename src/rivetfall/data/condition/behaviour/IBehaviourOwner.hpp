#pragma once
#include <cstdint>

#include "platform/runtime/Object.hpp"

namespace rivetfall::data::condition::behaviour {

/// The battle robot that owns an enemy behaviour, as the behaviour's conditions measure it.
/// The owning behaviour puts it into the condition's params under "owner".
class IBehaviourOwner : public platform::runtime::Object {
  public:
    /// Health divided by maximum health: 1 at full health.
    virtual double healthPercent() const = 0;
    /// Active bombs (bomb power-up tiles of strength above 0) on the board of the robot this
    /// robot's agent fights; -1 when there is no such robot or it has no board.
    virtual std::int32_t foeActiveBombCount() const = 0;
};

} // namespace rivetfall::data::condition::behaviour
