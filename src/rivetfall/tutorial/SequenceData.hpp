#pragma once
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/data/StaticData.hpp"

namespace rivetfall::tutorial {

/// A named action sequence of data/sequences.json: {"actions": [action descriptor, ...]}.
class SequenceData : public tindrel::data::StaticData {
  public:
    using StaticData::StaticData;

    /// Builds every action of "actions" in order and appends it to the queue, whose own rules
    /// decide when they run.
    void enqueueToActionQueue(tindrel::core::action::ActionQueue& queue) const;
};

} // namespace rivetfall::tutorial
